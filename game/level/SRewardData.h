#pragma once
// A reward: coins, a skin or a trail. Kept with the level code until the reward system has its
// own folder; the level progression pays a pack's completion reward with it. The reward's picture
// belongs to the reward system and is not held here.

#include <cstdint>

namespace velmora {

enum class ERewardType : int32_t { Gold = 0, Skin = 1, Trailing = 2 };

struct SRewardData {
  ERewardType _rewardType = ERewardType::Gold;
  int32_t _rewardValue = 0;  // coins, skin uid or trail id

  SRewardData() = default;
  SRewardData(ERewardType type, int32_t value) : _rewardType(type), _rewardValue(value) {}
  SRewardData(int32_t type, int32_t value) : _rewardType(static_cast<ERewardType>(type)), _rewardValue(value) {}
};

}  // namespace velmora
