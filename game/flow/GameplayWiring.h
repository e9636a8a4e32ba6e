#pragma once
// Connects the player, the guards, the props and the skills to the game controller and to each
// other, before the game scene starts them. Each hook is set only while still unset, so a test
// or tool may put its own in first.

namespace velmora {

// All of the below.
void WireGameplay();
// The props' hooks alone: the player's figures, the controller, the coin counter, the trails and
// the level manager.
void WireProps();

}  // namespace velmora
