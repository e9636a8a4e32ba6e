/*
 * Holds the behaviour guards share: a state that Dead locks, one walking step, a smoothed turn, a
 * sight test and a timed release after contact. GL_GuardManager collects the guards, runs Init on
 * them and then DoUpdate. Contacts come in through MC_OnColl_Guard, which filters them and calls
 * OnCollEnter or OnCollExit. State changes go through the virtual GuardState, so a derived guard
 * can react, while StoreState decides whether the change counts. Init has to run first, because it
 * finds the body and animator that the other methods use.
 */
#include "game/guards/GL_GuardBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {

void GL_GuardBase::Reflect(eng::Reflector& r) {
  r.field("_guardType", &GL_GuardBase::_guardType)
      .field("_objHelmet", &GL_GuardBase::_objHelmet)
      .field("CanDead", &GL_GuardBase::CanDead)
      .method("PowerGridDeadFinish", &GL_GuardBase::PowerGridDeadFinish);
}

// Drops StoreState's result because the base has no reaction to run; overrides use it to react
// once per actual change.
void GL_GuardBase::GuardState(EGuardState value) { StoreState(value); }

bool GL_GuardBase::StoreState(EGuardState value) {
  // Refusing the current value keeps a reaction from running twice, and refusing to leave Dead
  // means a wait that ends after death cannot set the guard walking again.
  if (value == _guardState || _guardState == EGuardState::Dead) return false;
  _guardState = value;
  return true;
}

eng::Transform* GL_GuardBase::Child(std::string_view name) const {
  for (eng::Transform* child : transform()->children())
    if (child->gameObject()->name() == name) return child;
  return nullptr;
}

void GL_GuardBase::Init() {
  _guard = Child(kBodyName);
  _anim = GetComponentInChildren<eng::Animator>(true);
  if (eng::GameObject* helmet = _objHelmet.Get()) {
    // The helmet is switched both ways, so one left active in the scene is hidden on levels that
    // are not Space.
    helmet->SetActive(guard_world::LevelType() == ELevelType::Space);
    if (eng::Animator* anim = _anim.Get()) {
      helmet->transform()->SetParent(anim->transform(), false);
      helmet->transform()->SetLocalPosition(eng::Vec3(0.0f));
    }
  }
}

// Until this link is made, a contact plays its hit effect but reaches no guard.
void GL_GuardBase::ConnectContactForwarder() {
  if (auto* forwarder = GetComponentInChildren<MC_OnColl_Guard>(true)) forwarder->Init(this);
}

void GL_GuardBase::DoUpdate(float) {}
void GL_GuardBase::TriggerEventToMove(eng::Transform*) {}
void GL_GuardBase::OnCollEnter(const eng::Collision&) {}
void GL_GuardBase::OnCollExit(const eng::Collision&) {}
void GL_GuardBase::FindChar() {}

void GL_GuardBase::ShootDead(eng::Vec3) { GuardState(EGuardState::Dead); }

void GL_GuardBase::PowerGridDead(eng::Vec3 pos) {
  eng::Transform* body = _guard.Get();
  // The side is recorded now because the throw comes a second later, when the body may have
  // turned. A grid straight ahead gives a positive dot product, so the flag is true.
  if (body != nullptr) _powerGridForward = glm::dot(pos - body->position(), body->forward()) > 0.0f;
  // Being virtual, this runs the derived guard's death reaction, which for walking guards frees
  // the rigidbody before the delayed impulse arrives.
  GuardState(EGuardState::Dead);
  if (eng::Animator* anim = _anim.Get()) anim->Play("ElectricShock");
  if (body != nullptr) guard_world::PlayEffect(&GL_SceneManager::_electricShockEffect, body, body->position());
  // The string has to match the name registered in Reflect, since the call is made by name.
  Invoke("PowerGridDeadFinish", kPowerGridFinishDelay);
}

