#pragma once
// Registers the player's components by name for templates and scenes (once at start-up).
namespace velmora {
void RegisterPlayerComponents();
}
