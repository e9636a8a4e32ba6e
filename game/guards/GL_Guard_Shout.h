#pragma once
// Three more guard kinds.
// - GL_Guard_Shout walks road points like a patrol guard but never kills: seeing the character
//   makes it Alert, releases every guard registered with it and keeps it facing the character.
// - GL_Guard_Sleep lies asleep; any physics body entering its wake-up trigger while the
//   character is Playing wakes it, which catches the character unless camouflaged.
// - GL_Guard_Stand walks to its stand point and stays there facing the point's direction; its
//   cone of sight only draws.

#include <vector>

#include "game/guards/GL_ConeOfSight.h"
#include "game/guards/GL_Guard_Patrol.h"

namespace velmora {

class GL_Guard_Shout : public GL_GuardBase, public IRegisterEventTarget {
 public:
  static constexpr const char* kTypeName = "GL_Guard_Shout";
  static constexpr float kTouchClearDelay = 0.5f;
  static constexpr float kShotImpulse = 10.0f;
  static void Reflect(eng::Reflector& r);

  using GL_GuardBase::GuardState;
  void GuardState(EGuardState value) override;
  void Init() override;
  void DoUpdate(float dt) override;
  void RegisterEventTarget(GL_GuardBase* guard) override;
  void FindChar() override;
  void ShootDead(eng::Vec3 pos) override;
  void OnCollEnter(const eng::Collision& collision) override;
  void OnCollExit(const eng::Collision& collision) override;

  MC_RoadPointBase* CurrentPoint() const;

  float _moveSpeed = 1.0f;
  float _attackAngle = 120.0f;
  float _attackDis = 10.0f;
  bool _isStartDead = false;
  eng::Ref<eng::Transform> _startPoint;
  std::vector<eng::Ref<MC_RoadPointBase>> _roadPointList;
  int32_t _rPointIndex = 0;
  std::vector<eng::Ref<GL_GuardBase>> guardList;
  bool isTouchChar = false;
  float dtTime = 0.0f;

 private:
  void Patrol();
  void FaceCharacter(eng::Transform* character);
  void Arrive();
  void NextPoint();
  eng::Routine Wait(float waitTime);
  eng::Routine ClearTouch();
};

class GL_Guard_Sleep : public GL_GuardBase {
 public:
  static constexpr const char* kTypeName = "GL_Guard_Sleep";
  static constexpr float kStopAnimDelay = 1.0f;
  static constexpr float kDeadImpulse = 10.0f;
  static void Reflect(eng::Reflector& r);

  using GL_GuardBase::GuardState;
  void GuardState(EGuardState value) override;
  void Init() override;
  void DoUpdate(float dt) override;
  bool IsAwake() const { return _awake; }

  eng::Ref<eng::Transform> _sleepEffect;
  eng::Ref<eng::Collider> _Trigger;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
  // Holds the last pose (delayed call by name, 1 s after waking).
  void StopAnim();

 private:
  void HideMark();
  bool _awake = false;
};

class GL_Guard_Stand : public GL_GuardBase {
 public:
  static constexpr const char* kTypeName = "GL_Guard_Stand";
  static constexpr float kTouchClearDelay = 0.5f;
  static void Reflect(eng::Reflector& r);

  using GL_GuardBase::GuardState;
  void GuardState(EGuardState value) override;
  void Init() override;
  void DoUpdate(float dt) override;
  void FindChar() override;
  void OnCollEnter(const eng::Collision& collision) override;
  void OnCollExit(const eng::Collision& collision) override;

  float _moveSpeed = 1.0f;
  eng::Ref<eng::Transform> _standPoint;
  eng::Ref<eng::Transform> _startPoint;
  eng::Ref<GL_ConeOfSight> _cone;
  bool isTouchChar = false;

 private:
  eng::Routine ClearTouch();
};

}  // namespace velmora
