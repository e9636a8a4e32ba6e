#pragma once
// The guard enumerations shared by every guard kind and by the props that release guards.

#include <cstdint>

namespace velmora {

// Set per guard in its template; no rule reads it.
enum class EGuardType : int32_t { PatrolGuard = 0, SleepGuard = 1, StandGuard = 2, ShoutGuard = 3 };

// Idle: initial (patrol and shout guards do nothing in it; a sleep guard stays Idle until it
// dies). Move: walking to a point. ReachTarget: passes through at once (the arrival rule leaves
// the guard in Stand or Move). Stand: waiting at a point. Vertigo and Sleep: unused values.
// Alert: a shout guard that saw the character. Dead: final.
enum class EGuardState : int32_t {
  Idle = 0, Move = 1, ReachTarget = 2, Stand = 3, Vertigo = 4, Sleep = 5, Alert = 6, Dead = 7
};

// What a guard does on reaching a road point.
enum class RoadPointType : int32_t { normal = 0, stand = 1, waitTime = 2, waitEvent = 3 };

}  // namespace velmora
