#pragma once
// Draw order in Dark levels: the darkness over the world is drawn after everything transparent
// of the scene, and the guards' cones of sight after it, so the cones read through the dark
// (the engine's transparent bucket starts at 3000).

namespace velmora {

inline constexpr int kQueueDarkShade = 3001;
inline constexpr int kQueueLitThroughDark = 3002;

}  // namespace velmora
