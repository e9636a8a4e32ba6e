// libFuzzer target: bytes as an animation clip and as an animator controller (inline clips;
// clip paths resolve to nothing).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::SetStderrEnabled(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    std::string error;
    auto controller = eng::AnimatorController::FromJsonText(text, nullptr, error);
    if (!controller && error.empty()) std::abort();
  }
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_discarded()) {
    std::string error;
    auto clip = eng::AnimationClip::FromJson(json, error);
    if (!clip && error.empty()) std::abort();
  }
  return 0;
}
