#pragma once
// A sound as loaded from a WAV or OGG (Vorbis) file: the encoded bytes, kept for the device to
// decode for playback, and what the engine needs to know without a device — sample rate,
// channels and the length in seconds, counted from the samples the file holds.
//
// WAV headers are read here (PCM, float, A-law, mu-law; other encodings need a "fact" chunk);
// OGG streams are measured with stb_vorbis. Neither needs an open audio device, so lengths are
// the same headless and on a real device. As a resource, a clip's path has no extension:
// "Sound/shot" is Sound/shot.ogg, else Sound/shot.wav (see RegisterAudioClipLoader).

#include "engine/core/Resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class AudioFormat { None, Wav, Ogg };

class AudioClip final : public Resource {
 public:
  // The file's format by its first bytes ("RIFF....WAVE", "OggS").
  static AudioFormat DetectFormat(const std::vector<uint8_t>& bytes);
  // Reads the clip from file bytes; `name` names it in error lines. nullptr (and one error
  // line naming the clip and the fault) when the bytes are not a readable WAV or OGG.
  static std::shared_ptr<AudioClip> FromMemory(std::string name, std::vector<uint8_t> bytes);
  // The same without logging: on failure nullptr, and `error` says what is wrong ("it has no
  // data chunk").
  static std::shared_ptr<AudioClip> Decode(std::string name, std::vector<uint8_t> bytes,
                                           std::string& error);
  static std::shared_ptr<AudioClip> FromFile(const std::string& path);
  // A clip with a length and no sound (tests and stand-ins); devices keep it silent.
  static std::shared_ptr<AudioClip> Silent(std::string name, float seconds,
                                           int frequency = 44100);

  const std::string& Name() const { return _name; }
  AudioFormat Format() const { return _format; }
  float Length() const;  // seconds
  int64_t Samples() const { return _frames; }  // sample frames (one per channel set)
  int Frequency() const { return _frequency; }
  int Channels() const { return _channels; }
  // The file as loaded; empty for a silent clip.
  const std::vector<uint8_t>& Bytes() const { return _bytes; }

 private:
  AudioClip() = default;

  std::string _name;
  AudioFormat _format = AudioFormat::None;
  std::vector<uint8_t> _bytes;
  int64_t _frames = 0;
  int _frequency = 0;
  int _channels = 0;
};

// Lets Resources load AudioClip by path: tries .ogg, then .wav under the resource roots.
void RegisterAudioClipLoader(Resources& resources);

}  // namespace eng
