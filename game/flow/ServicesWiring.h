#pragma once
// Connects the services (ad rules, analytics) to the systems they report on and grant into:
// skins, trails, packs, the level being played and the UI coordinator. Called by the controller
// at start-up, before the ad rules' Init. Only hooks still unset are filled in, so a test or tool
// may put its own in first.

#include "game/level/LevelProgression.h"

namespace velmora {

// The shared ad-button check (GL_Tools::IsAD_Strimo) asks the ad rules whether an ad is ready
// and reports a shown button to the SDK and analytics.
void WireAdButtons();
// WireAdButtons, then the ad rules' rewards, UI calls and level queries.
void WireAdRules();
// The structured analytics senders of the meta systems and the skills: money flow (every gain
// and spend), sign-in and mission tasks, skill level-ups. Before their Init.
void WireAnalytics();
// The level progression's: money flow of won levels, money boxes and pack rewards, pack unlocks.
void WireLevelAnalytics(LevelProgressionHooks& hooks);

}  // namespace velmora
