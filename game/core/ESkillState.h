#pragma once
// A skill's state. Disable: a passive skill, never fired. Await is kept for the stored numbers;
// nothing uses it.

#include <cstdint>

namespace velmora {

enum class ESkillState : int32_t { Disable = 0, Usable = 1, CoolDown = 2, Await = 3 };

}  // namespace velmora
