/*
 * Plays parsed commands as one finger's touches, a frame for each BeforeFrame call, and writes a
 * played finger back out as command text. BeforeFrame works on the command at _index, while
 * _framesDone counts the frames that command has used. Presses, moves and lifts go through
 * FingerAt and Lift, which keep _down in step with what the script was told. On the writing side,
 * Frame and Skill add runs in the order they are called, and Text prints them in that order.
 */
#include "game/player/Replay.h"

#include <cmath>
#include <cstdio>
#include <sstream>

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

// Only a press sets _pressPosition, which steer and goto fall back on while there is no anchor. A
// finger that stays on its pixel sends no move.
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

// The frame count restarts with the index, or the next command would begin with this one's frames
// already used up.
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
        // This break leaves the switch, not the loop, so Next() runs and the following command
        // gets this same frame. With "wait 2", two calls return true and the third passes on to
        // the next command.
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
        if (!_down) {
          // The press takes one of the N frames and the offset applies from the next one, so
          // "steer 10 0 1" with the finger up only presses at the centre.
          FingerAt(script, _centre);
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
        // Running out of frames moves on to the next command just as arriving does.
        if (_framesDone >= c.frames) break;
        const eng::Vec3 p = Position();
        const eng::Vec2 to(c.value.x - p.x, c.value.y - p.z);  // screen right = +x, up = +z
        const float distance = glm::length(to);
        // Leaving here also keeps the division below away from a zero distance.
        if (distance <= kArriveDistance) break;
        if (!_down) {
          FingerAt(script, _centre);
        } else {
          eng::Vec2 anchor = Anchor();
          if (anchor == eng::Vec2(0.0f)) anchor = _pressPosition;  // no anchor yet: as the figure takes it
          // The offset has the same length whatever the distance: to = (3, 4) has distance 5, so
          // the finger goes to the anchor + (30, 40), 50 pixels away.
          FingerAt(script, anchor + to / distance * kFullSpeedPixels);
        }
        ++_framesDone;
        return true;
      }
    }
    Next();
  }
  // A finger held by the last command goes up in the call that returns false.
  Lift(script);
  return false;
}

namespace {

// "270", "270.5", "-3.25": up to two decimals, no trailing zeros.
std::string Pixel(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and is stripped to "-0", hence this case.
  return s == "-0" ? "0" : s;
}

const char* SkillName(ReplayCommand::Skill skill) {
  switch (skill) {
    case ReplayCommand::Skill::Gun: return "gun";
    case ReplayCommand::Skill::Reducer: return "reducer";
    case ReplayCommand::Skill::Potion: return "potion";
  }
  return "gun";
}

}  // namespace

void ReplayWriter::Frame(bool down, eng::Vec2 position) {
  ++_frames;
  // What the replay will give: a whole-hundredth pixel.
  position = eng::Vec2(std::stof(Pixel(position.x)), std::stof(Pixel(position.y)));
  if (!_runs.empty()) {
    Run& last = _runs.back();
    // Both sides are already rounded, so 270.001 and 270.004 share a run. A skill run is never
    // extended, which keeps its line between the frames around it.
    if (!last.skill && last.down == down && (!down || last.position == position)) {
      ++last.frames;
      return;
    }
  }
  Run run;
  run.down = down;
  run.position = down ? position : eng::Vec2(0.0f);
  run.frames = 1;
  _runs.push_back(run);
}

void ReplayWriter::Skill(ReplayCommand::Skill skill) {
  Run run;
  run.skill = true;
  run.which = skill;
  _runs.push_back(run);
}

std::string ReplayWriter::Text(const std::vector<std::string>& comments,
                               const std::optional<eng::ScreenInfo>& screen) const {
  std::ostringstream out;
  for (const std::string& c : comments) out << "# " << c << "\n";
  if (screen) out << "screen " << screen->width << " " << screen->height << " " << Pixel(screen->dpi) << "\n";
  for (const Run& run : _runs) {
    if (run.skill) out << "skill " << SkillName(run.which) << "\n";
    else if (run.down) out << "hold " << Pixel(run.position.x) << " " << Pixel(run.position.y) << " " << run.frames << "\n";
    else out << "wait " << run.frames << "\n";
  }
  return out.str();
}

}  // namespace velmora
