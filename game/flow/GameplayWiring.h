#pragma once
// Connects the player, the guards, the props and the skills to the game controller and to each
// other, before the game scene starts them. Each hook is set only while still unset, so a test
// or tool may put its own in first.

namespace velmora {

void WireGameplay();

}  // namespace velmora
