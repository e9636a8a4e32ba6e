#include "game/player/Replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "game/player/GL_Character.h"

namespace velmora {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

bool Number(std::string_view word, float& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool Count(std::string_view word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0 && out <= Replay::kMaxFrames;
}

}  // namespace

std::string ScriptLine::Error(std::string_view fileName, std::string_view what) const {
  std::ostringstream s;
  s << fileName << ":" << number << ": " << what;
  return s.str();
}

std::vector<ScriptLine> Replay::ScriptLines(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    std::vector<std::string_view> w = Words(line);
    if (!w.empty() && w[0].front() != '#') lines.push_back({number, line, std::move(w)});
    if (end == text.size()) break;
  }
  return lines;
}

ReplayParse Replay::Parse(std::string_view text, std::string_view fileName) {
  ReplayParse result;
  for (const ScriptLine& script : ScriptLines(text)) {
    const int lineNumber = script.number;
    const std::vector<std::string_view>& w = script.words;
    auto fail = [&](const std::string& what) {
      result.error = script.Error(fileName, what);
      result.commands.clear();
      result.screen.reset();
    };
    ReplayCommand c;
    c.line = lineNumber;
    const std::string_view op = w[0];
    const size_t args = w.size() - 1;
    bool good = true;
    if (op == "wait") {
      c.op = ReplayCommand::Op::Wait;
      good = args == 1 && Count(w[1], c.frames);
      if (!good) fail("expected \"wait N\" with N a whole number of frames");
    } else if (op == "hold" || op == "steer") {
      c.op = op == "hold" ? ReplayCommand::Op::Hold : ReplayCommand::Op::Steer;
      good = args == 3 && Number(w[1], c.value.x) && Number(w[2], c.value.y) && Count(w[3], c.frames);
      if (!good) fail(op == "hold" ? "expected \"hold X Y N\"" : "expected \"steer DX DY N\"");
    } else if (op == "goto") {
      c.op = ReplayCommand::Op::Goto;
      c.frames = kDefaultGotoFrames;
      good = (args == 2 || args == 3) && Number(w[1], c.value.x) && Number(w[2], c.value.y) &&
             (args == 2 || Count(w[3], c.frames));
      if (!good) fail("expected \"goto X Z [N]\"");
    } else if (op == "release") {
      c.op = ReplayCommand::Op::Release;
      good = args == 0;
      if (!good) fail("\"release\" takes no arguments");
    } else if (op == "screen") {
      eng::ScreenInfo screen;
      good = args == 3 && Count(w[1], screen.width) && Count(w[2], screen.height) && Number(w[3], screen.dpi) &&
             screen.width > 0 && screen.height > 0 && screen.dpi > 0.0f;
      if (!good) {
        fail("expected \"screen W H DPI\"");
        return result;
      }
      if (result.screen || !result.commands.empty()) {
        fail("\"screen\" must come once, before the other commands");
        return result;
      }
      result.screen = screen;
      continue;
    } else if (op == "skill") {
      c.op = ReplayCommand::Op::Skill;
      c.frames = 0;
      good = args == 1 && (w[1] == "gun" || w[1] == "reducer" || w[1] == "potion");
      if (good) {
        c.skill = w[1] == "gun" ? ReplayCommand::Skill::Gun
                  : w[1] == "reducer" ? ReplayCommand::Skill::Reducer : ReplayCommand::Skill::Potion;
      } else {
        fail("expected \"skill gun|reducer|potion\"");
      }
    } else {
      good = false;
      fail("unknown command \"" + std::string(op) + "\"");
    }
    if (!good) return result;
    result.commands.push_back(c);
  }
  return result;
}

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
        if (!_down) {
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
        if (_framesDone >= c.frames) break;
        const eng::Vec3 p = Position();
        const eng::Vec2 to(c.value.x - p.x, c.value.y - p.z);  // screen right = +x, up = +z
        const float distance = glm::length(to);
        if (distance <= kArriveDistance) break;
        if (!_down) {
          FingerAt(script, _centre);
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

namespace {

// "270", "270.5", "-3.25": up to two decimals, no trailing zeros.
std::string Pixel(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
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