void GL_GuardBase::PowerGridDeadFinish() {
  if (eng::Animator* anim = _anim.Get()) anim->Play("GuardIdle");
  eng::Transform* body = _guard.Get();
  eng::Rigidbody* rig = _rig.Get();
  if (body == nullptr || rig == nullptr) return;
  // Both vectors flip with the flag, so throw and tipping stay matched. With the grid in front,
  // the impulse is one unit up and ten backwards; with it behind, one up and ten forwards.
  const eng::Vec3 f = _powerGridForward ? body->forward() : -body->forward();
  const eng::Vec3 r = _powerGridForward ? -body->right() : body->right();
  rig->AddForce(body->up() - kPowerGridThrowBack * f, eng::ForceMode::Impulse);
  rig->AddTorque(kPowerGridTipOver * r, eng::ForceMode::Impulse);
}

void GL_GuardBase::OnDestroy() {
  StopAllRoutines();
  CancelInvoke();
}

// ForceMode::Force acts only for the moment it is applied, so callers repeat this in every update
// that needs it.
void GL_GuardBase::ApplyFloorGravity() {
  if (eng::Rigidbody* rig = _rig.Get()) rig->AddForce(-guard_world::FloorUp() * kFloorGravity, eng::ForceMode::Force);
}

void GL_GuardBase::StepTowards(eng::Transform& body, const eng::Vec3& target, float speed, float dt) {
  const eng::Vec3 step = eng::math::SafeNormalize(target - body.position()) * speed * dt;
  body.SetPosition(body.position() + step);
  // Measured after the move. At speed 1 and dt 0.02 a step is 0.02 and the limit 0.04, so a
  // fixed-length step cannot keep jumping back and forth over the target. GuardState may run the
  // whole arrival reaction before this method continues.
  if (glm::length(target - body.position()) < speed * dt * 2.0f) GuardState(EGuardState::ReachTarget);
  // Uses the step computed before arrival, so a change of road point inside GuardState does not
  // affect this turn.
  TurnTowards(step);
  ApplyFloorGravity();
}

void GL_GuardBase::TurnTowards(const eng::Vec3& wanted) {
  eng::Transform* body = _guard.Get();
  if (body == nullptr) return;
  const eng::Vec3 forward = body->forward();
  // The cross product along up gives the sign and the dot product the rest. Both scale with the
  // length of `wanted`, so it need not be normalised and a raw step will do.
  const float a = std::atan2(glm::dot(body->up(), glm::cross(forward, wanted)), glm::dot(forward, wanted)) *
                  eng::math::kRad2Deg;
  eng::Vec3 euler = body->localEulerAngles();
  // A tenth per call, whatever the frame time: 90 degrees off turns 9, then 81 off turns 8.1,
  // easing in without overshoot.
  euler.y += a / 10.0f;
  body->SetLocalEulerAngles(euler);
}

bool GL_GuardBase::IsCharacter(const eng::Collision& collision) {
  return collision.gameObject != nullptr && collision.gameObject->layer() == eng::layers::Character;
}

bool GL_GuardBase::IsPusher(const eng::Collision& collision) {
  return collision.gameObject != nullptr && collision.gameObject->name() == kPusherName;
}

bool GL_GuardBase::BearingTo(const eng::Transform& body, const eng::Transform& character, Bearing& out) {
  const eng::Vec3 offset = character.position() - body.position();
  out.distance = glm::length(offset);
  // Leaves before the division by zero; direction and angle in `out` are then not written.
  if (out.distance <= 0.0f) return false;
  out.direction = offset / out.distance;
  // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN; the clamp
  // prevents that.
  out.angle = std::acos(std::clamp(glm::dot(body.forward(), out.direction), -1.0f, 1.0f)) * eng::math::kRad2Deg;
  return true;
}

