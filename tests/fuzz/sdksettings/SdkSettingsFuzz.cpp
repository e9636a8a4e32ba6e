// libFuzzer target: bytes as the desktop SDK's settings file through DesktopSdk::ParseSettings.
// Whatever the file, the settings that come out are usable (an ad length of 0 to 3600 seconds)
// and nothing escapes the reader.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "game/services/DesktopSdk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::SetStderrEnabled(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const velmora::DesktopSdkSettings settings = velmora::DesktopSdk::ParseSettings(text, "sdk-settings.json");
  if (!std::isfinite(settings.adSeconds) || settings.adSeconds < 0.0f || settings.adSeconds > 3600.0f) std::abort();
  return 0;
}
