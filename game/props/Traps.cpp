/*
 * Runs the motion and state of the plate-driven traps and of the fading roof. A prop's Init ties
 * it to its plate and records or sets its resting state, so it must come before the first press.
 * After that a call from the plate passes a flag check and starts a routine, which moves the parts
 * a little per frame or physics step and then sets the exact end pose. The blower differs: its
 * flag is flipped at once, and the wind volume reads it on each contact. The roof has no plate and
 * starts its fades from its own trigger events.
 */
#include "game/props/Traps.h"

#include <cmath>

namespace velmora {

using eng::Vec3;

// --- Board trap ------------------------------------------------------------------------------

void GL_Prop_BoardTrap::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_rightRoot", &GL_Prop_BoardTrap::_rightRoot)
      .field("_leftRoot", &GL_Prop_BoardTrap::_leftRoot)
      .field("_switch", &GL_Prop_BoardTrap::_switch)
      .field("_closeDur", &GL_Prop_BoardTrap::_closeDur)
      .field("_actionDur", &GL_Prop_BoardTrap::_actionDur)
      .field("_isOn", &GL_Prop_BoardTrap::_isOn);
}

void GL_Prop_BoardTrap::Init() {
  if (_switch) _switch->Init(this);
  SetAngles(0.0f);
}

// The boards turn by opposite signs of one angle: 40 puts the left root at -40 and the right root
// at 40 about local z. A missing root is skipped and the other still turns.
void GL_Prop_BoardTrap::SetAngles(float angle) {
  if (_leftRoot) _leftRoot->SetLocalEulerAngles(Vec3(0, 0, -angle));
  if (_rightRoot) _rightRoot->SetLocalEulerAngles(Vec3(0, 0, angle));
}

// The flag changes before the routine starts, so repeated calls while the trap is on start no
// second opening.
void GL_Prop_BoardTrap::TurnOn() {
  if (_isOn) return;
  _isOn = true;
  StartRoutine(Open());
}

void GL_Prop_BoardTrap::TurnOff() {
  if (!_isOn) return;
  _isOn = false;
  StartRoutine(Close());
}

eng::Routine GL_Prop_BoardTrap::Open() {
  // The angle grows with elapsed time: with `_actionDur` 0.2, a timer of 0.1 gives 40 of the 80
  // degrees. A zero duration still makes one pass, where the inner test yields 1 instead of
  // dividing by zero.
  for (float timer = 0.0f; timer <= _actionDur; timer += eng::Time::deltaTime()) {
    SetAngles(kOpenAngle * (_actionDur > 0.0f ? timer / _actionDur : 1.0f));
    co_await eng::NextFrame{};
  }
  // Frame times seldom add up to exactly `_actionDur`, so the last pass usually stops short of 80
  // degrees; this lands on it.
  SetAngles(kOpenAngle);
}

// Mirrors Open with the fraction reversed: it starts from the full 80 degrees, not from the
// current pose, and ends at exactly 0.
eng::Routine GL_Prop_BoardTrap::Close() {
  for (float timer = 0.0f; timer <= _actionDur; timer += eng::Time::deltaTime()) {
    SetAngles(kOpenAngle * (1.0f - (_actionDur > 0.0f ? timer / _actionDur : 1.0f)));
    co_await eng::NextFrame{};
  }
  SetAngles(0.0f);
}

// --- Ejection box ------------------------------------------------------------------------------

void GL_Prop_EjectionBox::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_long", &GL_Prop_EjectionBox::_long)
      .field("_bracket", &GL_Prop_EjectionBox::_bracket)
      .field("_box", &GL_Prop_EjectionBox::_box)
      .field("_switch", &GL_Prop_EjectionBox::_switch)
      .field("_actionDur", &GL_Prop_EjectionBox::_actionDur)
      .field("oldScale", &GL_Prop_EjectionBox::oldScale)
      .field("_isOn", &GL_Prop_EjectionBox::_isOn)
      .field("isMoving", &GL_Prop_EjectionBox::isMoving);
}

void GL_Prop_EjectionBox::Init() {
  if (_switch) _switch->Init(this);
  if (_box && _bracket) _box->transform()->SetPosition(_bracket->position());
  // The cap lengthens the stroke time and leaves the reach alone: reach 2 in 0.2 s is speed 10, so
  // the time becomes 2 / 5 = 0.4 s. It has to precede the scaling below, because kMaxSpeed applies
  // to the unscaled reach.
  if (_long / _actionDur > kMaxSpeed) _actionDur = _long / kMaxSpeed;  // a zero stroke time is capped too
  // The scaled reach overwrites the field, so Init must run once per box; a second call would
  // multiply it again. With the defaults, 1 becomes 4.
  _long = oldScale * _long;
}

