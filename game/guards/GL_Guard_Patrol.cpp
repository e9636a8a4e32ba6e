/*
 * Moves a guard along its road points and ends the game for a character it sees. DoUpdate acts on
 * the state: Move looks and then steps, Stand turns and looks, Dead only falls. Reaching a point
 * sets ReachTarget, which GuardState passes to Arrive and the shared road_walk code. At a
 * waitEvent point the guard has registered itself with the listed sources during Init, and their
 * later call to TriggerEventToMove sends it on. Contacts set flags that hold back walking or sight
 * until TouchCleared resets them.
 */
#include "game/guards/GL_Guard_Patrol.h"
#include "game/guards/RoadWalk.h"

#include <algorithm>
#include <cmath>

#include "game/core/IPropEventSource.h"
#include "game/guards/GL_Guard_Shout.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {

namespace {
// StepTowards moves along the full 3D offset, so a height left in a road point would lift the body
// off the floor or press it in.
void FlattenLocalHeight(eng::Transform* t) {
  if (t == nullptr) return;
  eng::Vec3 p = t->localPosition();
  p.y = 0.0f;
  t->SetLocalPosition(p);
}
}  // namespace

// --- Road points ---------------------------------------------------------------------------------

void MC_RoadPointBase::Reflect(eng::Reflector& r) { r.field("_pointType", &MC_RoadPointBase::_pointType); }

void MC_RoadPointBase::Init(GL_GuardBase*) { FlattenLocalHeight(transform()); }

void MC_RoadPoint_WaitTime::Reflect(eng::Reflector& r) {
  MC_RoadPointBase::Reflect(r);
  r.field("_waitTime", &MC_RoadPoint_WaitTime::_waitTime);
}

void MC_RoadPoint_WatiEvent::Reflect(eng::Reflector& r) {
  MC_RoadPointBase::Reflect(r);
  r.field("eventObjList", &MC_RoadPoint_WatiEvent::eventObjList);
}

IRegisterEventTarget* FindEventSource(eng::GameObject& object) {
  for (eng::Component* c : object.components()) {
    // A shout guard is also an event source. Passing over guards here lets another source on the
    // same object win whatever the component order; the last line then falls back to the shout
    // guard.
    if (dynamic_cast<GL_GuardBase*>(c) != nullptr) continue;
    if (auto* source = dynamic_cast<IRegisterEventTarget*>(c)) return source;
  }
  return object.GetComponent<GL_Guard_Shout>();
}

// The props' event sources (decoration, glass, guard trigger) sit behind their own seam; the
// first one on the object takes the guard, else the object's guard-side source does.
static IPropEventSource* FindPropEventSource(eng::GameObject& object) {
  for (eng::Component* c : object.components())
    if (auto* source = dynamic_cast<IPropEventSource*>(c)) return source;
  return nullptr;
}

void MC_RoadPoint_WatiEvent::Init(GL_GuardBase* guard) {
  MC_RoadPointBase::Init(guard);
  for (const auto& entry : eventObjList) {
    eng::Transform* tf = entry.Get();
    if (tf == nullptr) break;
    // Each object registers the guard with one source at most, the prop source taking precedence,
    // so one event does not release the guard twice.
    if (IPropEventSource* prop = FindPropEventSource(*tf->gameObject())) {
      prop->RegisterEventTarget(guard);
    } else if (IRegisterEventTarget* source = FindEventSource(*tf->gameObject())) {
      source->RegisterEventTarget(guard);
    }
  }
}

bool MC_RoadPoint_WatiEvent::Lists(const eng::Transform* tf) const {
  // The null test matters: without it a null `tf` would match an empty entry.
  return tf != nullptr && std::any_of(eventObjList.begin(), eventObjList.end(),
                                      [tf](const eng::Ref<eng::Transform>& e) { return e.Get() == tf; });
}

// --- Patrol guard --------------------------------------------------------------------------------

void GL_Guard_Patrol::Reflect(eng::Reflector& r) {
  GL_GuardBase::Reflect(r);
  r.field("_moveSpeed", &GL_Guard_Patrol::_moveSpeed).field("_vertigoEffect", &GL_Guard_Patrol::_vertigoEffect);
}

