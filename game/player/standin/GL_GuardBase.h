#pragma once
// Stand-in for the guard base until the guards land: the part the knife and the gun shot use
// (state, the body "Guard", ShootDead). The real class replaces this file; call sites stay.
#include <cstdint>

#include "engine/core/Core.h"

namespace velmora {

enum class EGuardState : int32_t { Idle = 0, Move = 1, ReachTarget = 2, Stand = 3, Vertigo = 4, Sleep = 5, Alert = 6, Dead = 7 };

class GL_GuardBase : public eng::Component {
 public:
  static constexpr const char* kTypeName = "GL_GuardBase";
  static void Reflect(eng::Reflector& r) { r.field("_guard", &GL_GuardBase::_guard); }

  virtual EGuardState GuardState() const { return _guardState; }
  virtual void GuardState(EGuardState value) { _guardState = value; }
  // Shot by the gun or the knife from `pos`.
  virtual void ShootDead(eng::Vec3 pos) {
    _lastShotFrom = pos;
    ++_shootDeadCount;
    GuardState(EGuardState::Dead);
  }
  // The body every position and direction refers to (the child "Guard"); null when unset.
  eng::Transform* Body() const { return _guard.Get(); }

  eng::Ref<eng::Transform> _guard;
  EGuardState _guardState = EGuardState::Idle;
  int _shootDeadCount = 0;
  eng::Vec3 _lastShotFrom{0.0f};
};

}  // namespace velmora
