#pragma once
// Points the player's hooks (speed factor, shrink scale, potion flag and its end by a shot) at
// the skills and items, and the items' character and guard hooks at the player. Called by the
// controller right after GL_SkillSystem::Init(); tests wire what they need themselves.

namespace velmora {

// The skills start the real item effects (only the hooks still unset).
void WireSkillsToItems();
// WireSkillsToItems, then the player and the items' character and guards.
void WireSkillsAndPlayer();

}  // namespace velmora
