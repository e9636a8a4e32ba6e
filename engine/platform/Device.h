#pragma once
// A back end: where platform events come from and where frames go. The real one is an SDL
// window with GL; the headless one has no window, no GL and no sound, and advances a fixed
// frame time without sleeping so runs are deterministic.

#include "engine/platform/Input.h"

namespace eng {

enum class AppEvent { None, Quit, Pause, Resume };

// The drawable surface in pixels and its density.
struct ScreenInfo {
  int width = 1080;
  int height = 1920;
  float dpi = 400.0f;
};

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
  // Current screen size and dpi. Back ends report their own; the default is the portrait
  // reference screen.
  virtual ScreenInfo Screen() const { return {}; }
};

}  // namespace eng
