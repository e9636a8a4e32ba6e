#pragma once
// Small sound files made in the test, so no fixture files are needed.

#include <cstdint>
#include <string>
#include <vector>

namespace eng::testaudio {

struct WavSpec {
  int rate = 8000;
  int channels = 1;
  int bits = 16;
  int frames = 4000;
  uint16_t encoding = 1;       // 1 PCM, 3 float; 0xFFFE writes an extensible header of PCM
  bool oddChunkFirst = false;  // an odd-sized "LIST" chunk before "fmt " (tests padding)
  uint32_t claimedDataBytes = 0;  // > 0: the data chunk claims this size whatever it holds
};

// A tone in a RIFF/WAVE file.
std::vector<uint8_t> MakeWav(const WavSpec& spec);
// A tone of `frames` sample frames encoded as Ogg Vorbis with libvorbisenc.
std::vector<uint8_t> MakeOgg(int rate, int channels, long frames);

}  // namespace eng::testaudio
