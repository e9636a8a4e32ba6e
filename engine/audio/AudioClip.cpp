/*
 * Turns file bytes into clips by measuring them: the format is detected from the first bytes, then
 * a WAV chunk walk or stb_vorbis yields frames, rate and channels, while the encoded bytes are
 * kept unchanged for the device. Decode is the core and reports failure only through its error
 * string. FromFile and FromMemory wrap it with logging, and the resource loader wraps it with
 * Resources' own error reporting. Silent skips parsing and makes a clip that has a length but no
 * bytes.
 */
#include "engine/audio/AudioClip.h"

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

// Assembles the little-endian bytes one by one, so neither the host's byte order nor the alignment
// of p matters.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Parsed {
  int64_t frames = 0;
  int frequency = 0;
  int channels = 0;
  std::string error;  // empty when it worked
};

constexpr int kMaxChannels = 32;
constexpr size_t kMaxVorbisArena = 8 * 1024 * 1024;

// Collects the chunks first and judges them after the walk, so the format and data chunks may come
// in either order. A file with nothing after its RIFF header fails for lack of a format chunk.
Parsed ParseWav(const std::vector<uint8_t>& b) {
  Parsed out;
  const uint64_t size = b.size();
  bool haveFormat = false, haveData = false, haveFact = false;
  uint16_t encoding = 0, channels = 0, blockAlign = 0;
  uint32_t rate = 0, factFrames = 0;
  uint64_t dataBytes = 0;

  // Chunks follow the 12-byte RIFF header, each padded to an even size. A chunk that claims
  // more bytes than the file has is cut at the end of the file (truncated files still play).
  uint64_t pos = 12;
  // Requiring a whole 8-byte chunk header also keeps `size - body` from wrapping below zero.
  while (pos + 8 <= size) {
    const uint8_t* chunk = b.data() + pos;
    const uint64_t length = U32(chunk + 4);
    const uint64_t body = pos + 8;
    const uint64_t available = size - body;
    const uint8_t* data = b.data() + body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || available < 16) {
        out.error = "its format chunk is too short";
        return out;
      }
      encoding = U16(data);
      channels = U16(data + 2);
      rate = U32(data + 4);
      blockAlign = U16(data + 12);
      // WAVE_FORMAT_EXTENSIBLE keeps the real encoding in the first two bytes of its GUID.
      if (encoding == 0xFFFE && length >= 40 && available >= 40) encoding = U16(data + 24);
      haveFormat = true;
    } else if (std::memcmp(chunk, "fact", 4) == 0 && length >= 4 && available >= 4) {
      factFrames = U32(data);
      haveFact = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      // Only the first data chunk counts. One that claims 1000 bytes with 600 left in the file
      // counts as 600.
      dataBytes = length < available ? length : available;
      haveData = true;
    }
    // An odd length skips its pad byte: 5 bytes advance by 6. The sum is 64-bit, so a length near
    // 4 GiB ends the walk instead of wrapping pos back to an earlier chunk.
    pos = body + length + (length & 1);
  }

  if (!haveFormat) {
    out.error = "it has no format chunk";
  } else if (!haveData) {
    out.error = "it has no data chunk";
  } else if (channels < 1 || channels > kMaxChannels || rate == 0 || blockAlign == 0) {
    out.error = Log::Join("its format is invalid (", channels, " channels, ", rate, " Hz, block ",
                          blockAlign, ")");
  } else {
    switch (encoding) {
      case 1:  // PCM
      case 3:  // IEEE float
      case 6:  // A-law
      case 7:  // mu-law
        // A block here is one sample for each channel. With a block of 4 bytes, 1001 data bytes
        // give 250 frames; the incomplete last one is dropped.
        out.frames = static_cast<int64_t>(dataBytes / blockAlign);
        break;
      default:
        // In other encodings one block can hold many samples, so the byte count does not give the
        // frames; the count in the fact chunk is taken as it stands.
        if (haveFact) {
          out.frames = factFrames;
        } else {
          out.error = Log::Join("its encoding ", encoding, " is not supported");
        }
    }
    out.frequency = static_cast<int>(rate);
    out.channels = channels;
  }
  return out;
}

