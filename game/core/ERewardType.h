#pragma once
// What a reward pays: coins, a skin or a trail.

#include <cstdint>

namespace velmora {

enum class ERewardType : int32_t { Gold = 0, Skin = 1, Trailing = 2 };

}  // namespace velmora
