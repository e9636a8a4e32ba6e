#pragma once
// MC_FigureMotion: the limbs of a figure. It sits on a figure's root next to the figure's own
// Animator (the limb controller) and picks that animator's state each frame:
//  - while the nearest animator above it (the driver: the character's "Agent", the guard's
//    "Model") plays a state the limb controller also has, the limbs play it too (the key,
//    coin, card, pass, shock and alarm reactions);
//  - while the driver plays its walking state (`_locomotionState`), or there is no driver, the
//    limbs idle, walk or run by the figure's own measured speed;
//  - while an object named `_aimObject` beside the figure is shown (the character's drawn gun),
//    the limbs play `_aimState` (the arm held out to it);
//  - a figure without a driver on layer "Boss" is the chapter's boss: it grows (`_rig` scaled
//    by `_bossScale`), shows `_crown` and plays `_bossState`.
// It only moves transforms that carry renderers: no body, collider or game state is touched.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"

namespace velmora {

class MC_FigureMotion final : public eng::Component {
 public:
  static constexpr const char* kTypeName = "MC_FigureMotion";
  static void Reflect(eng::Reflector& r);

  std::string _locomotionState = "GamePlay_Char";
  float _walkSpeed = 0.4f;  // units per second at scale 1: below is Idle
  float _runSpeed = 5.0f;   // at or above is Run
  float _walkCycle = 1.5f;  // the speed at which Walk and Run play at their own rate
  float _runCycle = 9.0f;
  float _fade = 0.12f;
  std::string _aimObject = "Gun";
  std::string _aimState = "Aim";
  std::string _bossState = "Boss_Idle";
  float _bossScale = 1.5f;
  eng::Ref<eng::Transform> _rig;
  eng::Ref<eng::GameObject> _crown;

  bool IsBoss() const { return _boss; }
  float MeasuredSpeed() const { return _speed; }
  eng::Animator* Driver() const { return _driver.Get(); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Locomotion();
  eng::Ref<eng::Animator> _anim;
  eng::Ref<eng::Animator> _driver;
  eng::Ref<eng::GameObject> _aim;
  std::string _driverState;
  float _driverTime = 0.0f;
  bool _mirroring = false;
  bool _boss = false;
  bool _started = false;
  bool _hasLast = false;
  eng::Vec3 _last{0.0f};
  float _speed = 0.0f;
};

// Registers MC_FigureMotion by its name (safe to call more than once).
void RegisterFigureComponents();

}  // namespace velmora
