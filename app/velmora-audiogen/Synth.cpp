/*
 * Sums notes and drum hits into a circular float buffer of fixed length, then turns it into 16-bit
 * samples that can be written to, or compared with, a WAV file. Note and Hit both place sound
 * through Add, which wraps positions round the end. Echo works on what is in the buffer when it is
 * called, so it follows the last sound that should echo, and Master comes last. The noise state
 * carries over between hits, so their order changes the exact samples. WriteWav and WavMatches
 * share one 44-byte header layout and must change together.
 */
#include "app/velmora-audiogen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace audiogen {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// Phase counts cycles, not radians, and only its fraction is used, so callers may let it grow.
// Output stays in -1..1; the triangle starts at +1 and reaches -1 at p = 0.5.
float Osc(Wave w, float phase, float duty) {
  const float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Square:
      return p < duty ? 1.0f : -1.0f;
    case Wave::Saw:
      return 2.0f * p - 1.0f;
  }
  return 0.0f;
}

// Twelve semitones double the frequency: 69 gives 440 Hz and 81 gives 880 Hz.
float Hz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// WAV fields are little-endian, so the bytes are split by shifts and do not depend on the host's
// byte order.
void Put32(std::ofstream& f, uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  f.write(b, 4);
}
void Put16(std::ofstream& f, uint16_t v) {
  const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  f.write(b, 2);
}
}  // namespace

Loop::Loop(int sampleRate, float bpm, int bars, int beatsPerBar)
    : _rate(sampleRate), _stepSeconds(60.0f / bpm / 4.0f), _steps(bars * beatsPerBar * 4) {
  // Rounded once for the whole loop, so no error builds up per step: one bar of four beats at 120
  // bpm and 22050 Hz is 16 * 0.125 * 22050 = 44100 samples.
  _buf.assign(static_cast<size_t>(std::lround(static_cast<double>(_steps) * _stepSeconds * sampleRate)), 0.0f);
}

// C++ % keeps the sign of the index, hence the second wrap: with n = 100, -3 becomes 97 and 205
// becomes 5. The buffer must not be empty.
void Loop::Add(int64_t index, float value) {
  const int64_t n = static_cast<int64_t>(_buf.size());
  _buf[static_cast<size_t>(((index % n) + n) % n)] += value;
}

void Loop::Note(const Instrument& ins, int step, float lengthSteps, float midi, float velocity) {
  const float held = lengthSteps * _stepSeconds;
  const float tail = ins.decayTime > 0.0f ? ins.decayTime : ins.env.release;
  const float total = held + tail;
  const int64_t start = std::lround(static_cast<double>(step) * _stepSeconds * _rate);
  const int64_t count = static_cast<int64_t>(total * static_cast<float>(_rate));
  const float f = Hz(midi);
  const float f2 = ins.detune != 0.0f ? f * std::pow(2.0f, ins.detune / 1200.0f) : 0.0f;
  // One-pole filter coefficient: 900 Hz at 22050 Hz gives about 0.23, and higher cutoffs approach
  // 1, which lets everything through.
  const float alpha = 1.0f - std::exp(-kTwoPi * ins.cutoff / static_cast<float>(_rate));
  float lp = 0.0f, phase = 0.0f, phase2 = 0.0f, phase3 = 0.0f;
  const float dt = 1.0f / static_cast<float>(_rate);
  for (int64_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) * dt;
    float amp;
    if (ins.decayTime > 0.0f) {
      // exp(-6.9) is about 0.001, so the level is 60 dB down at decayTime. The floor on attack
      // avoids dividing by zero.
      amp = std::min(1.0f, t / std::max(ins.env.attack, 1e-4f)) * std::exp(-6.9f * t / ins.decayTime);
      // The extra ramp reaches zero exactly where the note's samples end, so it stops without a
      // click.
      if (t > held) amp *= std::max(0.0f, 1.0f - (t - held) / std::max(tail, 1e-3f));
    } else if (t < ins.env.attack) {
      amp = t / ins.env.attack;
    } else if (t < ins.env.attack + ins.env.decay) {
      amp = 1.0f - (1.0f - ins.env.sustain) * (t - ins.env.attack) / ins.env.decay;
    } else if (t < held) {
      amp = ins.env.sustain;
    } else {
      amp = ins.env.sustain * std::max(0.0f, 1.0f - (t - held) / std::max(ins.env.release, 1e-3f));
    }
    const float vib = ins.vibrato > 0.0f ? std::pow(2.0f, ins.vibrato / 1200.0f * std::sin(kTwoPi * 5.5f * t)) : 1.0f;
    // Phase is accumulated rather than computed as f * t, so vibrato bends the pitch without jumps
    // in the wave.
    phase += f * vib * dt;
    float s = Osc(ins.wave, phase, ins.duty);
    if (f2 > 0.0f) {
      phase2 += f2 * vib * dt;
      s = 0.5f * (s + Osc(ins.wave, phase2, ins.duty));
    }
    if (ins.bell > 0.0f) {
      phase3 += f * 2.76f * dt;
      s += ins.bell * std::sin(kTwoPi * phase3) * std::exp(-12.0f * t);
    }
    lp += alpha * (s - lp);
    Add(start + i, lp * amp * ins.gain * velocity);
  }
}

