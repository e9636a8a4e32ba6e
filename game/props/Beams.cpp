/*
 * Runs two props whose lines are drawn from a fixed start to a target transform, each with a box
 * collider along its lethal line. Both finish their set-up in a delayed SetLine, and DoUpdate then
 * redraws the lines from the targets' current positions. The infrared prop withdraws by sliding
 * its targets to the emitters in routines, so the drawing follows without knowing about the
 * movement. The power grid moves no targets and just shows or hides its live parts. _isOn has
 * opposite senses: withdrawn for the infrared prop, live for the grid.
 */
#include "game/props/Beams.h"

#include "engine/log/Log.h"
#include "game/props/PropHooks.h"

namespace velmora {

using eng::Vec3;

namespace {
// Ignores a null reference and calls the engine only when the object's own flag differs, so it can
// be called every frame.
void SetActive(const eng::Ref<eng::Transform>& t, bool active) {
  if (t && t->gameObject()->activeSelf() != active) t->gameObject()->SetActive(active);
}
bool IsCharacter(const eng::GameObject* o) { return o != nullptr && o->layer() == eng::layers::Character; }
bool IsGuard(const eng::GameObject* o) { return o != nullptr && o->layer() == eng::layers::Guard; }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
void Kill() {
  eng::Log::Info("GameOver");
  props::CharacterDead();
}
}  // namespace

void SetLineEnds(eng::LineRenderer* line, const Vec3& from, const Vec3& to) {
  if (line == nullptr) return;
  // The count must be 2 before the points are written; it is set only when it differs, as this
  // runs on every redraw.
  if (line->positionCount() != 2) line->SetPositionCount(2);
  line->SetPosition(0, from);
  line->SetPosition(1, to);
}

// --- Infrared beam ---------------------------------------------------------------------------

void MC_Infrare_Line::Reflect(eng::Reflector& r) {
  r.field("_endPos", &MC_Infrare_Line::_endPos)
      .field("_target", &MC_Infrare_Line::_target)
      .field("_traLightPoint", &MC_Infrare_Line::_traLightPoint)
      .field("_infrared", &MC_Infrare_Line::_infrared)
      .field("_lineColl", &MC_Infrare_Line::_lineColl)
      .field("_line", &MC_Infrare_Line::_line)
      .field("_line2", &MC_Infrare_Line::_line2)
      .field("_isOn", &MC_Infrare_Line::_isOn)
      .field("_lightPMoveTimer", &MC_Infrare_Line::_lightPMoveTimer)
      .field("_lightPMoveDur", &MC_Infrare_Line::_lightPMoveDur);
}

// The beam starts at its line renderer's object, or at this object when no line is set.
Vec3 MC_Infrare_Line::Emitter() const { return _line ? _line->transform()->position() : transform()->position(); }

// The order matters: the target goes to the far end first, because the turn aims at it, and the
// collider must be fetched before SetLength, which does nothing without one.
void MC_Infrare_Line::Init(GL_Prop_Infrared* infrared) {
  _infrared = infrared;
  if (_target && _endPos) _target->SetPosition(_endPos->position());
  if (_line && _target) _line->transform()->LookAt(_target->position());
  _lineColl = GetComponent<eng::BoxCollider>();
  SetLength(_endPos ? glm::length(_endPos->position() - Emitter()) : 0.0f);
  // Draws the beam at once instead of waiting for the prop's next update.
  DoUpdate(0.0f);
  // Update does nothing while this is 0, so the light point starts moving only after set-up. One
  // run takes 2 seconds.
  _lightPMoveDur = 2.0f;
}

// A box extends equally both ways from its centre, so the centre sits half the length along z to
// keep the near end at the origin. Length 4 gives a centre at z 2 and a box from 0 to 4.
void MC_Infrare_Line::SetLength(float length) {
  if (!_lineColl) return;
  _lineColl->SetSize(Vec3(kWidth, kWidth, length));
  _lineColl->SetCenter(Vec3(0, 0, length / 2.0f));
}

// Reads the target's position afresh, so the beam shortens or grows as Withdraw and Return move
// the target. Both renderers get the same two points.
void MC_Infrare_Line::DoUpdate(float) {
  if (!_line || !_target) return;
  SetLineEnds(_line.Get(), Emitter(), _target->position());
  SetLineEnds(_line2.Get(), Emitter(), _target->position());
}

// Runs the light point from the emitter to the target over and over. With a duration of 2, a timer
// of 0.5 puts it a quarter of the way along. It is hidden while the beam is withdrawn.
void MC_Infrare_Line::Update() {
  if (_lightPMoveDur <= 0.0f || !_traLightPoint) return;
  if (_isOn) {
    SetActive(_traLightPoint, false);
    return;
  }
  SetActive(_traLightPoint, true);
  // Wrapped before the division below, so the fraction stays within 0 to 1.
  if (_lightPMoveTimer > _lightPMoveDur) _lightPMoveTimer = 0.0f;
  if (_target) _traLightPoint->SetPosition(Lerp(Emitter(), _target->position(), _lightPMoveTimer / _lightPMoveDur));
  _lightPMoveTimer += eng::Time::deltaTime();
}

// On means withdrawn. The collider is switched off at once, so the beam stops killing before it
// has visibly drawn back. The routine is started only on an active object; otherwise the target
// stays where it is.
void MC_Infrare_Line::TurnOn() {
  _isOn = true;
  if (_lineColl) _lineColl->SetEnabled(false);
  if (gameObject()->activeInHierarchy()) StartRoutine(Withdraw());
}

void MC_Infrare_Line::TurnOff() {
  _isOn = false;
  // The collider comes back at once, but Return sets its length from 0 upwards, so the box reaches
  // only as far as the beam has grown.
  if (_lineColl) _lineColl->SetEnabled(true);
  if (gameObject()->activeInHierarchy()) StartRoutine(Return());
}

// Slides the target from the far end to the emitter over the prop's _actionDur, shrinking the box
// in step. With 0.2 seconds, a timer of 0.05 gives t 0.25: the target is a quarter of the way back
// and the box has three quarters of its length.
eng::Routine MC_Infrare_Line::Withdraw() {
  if (!_endPos || !_target || !_infrared) co_return;
  const float length = glm::length(_endPos->position() - Emitter());
  const float duration = _infrared->_actionDur;
  for (float timer = 0.0f; timer <= duration; timer += eng::Time::deltaTime()) {
    // A duration of 0 still runs the loop once, at timer 0, so the division needs this guard; t is
    // then 1 and the move is done in one step.
    const float t = duration > 0.0f ? timer / duration : 1.0f;
    _target->SetPosition(Lerp(_endPos->position(), Emitter(), t));
    SetLength(length * (1.0f - t));
    co_await eng::NextFrame{};
  }
  // The loop ends when the timer passes the duration, so its last step usually falls short of t 1.
  // This sets the exact end state.
  _target->SetPosition(Emitter());
  SetLength(0.0f);
}

// The mirror of Withdraw: the target starts at the emitter and the box grows from 0 to the full
// length measured at the start.
eng::Routine MC_Infrare_Line::Return() {
  if (!_endPos || !_target || !_infrared) co_return;
  const float length = glm::length(_endPos->position() - Emitter());
  const float duration = _infrared->_actionDur;
  for (float timer = 0.0f; timer <= duration; timer += eng::Time::deltaTime()) {
    const float t = duration > 0.0f ? timer / duration : 1.0f;
    _target->SetPosition(Lerp(Emitter(), _endPos->position(), t));
    SetLength(length * t);
    co_await eng::NextFrame{};
  }
  _target->SetPosition(_endPos->position());
  SetLength(length);
}

void MC_Infrare_Line::Touched(const eng::GameObject* other) {
  if (IsCharacter(other)) Kill();  // guards and everything else pass unharmed
}
// Solid contacts and trigger overlaps lead to the same check, so the beam kills with either kind
// of collider.
void MC_Infrare_Line::OnCollisionEnter(const eng::Collision& collision) { Touched(collision.gameObject); }
void MC_Infrare_Line::OnTriggerEnter(eng::Collider& other) { Touched(other.gameObject()); }

void GL_Prop_Infrared::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_line", &GL_Prop_Infrared::_line)
      .field("_guideLine1", &GL_Prop_Infrared::_guideLine1)
      .field("_guideEndPos1", &GL_Prop_Infrared::_guideEndPos1)
      .field("_guideTarget1", &GL_Prop_Infrared::_guideTarget1)
      .field("_guideLine2", &GL_Prop_Infrared::_guideLine2)
      .field("_guideEndPos2", &GL_Prop_Infrared::_guideEndPos2)
      .field("_guideTarget2", &GL_Prop_Infrared::_guideTarget2)
      .field("_StartEffectRoot", &GL_Prop_Infrared::_StartEffectRoot)
      .field("_EndEffectRoot", &GL_Prop_Infrared::_EndEffectRoot)
      .field("_switch", &GL_Prop_Infrared::_switch)
      .field("_closeDur", &GL_Prop_Infrared::_closeDur)
      .field("_guideLine1_2", &GL_Prop_Infrared::_guideLine1_2)
      .field("_guideLine2_2", &GL_Prop_Infrared::_guideLine2_2)
      .field("_traLightPoint1", &GL_Prop_Infrared::_traLightPoint1)
      .field("_traLightPoint2", &GL_Prop_Infrared::_traLightPoint2)
      .field("_lightPMoveTimer", &GL_Prop_Infrared::_lightPMoveTimer)
      .field("_lightPMoveDur", &GL_Prop_Infrared::_lightPMoveDur)
      .field("_actionDur", &GL_Prop_Infrared::_actionDur)
      .field("_isOn", &GL_Prop_Infrared::_isOn)
      .method("SetLine", &GL_Prop_Infrared::SetLine);
}

