#pragma once
// The remote A/B value read once at start-up: the Normal level index at which the special-level
// packs open.
#include <string_view>

#include "game/core/Singleton.h"

namespace velmora {

class MC_ABTest : public Singleton<MC_ABTest> {
 public:
  static constexpr const char* kPlotUnlockKey = "mystery_unlock_level";
  static constexpr int kDefaultPlotUnlockLevel = 30;

  // Asks the SDK for "mystery_unlock_level"; a whole number other than 0 replaces the default.
  void RequestABTest();
  int PlotUnlockLevel() const { return _plotUnlockLevel; }
  // A 32-bit whole number with optional sign and surrounding blanks; 0 for anything else.
  static int ParseWholeNumber(std::string_view text);

  int _plotUnlockLevel = kDefaultPlotUnlockLevel;
};

}  // namespace velmora
