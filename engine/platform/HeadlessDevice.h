#pragma once
// The back end for tests and the headless runner: no window, no GL, no sound. Each frame takes
// a fixed frame time (1/40 s unless set) without sleeping, so runs are deterministic and as fast
// as the CPU allows. Pointer input comes from a ScriptedInput; application events (quit, pause,
// resume) are queued by the script too.

#include "engine/platform/Device.h"
#include "engine/platform/ScriptedInput.h"

#include <deque>

namespace eng {

class HeadlessDevice : public Device {
 public:
  static constexpr float kDefaultFrameTime = 1.0f / 40.0f;

  HeadlessDevice() = default;
  explicit HeadlessDevice(ScreenInfo screen, float frameTime = kDefaultFrameTime);

  bool IsHeadless() const override { return true; }
  // Clears the per-frame edges of `input`, writes the screen and one frame of the script, and
  // returns the most important application event queued for this frame.
  AppEvent PollEvents(InputState& input) override;
  float BeginFrame(int targetFrameRate) override;
  void Present() override { ++_presented; }
  ScreenInfo Screen() const override { return _screen; }

  void SetFrameTime(float seconds) { _frameTime = seconds > 0.0f ? seconds : kDefaultFrameTime; }
  float FrameTime() const { return _frameTime; }
  void SetScreen(ScreenInfo screen) { _screen = screen; }

  ScriptedInput& Script() { return _script; }
  // Delivered at the next PollEvents (all queued events of a frame collapse into the one that
  // matters most: Quit, then Pause/Resume in the order queued, one per frame).
  void QueueEvent(AppEvent event) { _events.push_back(event); }

  int FramesBegun() const { return _begun; }
  int FramesPresented() const { return _presented; }

 private:
  ScreenInfo _screen;
  float _frameTime = kDefaultFrameTime;
  ScriptedInput _script;
  std::deque<AppEvent> _events;
  int _begun = 0;
  int _presented = 0;
};

}  // namespace eng
