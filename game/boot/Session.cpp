/*
 * Turns the text of a session script into commands and plays them against the running game, one
 * frame per call. Session::Parse gives either the complete command list or one error with an empty
 * list. BeforeFrame then works through the list, finishing as many commands as it can until one
 * needs a frame to pass. _index marks the current command and _framesDone how far that command has
 * got, so both change together when a command ends. FindTapTarget and Check read the live forms
 * and game data through the same path lookup, and Fail keeps the message that stops the run.
 */
#include "game/boot/Session.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/platform/FloatChars.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/core/EGameState.h"
#include "game/flow/GL_Game.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/SUIFW/BaseUIForm.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora {

namespace {

// Taps use the finger id of the replay lines, so both kinds of command drive one and the same
// finger.
constexpr int kFingerId = Replay::kFingerId;

// The whole word must be the number: "12x" stops at the x and is refused. A refused word may still
// have written out, as "12x" leaves 12 there, so callers must not use out after false.
bool Int(std::string_view word, int& out, int min, int max) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

// The isfinite test turns away words such as "inf" and "nan", which would otherwise reach the tap
// position.
bool Float(std::string_view word, float& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = eng::FloatFromChars(word.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Tries each value from 0 up to AgeVerification, so that must remain the highest state and the
// values must stay without gaps; a state added after it would not be found here.
bool StateByName(std::string_view name, EGameState& out) {
  for (int i = 0; i <= static_cast<int>(EGameState::AgeVerification); ++i) {
    const auto state = static_cast<EGameState>(i);
    if (name == GameStateName(state)) {
      out = state;
      return true;
    }
  }
  return false;
}

// The match is exact and in lower case. On false, out keeps the value the caller gave it.
bool SkillByName(std::string_view name, ESkillType& out) {
  static const std::pair<const char*, ESkillType> kSkills[] = {{"gun", ESkillType::Gun},
                                                                {"reducer", ESkillType::Reducer},
                                                                {"potion", ESkillType::Potion},
                                                                {"shoe", ESkillType::Shoe},
                                                                {"briefcase", ESkillType::Briefcase}};
  for (const auto& [text, type] : kSkills) {
    if (name == text) {
      out = type;
      return true;
    }
  }
  return false;
}

// The quoted text that ends the line: "..." with \" and \\ inside.
bool QuotedTail(std::string_view line, size_t from, std::string& out) {
  // The search begins after the path, so a quote inside the path is not taken for the opening one.
  size_t i = line.find('"', from);
  if (i == std::string_view::npos) return false;
  out.clear();
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    // A backslash makes the next character literal, whichever it is: \" gives a quote and \n gives
    // a plain n.
    if (c == '\\' && i + 1 < line.size()) {
      out += line[++i];
    } else if (c == '"') {
      // Only blanks may follow the closing quote; the \r is allowed for scripts with Windows line
      // ends.
      for (size_t j = i + 1; j < line.size(); ++j)
        if (line[j] != ' ' && line[j] != '\t' && line[j] != '\r') return false;
      return true;
    } else {
      out += c;
    }
  }
  // The line ended before a closing quote.
  return false;
}

// Climbs from the element itself, so the root of a form finds its own form and a nested element
// finds the nearest one above it.
SUIFW::BaseUIForm* FormOf(eng::Transform* t) {
  for (; t != nullptr; t = t->parent()) {
    if (auto* form = t->gameObject()->GetComponent<SUIFW::BaseUIForm>()) return form;
  }
  return nullptr;
}

// An object counts as inside itself.
bool IsInside(eng::Transform* t, const eng::Transform* root) {
  for (; t != nullptr; t = t->parent())
    if (t == root) return true;
  return false;
}

// The element at PATH, or null with `problem` set.
eng::Transform* Resolve(const std::string& path, std::string& problem) {
  SUIFW::UIManager* ui = SUIFW::UIManager::Existing();
  std::vector<std::string> parts;
  std::stringstream in(path);
  // "Main/BtnSet" gives the form name "Main" and one step, "BtnSet"; an empty path gives no parts
  // and is reported as missing below.
  for (std::string part; std::getline(in, part, '/');) parts.push_back(part);
  if (ui == nullptr || parts.empty()) {
    problem = "missing";
    return nullptr;
  }
  SUIFW::BaseUIForm* form = ui->GetUI(parts[0]);
  if (form == nullptr) {
    problem = "missing";
    return nullptr;
  }
  eng::Transform* at = form->transform();
  // Part 0 was the form, so the steps start at 1, and the walk stops at the first step that finds
  // nothing.
  for (size_t i = 1; i < parts.size() && at != nullptr; ++i) {
    const std::string& part = parts[i];
    int n = 0;
    // Indices count from 0, so "#2" is the third child. A lone "#", or "#" before something that
    // is not a number in range, is looked up as an ordinary name.
    if (part.size() > 1 && part[0] == '#' && Int(std::string_view(part).substr(1), n, 0, 1 << 20)) {
      at = n < at->childCount() ? at->GetChild(n) : nullptr;
    } else {
      at = SUIFW::UiNodeHelper::FindTheChildNode(at, part);
    }
  }
  if (at == nullptr) problem = "missing";
  return at;
}

}  // namespace

SessionParse Session::Parse(std::string_view text, std::string_view fileName) {
  SessionParse result;
  for (const ScriptLine& script : Replay::ScriptLines(text)) {
    const int lineNumber = script.number;
    const std::string_view line = script.text;
    const std::vector<std::string_view>& w = script.words;
    // Drops the commands read so far, so a script with a bad line is not played in part.
    auto fail = [&](const std::string& what) {
      result.error = script.Error(fileName, what);
      result.commands.clear();
      return result;
    };
    SessionCommand c;
    c.line = lineNumber;
    c.source = std::string(line);
    while (!c.source.empty() && (c.source.back() == '\r' || c.source.back() == ' ')) c.source.pop_back();
    while (!c.source.empty() && (c.source.front() == ' ' || c.source.front() == '\t')) c.source.erase(0, 1);
    // Relies on ScriptLines giving only lines with at least one word.
    const std::string_view op = w[0];
    const size_t args = w.size() - 1;
    if (op == "tap") {
      c.op = SessionCommand::Op::Tap;
      if (args != 1) return fail("expected \"tap PATH\"");
      c.path = std::string(w[1]);
    } else if (op == "tap-screen") {
      c.op = SessionCommand::Op::TapScreen;
      if (args != 2 || !Float(w[1], c.point.x) || !Float(w[2], c.point.y)) return fail("expected \"tap-screen X Y\"");
    } else if (op == "wait-state" || op == "wait-form") {
      c.op = op == "wait-state" ? SessionCommand::Op::WaitState : SessionCommand::Op::WaitForm;
      c.frames = kDefaultWaitFrames;
      EGameState state;
      // The count is tested first, so w[2] is read only when it exists; without it c.frames keeps
      // the default set above. The state found here only proves the name valid: the command stores
      // the name, and Check compares names.
      const bool good = (args == 1 || args == 2) && (args == 1 || Int(w[2], c.frames, 0, Replay::kMaxFrames)) &&
                        (c.op == SessionCommand::Op::WaitForm || StateByName(w[1], state));
      if (!good) return fail(op == "wait-state" ? "expected \"wait-state NAME [N]\" with a game state name"
                                                : "expected \"wait-form NAME [N]\"");
      c.path = std::string(w[1]);
    } else if (op == "key") {
      c.op = SessionCommand::Op::KeyEscape;
      if (args != 1 || w[1] != "escape") return fail("expected \"key escape\"");
    } else if (op == "expect") {
      c.op = SessionCommand::Op::Expect;
      // A bare "expect" leaves this empty, which matches no branch and ends in the usage error.
      const std::string_view what = args >= 1 ? w[1] : std::string_view();
      EGameState state;
      ESkillType skill;
      if (what == "state" && args == 2 && StateByName(w[2], state)) {
        c.expect = SessionCommand::Expect::State;
        c.path = std::string(w[2]);
      } else if ((what == "form" || what == "no-form") && args == 2) {
        c.expect = what == "form" ? SessionCommand::Expect::Form : SessionCommand::Expect::NoForm;
        c.path = std::string(w[2]);
      } else if ((what == "coins" || what == "keys" || what == "level" || what == "skin" || what == "trail") &&
                 args == 2 && Int(w[2], c.number, 0, 1 << 30)) {
        c.expect = what == "coins"  ? SessionCommand::Expect::Coins
                   : what == "keys" ? SessionCommand::Expect::Keys
                   : what == "skin" ? SessionCommand::Expect::Skin
                   : what == "trail" ? SessionCommand::Expect::Trail
                                     : SessionCommand::Expect::Level;
      } else if (what == "skill" && args == 3 && SkillByName(w[2], skill) && (w[3] == "unlocked" || w[3] == "locked")) {
        c.expect = SessionCommand::Expect::Skill;
        c.path = std::string(w[2]);
        c.number = w[3] == "unlocked" ? 1 : 0;
      } else if (what == "text" && args >= 3) {
        c.expect = SessionCommand::Expect::Text;
        c.path = std::string(w[2]);
        // Works only because the words are views into the line itself. In expect text Main/Title
        // "Hi" the path starts at 12 and is 10 long, so the search for the quote starts at 22.
        const size_t pathEnd = static_cast<size_t>(w[2].data() + w[2].size() - line.data());
        if (!QuotedTail(line, pathEnd, c.text)) return fail("expected \"expect text PATH \\\"TEXT\\\"\"");
      } else {
        return fail("expected \"expect state|form|no-form NAME\", \"expect coins|keys|level|skin|trail N\", "
                    "\"expect skill NAME unlocked|locked\" or \"expect text PATH \\\"TEXT\\\"\"");
      }
    } else {
      // A finger line of level replays; parsed on its own at its own line number.
      const std::string padded = std::string(static_cast<size_t>(lineNumber - 1), '\n') + std::string(line);
      ReplayParse finger = Replay::Parse(padded, fileName);
      if (!finger.ok()) {
        result.error = finger.error;
        result.commands.clear();
        return result;
      }
      // Each finger line must give exactly one command, since one SessionCommand holds one.
      if (finger.commands.size() != 1) return fail("unknown command \"" + std::string(op) + "\"");
      c.op = SessionCommand::Op::Finger;
      c.finger = finger.commands[0];
    }
    result.commands.push_back(std::move(c));
  }
  return result;
}

Session::Session(std::vector<SessionCommand> commands, std::string fileName, Replay::View fingerView)
    : _commands(std::move(commands)), _fileName(std::move(fileName)), _fingerView(std::move(fingerView)) {}

// Returns false so that BeforeFrame can return the call directly. _index stays on the failed
// command, so Finished() is still false and the caller has to ask Failed(), which depends on a
// nonzero exit code.
bool Session::Fail(const SessionCommand& c, int exitCode, const std::string& what) {
  std::ostringstream s;
  s << _fileName << ":" << c.line << ": " << c.source << ": " << what;
  _failure = {exitCode, s.str()};
  return false;
}

// The frame count belongs to one command; left over, it would make a following tap look already
// pressed.
void Session::Next() {
  ++_index;
  _framesDone = 0;
}

// The tests run from the coarse to the fine and the first that fails names the problem. An empty
// problem means the tap can go ahead; screen may be filled in even when there is a problem.
Session::TapTarget Session::FindTapTarget(const std::string& path) {
  TapTarget target;
  eng::Transform* element = Resolve(path, target.problem);
  if (element == nullptr) return target;
  SUIFW::BaseUIForm* form = FormOf(element);
  if (!element->gameObject()->activeInHierarchy() || form == nullptr || !form->IsShow()) {
    target.problem = "inactive";
    return target;
  }
  auto* rect = element->gameObject()->GetComponent<eng::ui::RectTransform>();
  if (rect == nullptr) {
    target.problem = "missing";
    return target;
  }
  eng::Vec3 corners[4];
  rect->GetWorldCorners(corners);
  // The centre is the midpoint of two opposite corners: (100, 200) and (300, 260) give (200, 230).
  // World units serve directly as screen pixels here.
  target.screen = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  // An element without a Selectable passes this test; only one that has it and is switched off is
  // refused.
  if (auto* selectable = element->gameObject()->GetComponent<eng::ui::Selectable>()) {
    if (!selectable->IsInteractable()) {
      target.problem = "not interactable";
      return target;
    }
  }
  std::vector<eng::ui::RaycastResult> hits;
  eng::ui::RaycastAll(target.screen, hits, eng::LayerMask::Bit(eng::layers::UI));
  if (hits.empty()) {
    // Nothing under the pointer although the element takes pointers: a scroll view's mask hides it.
    bool takesPointers = false;
    // Children count too, since a button's graphic may sit below it. If nothing here takes
    // pointers, no problem is set and the tap goes ahead.
    for (const eng::ui::Graphic* g : element->gameObject()->GetComponentsInChildren<eng::ui::Graphic>())
      takesPointers = takesPointers || (g->raycastTarget && g->isActiveAndEnabled());
    if (takesPointers) {
      const auto* mask = element->gameObject()->GetComponentInParent<eng::ui::Mask>();
      target.problem = "clipped by " + (mask != nullptr ? mask->gameObject()->name() : std::string("its parent"));
    }
  } else if (!IsInside(hits.front().gameObject->transform(), element)) {
    // A hit on a descendant, such as a button's label, counts as the element. Otherwise the
    // message names the covering form, or the object that was hit when it lies in the same form or
    // in none.
    SUIFW::BaseUIForm* cover = FormOf(hits.front().gameObject->transform());
    target.problem = "covered by " + (cover != nullptr && cover != form ? cover->UIFormName() : hits.front().gameObject->name());
  }
  return target;
}

bool Session::Check(const SessionCommand& c, std::string& actual) {
  const GL_Game* game = GL_Game::existing();
  SUIFW::UIManager* ui = SUIFW::UIManager::Existing();
  // A form that does not exist, or a missing UI manager, counts as not shown, so no-form holds for
  // it.
  auto shown = [ui](const std::string& name) {
    SUIFW::BaseUIForm* form = ui ? ui->GetUI(name) : nullptr;
    return form != nullptr && form->IsShow();
  };
  switch (c.expect) {
    case SessionCommand::Expect::State:
      actual = game ? GameStateName(game->GameState()) : "no game";
      return actual == c.path;
    case SessionCommand::Expect::Form:
      actual = shown(c.path) ? "shown" : "not shown";
      return shown(c.path);
    case SessionCommand::Expect::NoForm:
      actual = shown(c.path) ? "shown" : "not shown";
      return !shown(c.path);
    case SessionCommand::Expect::Coins:
      actual = std::to_string(GL_CoreData::instance().MoneyNumber());
      return GL_CoreData::instance().MoneyNumber() == c.number;
    case SessionCommand::Expect::Keys:
      actual = std::to_string(GL_CoreData::instance().CardNumber());
      return GL_CoreData::instance().CardNumber() == c.number;
    case SessionCommand::Expect::Level: {
      GL_SceneManager* scenes = GL_SceneManager::existing();
      // Scripts count levels from 1: index 0 reads as level 1. Until the scene manager is
      // initialised the value is 0.
      const int level = scenes && scenes->IsInitialised() ? scenes->Progression().ArchiveInfo()._curLevelIndex + 1 : 0;
      actual = std::to_string(level);
      return level == c.number;
    }
    case SessionCommand::Expect::Skin:
      actual = std::to_string(GL_SkinSystem::instance().CurSkinID());
      return GL_SkinSystem::instance().CurSkinID() == c.number;
    case SessionCommand::Expect::Trail:
      actual = std::to_string(GL_TrailingSystem::instance().CurTrailingID());
      return GL_TrailingSystem::instance().CurTrailingID() == c.number;
    case SessionCommand::Expect::Skill: {
      // The name was checked by Parse, so the lookup replaces None.
      ESkillType type = ESkillType::None;
      SkillByName(c.path, type);
      const bool locked = GL_SkillSystem::instance().IsSkillLocked(type);
      actual = locked ? "locked" : "unlocked";
      return locked == (c.number == 0);
    }
    case SessionCommand::Expect::Text: {
      std::string problem;
      eng::Transform* element = Resolve(c.path, problem);
      // The text component must be on the element the path names; children are not searched.
      const auto* label = element ? element->gameObject()->GetComponent<eng::ui::Text>() : nullptr;
      if (label == nullptr) {
        actual = element ? "no text" : problem;
        return false;
      }
      actual = "\"" + label->text() + "\"";
      return label->text() == c.text;
    }
  }
  return false;
}

bool Session::BeforeFrame(eng::ScriptedInput& script) {
  // Within the switch, return true asks for a frame, while break means the command is done and the
  // loop goes on with the next one in the same call.
  while (!Finished()) {
    const SessionCommand& c = _commands[_index];
    switch (c.op) {
      case SessionCommand::Op::Finger: {
        // Finger lines that follow each other are played by one Replay, so its state carries over
        // from line to line; a different command between them starts a new one.
        if (!_fingers) {
          std::vector<ReplayCommand> run;
          for (size_t i = _index; i < _commands.size() && _commands[i].op == SessionCommand::Op::Finger; ++i)
            run.push_back(_commands[i].finger);
          _fingers = std::make_unique<Replay>(std::move(run), _fingerView);
        }
        // Read before the call below, which may move the replay on to a later line.
        const int line = _fingers->CurrentLine();
        if (_fingers->BeforeFrame(script)) {
          // Keep _index on the line being played, for messages.
          while (_index < _commands.size() && _commands[_index].line < line) ++_index;
          return true;
        }
        // The replay has ended, so _index steps past the rest of its lines. Next() is not used
        // because it would also skip the command after them.
        _fingers.reset();
        while (_index < _commands.size() && _commands[_index].op == SessionCommand::Op::Finger) ++_index;
        _framesDone = 0;
        continue;
      }
      case SessionCommand::Op::Tap:
      case SessionCommand::Op::TapScreen: {
        // A tap takes three calls: the first presses, the second only lets a frame pass, and the
        // third uses no frame and moves on.
        if (_framesDone == 1) {  // the release frame
          ++_framesDone;
          return true;
        }
        if (_framesDone >= 2) break;
        eng::Vec2 at = c.point;
        if (c.op == SessionCommand::Op::Tap) {
          // Looked up at the moment of pressing, so the effects of earlier commands count. An
          // element that is not ready fails at once; a script that must wait for it needs
          // wait-form first.
          const TapTarget target = FindTapTarget(c.path);
          if (!target.problem.empty()) return Fail(c, kTapExit, target.problem);
          at = target.screen;
        } else if (const eng::Engine* engine = eng::Engine::Current()) {
          const eng::InputState& input = engine->input();
          if (input.ScreenWidth() > 0 && input.ScreenHeight() > 0) {
            // Scales from the reference screen to the real one: on a 540 x 960 screen the point
            // (540, 960) becomes (270, 480). Without an engine or a known size the point is used
            // unscaled.
            at = {c.point.x * static_cast<float>(input.ScreenWidth()) / Replay::kScreenWidth,
                  c.point.y * static_cast<float>(input.ScreenHeight()) / Replay::kScreenHeight};
          }
        }
        script.Press(kFingerId, at);
        script.Release(kFingerId);
        ++_framesDone;
        return true;
      }
      case SessionCommand::Op::KeyEscape:
        // Down and up go into separate frames, so the game has one whole frame with the key held.
        if (_framesDone == 0) {
          script.SetKey(eng::Key::Escape, true);
          ++_framesDone;
          return true;
        }
        if (_framesDone == 1) {
          script.SetKey(eng::Key::Escape, false);
          ++_framesDone;
          return true;
        }
        break;
      case SessionCommand::Op::WaitState:
      case SessionCommand::Op::WaitForm: {
        // Check looks at expect, not op, so a copy of the wait is posed as the matching
        // expectation.
        SessionCommand probe = c;
        probe.expect = c.op == SessionCommand::Op::WaitState ? SessionCommand::Expect::State : SessionCommand::Expect::Form;
        std::string actual;
        // Tested before the limit, so a wait that already holds costs no frame. With N = 2 the
        // test runs on three calls with two frames between them, and with N = 0 it must hold at
        // once.
        if (Check(probe, actual)) break;
        if (_framesDone >= c.frames) {
          return Fail(c, kExpectExit, c.op == SessionCommand::Op::WaitState
                                          ? "still " + actual + " after " + std::to_string(c.frames) + " frames"
                                          : "not shown after " + std::to_string(c.frames) + " frames");
        }
        ++_framesDone;
        return true;
      }
      // Uses no frame, so expectations in a row all read the same moment of the game.
      case SessionCommand::Op::Expect: {
        std::string actual;
        if (!Check(c, actual)) return Fail(c, kExpectExit, "is " + actual);
        break;
      }
    }
    Next();
  }
  // The list is used up; no failure was recorded, which tells this end from a stop.
  return false;
}

}  // namespace velmora
