#pragma once
// The patrol guard: walks a closed loop of road points (children of its "RoadPoint" child),
// turning a tenth of the remaining angle per update, waits at points by their type, and each
// update tests whether it sees one of the two characters; seeing one (without potion or
// camouflage) catches it. Touching it stuns it; an "M_push_04" pusher also hides its cone and
// stops its sight test. Events from props and shout guards release it from waitEvent points.
//
// Also here: the road points and IRegisterEventTarget, the interface of event sources.

#include <vector>

#include "game/pool/GL_Effect.h"
#include "game/guards/GL_ConeOfSight.h"
#include "game/guards/GL_GuardBase.h"

namespace velmora {

class GL_SceneManager;

// An event source that guards register with: when its event happens it calls
// TriggerEventToMove(its own root transform) on each registered guard.
class IRegisterEventTarget {
 public:
  virtual ~IRegisterEventTarget() = default;
  virtual void RegisterEventTarget(GL_GuardBase* guard) = 0;
};

class MC_RoadPointBase : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  // Flattens the point to local height 0.
  virtual void Init(GL_GuardBase* guard);
  RoadPointType _pointType = RoadPointType::normal;
};

class MC_RoadPoint_Normal : public MC_RoadPointBase {
 public:
  static constexpr const char* kTypeName = "MC_RoadPoint_Normal";
  static void Reflect(eng::Reflector& r) { MC_RoadPointBase::Reflect(r); }
};

class MC_RoadPoint_Stand : public MC_RoadPointBase {
 public:
  static constexpr const char* kTypeName = "MC_RoadPoint_Stand";
  static void Reflect(eng::Reflector& r) { MC_RoadPointBase::Reflect(r); }
  MC_RoadPoint_Stand() { _pointType = RoadPointType::stand; }
};

class MC_RoadPoint_WaitTime : public MC_RoadPointBase {
 public:
  static constexpr const char* kTypeName = "MC_RoadPoint_WaitTime";
  static void Reflect(eng::Reflector& r);
  MC_RoadPoint_WaitTime() { _pointType = RoadPointType::waitTime; }
  float _waitTime = 3.0f;
};

class MC_RoadPoint_WatiEvent : public MC_RoadPointBase {
 public:
  static constexpr const char* kTypeName = "MC_RoadPoint_WatiEvent";
  static void Reflect(eng::Reflector& r);
  MC_RoadPoint_WatiEvent() { _pointType = RoadPointType::waitEvent; }
  // Flattens the point and registers the guard with each event source of the list (an empty
  // entry ends the list; objects that are no event source are skipped).
  void Init(GL_GuardBase* guard) override;
  bool Lists(const eng::Transform* tf) const;
  std::vector<eng::Ref<eng::Transform>> eventObjList;
};

// The event source on an object for a waitEvent point: a prop event source first (decorate,
// glass, guard trigger; any non-guard component implementing the interface), else a shout
// guard; null for anything else.
IRegisterEventTarget* FindEventSource(eng::GameObject& object);

class GL_Guard_Patrol : public GL_GuardBase {
 public:
  static constexpr const char* kTypeName = "GL_Guard_Patrol";
  static constexpr float kDistanceMargin = 1.5f;  // beyond the cone's range, still tested
  static constexpr float kShotImpulse = 10.0f;
  static void Reflect(eng::Reflector& r);

  using GL_GuardBase::GuardState;
  void GuardState(EGuardState value) override;
  void Init() override;
  void DoUpdate(float dt) override;
  void TriggerEventToMove(eng::Transform* tf) override;
  void OnCollEnter(const eng::Collision& collision) override;
  void OnCollExit(const eng::Collision& collision) override;
  void FindChar() override;
  void ShootDead(eng::Vec3 pos) override;
  bool SeesCharacter() const override;

  MC_RoadPointBase* CurrentPoint() const;
  GL_ConeOfSight* Cone() const { return _cone.Get(); }

  float _moveSpeed = 1.0f;
  eng::Ref<eng::Transform> _vertigoEffect;
  eng::Ref<eng::Transform> _startPoint;
  std::vector<eng::Ref<MC_RoadPointBase>> _roadPointList;
  eng::Ref<GL_ConeOfSight> _cone;
  int32_t _rPointIndex = 0;
  eng::Ref<GL_Effect> _currPlayEffect;
  bool isTouchPush = false;
  float dtTime = 0.0f;

 private:
  // The sight test for both characters.
  void Patrol();
  void SeeCharacter(eng::Transform* character);
  void Arrive();
  void NextPoint();
  void ShowVertigo(bool show);
  void ShowCone(bool show);
  void PlayMark(std::shared_ptr<eng::Template> GL_SceneManager::*effect);
  void TouchCleared() override;
};

}  // namespace velmora
