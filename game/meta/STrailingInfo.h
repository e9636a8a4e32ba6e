#pragma once
// One trail as the trail system keeps it, built from its trail-table row. The icon and the trail
// template are resource paths ("Image/Icon/Trailing/<name>", "Prefab/Effect/<name>").

#include <cstdint>
#include <string>

#include "game/core/EUnlockType.h"

namespace velmora {

struct STrailingInfo {
  int32_t _id = 0;
  int32_t _nameID = 0;  // text id of the trail's name
  EUnlockType _unlockType = EUnlockType::DefaultUnlock;  // the row's type while locked, else DefaultUnlock
  EUnlockType _initialUnlockType = EUnlockType::DefaultUnlock;
  std::string _icon;
  std::string _trailingSite;

  bool IsUnlocked() const { return _unlockType == EUnlockType::DefaultUnlock; }
};

}  // namespace velmora