// Invoke finds its target by name, so this string must match the method name registered in
// Reflect.
void GL_Prop_Infrared::Init() { Invoke("SetLine", kSetLineDelay); }

// Places the guide targets at their ends before DrawGuides, which takes the lines' end points from
// those targets.
void GL_Prop_Infrared::SetLine() {
  if (_line) _line->Init(this);
  if (_switch) _switch->Init(this);
  if (_guideTarget1 && _guideEndPos1) _guideTarget1->SetPosition(_guideEndPos1->position());
  if (_guideTarget2 && _guideEndPos2) _guideTarget2->SetPosition(_guideEndPos2->position());
  DrawGuides();
  ShowEndEffects();
  _lightPMoveDur = 2.0f;
}

// Each target serves two renderers, which start at their own objects and meet at the same point. A
// missing target skips its pair, a missing renderer just itself.
void GL_Prop_Infrared::DrawGuides() {
  if (_guideTarget1) {
    const Vec3 to = _guideTarget1->position();
    if (_guideLine1) SetLineEnds(_guideLine1.Get(), _guideLine1->transform()->position(), to);
    if (_guideLine1_2) SetLineEnds(_guideLine1_2.Get(), _guideLine1_2->transform()->position(), to);
  }
  if (_guideTarget2) {
    const Vec3 to = _guideTarget2->position();
    if (_guideLine2) SetLineEnds(_guideLine2.Get(), _guideLine2->transform()->position(), to);
    if (_guideLine2_2) SetLineEnds(_guideLine2_2.Get(), _guideLine2_2->transform()->position(), to);
  }
}

