#pragma once
// A tiny back end: fixed frame time, no window, app events one per frame. Engine tests and
// benchmarks use eng::HeadlessDevice; this stays for the game tests that still include it.

#include "engine/platform/Device.h"

#include <deque>

namespace eng::test {

class FakeDevice final : public Device {
 public:
  float frameTime = 1.0f / 40.0f;
  std::deque<AppEvent> events;  // one per frame, front first
  int presented = 0;

  bool IsHeadless() const override { return true; }
  AppEvent PollEvents(InputState&) override {
    if (events.empty()) return AppEvent::None;
    AppEvent e = events.front();
    events.pop_front();
    return e;
  }
  float BeginFrame(int) override { return frameTime; }
  void Present() override { ++presented; }
};

}  // namespace eng::test
