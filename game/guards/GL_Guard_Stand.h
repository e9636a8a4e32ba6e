#pragma once
// The stand guard walks from its start point to its stand point and stays there facing the
// point's direction for the rest of the level. Its cone of sight only draws: it never looks.

#include "game/guards/GL_ConeOfSight.h"
#include "game/guards/GL_GuardBase.h"

namespace velmora {

class GL_Guard_Stand : public GL_GuardBase {
 public:
  static constexpr const char* kTypeName = "GL_Guard_Stand";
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
};

}  // namespace velmora
