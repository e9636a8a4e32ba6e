/*
 * Builds WAV and Ogg Vorbis files in memory from a half-amplitude sine that is the same in each
 * channel. The WAV path makes the sample bytes first, because the chunk sizes depend on them, then
 * writes the chunks and patches the RIFF size last. The Ogg path feeds blocks of samples to
 * libvorbis, moves the packets it yields into an Ogg stream and appends the finished pages to the
 * result.
 */
#include "tests/engine/audio/AudioFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng::testaudio {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> MakeWav(const WavSpec& s) {
  const int bytesPerSample = s.bits / 8;
  const uint16_t blockAlign = static_cast<uint16_t>(s.channels * bytesPerSample);
  std::vector<uint8_t> data;
  for (int f = 0; f < s.frames; ++f) {
    const double v = 0.5 * std::sin(f * 0.05);
    for (int c = 0; c < s.channels; ++c) {
      // Floats are written as 32 bits whatever s.bits says, so the caller must set bits to 32 for
      // the header to agree.
      if (s.encoding == 3) {
        float x = static_cast<float>(v);
        uint32_t u;
        std::memcpy(&u, &x, 4);
        Put32(data, u);
      } else if (s.bits == 8) {
        // 8-bit WAV samples are unsigned around 128, so the tone runs from 64 to 191.
        data.push_back(static_cast<uint8_t>(128 + v * 127));
      } else {
        Put16(data, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
      }
    }
  }

  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  Put32(out, 0);  // filled in below
  PutTag(out, "WAVE");
  if (s.oddChunkFirst) {
    PutTag(out, "LIST");
    Put32(out, 3);
    PutTag(out, "abc");  // 3 bytes and the pad byte
  }
  const bool extensible = s.encoding == 0xFFFE;
  PutTag(out, "fmt ");
  // 40 is the 16 basic bytes, the 2-byte extension size and the 22 bytes of extension.
  Put32(out, extensible ? 40 : 16);
  Put16(out, s.encoding);
  Put16(out, static_cast<uint16_t>(s.channels));
  Put32(out, static_cast<uint32_t>(s.rate));
  Put32(out, static_cast<uint32_t>(s.rate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, static_cast<uint16_t>(s.bits));
  if (extensible) {
    Put16(out, 22);
    Put16(out, static_cast<uint16_t>(s.bits));
    Put32(out, s.channels == 2 ? 3 : 4);
    // KSDATAFORMAT_SUBTYPE_PCM
    const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    for (uint8_t g : guid) out.push_back(g);
  }
  PutTag(out, "data");
  Put32(out, s.claimedDataBytes > 0 ? s.claimedDataBytes : static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // Chunks start on even offsets; the pad byte counts towards the RIFF size but not the data size.
  if (data.size() % 2 == 1) out.push_back(0);
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);  // little-endian host
  return out;
}

std::vector<uint8_t> MakeOgg(int rate, int channels, long frames) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, channels, rate, 0.1f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);

  ogg_page page;
  auto putPage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // Vorbis needs these three packets first and in this order. The flush ends their last page, so
  // audio begins on a new one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  while (ogg_stream_flush(&os, &page) != 0) putPage();

  // Moves what the encoder has ready into out. Pages that are not yet full stay in the stream
  // until a later packet or the final flush.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) putPage();
      }
    }
  };
  long done = 0;
  while (done < frames) {
    const long n = std::min(1024L, frames - done);
    float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (long i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) {
        buffer[c][i] = 0.5f * static_cast<float>(std::sin((done + i) * 0.05));
      }
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    done += n;
    drain();
  }
  // Zero samples mark the end of the input, which lets the encoder release its last blocks and
  // flag the final packet.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &page) != 0) putPage();

  // vb refers to vd and vd to vi, so they are cleared in that order, with vi last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace eng::testaudio