Parsed ParseOgg(const std::vector<uint8_t>& b) {
  Parsed out;
  // stb_vorbis takes the length as an int, so a larger buffer must be refused before the cast
  // below.
  if (b.size() > static_cast<size_t>(INT_MAX)) {
    out.error = "it is too large";
    return out;
  }
  // stb_vorbis works inside a buffer we give it: its memory stays bounded, and nothing is left
  // behind when it gives up on a broken stream. The buffer grows only when a stream's setup
  // needs more.
  int error = 0;
  stb_vorbis* v = nullptr;
  std::vector<char> arena;
  // Tries 256 KiB, then doubles up to 8 MiB, six sizes at most. The arena holds the decoder
  // itself, so it must stay alive and unresized until the stream is closed.
  for (size_t size = 256 * 1024; size <= kMaxVorbisArena; size *= 2) {
    arena.assign(size, 0);
    stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
    v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &error, &alloc);
    // Only a lack of memory is worth a bigger arena; another error would come back the same.
    if (v != nullptr || error != VORBIS_outofmem) break;
  }
  if (v == nullptr) {
    out.error = Log::Join("it is not a readable Ogg Vorbis stream (error ", error, ")");
    return out;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  // The sample count of the last page: what decoding the whole stream gives.
  const unsigned int frames = stb_vorbis_stream_length_in_samples(v);
  // info and frames are copies, so they remain usable after the close.
  stb_vorbis_close(v);
  if (info.channels < 1 || info.sample_rate == 0) {
    out.error = "its stream header is invalid";
  } else if (frames == 0) {
    out.error = "its length cannot be read (no final page)";
  } else {
    out.frames = frames;
    out.frequency = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
  }
  return out;
}

}  // namespace

AudioFormat AudioClip::DetectFormat(const std::vector<uint8_t>& b) {
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
      std::memcmp(b.data() + 8, "WAVE", 4) == 0) {
    return AudioFormat::Wav;
  }
  if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return AudioFormat::Ogg;
  return AudioFormat::None;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::vector<uint8_t> bytes,
                                             std::string& error) {
  const AudioFormat format = DetectFormat(bytes);
  Parsed parsed;
  switch (format) {
    case AudioFormat::Wav: parsed = ParseWav(bytes); break;
    case AudioFormat::Ogg: parsed = ParseOgg(bytes); break;
    case AudioFormat::None: parsed.error = "it is neither WAV nor OGG"; break;
  }
  // Assigned on success too, which clears text left over from an earlier call.
  error = parsed.error;
  if (!error.empty()) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->_name = std::move(name);
  clip->_format = format;
  clip->_bytes = std::move(bytes);
  clip->_frames = parsed.frames;
  clip->_frequency = parsed.frequency;
  clip->_channels = parsed.channels;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string name, std::vector<uint8_t> bytes) {
  std::string error;
  // Decode takes the name by move, so the error line needs its own copy.
  const std::string shown = name;
  std::shared_ptr<AudioClip> clip = Decode(std::move(name), std::move(bytes), error);
  if (!clip) Log::Error("Cannot load the audio clip ", shown, ": ", error);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  const FileRead read = ReadRegularFile(path, kMaxResourceFileBytes, bytes);
  if (!read.ok()) {
    Log::Error("Cannot load the audio clip ", path, ": ", read.error);
    return nullptr;
  }
  return FromMemory(path, std::move(bytes));
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds, int frequency) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->_name = std::move(name);
  clip->_frequency = frequency > 0 ? frequency : 44100;
  clip->_channels = 1;
  // Rounds to the nearest frame: 0.5 s at 44100 Hz is 22050 frames. A zero or negative duration
  // gives an empty clip of length 0.
  clip->_frames = seconds > 0.0f ? static_cast<int64_t>(static_cast<double>(seconds) *
                                                        clip->_frequency + 0.5)
                                 : 0;
  return clip;
}

void RegisterAudioClipLoader(Resources& resources) {
  resources.RegisterLoader<AudioClip>(
      [](const std::string& path, Resources& r) -> std::shared_ptr<AudioClip> {
        const std::string file = r.ResolveFile(path, {".ogg", ".wav"});
        if (file.empty()) {
          r.ReportError(path, "no audio file (.ogg or .wav) under the resource roots");
          return nullptr;
        }
        std::vector<uint8_t> bytes;
        if (!Resources::ReadFile(file, bytes)) {
          r.ReportError(path, file + ": cannot be read");
          return nullptr;
        }
        std::string error;
        // Decode rather than FromMemory, so that a failure is reported once, through Resources.
        // The clip is named by its resource path, while the error text names the file that was
        // found.
        std::shared_ptr<AudioClip> clip = AudioClip::Decode(path, std::move(bytes), error);
        if (!clip) r.ReportError(path, file + ": " + error);
        return clip;
      });
}

// Divides in double and narrows only the result, so large frame counts do not lose precision
// first: 66150 frames at 44100 Hz give 1.5 s.
float AudioClip::Length() const {
  return _frequency > 0 ? static_cast<float>(static_cast<double>(_frames) / _frequency) : 0.0f;
}

}  // namespace eng