bool GL_GuardBase::Sees(eng::Transform* character, float coneAngle, float range, float rayLength) const {
  eng::Transform* body = _guard.Get();
  if (body == nullptr || character == nullptr) return false;
  Bearing bearing;
  if (!BearingTo(*body, *character, bearing)) return false;
  // The cone angle is the full opening, so 60 means up to 30 degrees to either side. Both limits
  // are exclusive, and the ray is cast only for characters that pass them.
  if (!(bearing.angle < coneAngle / 2.0f && bearing.distance < range)) return false;
  // The origin is raised along the body's own up, but the direction is still the one measured from
  // the body's position, so the ray runs parallel to the line between the two.
  if (!RayHitsCharacter(body->position() + body->up(), bearing.direction, rayLength)) return false;
  return !guard_world::CharacterHidden();
}

void GL_GuardBase::ClearTouchLater() {
  if (IsDead()) return;
  StartRoutine(ClearTouch());
}

// The flag outlives the contact by the delay, so a walking guard pauses briefly before moving on.
// TouchCleared runs last, letting a derived guard undo its own contact effects.
eng::Routine GL_GuardBase::ClearTouch() {
  co_await eng::Seconds{kTouchClearDelay};
  isTouchChar = false;
  TouchCleared();
}

bool GL_GuardBase::RayHitsCharacter(const eng::Vec3& origin, const eng::Vec3& direction, float length) {
  eng::RaycastHit hit;
  if (!eng::Physics::Raycast(origin, direction, hit, length)) return false;
  // A wall hit first makes this false even with a character right behind it.
  return hit.collider != nullptr && hit.collider->gameObject()->layer() == eng::layers::Character;
}

// --- Manager -------------------------------------------------------------------------------------

void GL_GuardManager::Init() {
  _guardList.clear();
  // Rebuilt from scratch, leaving out inactive objects and disabled components, so a guard enabled
  // later is not updated until Init runs again.
  for (GL_GuardBase* guard : GetComponentsInChildren<GL_GuardBase>(false))
    if (guard->enabled()) _guardList.emplace_back(guard);
  // A second pass, so the list is complete before any guard's Init runs code that reaches other
  // objects.
  for (auto& guard : _guardList)
    if (GL_GuardBase* g = guard.Get()) g->Init();
}

void GL_GuardManager::DoUpdate(float dt) {
  for (size_t i = 0; i < _guardList.size(); ++i)
    if (GL_GuardBase* guard = _guardList[i].Get()) guard->DoUpdate(dt);
}

// --- Contact forwarder ---------------------------------------------------------------------------

void MC_OnColl_Guard::Reflect(eng::Reflector& r) { r.field("_guard", &MC_OnColl_Guard::_guard); }

void MC_OnColl_Guard::OnCollisionEnter(const eng::Collision& collision) {
  if (collision.gameObject == nullptr) return;
  if (collision.gameObject->layer() != eng::layers::Character && collision.gameObject->name() != GL_GuardBase::kPusherName)
    return;
  // Played before the guard is looked up, so the effect does not depend on a connected guard.
  guard_world::PlayEffect(&GL_SceneManager::_hitEffect, nullptr, collision.point);
  if (GL_GuardBase* guard = _guard.Get()) guard->OnCollEnter(collision);
}

void MC_OnColl_Guard::OnCollisionExit(const eng::Collision& collision) {
  if (collision.gameObject == nullptr) return;
  if (collision.gameObject->layer() != eng::layers::Character && collision.gameObject->name() != GL_GuardBase::kPusherName)
    return;
  if (GL_GuardBase* guard = _guard.Get()) guard->OnCollExit(collision);
}

// --- Dead wall -----------------------------------------------------------------------------------

void MC_DeadWall::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject()->layer() != eng::layers::Guard) return;
  // The collider may sit below the guard's root, hence the search upwards. Going through
  // GuardState runs the guard's own death reaction.
  if (auto* guard = other.gameObject()->GetComponentInParent<GL_GuardBase>(true)) guard->GuardState(EGuardState::Dead);
}

}  // namespace velmora
