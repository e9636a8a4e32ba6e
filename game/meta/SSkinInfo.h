#pragma once
// One skin as the skin system keeps it, built from its skin-table row. Sprites and models are
// resource paths ("Image/Icon/Skin/<name>", "Prefab/Character/<name>").

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/EUnlockType.h"

namespace velmora {

struct SSkinInfo {
  int32_t _uid = 0;
  EUnlockType _initialUnlockType = EUnlockType::DefaultUnlock;  // the row's type
  EUnlockType _unlockType = EUnlockType::DefaultUnlock;  // the row's type while locked, else DefaultUnlock
  std::vector<std::string> _icon;      // one sprite per SkinIcon name
  std::vector<std::string> _skinSite;  // the character model of colour variant i
  std::string _bossIcon;

  bool IsUnlocked() const { return _unlockType == EUnlockType::DefaultUnlock; }
};

}  // namespace velmora
