#pragma once
// A whole-game session script: the finger lines of a level replay plus lines that tap the forms,
// wait for states and forms, check what the game shows and press the back key. The driver
// (velmora-sim session) boots the game and calls BeforeFrame before every frame.
//
//   tap PATH                presses and releases (two frames) the centre of a form's element;
//                           PATH = form name, then child names ("Main/BtnSet"), "#N" = N-th child
//   tap-screen X Y          the same at a pixel of the 1080 x 1920 reference screen
//   wait-state NAME [N]     until the game state is NAME (at most N frames, default 400)
//   wait-form NAME [N]      until the form NAME is shown
//   expect state|form|no-form NAME, expect coins|keys|level N, expect skill NAME unlocked|locked,
//   expect skin|trail N     the worn skin's uid, the chosen trail's id (0: none),
//   expect text PATH "TEXT" checks what the game shows now (no frame)
//   key escape              the back key (two frames: down, up)
// and wait, hold, steer, goto, release, skill as in level replays (docs/replays.md).

#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/platform/ScriptedInput.h"
#include "game/player/Replay.h"

namespace velmora {

struct SessionCommand {
  enum class Op { Finger, Tap, TapScreen, WaitState, WaitForm, Expect, KeyEscape };
  enum class Expect { State, Form, NoForm, Coins, Keys, Level, Skill, Text, Skin, Trail };
  Op op = Op::Finger;
  int line = 0;
  std::string source;       // the line as written (for messages)
  ReplayCommand finger;     // Finger
  std::string path;         // Tap, Expect Text; the name of WaitState, WaitForm, Expect State/Form/NoForm/Skill
  eng::Vec2 point{0.0f};    // TapScreen (reference pixels)
  int frames = 400;         // WaitState, WaitForm
  Expect expect = Expect::State;
  int number = 0;           // Coins, Keys, Level, Skin, Trail; Skill: 1 unlocked, 0 locked
  std::string text;         // Expect Text
};

struct SessionParse {
  std::vector<SessionCommand> commands;
  std::string error;  // "file:line: what is wrong"
  bool ok() const { return error.empty(); }
};

// Why a session stopped early: exit 3 for a tap that cannot happen, 4 for a failed check or wait.
struct SessionFailure {
  int exitCode = 0;
  std::string message;  // "file:line: tap Main/BtnSet: not interactable"
};

class Session {
 public:
  static constexpr int kDefaultWaitFrames = 400;
  static constexpr int kTapExit = 3;
  static constexpr int kExpectExit = 4;

  static SessionParse Parse(std::string_view text, std::string_view fileName);

  Session(std::vector<SessionCommand> commands, std::string fileName, Replay::View fingerView = {});

  // Writes this frame's input. True: run a frame. False: the session ended (Finished) or
  // stopped (Failed()).
  bool BeforeFrame(eng::ScriptedInput& script);
  bool Finished() const { return _index >= _commands.size(); }
  const SessionFailure* Failed() const { return _failure.exitCode != 0 ? &_failure : nullptr; }

  // What a tap on PATH would press: the element's centre in screen pixels, or why it cannot
  // ("missing", "inactive", "not interactable", "covered by <form>", "clipped by <mask>" when a
  // scroll view hides it).
  struct TapTarget {
    eng::Vec2 screen{0.0f};
    std::string problem;
  };
  static TapTarget FindTapTarget(const std::string& path);
  // The value an expectation reads now, as text, and whether it holds.
  static bool Check(const SessionCommand& c, std::string& actual);

 private:
  bool Fail(const SessionCommand& c, int exitCode, const std::string& what);
  void Next();

  std::vector<SessionCommand> _commands;
  std::string _fileName;
  Replay::View _fingerView;
  size_t _index = 0;
  int _framesDone = 0;                // of the current command
  std::unique_ptr<Replay> _fingers;   // the run of finger lines being played
  SessionFailure _failure;
};

}  // namespace velmora
