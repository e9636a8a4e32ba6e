#include "game/guards/GL_Guard_Shout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {

namespace {
// Angle (degrees) between the body's forward and the direction to the character, and the
// distance; false when the character stands on the body.
bool Bearing(eng::Transform* body, eng::Transform* character, eng::Vec3& dir, float& angle, float& dist) {
  const eng::Vec3 offset = character->position() - body->position();
  dist = glm::length(offset);
  if (dist <= 0.0f) return false;
  dir = offset / dist;
  angle = std::acos(std::clamp(glm::dot(body->forward(), dir), -1.0f, 1.0f)) * eng::math::kRad2Deg;
  return true;
}
}  // namespace

// --- Shout guard ---------------------------------------------------------------------------------

void GL_Guard_Shout::Reflect(eng::Reflector& r) {
  GL_GuardBase::Reflect(r);
  r.field("_moveSpeed", &GL_Guard_Shout::_moveSpeed)
      .field("_attackAngle", &GL_Guard_Shout::_attackAngle)
      .field("_attackDis", &GL_Guard_Shout::_attackDis)
      .field("_isStartDead", &GL_Guard_Shout::_isStartDead);
}

void GL_Guard_Shout::Init() {
  GL_GuardBase::Init();
  _startPoint = Child("StartPoint");
  _roadPointList.clear();
  if (eng::Transform* road = Child("RoadPoint"))
    for (MC_RoadPointBase* point : road->GetComponentsInChildren<MC_RoadPointBase>(false))
      if (point->enabled()) _roadPointList.emplace_back(point);
  _rig = GetComponentInChildren<eng::Rigidbody>(true);
  _rPointIndex = 0;
  ConnectContactForwarder();
  eng::Transform* body = _guard.Get();
  if (body != nullptr && _startPoint) body->SetPositionAndRotation(_startPoint->position(), _startPoint->rotation());
  GuardState(_isStartDead ? EGuardState::Dead : EGuardState::Move);
}

void GL_Guard_Shout::RegisterEventTarget(GL_GuardBase* guard) { guardList.emplace_back(guard); }

MC_RoadPointBase* GL_Guard_Shout::CurrentPoint() const {
  if (_rPointIndex < 0 || _rPointIndex >= static_cast<int32_t>(_roadPointList.size())) return nullptr;
  return _roadPointList[static_cast<size_t>(_rPointIndex)].Get();
}

void GL_Guard_Shout::NextPoint() {
  const auto count = static_cast<int32_t>(_roadPointList.size());
  _rPointIndex = count == 0 ? 0 : (_rPointIndex + 1) % count;
}

void GL_Guard_Shout::GuardState(EGuardState value) {
  if (!StoreState(value)) return;
  switch (value) {
    case EGuardState::ReachTarget:
      Arrive();
      break;
    case EGuardState::Alert: {
      // Copied: a released guard's reaction must not change the list under the loop.
      const std::vector<eng::Ref<GL_GuardBase>> registered = guardList;
      for (const auto& guard : registered)
        if (GL_GuardBase* g = guard.Get()) g->TriggerEventToMove(transform());
      FindChar();
      break;
    }
    case EGuardState::Dead:
      if (eng::Rigidbody* rig = _rig.Get()) {
        rig->SetConstraints(0);
        rig->SetUseGravity(false);
      }
      break;
    default:
      break;
  }
}

void GL_Guard_Shout::Arrive() {
  MC_RoadPointBase* point = CurrentPoint();
  if (point == nullptr) {
    GuardState(EGuardState::Move);
    return;
  }
  switch (point->_pointType) {
    case RoadPointType::normal:
      NextPoint();
      GuardState(EGuardState::Move);
      break;
    case RoadPointType::stand:
    case RoadPointType::waitEvent:
      GuardState(EGuardState::Stand);
      break;
    case RoadPointType::waitTime: {
      GuardState(EGuardState::Stand);
      auto* wait = dynamic_cast<MC_RoadPoint_WaitTime*>(point);
      StartRoutine(Wait(wait ? wait->_waitTime : 0.0f));
      break;
    }
  }
}

eng::Routine GL_Guard_Shout::Wait(float waitTime) {
  float timer = 0.0f;
  while (timer < waitTime) {
    timer += dtTime;
    co_await eng::NextFrame{};
  }
  NextPoint();
  GuardState(EGuardState::Move);
}