void GL_Guard_Patrol::Init() {
  GL_GuardBase::Init();
  FlattenLocalHeight(transform());
  _startPoint = Child("StartPoint");
  eng::Transform* road = Child("RoadPoint");
  FlattenLocalHeight(road);
  _roadPointList.clear();
  // The order in which the children are found becomes the index order of the route; inactive or
  // disabled points drop out of it.
  if (road != nullptr)
    for (MC_RoadPointBase* point : road->GetComponentsInChildren<MC_RoadPointBase>(false))
      if (point->enabled()) _roadPointList.emplace_back(point);
  _rig = GetComponentInChildren<eng::Rigidbody>(true);
  _rPointIndex = 0;
  ConnectContactForwarder();
  _cone = GetComponentInChildren<GL_ConeOfSight>(true);
  if (GL_ConeOfSight* cone = _cone.Get()) cone->Init(this);
  eng::Transform* body = _guard.Get();
  // Without a start point the body stays where the scene placed it.
  if (body != nullptr && _startPoint) {
    body->SetPosition(_startPoint->position());
    body->SetForward(_startPoint->forward());
  }
  GuardState(EGuardState::Move);
  // Runs after the list is complete; this is where points are flattened and waitEvent points
  // register the guard with their sources.
  for (auto& point : _roadPointList)
    if (MC_RoadPointBase* p = point.Get()) p->Init(this);
}

MC_RoadPointBase* GL_Guard_Patrol::CurrentPoint() const { return road_walk::CurrentPoint(*this); }

void GL_Guard_Patrol::NextPoint() { road_walk::NextPoint(*this); }

void GL_Guard_Patrol::GuardState(EGuardState value) {
  // Only an accepted change gets past here, so arrival and death reactions run once.
  if (!StoreState(value)) return;
  if (value == EGuardState::ReachTarget) {
    Arrive();
  } else if (value == EGuardState::Dead) {
    // Also cancels a pending ClearTouch, whose TouchCleared would switch the cone of a dead guard
    // back on.
    StopAllRoutines();
    if (eng::Rigidbody* rig = _rig.Get()) {
      // Zero lifts every movement and rotation lock, so the impulse of a shot or the power grid
      // can throw and tip the body.
      rig->SetConstraints(0);
      // Ordinary gravity gives way to ApplyFloorGravity in the Dead branch of DoUpdate, which
      // pulls along the current floor's down.
      rig->SetUseGravity(false);
    }
    ShowCone(false);
    ShowVertigo(false);
  }
}

void GL_Guard_Patrol::Arrive() { road_walk::Arrive(*this); }

void GL_Guard_Patrol::DoUpdate(float dt) {
  dtTime = dt;
  eng::Transform* body = _guard.Get();
  if (body == nullptr) return;
  switch (_guardState) {
    case EGuardState::Move: {
      Patrol();
      // The sight test calls out to code that may change the state, so it is read again before the
      // guard moves.
      if (_guardState != EGuardState::Move) return;
      MC_RoadPointBase* point = CurrentPoint();
      // A guard held by a character has already looked above and merely stops walking; one held by
      // a pusher neither looks nor walks.
      if (point == nullptr || isTouchChar || isTouchPush) return;
      StepTowards(*body, point->transform()->position(), _moveSpeed, dt);
      break;
    }
    case EGuardState::Stand: {
      MC_RoadPointBase* point = CurrentPoint();
      if (point == nullptr) return;
      TurnTowards(point->transform()->forward());
      // Sends a displaced guard back to the same point. At speed 1 and dt 0.02 it leaves beyond
      // 0.1, while arrival counts within 0.04; the gap keeps it from flickering between Stand and
      // Move.
      if (glm::length(point->transform()->position() - body->position()) > _moveSpeed * dt * 5.0f)
        GuardState(EGuardState::Move);
      Patrol();
      break;
    }
    case EGuardState::Dead:
      ApplyFloorGravity();
      break;
    default:
      break;
  }
}

void GL_Guard_Patrol::Patrol() {
  if (isTouchPush) return;
  SeeCharacter(guard_world::Character());
  // Handling the first character may have killed the guard, and a dead guard must not catch the
  // second.
  if (_guardState == EGuardState::Dead) return;
  SeeCharacter(guard_world::Character2());
}

