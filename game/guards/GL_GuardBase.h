#pragma once
// The common part of every guard of a level: its state, body ("Guard" child), animator,
// physics body, the helmet of Space levels, and the ways it dies (shot, power grid, dead wall,
// touched while `CanDead`). The guard kinds (patrol, shout, sleep, stand) override the state
// write with their reactions. GL_GuardManager, on the floor, initialises the guards when the
// floor is built and updates them in each Playing frame; MC_OnColl_Guard turns physical
// contact with a character (or an "M_push_04" pusher) into guard events; MC_DeadWall kills
// the guards that enter it. Through IPropGuard the props reach the guard: power-grid lines kill
// it and the waitEvent props (decoration, glass, guard trigger) release it.

#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Collision.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/IPropGuard.h"
#include "game/guards/GuardTypes.h"
#include "game/level/ILevelManager.h"

namespace velmora {

class GL_GuardBase : public eng::Component, public IPropGuard {
 public:
  static constexpr const char* kBodyName = "Guard";
  static constexpr const char* kPusherName = "M_push_04";
  static constexpr float kFloorGravity = 20.0f;      // force along the floor's down
  static constexpr float kPowerGridFinishDelay = 1.0f;
  static constexpr float kPowerGridThrowBack = 10.0f;
  static constexpr float kPowerGridTipOver = 30.0f;
  static constexpr float kTouchClearDelay = 0.5f;  // a contact's hold outlasts its end
  static void Reflect(eng::Reflector& r);

  virtual EGuardState GuardState() const { return _guardState; }
  // Base form: stores the value if it differs.
  virtual void GuardState(EGuardState value);
  // Body "Guard", animator, helmet rule.
  virtual void Init();
  virtual void DoUpdate(float dt);
  // An event source (prop, shout guard) releases the guard; `tf` is the source's root.
  void TriggerEventToMove(eng::Transform* tf) override;
  virtual void OnCollEnter(const eng::Collision& collision);
  virtual void OnCollExit(const eng::Collision& collision);
  virtual void FindChar();
  // Whether the guard's sight test catches a figure where it stands now (a tool's question:
  // `velmora-sim play --trace`); guards that never look answer false.
  virtual bool SeesCharacter() const { return false; }
  // Shot from `pos` (gun, knife): base form sets Dead.
  virtual void ShootDead(eng::Vec3 pos);
  // Touched by a power-grid line at `pos`: dies with a shock, thrown away from the grid 1 s later.
  void PowerGridDead(eng::Vec3 pos) override;
  eng::Transform* LinkPoint() const override { return IsDead() ? nullptr : _guard.Get(); }

  eng::Transform* Body() const { return _guard.Get(); }
  eng::Animator* Anim() const { return _anim.Get(); }
  eng::Rigidbody* Rig() const { return _rig.Get(); }
  bool IsDead() const { return _guardState == EGuardState::Dead; }

  EGuardType _guardType = EGuardType::PatrolGuard;
  eng::Ref<eng::GameObject> _objHelmet;
  EGuardState _guardState = EGuardState::Idle;
  eng::Ref<eng::Animator> _anim;
  eng::Ref<eng::Rigidbody> _rig;
  eng::Ref<eng::Transform> _guard;
  bool _powerGridForward = true;
  bool CanDead = false;
  // Held by a character's contact: a walking guard stops while it is set.
  bool isTouchChar = false;

 protected:
  // Throws the guard away from the power grid (delayed call by name, 1 s after the shock).
  void PowerGridDeadFinish();
  // Pending routines and delayed calls die with the guard.
  void OnDestroy() override;

  // Stores a new state: false when it is the current one, or when the guard is dead (nothing
  // leaves Dead, not even a wait or clearing that was still pending).
  bool StoreState(EGuardState value);
  // A continuous force of 20 along the current floor's down.
  void ApplyFloorGravity();
  // Turns the body a tenth of the signed angle (about its up) towards `wanted`.
  void TurnTowards(const eng::Vec3& wanted);
  // One walking step of `speed` x `dt` of `body` towards `target`, turning along it; within two
  // steps of the target the guard has reached it (ReachTarget). Floor gravity acts as it walks.
  void StepTowards(eng::Transform& body, const eng::Vec3& target, float speed, float dt);
  // The other side of a contact is a character / the pusher.
  static bool IsCharacter(const eng::Collision& collision);
  static bool IsPusher(const eng::Collision& collision);
  // The first collider hit by the sight ray is a character's.
  static bool RayHitsCharacter(const eng::Vec3& origin, const eng::Vec3& direction, float length);
  // Where `character` stands from `body`: the unit direction, the angle (degrees) between the
  // body's forward and that direction, and the distance.
  struct Bearing {
    eng::Vec3 direction{0.0f};
    float angle = 0.0f;
    float distance = 0.0f;
  };
  // False when the character stands on the body (no direction).
  static bool BearingTo(const eng::Transform& body, const eng::Transform& character, Bearing& out);
  // The sight test of the guards that look: `character` is within half of `coneAngle` of the
  // body's forward and nearer than `range`, the ray of `rayLength` from a metre above the body
  // hits it first, and it is not hidden (potion, camouflage).
  bool Sees(eng::Transform* character, float coneAngle, float range, float rayLength) const;
  // After a contact ends: isTouchChar clears kTouchClearDelay later (unless the guard is dead),
  // then TouchCleared() runs.
  void ClearTouchLater();
  virtual void TouchCleared() {}
  // The direct child of the guard's root with that name.
  eng::Transform* Child(std::string_view name) const;
  void ConnectContactForwarder();

 private:
  eng::Routine ClearTouch();
};

// The floor's guard manager: every active guard below it, in hierarchy order.
class GL_GuardManager : public eng::Component, public ILevelManager {
 public:
  static constexpr const char* kTypeName = "GL_GuardManager";
  static void Reflect(eng::Reflector&) {}

  void Init() override;
  void DoUpdate(float dt) override;
  // Dead guards stay in the list; shooters skip them by their state.
  const std::vector<eng::Ref<GL_GuardBase>>& GuardList() const { return _guardList; }

 private:
  std::vector<eng::Ref<GL_GuardBase>> _guardList;
};

// On a collider below a guard: contacts with a character or an "M_push_04" object play the
// hit effect and reach the guard.
class MC_OnColl_Guard : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_OnColl_Guard";
  static void Reflect(eng::Reflector& r);
  void Init(GL_GuardBase* guard) { _guard = guard; }
  GL_GuardBase* Guard() const { return _guard.Get(); }

 protected:
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnCollisionExit(const eng::Collision& collision) override;

 private:
  eng::Ref<GL_GuardBase> _guard;
};

// A trigger volume that kills every guard entering it.
class MC_DeadWall : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_DeadWall";
  static void Reflect(eng::Reflector&) {}

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
};

// Registers every guard component and enumeration by name, once at start-up.
void RegisterGuardComponents();

}  // namespace velmora
