#pragma once
// Stand-in for touch input: samples the engine's pointers each frame (touches, and mouse button
// 0 as one more finger) with their screen positions this frame and the last. Whether a pointer
// began over the UI is asked of `_isOverGui` when it first goes down (unset: never); the answer
// sticks for the pointer's life.
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "game/core/Singleton.h"

namespace velmora {

struct Finger {
  int Index = 0;                // pointer id; the mouse is -1
  bool Set = false;             // held this frame
  bool StartedOverGui = false;  // the pointer went down over the UI
  eng::Vec2 LastScreenPosition{0.0f};  // the frame before (the press position on its first frame)
  eng::Vec2 ScreenPosition{0.0f};
};

class GL_Import : public Singleton<GL_Import> {
 public:
  static constexpr int kMouseIndex = -1;
  static constexpr float kReferenceDpi = 200.0f;

  void DoUpdate();
  // Held fingers in list order; without those that began over the UI when asked. Valid until
  // the next DoUpdate.
  static const std::vector<Finger*>& GetFingers(bool ignoreIfStartedOverGui);
  // 200 / the screen's dpi (1 without one): drags measured the same on every screen.
  static float ScaleFactor();
  // The fingers' mean movement since the last frame, scaled.
  static eng::Vec2 GetScaledDelta(const std::vector<Finger*>& fingers);

  std::function<bool(const eng::Vec2& screenPosition)> _isOverGui;
  std::vector<Finger> _fingers;
  int _updateCount = 0;

 private:
  void Track(int index, bool held, const eng::Vec2& position);

  std::vector<Finger*> _tempFingers;
};

}  // namespace velmora
