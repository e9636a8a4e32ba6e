/*
 * Turns bodies entering and leaving a trigger into switch actions on a linked prop. The base class
 * counts the bodies, swaps the On and Off visuals and delays switching off until the trigger has
 * been empty for _closeDur seconds. Derived switches supply the prop call, and their Init must run
 * first, since it links the prop and calls Reset, which lets trigger events through.
 */
#include "game/props/Switches.h"

#include "game/props/Beams.h"
#include "game/props/Traps.h"

namespace velmora {

void MC_SwitchBase::Reflect(eng::Reflector& r) {
  r.field("On", &MC_SwitchBase::On)
      .field("Off", &MC_SwitchBase::Off)
      .field("switchIsOn", &MC_SwitchBase::switchIsOn)
      .field("_triggerNum", &MC_SwitchBase::_triggerNum)
      .field("_closeDur", &MC_SwitchBase::_closeDur);
}

void MC_SwitchBase::ShowTurnOn() {
  if (On) On->gameObject()->SetActive(true);
  if (Off) Off->gameObject()->SetActive(false);
}

void MC_SwitchBase::ShowTurnOff() {
  if (On) On->gameObject()->SetActive(false);
  if (Off) Off->gameObject()->SetActive(true);
}

// Leaves switchIsOn and any running countdown alone; only the visuals, the count and the ready
// flag are set.
void MC_SwitchBase::Reset() {
  ShowTurnOff();
  _triggerNum = 0;
  _isInit = true;
}

void MC_SwitchBase::OnTriggerEnter(eng::Collider& other) {
  if (!_isInit) return;
  if (other.gameObject()->layer() == eng::layers::Ground) return;
  switchIsOn = true;
  // Cancels a pending AsyncTurnOff, so a body returning in time keeps the switch on.
  StopAllRoutines();
  ShowTurnOn();
  // Runs before the count goes up, so derived switches see _triggerNum == 0 for the first body.
  TriggerEnterEvent();
  ++_triggerNum;
}

void MC_SwitchBase::OnTriggerExit(eng::Collider& other) {
  if (!_isInit) return;
  if (other.gameObject()->layer() != eng::layers::Ground) --_triggerNum;
  // The countdown waits for the last body to leave. An inactive switch starts none.
  if (_triggerNum <= 0 && gameObject()->activeInHierarchy()) StartRoutine(AsyncTurnOff());
}

eng::Routine MC_SwitchBase::AsyncTurnOff() {
  float timer = 0.0f;
  // With _closeDur 0.5 and frames of 0.2 s, the timer reads 0.2, 0.4, 0.6, so switching off
  // follows the third wait.
  while (timer < _closeDur) {
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame{};
  }
  switchIsOn = false;
  ShowTurnOff();
  TriggerEnterExit();
}

namespace {
void EnableCollider(const eng::Ref<eng::BoxCollider>& coll) {
  if (coll) coll->SetEnabled(true);
}
}  // namespace

void MC_Switch_Infrare::Reflect(eng::Reflector& r) {
  MC_SwitchBase::Reflect(r);
  r.field("_infrared", &MC_Switch_Infrare::_infrared).field("coll", &MC_Switch_Infrare::coll);
}
void MC_Switch_Infrare::Init(GL_Prop_Infrared* infrared) {
  _infrared = infrared;
  EnableCollider(coll);
  Reset();
  // The prop's delay replaces the switch's own; with a null prop the switch keeps its value.
  if (infrared != nullptr) _closeDur = infrared->_closeDur;
}
// No count test here, so TurnOn is called again for each further body that enters.
void MC_Switch_Infrare::TriggerEnterEvent() {
  if (_infrared) _infrared->TurnOn();
}
void MC_Switch_Infrare::TriggerEnterExit() {
  if (_infrared) _infrared->TurnOff();
}

void MC_Switch_PowerGrid::Reflect(eng::Reflector& r) {
  MC_SwitchBase::Reflect(r);
  r.field("_powerGrid", &MC_Switch_PowerGrid::_powerGrid).field("coll", &MC_Switch_PowerGrid::coll);
}
void MC_Switch_PowerGrid::Init(GL_Prop_PowerGrid* powerGrid) {
  _powerGrid = powerGrid;
  EnableCollider(coll);
  Reset();
}
void MC_Switch_PowerGrid::TriggerEnterEvent() {
  // Toggles once per occupation: the first body finds 0 and switches the line, a second finds 1
  // and does nothing. Once both have left, the next entry toggles again, even during the
  // countdown.
  if (_triggerNum == 0 && _powerGrid) _powerGrid->SwitchLine();
}

void MC_Switch_BoardTrap::Reflect(eng::Reflector& r) {
  MC_SwitchBase::Reflect(r);
  r.field("_boardTrap", &MC_Switch_BoardTrap::_boardTrap).field("coll", &MC_Switch_BoardTrap::coll);
}
void MC_Switch_BoardTrap::Init(GL_Prop_BoardTrap* boardTrap) {
  _boardTrap = boardTrap;
  EnableCollider(coll);
  Reset();
  if (boardTrap != nullptr) _closeDur = boardTrap->_closeDur;
}
void MC_Switch_BoardTrap::TriggerEnterEvent() {
  if (_boardTrap) _boardTrap->TurnOn();
}
void MC_Switch_BoardTrap::TriggerEnterExit() {
  if (_boardTrap) _boardTrap->TurnOff();
}

void MC_Switch_EjectionBox::Reflect(eng::Reflector& r) {
  MC_SwitchBase::Reflect(r);
  r.field("_ejectionBox", &MC_Switch_EjectionBox::_ejectionBox);
}
void MC_Switch_EjectionBox::Init(GL_Prop_EjectionBox* ejectionBox) {
  _ejectionBox = ejectionBox;
  Reset();
}
// Called for each entering body, even while others are still on the switch.
void MC_Switch_EjectionBox::TriggerEnterEvent() {
  if (_ejectionBox) _ejectionBox->TurnOn();
}

void MC_Switch_Blower::Reflect(eng::Reflector& r) {
  MC_SwitchBase::Reflect(r);
  r.field("_blower", &MC_Switch_Blower::_blower).field("coll", &MC_Switch_Blower::coll);
}
void MC_Switch_Blower::Init(GL_Prop_Blower* blower) {
  _blower = blower;
  EnableCollider(coll);
  Reset();
}
void MC_Switch_Blower::TriggerEnterEvent() {
  if (_triggerNum == 0 && _blower) _blower->SwitchWind();
}

void MC_Switch_RevolvingDoor::Reflect(eng::Reflector& r) {
  MC_SwitchBase::Reflect(r);
  r.field("_revolvingDoor", &MC_Switch_RevolvingDoor::_revolvingDoor);
}
void MC_Switch_RevolvingDoor::Init(GL_Prop_RevolvingDoor* revolvingDoor) {
  _revolvingDoor = revolvingDoor;
  Reset();
}
void MC_Switch_RevolvingDoor::TriggerEnterEvent() {
  // Further bodies do not turn the door again until the trigger has emptied.
  if (_triggerNum == 0 && _revolvingDoor) _revolvingDoor->RotateDoor();
}

}  // namespace velmora
