#pragma once
// Scripted play: a replay file of finger commands, turned frame by frame into touches through
// the engine's ScriptedInput, so a level is played through the real touch path.
//
// One command a line; blank lines and lines starting with # are ignored. Screen 1080 x 1920,
// origin bottom-left:
//   wait N         no finger for N frames (a held finger is lifted on the first)
//   hold X Y N     a finger at pixel (X, Y) for N frames, pressed on the first if it was up
//   steer DX DY N  a finger at the main figure's drag anchor + (DX, DY) for N frames (pressed at
//                  the screen centre on the first frame if it was up)
//   goto X Z [N]   full speed towards world point (X, Z) until the main figure is within 0.5
//                  units of it, or for at most N frames (default 400)
//   release        lift the finger (one frame)
//   skill NAME     press the HUD's gun, reducer or potion button before the next frame
//   screen W H DPI the screen the replay was made on (a window's recording); first, if at all
// After the last command no finger is down. A UTF-8 byte-order mark at the very start is skipped
// (editors write one).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/platform/Device.h"
#include "engine/platform/ScriptedInput.h"

namespace velmora {

struct ReplayCommand {
  enum class Op { Wait, Hold, Steer, Goto, Release, Skill };
  // skill: which HUD skill button the line presses
  enum class Skill { Gun, Reducer, Potion };
  Op op = Op::Wait;
  eng::Vec2 value{0.0f};  // hold: pixel; steer: pixel offset; goto: world (x, z)
  int frames = 1;
  int line = 0;
  Skill skill = Skill::Gun;
};

struct ReplayParse {
  std::vector<ReplayCommand> commands;
  std::string error;  // "file:line: what is wrong", empty when the whole file is good
  // The `screen` line's size and dpi: the player must run on that screen (the drag reads raw
  // pixels, the Space tilt pixels scaled by dpi). Unset: the reference screen.
  std::optional<eng::ScreenInfo> screen;
  bool ok() const { return error.empty(); }
};

// One line of a script that says something (not blank, not a comment): its number (1-based),
// its text and its words (split at spaces and tabs).
struct ScriptLine {
  int number = 0;
  std::string_view text;
  std::vector<std::string_view> words;
  // "file:line: what" for an error on this line.
  std::string Error(std::string_view fileName, std::string_view what) const;
};

class Replay {
 public:
  // The lines of a replay or session script worth reading, in order.
  static std::vector<ScriptLine> ScriptLines(std::string_view text);

  static constexpr int kScreenWidth = 1080;
  static constexpr int kScreenHeight = 1920;
  static constexpr int kFingerId = 0;
  static constexpr int kDefaultGotoFrames = 400;
  static constexpr int kMaxFrames = 10000000;  // per command
  static constexpr float kArriveDistance = 0.5f;
  static constexpr float kFullSpeedPixels = 50.0f;

  // A replay is text of a few lines a level; a file past this is no replay.
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;

  // Parses a whole file's text; stops at the first bad line.
  static ReplayParse Parse(std::string_view text, std::string_view fileName);
  // Reads and parses a replay file: a regular file of at most kMaxFileBytes ("FILE: not a
  // regular file (a directory)", "FILE: too large (...)" otherwise).
  static ReplayParse ReadFile(const std::string& path);

  // What the replay reads of the main figure. Unset: GL_Character's anchor and position.
  struct View {
    std::function<eng::Vec2()> anchor;
    std::function<eng::Vec3()> position;
    // Presses a skill button (the skills live above the player). Unset: the line does nothing.
    std::function<void(ReplayCommand::Skill)> useSkill;
  };

  explicit Replay(std::vector<ReplayCommand> commands, View view = {});
  // The screen the fingers are on (its centre is where steer and goto press); default 1080 x 1920.
  void SetScreenSize(eng::Vec2 size) { _centre = size * 0.5f; }

  // Writes this frame's finger into the script (call once before each frame). False once every
  // command has run (the finger is then up).
  bool BeforeFrame(eng::ScriptedInput& script);
  bool Finished() const { return _index >= _commands.size(); }
  // The line of the command being run (0 when finished).
  int CurrentLine() const { return Finished() ? 0 : _commands[_index].line; }

 private:
  eng::Vec2 Anchor() const;
  eng::Vec3 Position() const;
  void FingerAt(eng::ScriptedInput& script, eng::Vec2 position);
  void Lift(eng::ScriptedInput& script);
  void Next();

  std::vector<ReplayCommand> _commands;
  View _view;
  eng::Vec2 _centre{kScreenWidth * 0.5f, kScreenHeight * 0.5f};
  size_t _index = 0;
  int _framesDone = 0;  // of the current command
  bool _down = false;
  eng::Vec2 _position{0.0f};
  eng::Vec2 _pressPosition{0.0f};
};

// Writes a played finger, frame by frame, as replay lines: the window's recording (F5). A run
// of frames with the finger up is one `wait`, a run held at one pixel one `hold`; a skill
// pressed during a frame is a `skill` line in front of that frame's.
//
//   ReplayWriter writer;
//   writer.Frame(false, {});                 // each frame, as the game saw the finger
//   writer.Frame(true, {270, 480});
//   file << writer.Text({"Level31 (Normal)"}, screen);
class ReplayWriter {
 public:
  void Frame(bool down, eng::Vec2 position);
  void Skill(ReplayCommand::Skill skill);
  int Frames() const { return _frames; }
  // The whole file: `comments` as "# " lines, the screen line, then the commands.
  std::string Text(const std::vector<std::string>& comments, const std::optional<eng::ScreenInfo>& screen) const;

 private:
  struct Run {
    bool skill = false;
    ReplayCommand::Skill which = ReplayCommand::Skill::Gun;
    bool down = false;
    eng::Vec2 position{0.0f};
    int frames = 0;
  };
  std::vector<Run> _runs;
  int _frames = 0;
};

}  // namespace velmora