// The effects at both ends belong to the extended beam, so they show while _isOn is false.
void GL_Prop_Infrared::ShowEndEffects() {
  SetActive(_StartEffectRoot, !_isOn);
  SetActive(_EndEffectRoot, !_isOn);
}

void GL_Prop_Infrared::DoUpdate(float dt) {
  if (_line) _line->DoUpdate(dt);
  DrawGuides();
}

// Moves both guide light points with one shared timer, so they stay in step even when the guides
// differ in length. The timer stands still while the prop is on, and the points resume from where
// they stopped.
void GL_Prop_Infrared::Update() {
  if (_lightPMoveDur <= 0.0f) return;
  if (_isOn) {
    SetActive(_traLightPoint1, false);
    SetActive(_traLightPoint2, false);
    return;
  }
  SetActive(_traLightPoint1, true);
  SetActive(_traLightPoint2, true);
  if (_lightPMoveTimer > _lightPMoveDur) _lightPMoveTimer = 0.0f;
  const float t = _lightPMoveTimer / _lightPMoveDur;
  if (_traLightPoint1 && _guideLine1 && _guideTarget1)
    _traLightPoint1->SetPosition(Lerp(_guideLine1->transform()->position(), _guideTarget1->position(), t));
  if (_traLightPoint2 && _guideLine2 && _guideTarget2)
    _traLightPoint2->SetPosition(Lerp(_guideLine2->transform()->position(), _guideTarget2->position(), t));
  _lightPMoveTimer += eng::Time::deltaTime();
}