void GL_Guard_Shout::DoUpdate(float dt) {
  dtTime = dt;
  eng::Transform* body = _guard.Get();
  if (body == nullptr) return;
  switch (_guardState) {
    case EGuardState::Move: {
      MC_RoadPointBase* point = CurrentPoint();
      if (point == nullptr || isTouchChar) return;
      const eng::Vec3 step = eng::math::SafeNormalize(point->transform()->position() - body->position()) * _moveSpeed * dt;
      body->SetPosition(body->position() + step);
      if (glm::length(point->transform()->position() - body->position()) < _moveSpeed * dt * 2.0f)
        GuardState(EGuardState::ReachTarget);
      TurnTowards(step);
      ApplyFloorGravity();
      Patrol();
      break;
    }
    case EGuardState::Stand: {
      MC_RoadPointBase* point = CurrentPoint();
      if (point == nullptr) return;
      TurnTowards(point->transform()->forward());
      Patrol();
      if (_guardState == EGuardState::Stand &&
          glm::length(point->transform()->position() - body->position()) > _moveSpeed * dt * 5.0f)
        GuardState(EGuardState::Move);
      break;
    }
    case EGuardState::Alert:
      FaceCharacter(guard_world::Character());
      FaceCharacter(guard_world::Character2());
      break;
    case EGuardState::Dead:
      ApplyFloorGravity();
      break;
    default:
      break;
  }
}

void GL_Guard_Shout::Patrol() {
  eng::Transform* body = _guard.Get();
  eng::Transform* character = guard_world::Character();
  if (body == nullptr || character == nullptr) return;
  eng::Vec3 d;
  float angle = 0.0f, dist = 0.0f;
  if (!Bearing(body, character, d, angle, dist)) return;
  if (!(angle < _attackAngle / 2.0f && dist < _attackDis)) return;
  if (!RayHitsCharacter(body->position() + body->up(), d, _attackDis)) return;
  if (guard_world::IsPotioning() || guard_world::IsCamouflage()) return;
  GuardState(EGuardState::Alert);
}

void GL_Guard_Shout::FaceCharacter(eng::Transform* character) {
  eng::Transform* body = _guard.Get();
  if (body == nullptr || character == nullptr) return;
  eng::Vec3 d;
  float angle = 0.0f, dist = 0.0f;
  if (!Bearing(body, character, d, angle, dist)) return;
  if (angle < _attackAngle / 2.0f && dist < _attackDis && RayHitsCharacter(body->position(), d, _attackDis))
    TurnTowards(d);
}

void GL_Guard_Shout::FindChar() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("Police_FindChar");
  if (eng::Transform* body = _guard.Get()) guard_world::PlayEffect(&GL_SceneManager::_shoutEffect, body, body->position());
}

void GL_Guard_Shout::ShootDead(eng::Vec3 pos) {
  GuardState(EGuardState::Dead);
  eng::Rigidbody* rig = _rig.Get();
  eng::Transform* body = _guard.Get();
  if (rig != nullptr && body != nullptr)
    rig->AddForce(eng::math::SafeNormalize(body->position() - pos) * kShotImpulse, eng::ForceMode::Impulse);
}

void GL_Guard_Shout::OnCollEnter(const eng::Collision& collision) {
  if (IsDead()) return;
  if (CanDead && IsCharacter(collision)) GuardState(EGuardState::Dead);
  if (_guardState == EGuardState::Move || _guardState == EGuardState::Stand) isTouchChar = true;
}

void GL_Guard_Shout::OnCollExit(const eng::Collision&) {
  if (IsDead()) return;
  StartRoutine(ClearTouch());
}

eng::Routine GL_Guard_Shout::ClearTouch() {
  co_await eng::Seconds{kTouchClearDelay};
  isTouchChar = false;
}

// --- Sleep guard ---------------------------------------------------------------------------------

void GL_Guard_Sleep::Reflect(eng::Reflector& r) {
  GL_GuardBase::Reflect(r);
  r.field("_sleepEffect", &GL_Guard_Sleep::_sleepEffect).method("StopAnim", &GL_Guard_Sleep::StopAnim);
}

void GL_Guard_Sleep::Init() {
  GL_GuardBase::Init();
  _Trigger = GetComponent<eng::Collider>();
}

void GL_Guard_Sleep::HideMark() {
  if (eng::Transform* mark = _sleepEffect.Get()) mark->gameObject()->SetActive(false);
}

