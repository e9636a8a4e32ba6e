#pragma once
// Pointer input from a script instead of a device: tests and the headless runner say what the
// fingers, the mouse and the keys do, and Apply turns that into one frame of InputState.
//
// Commands are recorded on a timeline. A command is due at the script's cursor frame; Wait moves
// the cursor on. Commands written while the cursor lies behind the frames already applied are due
// at the next applied frame, so feeding a test frame by frame (Press, run a frame, MoveTo, run a
// frame...) and writing a whole drag up front both work.
//
// Touch phases come out of the commands: Began on the first frame of a press, Moved on a frame
// where the position changed, Stationary otherwise, Ended (or Canceled) on the release frame, and
// the touch is gone the frame after. Every command shows for at least one frame: a Press and a
// Release due on the same frame give Began, then Ended on the next frame; a MoveTo due on the
// press frame shows as Moved on the next one. Mouse buttons follow the same one-change-per-frame
// rule, so a scripted click gives a down frame and an up frame.

#include "engine/math/Math.h"
#include "engine/platform/Input.h"

#include <deque>
#include <vector>

namespace eng {

class ScriptedInput {
 public:
  // Touches. Positions are pixels with the origin at the bottom-left corner.
  ScriptedInput& Press(int fingerId, Vec2 position, float pressure = 1.0f);
  ScriptedInput& MoveTo(int fingerId, Vec2 position);
  ScriptedInput& Release(int fingerId);
  ScriptedInput& Cancel(int fingerId);
  // The finger is simply gone from the next frame's touches, with no Ended or Canceled, as when
  // a platform drops a touch.
  ScriptedInput& Lose(int fingerId);
  // Press at `from`, `steps` frames of even moves ending at `to`, release on the frame after.
  ScriptedInput& Drag(int fingerId, Vec2 from, Vec2 to, int steps);

  // Mouse and keys.
  ScriptedInput& SetMouse(Vec2 position);
  ScriptedInput& SetMouseButton(int button, bool held);
  ScriptedInput& SetMouse(Vec2 position, int button, bool held) {
    return SetMouse(position).SetMouseButton(button, held);
  }
  ScriptedInput& Scroll(Vec2 delta);
  ScriptedInput& SetKey(Key key, bool held);

  // Moves the cursor `frames` frames on: later commands happen that much later. Holding a
  // finger still is waiting while it is down.
  ScriptedInput& Wait(int frames = 1);
  ScriptedInput& Hold(int frames) { return Wait(frames); }

  // One frame: runs what is due and writes touches, mouse and keys into `input`. Does not clear
  // the per-frame edges of `input`; call input.BeginFrame() first (the headless device does).
  void Apply(InputState& input);

  // Frames applied so far.
  int Frame() const { return _frame; }
  // Nothing left to run and no finger down or ending.
  bool Finished() const { return _commands.empty() && _touches.empty(); }
  int PendingCommands() const { return static_cast<int>(_commands.size()); }
  // Drops every command still to come and lifts every finger at the next frame (Canceled).
  void Reset();

 private:
  enum class Op { Press, Move, Release, Cancel, Lose, MousePos, MouseButton, Scroll, Key };
  struct Command {
    int frame = 0;
    Op op = Op::Press;
    int id = 0;  // finger, mouse button or key
    Vec2 value{0, 0};
    float pressure = 1.0f;
    bool held = false;
  };
  struct TouchState {
    int id = 0;
    Vec2 position{0, 0};
    Vec2 lastPosition{0, 0};
    float pressure = 1.0f;
    bool began = false;   // Began this frame
    bool ending = false;  // Ended/Canceled this frame; gone next frame
    bool canceled = false;
  };

  ScriptedInput& Add(Command command);
  TouchState* FindTouch(int id);
  // Runs `c` this frame; false defers it (and every later command of the same finger/button).
  bool Run(const Command& c, InputState& input, std::vector<int>& changedButtons);

  std::deque<Command> _commands;  // in order of writing; each due at its frame
  std::vector<TouchState> _touches;  // in order of pressing
  int _frame = 0;   // frames applied
  int _cursor = 0;  // frame the next command is due at
};

}  // namespace eng
