#pragma once
// The player character's states and the side from which it entered the exit.
#include <cstdint>

namespace velmora {

enum class ECharacterState : int32_t { None = 0, Spawn = 1, Idle = 2, Playing = 3, Passing = 4, Dead = 5 };

enum class EendGameDir : int32_t { forward = 0, right = 1, left = 2 };

}  // namespace velmora
