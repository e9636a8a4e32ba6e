/*
 * Walks a guard in a straight line from its start point to its stand point, then keeps turning it
 * to that point's forward direction. Init finds the parts and sets Move, the one state in which
 * DoUpdate acts, so death ends the walk. The contact callbacks pause it through the shared
 * `isTouchChar` flag.
 */
#include "game/guards/GL_Guard_Stand.h"

namespace velmora {

// --- Stand guard ---------------------------------------------------------------------------------

void GL_Guard_Stand::Reflect(eng::Reflector& r) {
  GL_GuardBase::Reflect(r);
  r.field("_moveSpeed", &GL_Guard_Stand::_moveSpeed);
}

void GL_Guard_Stand::Init() {
  _guard = Child(kBodyName);
  _standPoint = Child("StandPoint");
  _startPoint = Child("StartPoint");
  _rig = GetComponentInChildren<eng::Rigidbody>(true);
  _anim = GetComponentInChildren<eng::Animator>(true);
  ConnectContactForwarder();
  _cone = GetComponentInChildren<GL_ConeOfSight>(true);
  if (GL_ConeOfSight* cone = _cone.Get()) cone->Init(this);
  eng::Transform* body = _guard.Get();
  if (body != nullptr && _startPoint) {
    body->SetPosition(_startPoint->position());
    body->SetForward(_startPoint->forward());
  }
  _guardState = EGuardState::Move;
}

void GL_Guard_Stand::DoUpdate(float dt) {
  eng::Transform* body = _guard.Get();
  eng::Transform* point = _standPoint.Get();
  if (_guardState != EGuardState::Move || isTouchChar || body == nullptr || point == nullptr) return;
  eng::Vec3 wanted;
  // Two frames of travel count as arrived, so a step cannot jump past the point: at speed 1 and dt
  // 0.02 the guard stops within 0.04 and otherwise moves 0.02.
  if (glm::length(point->position() - body->position()) < _moveSpeed * dt * 2.0f) {
    wanted = point->forward();
  } else {
    wanted = eng::math::SafeNormalize(point->position() - body->position()) * _moveSpeed * dt;
    body->SetPosition(body->position() + wanted);
  }
  TurnTowards(wanted);
}

void GL_Guard_Stand::FindChar() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("Police_FindChar");
}

void GL_Guard_Stand::OnCollEnter(const eng::Collision& collision) {
  if (IsDead()) return;
  if (CanDead && IsCharacter(collision)) GuardState(EGuardState::Dead);
  if (_guardState == EGuardState::Move) isTouchChar = true;
}

void GL_Guard_Stand::OnCollExit(const eng::Collision&) { ClearTouchLater(); }

void GL_Guard_Stand::GuardState(EGuardState value) {
  // A value that StoreState refuses, or any state but Dead, has no further effect here.
  if (!StoreState(value) || value != EGuardState::Dead) return;
  // With no axis frozen, physics can topple the body.
  if (eng::Rigidbody* rig = _rig.Get()) rig->SetConstraints(0);
  if (GL_ConeOfSight* cone = _cone.Get()) cone->gameObject()->SetActive(false);
}

}  // namespace velmora
