#pragma once
// A back end: where platform events come from and where frames go. The real one is an SDL
// window with GL; the headless one has no window, no GL and no sound, and advances a fixed
// frame time without sleeping so runs are deterministic.

#include "engine/platform/Input.h"

namespace eng {

enum class AppEvent { None, Quit, Pause, Resume };

class Device {
 public:
  virtual ~Device() = default;

  virtual bool IsHeadless() const = 0;
  // Step 1 of a frame: platform events into `input` (BeginFrame already called). Returns the
  // application events of this frame, most important first (Quit wins).
  virtual AppEvent PollEvents(InputState& input) = 0;
  // Seconds of frame time for the frame that starts now, given the target frame rate
  // (<= 0: as fast as possible). The headless device returns a fixed step without sleeping;
  // the window paces to the target rate.
  virtual float BeginFrame(int targetFrameRate) = 0;
  // After rendering: show the frame.
  virtual void Present() = 0;
};

}  // namespace eng
