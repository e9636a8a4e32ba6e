/*
 * Replays the script into the input state and then hands out at most one application event per
 * poll, while BeginFrame returns the stored step and ignores the target rate.
 */
#include "engine/platform/HeadlessDevice.h"

#include <algorithm>

namespace eng {

HeadlessDevice::HeadlessDevice(ScreenInfo screen, float frameTime) : _screen(screen) {
  SetFrameTime(frameTime);
}

float HeadlessDevice::BeginFrame(int /*targetFrameRate*/) {
  ++_begun;
  return _frameTime;
}

AppEvent HeadlessDevice::PollEvents(InputState& input) {
  input.BeginFrame();
  input.SetScreen(_screen.width, _screen.height, _screen.dpi);
  _script.Apply(input);

  if (_events.empty()) return AppEvent::None;
  if (std::find(_events.begin(), _events.end(), AppEvent::Quit) != _events.end()) {
    // Events queued beside the Quit are dropped.
    _events.clear();
    return AppEvent::Quit;
  }
  const AppEvent event = _events.front();
  _events.pop_front();
  return event;
}

}  // namespace eng
