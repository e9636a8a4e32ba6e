// libFuzzer target: bytes as a sound file (WAV or OGG, by its first bytes) through the decoder.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::SetStderrEnabled(false), true);
  (void)quiet;
  std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  auto clip = eng::AudioClip::Decode("fuzz", bytes, error);
  if (!clip && error.empty()) std::abort();
  if (clip) (void)clip->Length();
  return 0;
}
