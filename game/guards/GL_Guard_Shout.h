#pragma once
// The shout guard walks road points like a patrol guard but never kills: seeing the character
// makes it Alert, releases every guard registered with it (waitEvent points that list it) and
// keeps it facing the character. A cone of sight below it, if the template has one, only draws
// what it watches: it takes the guard's `_attackAngle` and `_attackDis` and hides when it dies.

#include <vector>

#include "game/guards/GL_ConeOfSight.h"
#include "game/guards/GL_Guard_Patrol.h"

namespace velmora {

class GL_Guard_Shout : public GL_GuardBase, public IRegisterEventTarget {
 public:
  static constexpr const char* kTypeName = "GL_Guard_Shout";
  static constexpr float kShotImpulse = 10.0f;
  static void Reflect(eng::Reflector& r);

  using GL_GuardBase::GuardState;
  void GuardState(EGuardState value) override;
  void Init() override;
  void DoUpdate(float dt) override;
  void RegisterEventTarget(GL_GuardBase* guard) override;
  void FindChar() override;
  void ShootDead(eng::Vec3 pos) override;
  bool SeesCharacter() const override;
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
  float dtTime = 0.0f;
  eng::Ref<GL_ConeOfSight> _cone;

 private:
  void Patrol();
  void FaceCharacter(eng::Transform* character);
  void Arrive();
  void NextPoint();
};

}  // namespace velmora
