#pragma once
// Connects the level progression and the floor to the meta systems: a won Normal level checks
// the missions, a completed pack pays through the reward logic, a chapter's boss exists when the
// skin system knows its skin, the floor shows try-out pickups while a try-out trail is locked and
// builds the boss figure from the skin's first model. Called once at start-up by the controller,
// before GL_SceneManager::Init. Only hooks still unset are filled in.
//
//   WireMetaToLevel(GL_SceneManager::instance().Hooks());
//   WireMetaToFloor(GL_SceneManager::instance().Floor());
//   WireMetaToAnalytics();   // the simple log events go to GL_Analytics_Logic

#include "game/level/GL_SceneManager.h"
#include "game/level/LevelProgression.h"

namespace velmora {

void WireMetaToLevel(LevelProgressionHooks& hooks);
void WireMetaToFloor(FloorHooks& hooks);
// MetaHooks::sendLogEvent -> GL_Analytics_Logic.SendLogEvent(type, value as text).
void WireMetaToAnalytics();

}  // namespace velmora
