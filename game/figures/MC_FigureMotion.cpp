/*
 * Picks one limb state per frame by priority: a state mirrored from the driver, then the aim pose,
 * then a gait from the measured speed. Start looks up the animators and the aim object once and
 * decides whether the figure is a boss; a boss then skips the rest of LateUpdate. The speed is
 * measured before those choices, so it is current as soon as mirroring or aiming ends.
 */
#include "game/figures/MC_FigureMotion.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace velmora {

void MC_FigureMotion::Reflect(eng::Reflector& r) {
  r.field("_locomotionState", &MC_FigureMotion::_locomotionState)
      .field("_walkSpeed", &MC_FigureMotion::_walkSpeed)
      .field("_runSpeed", &MC_FigureMotion::_runSpeed)
      .field("_walkCycle", &MC_FigureMotion::_walkCycle)
      .field("_runCycle", &MC_FigureMotion::_runCycle)
      .field("_fade", &MC_FigureMotion::_fade)
      .field("_aimObject", &MC_FigureMotion::_aimObject)
      .field("_aimState", &MC_FigureMotion::_aimState)
      .field("_bossState", &MC_FigureMotion::_bossState)
      .field("_bossScale", &MC_FigureMotion::_bossScale)
      .field("_rig", &MC_FigureMotion::_rig)
      .field("_crown", &MC_FigureMotion::_crown);
}

void MC_FigureMotion::Start() {
  _started = true;
  _anim = GetComponent<eng::Animator>();
  _driver = nullptr;
  // The search starts at the parent, so the figure's own animator is not taken for its driver.
  for (eng::Transform* up = transform()->parent(); up != nullptr; up = up->parent()) {
    if (auto* a = up->gameObject()->GetComponent<eng::Animator>()) {
      _driver = a;
      break;
    }
  }
  _aim = nullptr;
  if (eng::Transform* parent = transform()->parent(); parent && !_aimObject.empty()) {
    for (eng::Transform* sibling : parent->children())
      if (sibling != transform() && sibling->gameObject()->name() == _aimObject) _aim = sibling->gameObject();
  }
  _boss = _driver.Get() == nullptr && gameObject()->layer() == eng::layers::Boss;
  if (eng::GameObject* crown = _crown.Get()) crown->SetActive(_boss);
  if (!_boss) return;
  // Multiplies the scale already set, so a second run would grow the rig again: 1.5 x 1.5 = 2.25.
  if (eng::Transform* rig = _rig.Get()) rig->SetLocalScale(rig->localScale() * _bossScale);
  eng::Animator* anim = _anim.Get();
  if (anim && anim->controller() && anim->HasState(_bossState)) anim->Play(_bossState);
}

void MC_FigureMotion::LateUpdate() {
  if (!_started) return;
  eng::Animator* anim = _anim.Get();
  if (anim == nullptr || anim->controller() == nullptr || _boss) return;

  // Speed over the ground, in the figure's own units (a shrunk figure walks its own strides).
  const eng::Vec3 position = transform()->position();
  const float dt = eng::Time::deltaTime();
  // With no time passed the speed stays as it was, but `_last` still follows the figure, so a move
  // made meanwhile does not show up later as a burst of speed.
  if (dt > 0.0f) {
    const float scale = std::max(transform()->lossyScale().y, 1e-3f);
    const float raw = _hasLast ? glm::length(position - _last) / dt / scale : 0.0f;
    // Closes part of the gap each frame: at dt 0.02 a fifth, so 0 towards 5 gives 1. The cap stops
    // frames longer than 0.1 s from overshooting.
    _speed += (raw - _speed) * std::min(1.0f, dt * 10.0f);
  }
  _last = position;
  _hasLast = true;

  if (eng::Animator* driver = _driver.Get()) {
    const std::string& state = driver->currentStateName();
    const bool restarted = state == _driverState && driver->stateTime() + 1e-4f < _driverTime;
    if (state != _driverState || restarted) {
      _driverState = state;
      // Decided only when the driver changes or restarts its state, then kept. A state the limb
      // controller lacks falls through to aim and gait.
      _mirroring = state != _locomotionState && anim->HasState(state);
      if (_mirroring) anim->CrossFade(state, _fade);
    }
    _driverTime = driver->stateTime();
    if (_mirroring) return;
  }
  if (eng::GameObject* aim = _aim.Get(); aim && aim->activeSelf() && anim->HasState(_aimState)) {
    if (anim->currentStateName() != _aimState) anim->CrossFade(_aimState, _fade);
    return;
  }
  Locomotion();
}

void MC_FigureMotion::Locomotion() {
  eng::Animator* anim = _anim.Get();
  // A little hysteresis keeps a figure at a threshold from flickering between two gaits.
  const std::string& now = anim->currentStateName();
  // With the default speeds, Idle turns to Walk at 0.4 but back only below 0.28; Run starts at 5
  // and ends below 4.
  const float walkAt = now == "Idle" ? _walkSpeed : _walkSpeed * 0.7f;
  const float runAt = now == "Run" ? _runSpeed * 0.8f : _runSpeed;
  const char* target = _speed < walkAt ? "Idle" : _speed < runAt ? "Walk" : "Run";
  const float cycle = target[0] == 'R' ? _runCycle : _walkCycle;
  anim->SetFloat("gait", std::clamp(_speed / std::max(cycle, 1e-3f), 0.6f, 1.8f));
  if (now != target && anim->HasState(target)) anim->CrossFade(target, _fade);
}

void RegisterFigureComponents() { eng::RegisterComponent<MC_FigureMotion>(MC_FigureMotion::kTypeName); }

}  // namespace velmora
