/*
 * Compares each newly reported held state with the stored one and records a change as a down edge
 * or, for mouse buttons, an up edge that lasts until BeginFrame.
 */
#include "engine/platform/Input.h"

namespace eng {

void InputState::BeginFrame() {
  _mouseDown.fill(false);
  _mouseUp.fill(false);
  _keysDown.fill(false);
  _scroll = {0, 0};
}

void InputState::SetMouseButton(int button, bool held) {
  if (!Valid(button)) return;
  if (held && !_mouseHeld[button]) _mouseDown[button] = true;
  if (!held && _mouseHeld[button]) _mouseUp[button] = true;
  _mouseHeld[button] = held;
}

void InputState::SetKey(Key key, bool held) {
  const int k = static_cast<int>(key);
  if (held && !_keys[k]) _keysDown[k] = true;
  _keys[k] = held;
}

}  // namespace eng
