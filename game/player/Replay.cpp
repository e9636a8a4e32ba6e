#include "game/player/Replay.h"

#include <cmath>

#include "game/player/GL_Character.h"

namespace velmora {

Replay::Replay(std::vector<ReplayCommand> commands, View view) : _commands(std::move(commands)), _view(std::move(view)) {}

eng::Vec2 Replay::Anchor() const {
  if (_view.anchor) return _view.anchor();
  GL_Character* c = GL_Character::Figure();
  return c ? c->LastCenterPos : eng::Vec2(0.0f);
}

eng::Vec3 Replay::Position() const {
  if (_view.position) return _view.position();
  GL_Character* c = GL_Character::Figure();
  return c ? c->transform()->position() : eng::Vec3(0.0f);
}

void Replay::FingerAt(eng::ScriptedInput& script, eng::Vec2 position) {
  if (!_down) {
    script.Press(kFingerId, position);
    _down = true;
    _pressPosition = position;
  } else if (position != _position) {
    script.MoveTo(kFingerId, position);
  }
  _position = position;
}

void Replay::Lift(eng::ScriptedInput& script) {
  if (_down) script.Release(kFingerId);
  _down = false;
}

void Replay::Next() {
  ++_index;
  _framesDone = 0;
}

bool Replay::BeforeFrame(eng::ScriptedInput& script) {
  // Commands that take no frames (N = 0, or a goto already there) pass at once.
  while (!Finished()) {
    const ReplayCommand& c = _commands[_index];
    switch (c.op) {
      case ReplayCommand::Op::Wait:
        if (_framesDone >= c.frames) break;
        Lift(script);
        ++_framesDone;
        return true;
      case ReplayCommand::Op::Release:
        if (_framesDone >= 1) break;
        Lift(script);
        ++_framesDone;
        return true;
      case ReplayCommand::Op::Hold:
        if (_framesDone >= c.frames) break;
        FingerAt(script, c.value);
        ++_framesDone;
        return true;
      case ReplayCommand::Op::Steer: {
        if (_framesDone >= c.frames) break;
        const eng::Vec2 centre(kScreenWidth * 0.5f, kScreenHeight * 0.5f);
        if (!_down) {
          FingerAt(script, centre);
        } else {
          eng::Vec2 anchor = Anchor();
          if (anchor == eng::Vec2(0.0f)) anchor = _pressPosition;  // no anchor yet: as the figure takes it
          FingerAt(script, anchor + c.value);
        }
        ++_framesDone;
        return true;
      }
      case ReplayCommand::Op::Skill:  // a button press takes no frame; the finger stays as it is
        if (_view.useSkill) _view.useSkill(c.skill);
        break;
      case ReplayCommand::Op::Goto: {
        if (_framesDone >= c.frames) break;
        const eng::Vec3 p = Position();
        const eng::Vec2 to(c.value.x - p.x, c.value.y - p.z);  // screen right = +x, up = +z
        const float distance = glm::length(to);
        if (distance <= kArriveDistance) break;
        if (!_down) {
          FingerAt(script, eng::Vec2(kScreenWidth * 0.5f, kScreenHeight * 0.5f));
        } else {
          eng::Vec2 anchor = Anchor();
          if (anchor == eng::Vec2(0.0f)) anchor = _pressPosition;  // no anchor yet: as the figure takes it
          FingerAt(script, anchor + to / distance * kFullSpeedPixels);
        }
        ++_framesDone;
        return true;
      }
    }
    Next();
  }
  Lift(script);
  return false;
}

}  // namespace velmora
