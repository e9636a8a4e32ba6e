#pragma once
// How a skin or a trail is obtained. A locked item's current type is its table type; once it is
// unlocked its current type is DefaultUnlock.

#include <cstdint>

namespace velmora {

enum class EUnlockType : int32_t {
  DefaultUnlock = 0,  // owned from the start; the current type of everything unlocked
  ChestUnlock = 1,    // a reward: chests, sign-in, missions, completed packs
  CoinUnlock1 = 2,    // bought with coins at SkinPrice1 (or at a discount when offered)
  CoinUnlock2 = 3,    // bought with coins at SkinPrice2
  SpecialUnlock = 4,  // boss skins and special trails: unlocked through a rewarded ad
  OwnedUnlock = 5,    // the skin that carries the knife
};

}  // namespace velmora
