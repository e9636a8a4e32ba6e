#pragma once
// A guard as the props see it (GL_GuardBase); a component on the guard's root, the parent of
// its body. The guards implement it and the props call it, so neither includes the other.

#include "engine/core/Core.h"

namespace velmora {

class IPropGuard {
 public:
  virtual ~IPropGuard() = default;
  // Shocked by a live power-grid line at `linePosition`.
  virtual void PowerGridDead(eng::Vec3 linePosition) = 0;
  // A waitEvent source fired: walk on towards `source`.
  virtual void TriggerEventToMove(eng::Transform* source) = 0;
  // Where a prop's drawn link to the guard ends: its body; null once it is dead.
  virtual eng::Transform* LinkPoint() const = 0;
};

}  // namespace velmora
