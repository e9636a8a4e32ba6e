// velmora-audiogen: composes and renders the game's music loops and writes them as WAV under an
// assets folder (Sound/BGM.wav, Sound/OpenGift.wav).
//
//   velmora-audiogen <assets-dir>          e.g. build/bin/velmora-audiogen assets
//   velmora-audiogen --check <assets-dir>  exit 1 when a committed clip differs from the code
//
// The tunes are written out below as chord and step patterns; the output is the same on every
// run, so rerun it after changing a tune and commit the WAVs.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/velmora-audiogen/Synth.h"

using namespace audiogen;

namespace {

constexpr int kRate = 22050;

// A melody line: one token per sixteenth; a note name starts a note, "-" holds it, "." rests.
void Line(Loop& loop, const Instrument& ins, int startStep, const std::vector<std::string>& tokens, float velocity = 1.0f) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "-" || t == ".") continue;
    size_t len = 1;
    while (i + len < tokens.size() && tokens[i + len] == "-") ++len;
    loop.Note(ins, startStep + static_cast<int>(i), static_cast<float>(len), Midi(t), velocity);
  }
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Sneaking music: D minor, a staccato walking bass, a pizzicato lead, a soft pad and brushed
// drums. 16 bars at 104 beats per minute (about 37 s).
std::vector<int16_t> Bgm() {
  Loop loop(kRate, 104.0f, 16);
  Instrument bass{Wave::Triangle, 0.5f, 0.0f, 900.0f, 0.0f, 0.0f, 0.0f, {0.004f, 0.08f, 0.5f, 0.06f}, 0.55f};
  Instrument pluck{Wave::Square, 0.25f, 0.0f, 2600.0f, 0.0f, 0.45f, 0.0f, {0.003f, 0.0f, 0.0f, 0.08f}, 0.16f};
  Instrument pad{Wave::Saw, 0.5f, 9.0f, 1100.0f, 0.0f, 0.0f, 4.0f, {0.35f, 0.3f, 0.8f, 0.5f}, 0.07f};
  Instrument celesta{Wave::Sine, 0.5f, 0.0f, 6000.0f, 0.5f, 0.9f, 0.0f, {0.002f, 0.0f, 0.0f, 0.2f}, 0.16f};

  // Chords per bar: root note of the bass and the pad's three tones.
  struct Chord {
    const char* root;
    const char* tones[3];
  };
  const Chord chords[16] = {
      {"D2", {"D4", "F4", "A4"}},  {"D2", {"D4", "F4", "A4"}},  {"Bb1", {"D4", "F4", "Bb4"}}, {"Bb1", {"D4", "F4", "Bb4"}},
      {"G1", {"D4", "G4", "Bb4"}}, {"G1", {"D4", "G4", "Bb4"}}, {"A1", {"C#4", "E4", "A4"}}, {"A1", {"C#4", "E4", "A4"}},
      {"D2", {"D4", "F4", "A4"}},  {"D2", {"D4", "F4", "A4"}},  {"Bb1", {"D4", "F4", "Bb4"}}, {"C2", {"C4", "E4", "G4"}},
      {"G1", {"D4", "G4", "Bb4"}}, {"A1", {"C#4", "E4", "A4"}}, {"D2", {"D4", "F4", "A4"}},  {"A1", {"C#4", "E4", "G4"}},
  };
  for (int bar = 0; bar < 16; ++bar) {
    const int s = bar * 16;
    const float root = Midi(chords[bar].root);
    // Bass: root, root, fifth, octave with rests between, a walk-up on the last eighth.
    const float steps[][2] = {{0, 0}, {3, 0}, {6, 7}, {8, 12}, {11, 7}, {14, 10}};
    for (const auto& st : steps) loop.Note(bass, s + static_cast<int>(st[0]), 1.2f, root + st[1], st[0] == 0 ? 1.0f : 0.8f);
    for (const char* tone : chords[bar].tones) loop.Note(pad, s, 15.0f, Midi(tone), 1.0f);
    // Drums: kick on one and the "and" of three, a rim on two and four, ticking hats.
    loop.Hit(Drum::Kick, s, 0.9f);
    loop.Hit(Drum::Kick, s + 10, 0.6f);
    loop.Hit(Drum::Snare, s + 4, 0.35f);
    loop.Hit(Drum::Snare, s + 12, 0.45f);
    for (int h = 0; h < 16; h += 2) loop.Hit(Drum::Hat, s + h, (h % 4 == 2) ? 0.8f : 0.45f);
    if (bar % 4 == 3) {
      loop.Hit(Drum::Snare, s + 14, 0.25f);
      loop.Hit(Drum::Snare, s + 15, 0.3f);
    }
  }
  // The tiptoe motif, answered, then a higher second half.
  const std::string a = "D4 . F4 . A4 . G#4 A4 . . . . F4 . E4 . "
                        "D4 . . . A3 . . . D4 . E4 . F4 . . . ";
  const std::string b = "Bb4 . A4 . G4 . F4 . G4 . . . D4 . . . "
                        "F4 . E4 . D4 . C#4 . E4 . . . A3 . . . ";
  const std::string c = "A4 . . D5 . . C5 . Bb4 . A4 . G4 . F4 . "
                        "G4 . . C5 . . Bb4 . A4 . G4 . E4 . . . ";
  const std::string d = "D5 . C5 . Bb4 . A4 . G4 . F4 . E4 . G4 . "
                        "F4 . E4 . D4 . . . C#4 . . . E4 . . . ";
  Line(loop, pluck, 0, Split(a));
  Line(loop, pluck, 32, Split(b));
  Line(loop, pluck, 64, Split(a));
  Line(loop, pluck, 96, Split(b));
  Line(loop, pluck, 128, Split(c));
  Line(loop, pluck, 160, Split(d));
  Line(loop, pluck, 192, Split(c));
  Line(loop, pluck, 224, Split(d));
  // Celesta twinkles at phrase ends.
  const char* twinkles[] = {"A5", "F5", "D6", "E5"};
  for (int i = 0; i < 8; ++i) loop.Note(celesta, i * 32 + 28, 2.0f, Midi(twinkles[i % 4]), 0.7f);
  loop.Echo(3.0f, 0.3f, 0.22f);
  return loop.Master(0.8f);
}

