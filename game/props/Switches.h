#pragma once
// Floor plates that drive one prop each. A plate counts the colliders on it (every collider
// separately, whatever body it belongs to; colliders on layer "Ground" never count), turns on
// at the first one and turns off `_closeDur` seconds after the count has dropped to zero.
// Its prop calls the kind's Init with itself; from then on the plate calls the prop directly.
#include "engine/core/Core.h"
#include "engine/physics/Collider.h"

namespace velmora {

class GL_Prop_Infrared;
class GL_Prop_PowerGrid;
class GL_Prop_BoardTrap;
class GL_Prop_EjectionBox;
class GL_Prop_Blower;
class GL_Prop_RevolvingDoor;

class MC_SwitchBase : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  // The timed turn-off: off once the plate has been empty for `_closeDur`.
  virtual eng::Routine AsyncTurnOff();
  virtual void TriggerEnterEvent() {}
  virtual void TriggerEnterExit() {}
  void ShowTurnOn();
  void ShowTurnOff();

  eng::Ref<eng::Transform> On;   // the pressed look
  eng::Ref<eng::Transform> Off;  // the released look
  bool switchIsOn = false;
  int _triggerNum = 0;
  float _closeDur = 0.0f;

 protected:
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;
  // Released look, empty, listening (a plate no prop has initialised drives nothing).
  void Reset();
  bool _isInit = false;
};

class MC_Switch_Infrare : public MC_SwitchBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_Infrared* infrared);
  void TriggerEnterEvent() override;
  void TriggerEnterExit() override;
  eng::Ref<GL_Prop_Infrared> _infrared;
  eng::Ref<eng::BoxCollider> coll;
};

class MC_Switch_PowerGrid : public MC_SwitchBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_PowerGrid* powerGrid);
  void TriggerEnterEvent() override;
  eng::Ref<GL_Prop_PowerGrid> _powerGrid;
  eng::Ref<eng::BoxCollider> coll;
};

class MC_Switch_BoardTrap : public MC_SwitchBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_BoardTrap* boardTrap);
  void TriggerEnterEvent() override;
  void TriggerEnterExit() override;
  eng::Ref<GL_Prop_BoardTrap> _boardTrap;
  eng::Ref<eng::BoxCollider> coll;
};

class MC_Switch_EjectionBox : public MC_SwitchBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_EjectionBox* ejectionBox);
  void TriggerEnterEvent() override;
  eng::Ref<GL_Prop_EjectionBox> _ejectionBox;
};

class MC_Switch_Blower : public MC_SwitchBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_Blower* blower);
  void TriggerEnterEvent() override;
  eng::Ref<GL_Prop_Blower> _blower;
  eng::Ref<eng::BoxCollider> coll;
};

class MC_Switch_RevolvingDoor : public MC_SwitchBase {
 public:
  static void Reflect(eng::Reflector& r);
  void Init(GL_Prop_RevolvingDoor* revolvingDoor);
  void TriggerEnterEvent() override;
  eng::Ref<GL_Prop_RevolvingDoor> _revolvingDoor;
};

}  // namespace velmora