// Refused during the outward stroke, but accepted while the box is coming back, since Return
// leaves both flags false. StopAllRoutines then ends that return so two routines don't move the
// box at once.
void GL_Prop_EjectionBox::TurnOn() {
  if (isMoving || _isOn) return;
  _isOn = true;
  StopAllRoutines();
  StartRoutine(Outward());
}

void GL_Prop_EjectionBox::TurnOff() {
  if (isMoving || !_isOn) return;
  _isOn = false;
  StopAllRoutines();
  StartRoutine(Return());
}

void GL_Prop_EjectionBox::DoUpdate(float) {
  // Outside the outward stroke the box must not drift on leftover velocity. This also holds during
  // Return, which moves the box by position rather than by velocity.
  if (!isMoving && _box) _box->SetVelocity(Vec3(0));
}

// Keeps the bracket's y scale equal to the distance to the box, which lets both routines read the
// current reach back from that scale. The callers have already checked `_box` and `_bracket`.
void GL_Prop_EjectionBox::StretchBracket() {
  const float distance = glm::length(_box->transform()->position() - _bracket->position());
  _bracket->SetLocalScale(Vec3(1, distance, 1));
}

eng::Routine GL_Prop_EjectionBox::Outward() {
  if (!_box || !_bracket || _long <= 0.0f) co_return;
  isMoving = true;
  float timer = 0.0f;
  const float speed = _long / _actionDur;
  // Only the remaining part of the stroke is timed, so an interrupted return goes out again at the
  // same speed. With `_long` 4, `_actionDur` 0.2 and the bracket at 1, that is 0.2 * 3 / 4 = 0.15
  // s.
  const float duration = _actionDur * std::fabs(_bracket->localScale().y - _long) / _long;
  // Already at full reach: there is nothing to travel, so the box goes straight on to its return.
  if (duration == 0.0f) {
    isMoving = false;
    TurnOff();
    co_return;
  }
  _box->SetVelocity(Vec3(0));
  while (timer <= duration) {
    _box->SetVelocity(-_box->transform()->up() * speed);
    StretchBracket();
    timer += eng::Time::fixedDeltaTime();
    co_await eng::NextFixedStep{};
  }
  _box->SetVelocity(Vec3(0));
  // Whole physics steps rarely match the duration, and contacts can hold the box back, so it is
  // placed at the exact reach before the bracket is measured again.
  _box->transform()->SetPosition(_bracket->position() - _bracket->up() * _long);
  StretchBracket();
  // Must be cleared before TurnOff, which refuses to act while the box is moving.
  isMoving = false;
  TurnOff();
}

eng::Routine GL_Prop_EjectionBox::Return() {
  if (!_box || !_bracket || _long <= 0.0f) co_return;
  float timer = 0.0f;
  const float start = _bracket->localScale().y;
  // A return from full reach takes `_actionDur`, and a shorter one takes proportionally less. Zero
  // reach leaves at the next test, before the loop could divide by a zero duration.
  const float duration = _actionDur * std::fabs(start) / _long;
  if (duration == 0.0f) co_return;
  _box->SetVelocity(Vec3(0));
  eng::Transform* box = _box->transform();
  while (timer <= duration) {
    const float reach = start + (0.0f - start) * (timer / duration);
    _bracket->SetLocalScale(Vec3(1, reach, 1));
    // SetLocalPosition works in the parent's space, so the world up axis is converted first. The
    // bracket's local position is added in that same space, which relies on box and bracket having
    // the same parent.
    const Vec3 up = box->parent() != nullptr ? box->parent()->InverseTransformDirection(box->up()) : box->up();
    box->SetLocalPosition(_bracket->localPosition() - up * reach);
    timer += eng::Time::fixedDeltaTime();
    co_await eng::NextFixedStep{};
  }
  _box->SetVelocity(Vec3(0));
  _bracket->SetLocalScale(Vec3(1, 0, 1));
  box->SetPosition(_bracket->position());
}

// --- Blower ------------------------------------------------------------------------------------

