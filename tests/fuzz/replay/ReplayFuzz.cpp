// libFuzzer target: bytes as a replay file through Replay::Parse. A good parse gives commands
// inside the format's ranges, in line order; a refusal names the file and a line and keeps no
// command. Anything else is a fault of the reader.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/player/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const velmora::ReplayParse parse = velmora::Replay::Parse(text, "fuzz.replay");
  if (!parse.ok()) {
    if (parse.error.rfind("fuzz.replay:", 0) != 0 || !parse.commands.empty()) std::abort();
    return 0;
  }
  int line = 0;
  for (const velmora::ReplayCommand& c : parse.commands) {
    if (c.line <= line || c.frames < 0 || c.frames > velmora::Replay::kMaxFrames) std::abort();
    if (!std::isfinite(c.value.x) || !std::isfinite(c.value.y)) std::abort();
    line = c.line;
  }
  return 0;
}
