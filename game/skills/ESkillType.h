#pragma once
// The five skills: three fired from buttons during a level, two passive bonuses. Shared by the
// level progression (guide levels), the HUD and the skill screens.

#include <cstdint>

namespace velmora {

enum class ESkillType : int32_t { None = 0, Gun = 1, Reducer = 2, Potion = 3, Shoe = 4, Briefcase = 5 };

// Disable: a passive skill, never fired. Await is kept for the stored numbers; nothing uses it.
enum class ESkillState : int32_t { Disable = 0, Usable = 1, CoolDown = 2, Await = 3 };

}  // namespace velmora
