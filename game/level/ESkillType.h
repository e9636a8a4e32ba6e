#pragma once
// The five skills. Kept with the level code until the skill system has its own folder; the level
// progression needs the type for its guide levels and the skill bonus of a level's coins.

#include <cstdint>

namespace velmora {

enum class ESkillType : int32_t { None = 0, Gun = 1, Reducer = 2, Potion = 3, Shoe = 4, Briefcase = 5 };

}  // namespace velmora