void GL_Prop_Infrared::TurnOn() {
  // Only a real change starts the movement; repeated calls would otherwise restart it from the far
  // end. The end effects are refreshed either way.
  if (!_isOn) {
    _isOn = true;
    if (_line) _line->TurnOn();
    if (gameObject()->activeInHierarchy()) StartRoutine(MoveGuides(true));
  }
  ShowEndEffects();
}

void GL_Prop_Infrared::TurnOff() {
  if (_isOn) {
    _isOn = false;
    if (_line) _line->TurnOff();
    if (gameObject()->activeInHierarchy()) StartRoutine(MoveGuides(false));
  }
  ShowEndEffects();
}

// Moves both guide targets together, in either direction: withdraw picks which end is the start.
// Both positions are read again each frame, so the movement follows a prop that is itself moving.
eng::Routine GL_Prop_Infrared::MoveGuides(bool withdraw) {
  struct Guide {
    eng::Transform* target;
    eng::Transform* end;
    eng::Transform* emitter;
  };
  // A missing guide line leaves a null emitter, and the loops below skip that guide while the
  // other still moves.
  Guide guides[2] = {
      {_guideTarget1.Get(), _guideEndPos1.Get(), _guideLine1 ? _guideLine1->transform() : nullptr},
      {_guideTarget2.Get(), _guideEndPos2.Get(), _guideLine2 ? _guideLine2->transform() : nullptr}};
  const float duration = _actionDur;
  for (float timer = 0.0f; timer <= duration; timer += eng::Time::deltaTime()) {
    const float t = duration > 0.0f ? timer / duration : 1.0f;
    for (const Guide& g : guides) {
      if (g.target == nullptr || g.end == nullptr || g.emitter == nullptr) continue;
      const Vec3 from = withdraw ? g.end->position() : g.emitter->position();
      const Vec3 to = withdraw ? g.emitter->position() : g.end->position();
      g.target->SetPosition(Lerp(from, to, t));
    }
    co_await eng::NextFrame{};
  }
  // Puts the targets exactly on their final points, as the last timed step may stop short of them.
  for (const Guide& g : guides) {
    if (g.target == nullptr || g.end == nullptr || g.emitter == nullptr) continue;
    g.target->SetPosition(withdraw ? g.emitter->position() : g.end->position());
  }
}

// --- Power grid ----------------------------------------------------------------------------

void MC_PowerGrid_Line::Reflect(eng::Reflector& r) { r.field("_lineColl", &MC_PowerGrid_Line::_lineColl); }

// Fits the box to the distance between this object and the end: 3 units give a z size of 3 centred
// at 1.5. Nothing here turns the object, so its z axis must already point at the end.
void MC_PowerGrid_Line::Init(eng::Transform* endTra) {
  _lineColl = GetComponent<eng::BoxCollider>();
  if (!_lineColl || endTra == nullptr) return;
  const float length = glm::length(endTra->position() - transform()->position());
  _lineColl->SetSize(Vec3(MC_Infrare_Line::kWidth, MC_Infrare_Line::kWidth, length));
  _lineColl->SetCenter(Vec3(0, 0, length / 2.0f));
}

// The guard component is looked up on the parent of the touched object, so an object without a
// parent, or whose parent has no guard, is ignored. The guard is told this line's position.
void MC_PowerGrid_Line::ShockGuard(const eng::GameObject* other) {
  const eng::Transform* parent = other->transform()->parent();
  IPropGuard* guard = parent != nullptr ? props::GuardOn(parent->gameObject()) : nullptr;
  if (guard != nullptr) guard->PowerGridDead(transform()->position());
}

void MC_PowerGrid_Line::OnCollisionEnter(const eng::Collision& collision) {
  const eng::GameObject* other = collision.gameObject;
  if (IsCharacter(other)) {
    Kill();
  } else if (IsGuard(other)) {
    ShockGuard(other);
  }
}

void MC_PowerGrid_Line::OnTriggerEnter(eng::Collider& collider) {
  const eng::GameObject* other = collider.gameObject();
  if (IsCharacter(other)) {
    Kill();
    // The trigger path also plays the shock on the character, if one is found for the touched
    // object; the collision path just reports the death.
    if (IPropCharacter* character = props::CharacterFor(other)) character->ElectricShock();
  } else if (IsGuard(other)) {
    ShockGuard(other);
  }
}

