#pragma once
// Connects the services (ad rules, analytics) to the systems they report on and grant into:
// skins, trails, packs, the level being played and the UI coordinator. Called by the controller
// at start-up, before the ad rules' Init. Only hooks still unset are filled in, so a test or tool
// may put its own in first.

namespace velmora {

void WireAdRules();

}  // namespace velmora
