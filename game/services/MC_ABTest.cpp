#include "game/services/MC_ABTest.h"

#include <charconv>
#include <string>

#include "game/services/GL_SDK.h"

namespace velmora {

void MC_ABTest::RequestABTest() {
  GL_SDK& sdk = GL_SDK::instance();
  sdk.InitSdk();
  const std::string answer = sdk.GetTestAB(kPlotUnlockKey);
  int value = 0;
  const char* end = answer.data() + answer.size();
  auto [ptr, ec] = std::from_chars(answer.data(), end, value);
  if (ec != std::errc() || ptr != end) value = 0;  // not a whole number
  if (value != 0) _plotUnlockLevel = value;
}

}  // namespace velmora
