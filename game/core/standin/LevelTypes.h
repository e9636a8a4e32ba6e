#pragma once
// Stand-in: the character states, until the player lands. ELevelType comes with the save record.
#include <cstdint>

#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

enum class ECharacterState : int32_t { None = 0, Spawn = 1, Idle = 2, Playing = 3, Passing = 4, Dead = 5 };

}  // namespace velmora