void MC_Trigger_Blower::Reflect(eng::Reflector& r) {
  r.field("_trigger", &MC_Trigger_Blower::_trigger)
      .field("_end", &MC_Trigger_Blower::_end)
      .field("_blower", &MC_Trigger_Blower::_blower)
      .field("_endLocalPos", &MC_Trigger_Blower::_endLocalPos);
}

void MC_Trigger_Blower::Init(GL_Prop_Blower* blower) {
  _blower = blower;
  _trigger = GetComponent<eng::BoxCollider>();
  // Remembered before the first Resize, so Update resizes again only once `_end` has moved.
  if (_end) _endLocalPos = _end->localPosition();
  Resize();
}

// Stretches the box along local z from this object's origin: with `_end` 6 units away the depth is
// 6 and the centre 3, covering 0 to 6. Only the distance to `_end` counts, not its direction;
// width and height stay as set.
void MC_Trigger_Blower::Resize() {
  if (!_trigger || !_end) return;
  const float d = glm::length(_end->position() - transform()->position());
  const Vec3 size = _trigger->size();
  const Vec3 centre = _trigger->center();
  _trigger->SetSize(Vec3(size.x, size.y, d));
  _trigger->SetCenter(Vec3(centre.x, centre.y, d / 2.0f));
}

void MC_Trigger_Blower::Update() {
  if (!_end || !_trigger) return;
  if (_end->localPosition() == _endLocalPos) return;
  _endLocalPos = _end->localPosition();
  Resize();
}

void MC_Trigger_Blower::OnTriggerStay(eng::Collider& other) {
  GL_Prop_Blower* blower = _blower.Get();
  // The volume stays in place when the fan is off, so the running state is tested on each contact.
  if (blower == nullptr || !blower->_isOn) return;
  auto* body = other.gameObject()->GetComponent<eng::Rigidbody>();
  if (body == nullptr) return;
  // Layers other than Character and Guard get the plain `_power`. With the defaults a character is
  // pushed with 1 * 20 = 20 and a guard with 10.
  float force = blower->_power;
  const int layer = body->gameObject()->layer();
  if (layer == eng::layers::Character) {
    force *= blower->_CharRatio;
  } else if (layer == eng::layers::Guard) {
    force *= blower->_GuardRatio;
  }
  body->AddForce(transform()->forward() * force, eng::ForceMode::Force);
}

void GL_Prop_Blower::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_switch", &GL_Prop_Blower::_switch)
      .field("_trigger", &GL_Prop_Blower::_trigger)
      .field("_anim", &GL_Prop_Blower::_anim)
      .field("_objEffect", &GL_Prop_Blower::_objEffect)
      .field("_isOn", &GL_Prop_Blower::_isOn)
      .field("_power", &GL_Prop_Blower::_power)
      .field("_CharRatio", &GL_Prop_Blower::_CharRatio)
      .field("_GuardRatio", &GL_Prop_Blower::_GuardRatio);
}

void GL_Prop_Blower::Play(const char* state) {
  if (_anim) _anim->Play(state);
}

void GL_Prop_Blower::Init() {
  if (_switch) _switch->Init(this);
  if (_trigger) _trigger->Init(this);
  // Init enters the steady state that matches the saved flag; SwitchWind plays the transition
  // states instead.
  Play(_isOn ? "FanOn" : "FanOff");
  if (_objEffect) _objEffect->SetActive(_isOn);
}

// A toggle, not a set: the caller can't ask for a given state, and two calls restore the first
// one.
void GL_Prop_Blower::SwitchWind() {
  _isOn = !_isOn;
  Play(_isOn ? "FanTurnOn" : "FanTurnOff");
  if (_objEffect) _objEffect->SetActive(_isOn);
}

// --- Revolving door ------------------------------------------------------------------------------

void GL_Prop_RevolvingDoor::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_isFirstClockwise", &GL_Prop_RevolvingDoor::_isFirstClockwise)
      .field("_is180", &GL_Prop_RevolvingDoor::_is180)
      .field("_rotateDur", &GL_Prop_RevolvingDoor::_rotateDur)
      .field("_switch", &GL_Prop_RevolvingDoor::_switch)
      .field("_door", &GL_Prop_RevolvingDoor::_door)
      .field("_isRotated", &GL_Prop_RevolvingDoor::_isRotated)
      .field("_isRotating", &GL_Prop_RevolvingDoor::_isRotating)
      .field("_targetQua", &GL_Prop_RevolvingDoor::_targetQua)
      .field("_startQua", &GL_Prop_RevolvingDoor::_startQua);
}

