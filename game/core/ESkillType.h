#pragma once
// The five skills: three fired from buttons during a level, two passive bonuses. Shared by the
// level progression (guide levels), the HUD and the skill screens.

#include <cstdint>

#include "game/core/ESkillState.h"

namespace velmora {

enum class ESkillType : int32_t { None = 0, Gun = 1, Reducer = 2, Potion = 3, Shoe = 4, Briefcase = 5 };

}  // namespace velmora
