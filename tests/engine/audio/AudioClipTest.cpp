/*
 * Sound files are generated in memory, loaded as clips, and checked for the length, rate and
 * channel count that their sample data implies. Damaged variants are made by overwriting header
 * bytes or cutting the data short, and have to yield a null clip with a log line. Only the last
 * case goes through the disk.
 */
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "tests/engine/audio/AudioFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace eng {
namespace {

using testaudio::MakeOgg;
using testaudio::MakeWav;
using testaudio::WavSpec;

// Length is frames divided by rate, for example 22050 / 44100 = 0.5 s. The truncated row holds 800
// frames of 2 bytes, so 1600 bytes count and not the claimed size: 800 / 8000 = 0.1 s.
TEST(AudioClip, WavLengthComesFromTheSamples) {
  struct Case {
    const char* what;
    WavSpec spec;
    int64_t frames;
    float seconds;
  };
  const Case cases[] = {
      {"mono 16-bit", {.rate = 8000, .channels = 1, .bits = 16, .frames = 4000}, 4000, 0.5f},
      {"stereo 16-bit", {.rate = 44100, .channels = 2, .bits = 16, .frames = 22050}, 22050, 0.5f},
      {"mono 8-bit, odd data size", {.rate = 11025, .channels = 1, .bits = 8, .frames = 11025},
       11025, 1.0f},
      {"float", {.rate = 48000, .channels = 2, .bits = 32, .frames = 12000, .encoding = 3}, 12000,
       0.25f},
      {"extensible PCM",
       {.rate = 16000, .channels = 2, .bits = 16, .frames = 8000, .encoding = 0xFFFE}, 8000, 0.5f},
      {"padded odd chunk before fmt",
       {.rate = 8000, .channels = 1, .bits = 16, .frames = 2000, .oddChunkFirst = true}, 2000,
       0.25f},
      // A data chunk that claims more than the file holds is read to the end of the file.
      {"truncated data",
       {.rate = 8000, .channels = 1, .bits = 16, .frames = 800, .claimedDataBytes = 0x7FFFFFFF},
       800, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<AudioClip> clip = AudioClip::FromMemory(c.what, MakeWav(c.spec));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Format(), AudioFormat::Wav);
    // Samples counts frames, not single values: the 16-bit stereo row holds 44100 values but
    // expects 22050.
    EXPECT_EQ(clip->Samples(), c.frames);
    EXPECT_EQ(clip->Frequency(), c.spec.rate);
    EXPECT_EQ(clip->Channels(), c.spec.channels);
    EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
  }
}

// 33075 frames at 22050 Hz last 1.5 s; counting both channels separately would double that.
TEST(AudioClip, OggLengthComesFromTheSamples) {
  std::shared_ptr<AudioClip> clip = AudioClip::FromMemory("tone.ogg", MakeOgg(22050, 2, 33075));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Format(), AudioFormat::Ogg);
  EXPECT_EQ(clip->Samples(), 33075);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_FLOAT_EQ(clip->Length(), 1.5f);
}

TEST(AudioClip, BrokenFilesGiveNoClipAndOneLineNamingThem) {
  // The offsets patched below rely on the format chunk following the 12-byte RIFF header directly:
  // its name is at 12, the encoding at 20 and the channel count at 22.
  std::vector<uint8_t> noFormat = MakeWav({});
  std::memcpy(noFormat.data() + 12, "junk", 4);  // the fmt chunk is no longer one
  std::vector<uint8_t> noChannels = MakeWav({.channels = 1});
  // The field is 16 bits, little-endian, and holds 1, so clearing its low byte makes the count
  // zero.
  noChannels[22] = 0;
  std::vector<uint8_t> adpcm = MakeWav({});
  adpcm[20] = 2;  // an encoding without a fact chunk
  std::vector<uint8_t> badOgg = MakeOgg(8000, 1, 4000);
  // The start of the file is kept, so it is still recognised as Ogg and the failure comes from
  // decoding it.
  badOgg.resize(60);
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {
      {{}, "neither WAV nor OGG"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no format chunk"},
      {noFormat, "no format chunk"},
      {noChannels, "format is invalid"},
      {adpcm, "encoding 2 is not supported"},
      {badOgg, "Ogg"},
      {{'I', 'D', '3', 3, 0, 0, 0, 0}, "neither WAV nor OGG"},
  };
  for (const auto& [bytes, reason] : cases) {
    // A new capture for each row makes the line count cover that row alone. The count is asserted
    // before the first line is read for the failure message.
    LogCapture log;
    EXPECT_EQ(AudioClip::FromMemory("Sound/broken", bytes), nullptr) << reason;
    ASSERT_EQ(log.Lines().size(), 1u) << reason;
    EXPECT_TRUE(log.Contains("Sound/broken")) << reason;
    EXPECT_TRUE(log.Contains(reason)) << log.Lines()[0].text;
  }
}

TEST(AudioClip, EveryPrefixOfAFileIsHandled) {
  // Cut anywhere, a file loads or is refused; it never reads past its end (run under ASan).
  for (const std::vector<uint8_t>& full : {MakeWav({.frames = 40, .oddChunkFirst = true}),
                                           MakeOgg(8000, 1, 2000)}) {
    // The range includes both the empty file and the whole one. Each prefix is copied into a
    // vector of its own, so a read past the cut leaves that vector's data instead of landing in
    // the rest of the file.
    for (size_t n = 0; n <= full.size(); ++n) {
      LogCapture quiet;
      std::shared_ptr<AudioClip> clip =
          AudioClip::FromMemory("cut", std::vector<uint8_t>(full.begin(), full.begin() + n));
      // Which prefixes load is left open, since a cut inside the sample data can still give a
      // shorter clip.
      if (clip) {
        EXPECT_GE(clip->Length(), 0.0f);
      }
    }
  }
}

TEST(AudioClip, FromFileAndSilentClips) {
  const std::string path =
      ::testing::TempDir() + "velmora_clip_" + std::to_string(getpid()) + ".wav";
  {
    // The output stream is a temporary that closes at the end of its statement, so all the bytes
    // are in the file before it is loaded. 1600 frames at 8000 Hz are 0.2 s.
    const std::vector<uint8_t> bytes = MakeWav({.rate = 8000, .frames = 1600});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::shared_ptr<AudioClip> clip = AudioClip::FromFile(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->Length(), 0.2f);
  // With the file gone, the same path now serves as the missing-file case.
  std::filesystem::remove(path);

  LogCapture log;
  EXPECT_EQ(AudioClip::FromFile(path), nullptr);
  EXPECT_TRUE(log.Contains(path));

  // A silent clip carries its length without any data, so code that uses a clip cannot take a
  // positive length to mean that there are bytes to decode.
  std::shared_ptr<AudioClip> silent = AudioClip::Silent("stand-in", 2.5f);
  EXPECT_FLOAT_EQ(silent->Length(), 2.5f);
  EXPECT_TRUE(silent->Bytes().empty());
}

}  // namespace
}  // namespace eng