void GL_Prop_RevolvingDoor::Init() {
  if (_switch) _switch->Init(this);
  _isRotated = false;
  _isRotating = false;
  if (!_door) return;
  _startQua = _door->localRotation();
  const Vec3 axis = _isFirstClockwise ? Vec3(0, -1, 0) : Vec3(0, 1, 0);
  // Multiplying on the right turns the door about its own y axis, starting from its placed
  // rotation. Clockwise without `_is180` gives 90 degrees about -y.
  _targetQua = _startQua * eng::math::AngleAxis(_is180 ? 180.0f : 90.0f, axis);
}

void GL_Prop_RevolvingDoor::RotateDoor() {
  // A press during a swing is dropped, not queued.
  if (_isRotating || !_door) return;
  StartRoutine(Swing());
}

eng::Routine GL_Prop_RevolvingDoor::Swing() {
  _isRotating = true;
  const eng::Quat from = _isRotated ? _targetQua : _startQua;
  const eng::Quat to = _isRotated ? _startQua : _targetQua;
  // With a zero `_rotateDur` the loop is skipped, so there is no division by zero and the door
  // jumps to its end.
  for (float timer = 0.0f; timer < _rotateDur; timer += eng::Time::deltaTime()) {
    _door->SetLocalRotation(eng::math::Slerp(from, to, timer / _rotateDur));
    co_await eng::NextFrame{};
  }
  _door->SetLocalRotation(to);
  _isRotating = false;
  // Flipped only after the swing, because it decides which end the next swing starts from.
  _isRotated = !_isRotated;
}

// --- House top -----------------------------------------------------------------------------------

void GL_Prop_HouseTop::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("alpha", &GL_Prop_HouseTop::alpha)
      .field("durTime", &GL_Prop_HouseTop::durTime)
      .field("_showM", &GL_Prop_HouseTop::_showM)
      .field("_hideM", &GL_Prop_HouseTop::_hideM)
      .field("_mesh", &GL_Prop_HouseTop::_mesh)
      .field("_CurColor", &GL_Prop_HouseTop::_CurColor);
}

void GL_Prop_HouseTop::Init() {
  _mesh = GetComponentInChildren<eng::MeshRenderer>();
  if (_mesh && _showM) _mesh->SetSharedMaterial(_showM);
  _CurColor = eng::Color(1, 1, 1, 1);
}

void GL_Prop_HouseTop::OnTriggerEnter(eng::Collider& other) {
  if (other.gameObject()->layer() != eng::layers::Character) return;
  // Ends a fade still running the other way, so that two routines don't write the colour in turn.
  StopAllRoutines();
  if (gameObject()->activeInHierarchy()) StartRoutine(Fade(alpha, false));
}

void GL_Prop_HouseTop::OnTriggerExit(eng::Collider& other) {
  if (other.gameObject()->layer() != eng::layers::Character) return;
  StopAllRoutines();
  if (gameObject()->activeInHierarchy()) StartRoutine(Fade(1.0f, true));
}

void GL_Prop_HouseTop::OnDestroy() { StopAllRoutines(); }

eng::Routine GL_Prop_HouseTop::Fade(float targetAlpha, bool restoreShown) {
  if (!_mesh) {
    co_await eng::NextFrame{};
    co_return;
  }
  // The swap comes before the colour is written, so the fade shows on the `_hideM` material.
  if (_hideM) _mesh->SetSharedMaterial(_hideM);
  // Starting from the current colour avoids a jump when a fade is cut short. From alpha 1 to 0.1,
  // half of `durTime` gives 0.55.
  const eng::Color from = _CurColor;
  const eng::Color to(1, 1, 1, targetAlpha);
  for (float timer = 0.0f; timer < durTime; timer += eng::Time::deltaTime()) {
    _CurColor = eng::Lerp(from, to, timer / durTime);
    if (_mesh) _mesh->material()->SetColor("_Color", _CurColor);
    co_await eng::NextFrame{};
  }
  _CurColor = to;
  if (!_mesh) co_return;
  _mesh->material()->SetColor("_Color", _CurColor);
  // `_showM` returns only once the roof is fully opaque again; after a fade out `_hideM` stays on.
  if (restoreShown && _showM) _mesh->SetSharedMaterial(_showM);
}

}  // namespace velmora
