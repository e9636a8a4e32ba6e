#pragma once
// The remote A/B value read once at start-up: the Normal level index at which the special-level
// packs open.

#include "game/core/Singleton.h"

namespace velmora {

class MC_ABTest : public Singleton<MC_ABTest> {
 public:
  static constexpr const char* kPlotUnlockKey = "mystery_unlock_level";
  static constexpr int kDefaultPlotUnlockLevel = 30;

  // Asks the SDK for "mystery_unlock_level"; a whole number other than 0 replaces the default.
  void RequestABTest();
  int PlotUnlockLevel() const { return _plotUnlockLevel; }

  int _plotUnlockLevel = kDefaultPlotUnlockLevel;
};

}  // namespace velmora