void GL_Guard_Sleep::OnTriggerEnter(eng::Collider& other) {
  eng::Collider* trigger = _Trigger.Get();
  if (trigger == nullptr || !trigger->enabled() || _awake || IsDead()) return;
  if (!guard_world::CharacterPlaying() || other.attachedRigidbody() == nullptr) return;
  HideMark();
  eng::Animator* anim = _anim.Get();
  eng::Transform* body = _guard.Get();
  if (anim == nullptr || body == nullptr) return;
  _awake = true;
  anim->Play("Police_WakeUp");
  auto* rig = body->gameObject()->GetComponent<eng::Rigidbody>();
  if (rig == nullptr) rig = body->gameObject()->AddComponent<eng::Rigidbody>();
  rig->SetConstraints(eng::RigidbodyConstraints::FreezeRotation);
  rig->SetUseGravity(false);
  _rig = rig;
  trigger->SetEnabled(false);
  Invoke("StopAnim", kStopAnimDelay);
  if (!guard_world::IsCamouflage()) guard_world::CharacterDead();
}

void GL_Guard_Sleep::StopAnim() {
  if (eng::Animator* anim = _anim.Get()) anim->SetEnabled(false);
}

void GL_Guard_Sleep::DoUpdate(float) {
  if (_rig) ApplyFloorGravity();
}

void GL_Guard_Sleep::GuardState(EGuardState value) {
  if (!StoreState(value) || value != EGuardState::Dead) return;
  eng::Transform* body = _guard.Get();
  if (body == nullptr) return;
  if (body->gameObject()->GetComponent<eng::Rigidbody>() != nullptr) {
    // Woken before: the body it got then stays as it is, and no floor gravity from now on.
    _rig = nullptr;
    return;
  }
  auto* rig = body->gameObject()->AddComponent<eng::Rigidbody>();
  _rig = rig;
  rig->SetConstraints(0);
  rig->SetUseGravity(false);
  if (eng::Transform* character = guard_world::Character())
    rig->AddForce(eng::math::SafeNormalize(body->position() - character->position()) * kDeadImpulse,
                  eng::ForceMode::Impulse);
  if (eng::Collider* trigger = _Trigger.Get()) trigger->SetEnabled(false);
  if (eng::Animator* anim = _anim.Get()) anim->SetEnabled(false);
  HideMark();
}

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

void GL_Guard_Stand::OnCollExit(const eng::Collision&) {
  if (IsDead()) return;
  StartRoutine(ClearTouch());
}

eng::Routine GL_Guard_Stand::ClearTouch() {
  co_await eng::Seconds{kTouchClearDelay};
  isTouchChar = false;
}

void GL_Guard_Stand::GuardState(EGuardState value) {
  if (!StoreState(value) || value != EGuardState::Dead) return;
  if (eng::Rigidbody* rig = _rig.Get()) rig->SetConstraints(0);
  if (GL_ConeOfSight* cone = _cone.Get()) cone->gameObject()->SetActive(false);
}

// --- Registration --------------------------------------------------------------------------------

void RegisterGuardComponents() {
  eng::RegisterEnum<EGuardType>({{"PatrolGuard", 0}, {"SleepGuard", 1}, {"StandGuard", 2}, {"ShoutGuard", 3}});
  eng::RegisterEnum<EGuardState>({{"Idle", 0}, {"Move", 1}, {"ReachTarget", 2}, {"Stand", 3}, {"Vertigo", 4},
                                  {"Sleep", 5}, {"Alert", 6}, {"Dead", 7}});
  eng::RegisterEnum<RoadPointType>({{"normal", 0}, {"stand", 1}, {"waitTime", 2}, {"waitEvent", 3}});
  eng::RegisterComponent<GL_GuardManager>(GL_GuardManager::kTypeName);
  eng::RegisterComponent<MC_OnColl_Guard>(MC_OnColl_Guard::kTypeName);
  eng::RegisterComponent<MC_DeadWall>(MC_DeadWall::kTypeName);
  eng::RegisterComponent<GL_ConeOfSight>(GL_ConeOfSight::kTypeName);
  eng::RegisterComponent<MC_SpotLight>(MC_SpotLight::kTypeName);
  eng::RegisterComponent<GL_MaterialCloner>(GL_MaterialCloner::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_Normal>(MC_RoadPoint_Normal::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_Stand>(MC_RoadPoint_Stand::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_WaitTime>(MC_RoadPoint_WaitTime::kTypeName);
  eng::RegisterComponent<MC_RoadPoint_WatiEvent>(MC_RoadPoint_WatiEvent::kTypeName);
  eng::RegisterComponent<GL_Guard_Patrol>(GL_Guard_Patrol::kTypeName);
  eng::RegisterComponent<GL_Guard_Shout>(GL_Guard_Shout::kTypeName);
  eng::RegisterComponent<GL_Guard_Sleep>(GL_Guard_Sleep::kTypeName);
  eng::RegisterComponent<GL_Guard_Stand>(GL_Guard_Stand::kTypeName);
}

}  // namespace velmora