void Loop::Hit(Drum drum, int step, float velocity) {
  const int64_t start = std::lround(static_cast<double>(step) * _stepSeconds * _rate);
  const float dt = 1.0f / static_cast<float>(_rate);
  // The state is a member, so each hit continues the sequence instead of repeating the same noise.
  // It must never be zero, which this xorshift would keep forever.
  auto noise = [this]() {
    _noise ^= _noise << 13;
    _noise ^= _noise >> 17;
    _noise ^= _noise << 5;
    return static_cast<float>(_noise & 0xFFFF) / 32768.0f - 1.0f;
  };
  // Long enough for each decay to fall below 1 %, so no hit ends in an audible step.
  float length = 0.3f;
  switch (drum) {
    case Drum::Kick: length = 0.55f; break;
    case Drum::Snare: length = 0.3f; break;
    case Drum::Hat: length = 0.06f; break;
    case Drum::Shaker: length = 0.12f; break;
    case Drum::Clap: length = 0.25f; break;
  }
  const int64_t count = static_cast<int64_t>(length * static_cast<float>(_rate));
  float phase = 0.0f, hp = 0.0f, prev = 0.0f, lp = 0.0f;
  for (int64_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) * dt;
    float s = 0.0f;
    switch (drum) {
      case Drum::Kick: {
        // The pitch drops from 140 Hz towards 45 Hz, which gives the thump.
        const float f = 45.0f + 95.0f * std::exp(-t * 30.0f);
        phase += f * dt;
        s = std::sin(kTwoPi * phase) * std::exp(-t * 9.0f) * 0.9f;
        break;
      }
      case Drum::Snare: {
        phase += 190.0f * dt;
        const float n = noise();
        lp += 0.5f * (n - lp);
        s = (0.35f * std::sin(kTwoPi * phase) * std::exp(-t * 30.0f) + 0.5f * lp * std::exp(-t * 16.0f));
        break;
      }
      case Drum::Hat:
      case Drum::Shaker: {
        const float n = noise();
        hp = 0.9f * (hp + n - prev);  // high-pass
        prev = n;
        s = hp * std::exp(-t * (drum == Drum::Hat ? 90.0f : 45.0f)) * (drum == Drum::Hat ? 0.35f : 0.22f);
        if (drum == Drum::Shaker) s *= std::min(1.0f, t / 0.015f);
        break;
      }
      case Drum::Clap: {
        const float n = noise();
        lp += 0.35f * (n - lp);
        // Three 10 ms bursts, each 5 ms loud and 5 ms at 0.3, before the plain decay.
        const float bursts = (t < 0.03f) ? (std::fmod(t, 0.01f) < 0.005f ? 1.0f : 0.3f) : 1.0f;
        s = lp * std::exp(-t * 20.0f) * bursts * 0.6f;
        break;
      }
    }
    Add(start + i, s * velocity);
  }
}

void Loop::Echo(float delaySteps, float feedback, float mix) {
  const size_t n = _buf.size();
  const size_t d = static_cast<size_t>(std::lround(delaySteps * _stepSeconds * static_cast<float>(_rate)));
  // A zero delay would feed a sample into itself, and one of n or more would break the index
  // below.
  if (d == 0 || d >= n) return;
  std::vector<float> wet(n, 0.0f);
  // Two passes round the loop so the echoes of the end reach the start.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + n - d) % n;
      // The second pass overwrites the first but reads its tail. With mix 0.22 and feedback 0.3,
      // echoes come at 0.22, 0.066 and so on.
      wet[i] = _buf[j] * mix + wet[j] * feedback;
    }
  }
  for (size_t i = 0; i < n; ++i) _buf[i] += wet[i];
}

std::vector<int16_t> Loop::Master(float peak) const {
  // The tiny floor keeps a silent loop from dividing by zero.
  float m = 1e-6f;
  for (float v : _buf) m = std::max(m, std::fabs(std::tanh(v)));
  std::vector<int16_t> out(_buf.size());
  for (size_t i = 0; i < _buf.size(); ++i) {
    // The loudest sample lands on `peak`: 0.8 gives 26214.
    const float v = std::tanh(_buf[i]) / m * peak;
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

// "Bb2" is 11 - 1 = 10 in octave 2, so 12 * 3 + 10 = 46. An empty name or a first letter outside A
// to G gives 60; a missing octave means 4.
float Midi(const std::string& name) {
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return 60.0f;
  int n = semis[name[0] - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') ++n, ++i;
  else if (i < name.size() && name[i] == 'b') --n, ++i;
  const int octave = i < name.size() ? std::stoi(name.substr(i)) : 4;
  return static_cast<float>(12 * (octave + 1) + n);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  Put32(f, 36 + bytes);
  f.write("WAVEfmt ", 8);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, static_cast<uint32_t>(sampleRate));
  Put32(f, static_cast<uint32_t>(sampleRate) * 2);
  Put16(f, 2);
  Put16(f, 16);
  f.write("data", 4);
  Put32(f, bytes);
  for (int16_t s : samples) Put16(f, static_cast<uint16_t>(s));
  return static_cast<bool>(f);
}

bool WavMatches(const std::string& path, const std::vector<int16_t>& samples, int sampleRate, int tolerance) {
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  constexpr size_t kHeader = 44;
  // A file that cannot be opened reads as empty and fails here; the check also keeps the indexing
  // below in range.
  if (bytes.size() != kHeader + samples.size() * 2) return false;
  const uint32_t rate = bytes[24] | (bytes[25] << 8) | (bytes[26] << 16) | (static_cast<uint32_t>(bytes[27]) << 24);
  if (rate != static_cast<uint32_t>(sampleRate)) return false;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int16_t old = static_cast<int16_t>(bytes[kHeader + 2 * i] | (bytes[kHeader + 2 * i + 1] << 8));
    if (std::abs(static_cast<int>(old) - static_cast<int>(samples[i])) > tolerance) return false;
  }
  return true;
}

}  // namespace audiogen