void GL_Guard_Patrol::SeeCharacter(eng::Transform* character) {
  GL_ConeOfSight* cone = _cone.Get();
  if (cone == nullptr) return;
  // With _maxDistance 5 the distance test passes up to 6.5, but the ray still ends at 5. A
  // character whose position lies in the extra 1.5 is therefore seen only if its collider reaches
  // back into the ray.
  if (!Sees(character, cone->_sightAngle, cone->_maxDistance + kDistanceMargin, cone->_maxDistance)) return;
  FindChar();
  guard_world::CharacterDead();
}

// Uses the same angle, range and ray as SeeCharacter but triggers nothing; change the two
// together.
bool GL_Guard_Patrol::SeesCharacter() const {
  const GL_ConeOfSight* cone = _cone.Get();
  if (cone == nullptr || IsDead()) return false;
  const float range = cone->_maxDistance + kDistanceMargin;
  return Sees(guard_world::Character(), cone->_sightAngle, range, cone->_maxDistance) ||
         Sees(guard_world::Character2(), cone->_sightAngle, range, cone->_maxDistance);
}

void GL_Guard_Patrol::TriggerEventToMove(eng::Transform* tf) {
  if (IsDead()) return;
  // The cast gives null for a missing point or one of another type. The state is not tested, so an
  // event arriving while the guard still walks to this point sends it on early; one for any other
  // point is ignored, not remembered.
  auto* point = dynamic_cast<MC_RoadPoint_WatiEvent*>(CurrentPoint());
  if (point == nullptr || point->_pointType != RoadPointType::waitEvent || !point->Lists(tf)) return;
  NextPoint();
  GuardState(EGuardState::Move);
  PlayMark(&GL_SceneManager::_doubtEffect);
}

void GL_Guard_Patrol::PlayMark(std::shared_ptr<eng::Template> GL_SceneManager::*effect) {
  eng::Transform* body = _guard.Get();
  // The old mark goes first, so a new doubt or discovery mark replaces it instead of stacking on
  // top.
  guard_world::RemoveEffect(_currPlayEffect.Get(), body);
  _currPlayEffect = body ? guard_world::PlayEffect(effect, body, body->position()) : nullptr;
}

void GL_Guard_Patrol::FindChar() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("Police_FindChar");
  PlayMark(&GL_SceneManager::_symbolEffect);
}

void GL_Guard_Patrol::ShootDead(eng::Vec3 pos) {
  // Must come before the impulse, because the death reaction is what unlocks the rigidbody. The
  // impulse points from `pos` to the body, away from the shot.
  GuardState(EGuardState::Dead);
  eng::Rigidbody* rig = _rig.Get();
  eng::Transform* body = _guard.Get();
  if (rig != nullptr && body != nullptr)
    rig->AddForce(eng::math::SafeNormalize(body->position() - pos) * kShotImpulse, eng::ForceMode::Impulse);
}

void GL_Guard_Patrol::OnCollEnter(const eng::Collision& collision) {
  if (IsDead()) return;
  // A deadly touch leaves the state at Dead, so the next line returns before any stun is shown.
  if (CanDead && IsCharacter(collision)) GuardState(EGuardState::Dead);
  if (_guardState != EGuardState::Move && _guardState != EGuardState::Stand) return;
  // The pusher is tested first, so an object that is both pusher and character also blinds the
  // guard.
  if (IsPusher(collision)) {
    ShowCone(false);
    isTouchPush = true;
    ShowVertigo(true);
  } else if (IsCharacter(collision)) {
    isTouchChar = true;
    ShowVertigo(true);
  }
}

void GL_Guard_Patrol::OnCollExit(const eng::Collision&) { ClearTouchLater(); }

// Serves both kinds of contact: ClearTouch has already reset isTouchChar, and this resets the push
// flag. Showing the cone changes nothing after a character's touch, which never hid it.
void GL_Guard_Patrol::TouchCleared() {
  isTouchPush = false;
  ShowVertigo(false);
  ShowCone(true);
}

void GL_Guard_Patrol::ShowVertigo(bool show) {
  if (eng::Transform* vertigo = _vertigoEffect.Get()) vertigo->gameObject()->SetActive(show);
}

void GL_Guard_Patrol::ShowCone(bool show) {
  if (GL_ConeOfSight* cone = _cone.Get()) cone->gameObject()->SetActive(show);
}

}  // namespace velmora
