#pragma once
// The two props that kill on contact: the infrared beam (withdrawn while its plate is held)
// and the power grid (live or dead, toggled by each first press of its plate).
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/render/Components.h"
#include "game/props/GL_PropBase.h"
#include "game/props/Switches.h"

namespace velmora {

class GL_Prop_Infrared;

// Writes (from, to) as the two end points of a line renderer.
void SetLineEnds(eng::LineRenderer* line, const eng::Vec3& from, const eng::Vec3& to);

// The lethal beam: a line from the emitter (this object, turned to face `_target`) to its
// moving end, with a 0.1 x 0.1 box along the emitter's z axis as long as the drawn beam.
class MC_Infrare_Line : public eng::Component {
 public:
  static constexpr float kWidth = 0.1f;
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_Infrared* infrared);
  void DoUpdate(float dt);
  void TurnOn();
  void TurnOff();

  eng::Ref<eng::Transform> _endPos;
  eng::Ref<eng::Transform> _target;
  eng::Ref<eng::Transform> _traLightPoint;
  eng::Ref<GL_Prop_Infrared> _infrared;
  eng::Ref<eng::BoxCollider> _lineColl;
  eng::Ref<eng::LineRenderer> _line, _line2;
  bool _isOn = false;
  float _lightPMoveTimer = 0.0f;
  float _lightPMoveDur = 0.0f;

 protected:
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Routine Withdraw();
  eng::Routine Return();
  void SetLength(float length);
  eng::Vec3 Emitter() const;
  void Touched(const eng::GameObject* other);
};

class GL_Prop_Infrared : public GL_PropBase {
 public:
  static constexpr float kSetLineDelay = 0.02f;
  static void Reflect(eng::Reflector& r);
  void Init() override;
  // The delayed set-up (0.02 s after Init).
  void SetLine();
  void DoUpdate(float dt) override;
  void TurnOn();
  void TurnOff();

  eng::Ref<MC_Infrare_Line> _line;
  eng::Ref<eng::LineRenderer> _guideLine1;
  eng::Ref<eng::Transform> _guideEndPos1, _guideTarget1;
  eng::Ref<eng::LineRenderer> _guideLine2;
  eng::Ref<eng::Transform> _guideEndPos2, _guideTarget2;
  eng::Ref<eng::Transform> _StartEffectRoot, _EndEffectRoot;
  eng::Ref<MC_Switch_Infrare> _switch;
  float _closeDur = 0.0f;
  eng::Ref<eng::LineRenderer> _guideLine1_2, _guideLine2_2;
  eng::Ref<eng::Transform> _traLightPoint1, _traLightPoint2;
  float _lightPMoveTimer = 0.0f;
  float _lightPMoveDur = 0.0f;
  float _actionDur = 0.2f;
  bool _isOn = false;

 protected:
  void Update() override;

 private:
  eng::Routine MoveGuides(bool withdraw);
  void ShowEndEffects();
  void DrawGuides();
};

// The lethal line of a power grid: a 0.1 x 0.1 box along its z axis.
class MC_PowerGrid_Line : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(eng::Transform* endTra);

  eng::Ref<eng::BoxCollider> _lineColl;

 protected:
  void OnCollisionEnter(const eng::Collision& collision) override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  void ShockGuard(const eng::GameObject* other);
};

class GL_Prop_PowerGrid : public GL_PropBase {
 public:
  static constexpr float kSetLineDelay = 0.02f;
  static void Reflect(eng::Reflector& r);
  void Init() override;
  void SetLine();
  void DoUpdate(float dt) override;
  void SwitchLine();

  eng::Ref<eng::LineRenderer> _guideLine1;
  eng::Ref<eng::Transform> _guideTarget1;
  eng::Ref<eng::LineRenderer> _guideLine2;
  eng::Ref<eng::Transform> _guideTarget2;
  eng::Ref<eng::LineRenderer> _guideLine3;
  eng::Ref<eng::Transform> _guideTarget3;
  eng::Ref<eng::Transform> _effect1, _effect2, _effect3;
  eng::Ref<eng::Transform> _lineRoot;
  eng::Ref<eng::Transform> _StartEffectRoot, _EndEffectRoot;
  eng::Ref<MC_Switch_PowerGrid> _switch;
  eng::Ref<MC_PowerGrid_Line> _line;
  eng::Ref<eng::LineRenderer> _guideLine1_2, _guideLine2_2, _guideLine3_2;
  bool _isOn = false;

 private:
  void ShowLive();
  void DrawWires();
};

}  // namespace velmora
