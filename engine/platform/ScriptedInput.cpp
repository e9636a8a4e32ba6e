/*
 * Records pointer and key commands on a timeline and plays them back one frame at a time. The
 * recording methods go through Add, which stamps each command with the cursor frame. Apply takes
 * the due commands from the front, lets Run change _touches or write mouse and keys straight into
 * the input, puts deferred commands back, and then rebuilds the touch list with its phases.
 */
#include "engine/platform/ScriptedInput.h"

#include <algorithm>

namespace eng {

ScriptedInput& ScriptedInput::Add(Command command) {
  // After five applied frames a cursor left at 2 moves up to 5, the next frame to run. The cursor
  // never goes back while commands are queued, so _commands stays ordered by frame and Apply can
  // stop at the first one not due.
  _cursor = std::max(_cursor, _frame);
  command.frame = _cursor;
  _commands.push_back(command);
  return *this;
}

ScriptedInput& ScriptedInput::Press(int fingerId, Vec2 position, float pressure) {
  return Add({.op = Op::Press, .id = fingerId, .value = position, .pressure = pressure});
}

ScriptedInput& ScriptedInput::MoveTo(int fingerId, Vec2 position) {
  return Add({.op = Op::Move, .id = fingerId, .value = position});
}

ScriptedInput& ScriptedInput::Release(int fingerId) {
  return Add({.op = Op::Release, .id = fingerId});
}

ScriptedInput& ScriptedInput::Cancel(int fingerId) {
  return Add({.op = Op::Cancel, .id = fingerId});
}

ScriptedInput& ScriptedInput::Lose(int fingerId) {
  return Add({.op = Op::Lose, .id = fingerId});
}

ScriptedInput& ScriptedInput::Drag(int fingerId, Vec2 from, Vec2 to, int steps) {
  Press(fingerId, from);
  // Four steps from x = 0 to x = 100 move to 25, 50, 75 and 100. With zero steps the loop and its
  // division are skipped, leaving a press and a release one frame later.
  for (int i = 1; i <= steps; ++i) {
    Wait(1);
    MoveTo(fingerId, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
  }
  return Wait(1).Release(fingerId);
}

ScriptedInput& ScriptedInput::SetMouse(Vec2 position) {
  return Add({.op = Op::MousePos, .value = position});
}

ScriptedInput& ScriptedInput::SetMouseButton(int button, bool held) {
  return Add({.op = Op::MouseButton, .id = button, .held = held});
}

ScriptedInput& ScriptedInput::Scroll(Vec2 delta) {
  return Add({.op = Op::Scroll, .value = delta});
}

ScriptedInput& ScriptedInput::SetKey(Key key, bool held) {
  return Add({.op = Op::Key, .id = static_cast<int>(key), .held = held});
}

ScriptedInput& ScriptedInput::Wait(int frames) {
  _cursor = std::max(_cursor, _frame) + std::max(frames, 0);
  return *this;
}

void ScriptedInput::Reset() {
  // Cleared first, or the Cancel commands added below would be lost. A cursor that Wait had moved
  // ahead also comes back, so they run at the next Apply.
  _commands.clear();
  _cursor = _frame;
  for (const TouchState& t : _touches) {
    if (!t.ending) Cancel(t.id);
  }
}

ScriptedInput::TouchState* ScriptedInput::FindTouch(int id) {
  for (TouchState& t : _touches) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

bool ScriptedInput::Run(const Command& c, InputState& input, std::vector<int>& changed) {
  switch (c.op) {
    case Op::Press: {
      TouchState* t = FindTouch(c.id);
      if (t == nullptr) {
        TouchState fresh;
        fresh.id = c.id;
        fresh.position = fresh.lastPosition = c.value;
        fresh.pressure = c.pressure;
        fresh.began = true;
        _touches.push_back(fresh);
        return true;
      }
      // Pressing a finger that is down moves it; one that is ending comes back next frame.
      if (t->began || t->ending) return false;
      t->position = c.value;
      t->pressure = c.pressure;
      return true;
    }
    case Op::Move: {
      TouchState* t = FindTouch(c.id);
      if (t == nullptr) return true;  // nothing down: nothing to move
      if (t->began || t->ending) return false;
      // lastPosition stays as it was at the start of the frame, so two moves in one frame, from x
      // = 0 to 10 and then to 30, report one delta of 30.
      t->position = c.value;
      return true;
    }
    case Op::Release:
    case Op::Cancel: {
      TouchState* t = FindTouch(c.id);
      if (t == nullptr) return true;
      if (t->began || t->ending) return false;
      t->ending = true;
      t->canceled = c.op == Op::Cancel;
      return true;
    }
    case Op::Lose: {
      TouchState* t = FindTouch(c.id);
      if (t == nullptr) return true;
      if (t->began || t->ending) return false;
      std::erase_if(_touches, [&](const TouchState& s) { return s.id == c.id; });
      return true;
    }
    case Op::MousePos:
      input.SetMousePosition(c.value);
      return true;
    case Op::Scroll:
      input.AddScroll(c.value);
      return true;
    case Op::MouseButton:
    case Op::Key: {
      const int slot = c.op == Op::Key ? 1000 + c.id : c.id;
      const bool current = c.op == Op::Key ? input.GetKey(static_cast<Key>(c.id))
                                           : input.GetMouseButton(c.id);
      if (current == c.held) return true;
      // Pressing and releasing in one frame would set both edges and leave the button up, so the
      // second change waits.
      if (std::find(changed.begin(), changed.end(), slot) != changed.end()) return false;
      changed.push_back(slot);
      if (c.op == Op::Key) {
        input.SetKey(static_cast<Key>(c.id), c.held);
      } else {
        input.SetMouseButton(c.id, c.held);
      }
      return true;
    }
  }
  return true;
}

void ScriptedInput::Apply(InputState& input) {
  // Ending touches were reported by the previous Apply. They go before any command runs, so a
  // deferred Press of the same finger can start a fresh touch.
  std::erase_if(_touches, [](const TouchState& t) { return t.ending; });
  for (TouchState& t : _touches) {
    t.began = false;
    t.lastPosition = t.position;
  }

  // Due commands run in order; one that has to wait holds back the later commands of the same
  // finger, button or key so their order is kept. Nothing here allocates on a frame with no
  // commands due (an empty deque would), so headless frames stay allocation-free.
  std::vector<Command> later;
  std::vector<int> changed;
  std::vector<std::pair<Op, int>> blocked;
  auto channel = [](const Command& c) -> std::pair<Op, int> {
    switch (c.op) {
      case Op::Press:
      case Op::Move:
      case Op::Release:
      case Op::Cancel:
      case Op::Lose:
        return {Op::Press, c.id};
      case Op::MouseButton:
        return {Op::MouseButton, c.id};
      case Op::Key:
        return {Op::Key, c.id};
      default:
        // Run never defers mouse moves or scrolls, so these are never blocked.
        return {c.op, 0};
    }
  };
  while (!_commands.empty() && _commands.front().frame <= _frame) {
    Command c = _commands.front();
    _commands.pop_front();
    const auto ch = channel(c);
    const bool held = std::find(blocked.begin(), blocked.end(), ch) != blocked.end();
    // A blocked channel is tested before Run, so a Release cannot overtake the MoveTo that was
    // deferred ahead of it.
    if (held || !Run(c, input, changed)) {
      if (!held) blocked.push_back(ch);
      later.push_back(c);
    }
  }
  // Put back only after the loop, which would otherwise pick them up again at once.
  _commands.insert(_commands.begin(), later.begin(), later.end());

  std::vector<Touch>& touches = input.MutableTouches();
  touches.clear();
  for (const TouchState& t : _touches) {
    Touch out;
    out.fingerId = t.id;
    out.position = t.position;
    out.pressure = t.pressure;
    // A move due on the release frame still shows here, as the delta of the ending touch.
    out.deltaPosition = t.began ? Vec2{0, 0} : t.position - t.lastPosition;
    if (t.began) {
      out.phase = TouchPhase::Began;
    } else if (t.ending) {
      out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    } else {
      out.phase = t.position != t.lastPosition ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    touches.push_back(out);
  }
  ++_frame;
}

}  // namespace eng
