// libFuzzer target: bytes as the UI form registry. A broken registry raises JsonAnlysisException
// by design; any other exception escaping is a fault.

#include <cstdint>
#include <string>

#include "engine/log/Log.h"
#include "game/ui/SUIFW/ConfigManagerByJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::SetStderrEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    (void)velmora::SUIFW::ConfigManagerByJson::Parse(text, "SUIFW/Json/Fuzz");
  } catch (const velmora::SUIFW::JsonAnlysisException&) {
  }
  return 0;
}