// Opening a gift: bright C major bells over a bouncing bass, shaker and claps. 8 bars at 132
// beats per minute (about 15 s).
std::vector<int16_t> OpenGift() {
  Loop loop(kRate, 132.0f, 8);
  Instrument bell{Wave::Sine, 0.5f, 0.0f, 7000.0f, 0.6f, 0.8f, 0.0f, {0.002f, 0.0f, 0.0f, 0.15f}, 0.22f};
  Instrument bass{Wave::Square, 0.4f, 0.0f, 700.0f, 0.0f, 0.0f, 0.0f, {0.004f, 0.06f, 0.5f, 0.05f}, 0.3f};
  Instrument lead{Wave::Triangle, 0.5f, 6.0f, 4000.0f, 0.0f, 0.0f, 8.0f, {0.01f, 0.1f, 0.7f, 0.12f}, 0.26f};
  Instrument pad{Wave::Saw, 0.5f, 11.0f, 1500.0f, 0.0f, 0.0f, 0.0f, {0.2f, 0.3f, 0.8f, 0.4f}, 0.05f};

  struct Chord {
    const char* root;
    const char* arp[4];
  };
  const Chord chords[8] = {
      {"C2", {"C5", "E5", "G5", "C6"}},  {"F2", {"C5", "F5", "A5", "C6"}}, {"G2", {"B4", "D5", "G5", "B5"}},
      {"C2", {"C5", "E5", "G5", "E5"}},  {"A1", {"C5", "E5", "A5", "C6"}}, {"F2", {"C5", "F5", "A5", "F5"}},
      {"G2", {"B4", "D5", "G5", "D6"}}, {"C2", {"C5", "G5", "E5", "C6"}},
  };
  for (int bar = 0; bar < 8; ++bar) {
    const int s = bar * 16;
    const float root = Midi(chords[bar].root);
    for (int e = 0; e < 8; ++e) loop.Note(bass, s + e * 2, 1.0f, root + ((e % 2) ? 12.0f : 0.0f), (e % 2) ? 0.7f : 1.0f);
    for (int k = 0; k < 16; ++k) loop.Note(bell, s + k, 1.0f, Midi(chords[bar].arp[k % 4]), (k % 4 == 0) ? 1.0f : 0.6f);
    for (int k = 0; k < 3; ++k) loop.Note(pad, s, 15.0f, Midi(chords[bar].arp[k]) - 12.0f);
    loop.Hit(Drum::Kick, s, 0.8f);
    loop.Hit(Drum::Kick, s + 8, 0.7f);
    loop.Hit(Drum::Clap, s + 4, 0.5f);
    loop.Hit(Drum::Clap, s + 12, 0.55f);
    for (int h = 0; h < 16; ++h) loop.Hit(Drum::Shaker, s + h, (h % 2) ? 0.5f : 0.9f);
  }
  const std::string tune = "E5 - G5 - C6 - - - B5 - A5 - G5 - - - "
                           "A5 - G5 - F5 - E5 - D5 - - - . . . . "
                           "E5 - G5 - C6 - - - D6 - C6 - A5 - - - "
                           "G5 - F5 - E5 - D5 - C5 - - - - - . . ";
  Line(loop, lead, 0, Split(tune));
  Line(loop, lead, 64, Split(tune), 0.9f);
  loop.Echo(3.0f, 0.25f, 0.18f);
  return loop.Master(0.8f);
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: velmora-audiogen [--check] <assets-dir>\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[argc - 1]) / "Sound";
  if (!check) std::filesystem::create_directories(dir);
  struct Clip {
    const char* name;
    std::vector<int16_t> samples;
  };
  const Clip clips[] = {{"BGM", Bgm()}, {"OpenGift", OpenGift()}};
  bool ok = true;
  for (const Clip& c : clips) {
    const std::string path = (dir / (std::string(c.name) + ".wav")).string();
    if (check) {
      const bool same = WavMatches(path, c.samples, kRate, 4);
      if (!same) std::printf("stale or missing: %s\n", path.c_str());
      ok = same && ok;
      continue;
    }
    ok = WriteWav(path, c.samples, kRate) && ok;
    std::printf("%s: %.2f s\n", path.c_str(), static_cast<double>(c.samples.size()) / kRate);
  }
  return ok ? 0 : 1;
}
