#pragma once
// A small synthesiser for the game's music: oscillators, envelopes, a one-pole filter, noise
// drums and a step sequencer, rendered into a loop buffer. Notes that ring past the end of the
// loop wrap round to its start, so the written clip loops without a seam.

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

enum class Wave { Sine, Triangle, Square, Saw };

struct Envelope {
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.1f;
};

struct Instrument {
  Wave wave = Wave::Square;
  float duty = 0.5f;        // pulse width of Square
  float detune = 0.0f;      // cents of a second voice (0: none)
  float cutoff = 8000.0f;   // one-pole low-pass (Hz)
  float bell = 0.0f;        // level of an inharmonic 2.76x partial (bells)
  float decayTime = 0.0f;   // > 0: exponential fall (s to -60 dB) instead of the sustain
  float vibrato = 0.0f;     // cents
  Envelope env;
  float gain = 0.3f;
};

enum class Drum { Kick, Snare, Hat, Shaker, Clap };

class Loop {
 public:
  Loop(int sampleRate, float bpm, int bars, int beatsPerBar = 4);

  float StepSeconds() const { return _stepSeconds; }  // one sixteenth
  int Steps() const { return _steps; }

  // A note at a sixteenth step, `length` steps long (the release rings on after it).
  void Note(const Instrument& ins, int step, float lengthSteps, float midi, float velocity = 1.0f);
  void Hit(Drum drum, int step, float velocity = 1.0f);
  // A feedback echo over the whole loop (applied once, wraps round).
  void Echo(float delaySteps, float feedback, float mix);
  // Peak to `peak` (0..1) with a gentle soft clip; returns 16-bit samples.
  std::vector<int16_t> Master(float peak) const;

  int sampleRate() const { return _rate; }

 private:
  void Add(int64_t index, float value);
  int _rate;
  float _stepSeconds;
  int _steps;
  std::vector<float> _buf;
  uint32_t _noise = 0x1234567u;
};

// Note names to MIDI numbers: "C4" = 60, "F#3", "Bb2".
float Midi(const std::string& name);

// 16-bit PCM mono WAV.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);
// Whether the WAV at `path` (as WriteWav writes it) holds these samples, each within `tolerance`
// (maths libraries may round the last bit differently on other machines).
bool WavMatches(const std::string& path, const std::vector<int16_t>& samples, int sampleRate, int tolerance);

}  // namespace audiogen
