#pragma once
// What `velmora-sim play --trace N` prints every N frames: the figures' position, velocity and
// state, and each guard's body position, heading, state, distance to the figure and whether its sight
// test catches the figure there. A designer reads sight distances and timings off it instead
// of bisecting replays.
//
//   trace 40 figure pos 0.00 0.50 -3.21 vel 0.00 -0.01 13.09 state Playing
//   trace 40 guard Guards/Sentry GL_Guard_Patrol pos 2.00 0.00 4.00 yaw 180 state Stand dist 7.52 sees no

#include <ostream>

namespace velmora {

// One block of lines for the played frame `frame` (counted as in the result line).
void PrintPlayTrace(std::ostream& out, int frame);

}  // namespace velmora
