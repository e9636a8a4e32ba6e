/*
 * Fetches one remote setting as text through GL_SDK, parses it strictly and overwrites the
 * built-in level only when the result is not 0.
 */
#include "game/services/MC_ABTest.h"

#include <charconv>
#include <string>

#include "game/services/GL_SDK.h"

namespace velmora {

int MC_ABTest::ParseWholeNumber(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // std::from_chars accepts a leading minus but not a plus, so the plus is dropped by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Leftover characters count as failure: " 25" gives 25, but "25x" stops at the x and gives 0,
  // which RequestABTest takes as no value.
  if (text.empty() || ec != std::errc() || ptr != end) return 0;  // not a whole number, or too big
  return value;
}

void MC_ABTest::RequestABTest() {
  GL_SDK& sdk = GL_SDK::instance();
  sdk.InitSdk();
  const int value = ParseWholeNumber(sdk.GetTestAB(kPlotUnlockKey));
  if (value != 0) _plotUnlockLevel = value;
}

}  // namespace velmora
