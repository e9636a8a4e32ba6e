#pragma once
// The mechanical traps: board trap, ejection box, blower with its wind volume, revolving door,
// and the house top that fades while the character is under it. None of them kills.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Components.h"
#include "engine/render/Material.h"
#include "game/props/GL_PropBase.h"
#include "game/props/Switches.h"

namespace velmora {

// Two boards on pivots that swing 80 degrees apart (about their local z axes) while the plate
// is held, and close `_closeDur` after it empties.
class GL_Prop_BoardTrap : public GL_PropBase {
 public:
  static constexpr float kOpenAngle = 80.0f;
  static void Reflect(eng::Reflector& r);
  void Init() override;
  void TurnOn();
  void TurnOff();

  eng::Ref<eng::Transform> _rightRoot, _leftRoot;
  eng::Ref<MC_Switch_BoardTrap> _switch;
  float _closeDur = 0.0f;
  float _actionDur = 0.2f;
  bool _isOn = false;

 private:
  eng::Routine Open();
  eng::Routine Close();
  void SetAngles(float angle);
};

// A box on a stretching bracket, punched out along its down axis and brought back, stepping
// on physics steps.
class GL_Prop_EjectionBox : public GL_PropBase {
 public:
  static constexpr float kMaxSpeed = 5.0f;  // reach / stroke time before the reach is scaled
  static void Reflect(eng::Reflector& r);
  void Init() override;
  void TurnOn();
  void TurnOff();
  void DoUpdate(float dt) override;

  float _long = 1.0f;
  eng::Ref<eng::Transform> _bracket;
  eng::Ref<eng::Rigidbody> _box;
  eng::Ref<MC_Switch_EjectionBox> _switch;
  float _actionDur = 0.2f;
  float oldScale = 4.0f;
  bool _isOn = false;
  bool isMoving = false;

 private:
  eng::Routine Outward();
  eng::Routine Return();
  void StretchBracket();
};

class GL_Prop_Blower;

// The wind volume: a box trigger from its object to `_end`, pushing bodies inside while the
// blower runs.
class MC_Trigger_Blower : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_Blower* blower);

  eng::Ref<eng::BoxCollider> _trigger;
  eng::Ref<eng::Transform> _end;
  eng::Ref<GL_Prop_Blower> _blower;
  eng::Vec3 _endLocalPos{0.0f};

 protected:
  void Update() override;
  void OnTriggerStay(eng::Collider& other) override;

 private:
  void Resize();
};

class GL_Prop_Blower : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init() override;
  void SwitchWind();

  eng::Ref<MC_Switch_Blower> _switch;
  eng::Ref<MC_Trigger_Blower> _trigger;
  eng::Ref<eng::Animator> _anim;
  eng::Ref<eng::GameObject> _objEffect;
  bool _isOn = false;
  float _power = 1.0f;
  float _CharRatio = 20.0f;
  float _GuardRatio = 10.0f;

 private:
  void Play(const char* state);
};

// A door that swings between two positions, one swing per first press.
class GL_Prop_RevolvingDoor : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init() override;
  void RotateDoor();

  bool _isFirstClockwise = false;
  bool _is180 = false;
  float _rotateDur = 0.5f;
  eng::Ref<MC_Switch_RevolvingDoor> _switch;
  eng::Ref<eng::Transform> _door;
  bool _isRotated = false;
  bool _isRotating = false;
  eng::Quat _targetQua{1, 0, 0, 0};
  eng::Quat _startQua{1, 0, 0, 0};

 private:
  eng::Routine Swing();
};

// A roof that fades to `alpha` while a character is under it.
class GL_Prop_HouseTop : public GL_PropBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init() override;

  float alpha = 0.1f;
  float durTime = 0.2f;
  std::shared_ptr<eng::Material> _showM;
  std::shared_ptr<eng::Material> _hideM;
  eng::Ref<eng::MeshRenderer> _mesh;
  eng::Color _CurColor{1, 1, 1, 1};

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;
  void OnDestroy() override;

 private:
  eng::Routine Fade(float targetAlpha, bool restoreShown);
};

}  // namespace velmora
