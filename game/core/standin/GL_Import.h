#pragma once
// Stand-in for touch input: samples the engine's pointers each frame (touches, and mouse button
// 0 as one more finger). Whether a pointer began over the UI is asked of `_isOverGui` when it
// first goes down (unset: never); the answer sticks for the pointer's life.
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "game/core/Singleton.h"

namespace velmora {

struct Finger {
  int Index = 0;                // pointer id; the mouse is -1
  bool Set = false;             // held this frame
  bool StartedOverGui = false;  // the pointer went down over the UI
};

class GL_Import : public Singleton<GL_Import> {
 public:
  static constexpr int kMouseIndex = -1;

  void DoUpdate();
  // Held fingers in list order; without those that began over the UI when asked. Valid until
  // the next DoUpdate.
  static const std::vector<Finger*>& GetFingers(bool ignoreIfStartedOverGui);

  std::function<bool(const eng::Vec2& screenPosition)> _isOverGui;
  std::vector<Finger> _fingers;
  int _updateCount = 0;

 private:
  void Track(int index, bool held, const eng::Vec2& position);

  std::vector<Finger*> _tempFingers;
};

}  // namespace velmora
