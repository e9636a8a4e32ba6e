#pragma once
// Points the player's links (speed factor, shrink scale, potion flag and its end by a shot) at
// the skills and items, and the items' character and guard links at the player. Called by the
// controller right after GL_SkillSystem::Init(); tests wire what they need themselves.

namespace velmora {

void WireSkillsAndPlayer();

}  // namespace velmora
