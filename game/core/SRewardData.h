#pragma once
// A reward: coins, a skin or a trail, with the sprite shown for it. One record pays every reward
// of the game (chests, sign-in, missions, completed packs) through GL_RewardLogic.
//
// The sprite (a resource path) is looked up when the record is built, through the lookup the
// reward system installs at start-up (InstallRewardSprites); without one it stays empty.

#include <cstdint>
#include <functional>
#include <string>

#include "game/core/ERewardType.h"

namespace velmora {

struct SRewardData {
  using SpriteLookup = std::function<std::string(ERewardType type, int32_t value)>;

  ERewardType _rewardType = ERewardType::Gold;
  int32_t _rewardValue = 0;   // coins, skin uid or trail id
  std::string _rewardSprite;  // gold icon, the skin's first icon or the trail's icon

  SRewardData() = default;
  SRewardData(ERewardType type, int32_t value) { Init(type, value); }
  SRewardData(int32_t type, int32_t value) { Init(static_cast<ERewardType>(type), value); }

  void Init(ERewardType type, int32_t value) {
    _rewardType = type;
    _rewardValue = value;
    const SpriteLookup& lookup = Sprites();
    _rewardSprite = lookup ? lookup(type, value) : std::string();
  }

  // The process-wide sprite lookup (empty until installed).
  static SpriteLookup& Sprites() {
    static SpriteLookup lookup;
    return lookup;
  }
};

}  // namespace velmora