void GL_Prop_PowerGrid::Reflect(eng::Reflector& r) {
  GL_PropBase::Reflect(r);
  r.field("_guideLine1", &GL_Prop_PowerGrid::_guideLine1)
      .field("_guideTarget1", &GL_Prop_PowerGrid::_guideTarget1)
      .field("_guideLine2", &GL_Prop_PowerGrid::_guideLine2)
      .field("_guideTarget2", &GL_Prop_PowerGrid::_guideTarget2)
      .field("_guideLine3", &GL_Prop_PowerGrid::_guideLine3)
      .field("_guideTarget3", &GL_Prop_PowerGrid::_guideTarget3)
      .field("_effect1", &GL_Prop_PowerGrid::_effect1)
      .field("_effect2", &GL_Prop_PowerGrid::_effect2)
      .field("_effect3", &GL_Prop_PowerGrid::_effect3)
      .field("_lineRoot", &GL_Prop_PowerGrid::_lineRoot)
      .field("_StartEffectRoot", &GL_Prop_PowerGrid::_StartEffectRoot)
      .field("_EndEffectRoot", &GL_Prop_PowerGrid::_EndEffectRoot)
      .field("_switch", &GL_Prop_PowerGrid::_switch)
      .field("_line", &GL_Prop_PowerGrid::_line)
      .field("_guideLine1_2", &GL_Prop_PowerGrid::_guideLine1_2)
      .field("_guideLine2_2", &GL_Prop_PowerGrid::_guideLine2_2)
      .field("_guideLine3_2", &GL_Prop_PowerGrid::_guideLine3_2)
      .field("_isOn", &GL_Prop_PowerGrid::_isOn)
      .method("SetLine", &GL_Prop_PowerGrid::SetLine);
}

void GL_Prop_PowerGrid::Init() { Invoke("SetLine", kSetLineDelay); }

// Each row holds the two renderers that share one target. The tables hold pointers to the members,
// so an unset entry is seen as a null reference and skipped.
void GL_Prop_PowerGrid::DrawWires() {
  const eng::Ref<eng::LineRenderer>* lines[3][2] = {
      {&_guideLine1, &_guideLine1_2}, {&_guideLine2, &_guideLine2_2}, {&_guideLine3, &_guideLine3_2}};
  const eng::Ref<eng::Transform>* targets[3] = {&_guideTarget1, &_guideTarget2, &_guideTarget3};
  for (int i = 0; i < 3; ++i) {
    if (!*targets[i]) continue;
    const Vec3 to = (*targets[i])->position();
    for (const eng::Ref<eng::LineRenderer>* line : lines[i]) {
      if (*line) SetLineEnds(line->Get(), (*line)->transform()->position(), to);
    }
  }
}

// The reverse of the infrared prop: here these parts show while _isOn is true.
void GL_Prop_PowerGrid::ShowLive() {
  SetActive(_lineRoot, _isOn);
  SetActive(_StartEffectRoot, _isOn);
  SetActive(_EndEffectRoot, _isOn);
}

// The switch, wires, lethal line and visibility are set up first, because the early return below
// skips only the placing of the effects.
void GL_Prop_PowerGrid::SetLine() {
  if (_switch) _switch->Init(this);
  DrawWires();
  if (_line) _line->Init(_guideTarget1.Get());
  ShowLive();
  if (!_guideLine1 || !_guideTarget1) return;
  // The first wire's length sets the x scale of all three effects: 4 units give 1. Each effect is
  // then placed halfway along its own wire.
  const float d1 = glm::length(_guideTarget1->position() - _guideLine1->transform()->position());
  const eng::Ref<eng::Transform>* effects[3] = {&_effect1, &_effect2, &_effect3};
  const eng::Ref<eng::LineRenderer>* lines[3] = {&_guideLine1, &_guideLine2, &_guideLine3};
  const eng::Ref<eng::Transform>* targets[3] = {&_guideTarget1, &_guideTarget2, &_guideTarget3};
  for (int i = 0; i < 3; ++i) {
    if (!*effects[i]) continue;
    (*effects[i])->SetLocalScale(Vec3(0.25f * d1, 0, 0));
    if (*lines[i] && *targets[i])
      (*effects[i])->SetPosition(((*lines[i])->transform()->position() + (*targets[i])->position()) * 0.5f);
  }
}

void GL_Prop_PowerGrid::DoUpdate(float) { DrawWires(); }

// A plain toggle: each call flips the state, so two calls cancel out.
void GL_Prop_PowerGrid::SwitchLine() {
  _isOn = !_isOn;
  ShowLive();
}

}  // namespace velmora
