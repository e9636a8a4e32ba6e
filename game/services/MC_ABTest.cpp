/*
 * Starts the SDK before asking it for one value, which replaces the stored level unless it parses
 * to 0.
 */
#include "game/services/MC_ABTest.h"

#include <string>

#include "game/core/GL_Tools.h"
#include "game/services/GL_SDK.h"

namespace velmora {

void MC_ABTest::RequestABTest() {
  GL_SDK& sdk = GL_SDK::instance();
  sdk.InitSdk();
  const int value = GL_Tools::ParseWholeNumber(sdk.GetTestAB(kPlotUnlockKey));
  if (value != 0) _plotUnlockLevel = value;
}

}  // namespace velmora
