// libFuzzer target: any bytes through the save reader. Whatever reads as a record is written
// again and must read back to the same dump.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/data/nrbf/Nrbf.h"
#include "game/data/save/SaveCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  velmora::nrbf::ReadResult doc = velmora::nrbf::Read(bytes);
  if (doc.ok) {
    std::vector<uint8_t> out;
    velmora::nrbf::Write(doc.doc, out);  // may refuse; must not crash
  }
  velmora::SaveDecodeResult r = velmora::DecodeCharacterData(bytes);
  if (r.record) {
    std::vector<uint8_t> again;
    if (!velmora::EncodeCharacterData(*r.record, again)) std::abort();
    velmora::SaveDecodeResult back = velmora::DecodeCharacterData(again);
    if (!back.record || velmora::DumpCharacterData(*back.record) != velmora::DumpCharacterData(*r.record)) std::abort();
  }
  return 0;
}
