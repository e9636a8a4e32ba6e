#pragma once
// The knife of the knife skin. While its object is active the character's Playing update calls
// DoUpdata: every live guard within reach, inside the stab sector in front of the knife and not
// behind a wall is collected; the "Attack" animation and effects play and AttackGuard kills them
// all 0.2 s later (a delayed call by name, dropped by ResetKnife).

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"

namespace velmora {

class GL_GuardBase;

class MC_Knife : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_Knife";
  static constexpr float kAttackDelay = 0.2f;
  static void Reflect(eng::Reflector& r);

  void Init();
  void DoUpdata();
  void AttackGuard();
  void ResetKnife();

  float _range = 5.0f;
  float _angle = 120.0f;
  std::shared_ptr<eng::Template> _effAttack, _effHit, _effAim;
  eng::Ref<eng::Animator> _anim;
  bool isAttacking = false;
  std::vector<eng::Ref<GL_GuardBase>> _guardList;
  bool isInRange = false, isInAngle = false;
  eng::RaycastHit hit;

 private:
  std::vector<GL_GuardBase*> _guardScratch;  // the floor's guards, reused
};

}  // namespace velmora
