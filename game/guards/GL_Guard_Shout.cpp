/*
 * Walks a guard along road points like a patrol, but on seeing a character it raises an alarm
 * instead of catching it. Patrol moves the state to Alert, and GuardState then calls
 * TriggerEventToMove on the guards that registered through RegisterEventTarget and plays the
 * shout. From then on DoUpdate only turns the guard towards characters in view, until it dies.
 * Arrival and route order are left to the shared road_walk code.
 */
#include "game/guards/GL_Guard_Shout.h"
#include "game/guards/RoadWalk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {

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
  _cone = GetComponentInChildren<GL_ConeOfSight>(true);
  if (GL_ConeOfSight* cone = _cone.Get()) {
    // The guard's own values overwrite the cone's, and do so before its Init, so the cone starts
    // with the same angle and distance that the sight test uses.
    cone->_sightAngle = _attackAngle;
    cone->_maxDistance = _attackDis;
    cone->Init(this);
  }
  eng::Transform* body = _guard.Get();
  if (body != nullptr && _startPoint) body->SetPositionAndRotation(_startPoint->position(), _startPoint->rotation());
  // A guard that starts dead still goes through GuardState, so its body is unlocked and its cone
  // hidden. That is why the rigidbody and cone are looked up first.
  GuardState(_isStartDead ? EGuardState::Dead : EGuardState::Move);
}

// Init does not clear this list, so guards may register before or after this guard's own Init.
void GL_Guard_Shout::RegisterEventTarget(GL_GuardBase* guard) { guardList.emplace_back(guard); }

MC_RoadPointBase* GL_Guard_Shout::CurrentPoint() const { return road_walk::CurrentPoint(*this); }

void GL_Guard_Shout::NextPoint() { road_walk::NextPoint(*this); }

void GL_Guard_Shout::GuardState(EGuardState value) {
  // Alert is final apart from death: a wait that began before it does not walk the guard on.
  if (_guardState == EGuardState::Alert && value != EGuardState::Dead) return;
  // The state is stored before the reactions run, so a released guard that causes another Alert
  // here is turned away and the alarm is not repeated.
  if (!StoreState(value)) return;
  switch (value) {
    case EGuardState::ReachTarget:
      Arrive();
      break;
    case EGuardState::Alert: {
      // Copied: a released guard's reaction must not change the list under the loop.
      const std::vector<eng::Ref<GL_GuardBase>> registered = guardList;
      // Passes this guard's root transform, which a waiting patrol guard looks for in its point's
      // eventObjList; with no match it stays where it is.
      for (const auto& guard : registered)
        if (GL_GuardBase* g = guard.Get()) g->TriggerEventToMove(transform());
      FindChar();
      break;
    }
    case EGuardState::Dead:
      if (eng::Rigidbody* rig = _rig.Get()) {
        // Unlocks the body for the impulse in ShootDead and hands its fall to ApplyFloorGravity.
        // Routines keep running here, but a wait ending later is refused by StoreState.
        rig->SetConstraints(0);
        rig->SetUseGravity(false);
      }
      if (GL_ConeOfSight* cone = _cone.Get()) cone->gameObject()->SetActive(false);
      break;
    default:
      break;
  }
}

void GL_Guard_Shout::Arrive() { road_walk::Arrive(*this); }

void GL_Guard_Shout::DoUpdate(float dt) {
  dtTime = dt;
  eng::Transform* body = _guard.Get();
  if (body == nullptr) return;
  switch (_guardState) {
    case EGuardState::Move: {
      MC_RoadPointBase* point = CurrentPoint();
      // Returns before the sight test, so a walking guard neither moves nor looks while it is
      // touched.
      if (point == nullptr || isTouchChar) return;
      StepTowards(*body, point->transform()->position(), _moveSpeed, dt);
      // Looks after the step, from the new position. The step may already have caused an arrival,
      // and a sighting then still turns that state into Alert.
      Patrol();
      break;
    }
    case EGuardState::Stand: {
      MC_RoadPointBase* point = CurrentPoint();
      if (point == nullptr) return;
      TurnTowards(point->transform()->forward());
      Patrol();
      // The sight test may just have set Alert, so only a guard still standing is sent back. At
      // speed 1 and dt 0.02 that happens beyond 0.1 from the point.
      if (_guardState == EGuardState::Stand &&
          glm::length(point->transform()->position() - body->position()) > _moveSpeed * dt * 5.0f)
        GuardState(EGuardState::Move);
      break;
    }
    case EGuardState::Alert:
      // Each call may turn the body by a tenth, the second starting from the heading the first
      // left, so with both characters in view the guard is drawn towards both.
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
  // Range and ray length are equal here, without the extra margin the patrol guard adds.
  if (!Sees(guard_world::Character(), _attackAngle, _attackDis, _attackDis)) return;
  GuardState(EGuardState::Alert);
}

bool GL_Guard_Shout::SeesCharacter() const {
  return !IsDead() && Sees(guard_world::Character(), _attackAngle, _attackDis, _attackDis);
}

// Does its own test instead of calling Sees: the ray starts at the body's position, not one unit
// above it, and hiding is not checked, so an alerted guard keeps turning towards a hidden
// character.
void GL_Guard_Shout::FaceCharacter(eng::Transform* character) {
  eng::Transform* body = _guard.Get();
  if (body == nullptr || character == nullptr) return;
  Bearing b;
  if (!BearingTo(*body, *character, b)) return;
  if (b.angle < _attackAngle / 2.0f && b.distance < _attackDis &&
      RayHitsCharacter(body->position(), b.direction, _attackDis))
    TurnTowards(b.direction);
}

void GL_Guard_Shout::FindChar() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("Police_FindChar");
  if (eng::Transform* body = _guard.Get()) guard_world::PlayEffect(&GL_SceneManager::_shoutEffect, body, body->position());
}

void GL_Guard_Shout::ShootDead(eng::Vec3 pos) {
  // Comes first because it frees the rigidbody that the impulse below has to move.
  GuardState(EGuardState::Dead);
  eng::Rigidbody* rig = _rig.Get();
  eng::Transform* body = _guard.Get();
  if (rig != nullptr && body != nullptr)
    rig->AddForce(eng::math::SafeNormalize(body->position() - pos) * kShotImpulse, eng::ForceMode::Impulse);
}

void GL_Guard_Shout::OnCollEnter(const eng::Collision& collision) {
  if (IsDead()) return;
  if (CanDead && IsCharacter(collision)) GuardState(EGuardState::Dead);
  // Characters and pushers share this one flag. After a deadly touch the state is Dead, so it
  // stays unset.
  if (_guardState == EGuardState::Move || _guardState == EGuardState::Stand) isTouchChar = true;
}

// The base timer alone ends the hold; TouchCleared is not overridden because a touch changes
// nothing else here.
void GL_Guard_Shout::OnCollExit(const eng::Collision&) { ClearTouchLater(); }

}  // namespace velmora
