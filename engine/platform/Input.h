#pragma once
// What the platform reported this frame: touches, mouse, keys, screen. The back end fills it
// once per frame (step 1 of the frame); readers only look.

#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace eng {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};  // pixels, origin bottom-left
  Vec2 deltaPosition{0, 0};
  float pressure = 1.0f;
  TouchPhase phase = TouchPhase::Began;
};

enum class Key : uint8_t { LeftControl, RightControl, LeftShift, Escape, Space, Return, F1, F2, F5,
                           Left, Right, Up, Down, Count };

class InputState {
 public:
  static constexpr int kMouseButtons = 4;

  // Touches in the platform's order; empty when the device reports none.
  const std::vector<Touch>& Touches() const { return _touches; }
  int TouchCount() const { return static_cast<int>(_touches.size()); }

  bool GetMouseButton(int button) const { return Valid(button) && _mouseHeld[button]; }
  bool GetMouseButtonDown(int button) const { return Valid(button) && _mouseDown[button]; }
  bool GetMouseButtonUp(int button) const { return Valid(button) && _mouseUp[button]; }
  Vec2 MousePosition() const { return _mousePosition; }  // pixels, origin bottom-left
  Vec2 MouseScrollDelta() const { return _scroll; }
  bool GetKey(Key key) const { return _keys[static_cast<int>(key)]; }
  bool GetKeyDown(Key key) const { return _keysDown[static_cast<int>(key)]; }

  int ScreenWidth() const { return _screenWidth; }
  int ScreenHeight() const { return _screenHeight; }
  float Dpi() const { return _dpi; }

  // Back-end side: start a frame (clears per-frame edges), then report what happened.
  void BeginFrame();
  void SetTouches(const std::vector<Touch>& touches) { _touches = touches; }
  std::vector<Touch>& MutableTouches() { return _touches; }
  void SetMouseButton(int button, bool held);
  void SetMousePosition(Vec2 position) { _mousePosition = position; }
  void AddScroll(Vec2 delta) { _scroll += delta; }
  void SetKey(Key key, bool held);
  void SetScreen(int width, int height, float dpi) {
    _screenWidth = width;
    _screenHeight = height;
    _dpi = dpi;
  }

 private:
  static bool Valid(int button) { return button >= 0 && button < kMouseButtons; }

  std::vector<Touch> _touches;
  std::array<bool, kMouseButtons> _mouseHeld{}, _mouseDown{}, _mouseUp{};
  Vec2 _mousePosition{-1, -1};
  Vec2 _scroll{0, 0};
  std::array<bool, static_cast<int>(Key::Count)> _keys{}, _keysDown{};
  int _screenWidth = 1080;
  int _screenHeight = 1920;
  float _dpi = 400.0f;
};

}  // namespace eng
