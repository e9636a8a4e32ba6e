#pragma once
// An engine over a device that reports nothing and advances 1/40 s per frame.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"

namespace velmora::testing {

// Reports the pointers a test sets, every frame.
class QuietDevice : public eng::Device {
 public:
  bool mouseHeld = false;
  eng::Vec2 mousePosition{0, 0};
  std::vector<eng::Touch> touches;

  bool IsHeadless() const override { return true; }
  eng::AppEvent PollEvents(eng::InputState& input) override {
    input.SetMouseButton(0, mouseHeld);
    input.SetMousePosition(mousePosition);
    input.SetTouches(touches);
    return eng::AppEvent::None;
  }
  float BeginFrame(int) override { return 1.0f / 40.0f; }
  void Present() override {}
};

struct TestEngine {
  QuietDevice device;
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>(device);
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
};

}  // namespace velmora::testing
