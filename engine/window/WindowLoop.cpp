/*
 * Reads the shared command-line options and runs a windowed program's frames. RunWindowLoop drives
 * the device itself and calls the program's hooks, while RunEngineWindowed leaves the loop to the
 * engine and arranges the screenshot beforehand. Both treat a frame count of 0 as no limit, except
 * that a screenshot without a count means one frame. The exit code comes from the device's
 * screenshot result.
 */
#include "engine/window/WindowLoop.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <charconv>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

namespace {

// The whole text must be one number: "12px" stops at the p and fails, as do an empty text and a
// value too large for int. `out` changes only on success.
bool ParseInt(const char* text, int lo, int hi, int& out) {
  const char* end = text + std::strlen(text);
  int v = 0;
  auto [ptr, ec] = std::from_chars(text, end, v);
  if (ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// Stops at the first bad option; those read before it have already been stored in `out`.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return nullptr;
      }
      // Advancing `i` here uses up the value, so the outer loop does not read it as an option.
      return argv[++i];
    };
    auto number = [&](int lo, int hi, int& target) {
      const char* v = value();
      if (v == nullptr) return false;
      if (!ParseInt(v, lo, hi, target)) {
        error = arg + ": \"" + v + "\" is not a number in " + std::to_string(lo) + ".." +
                std::to_string(hi);
        return false;
      }
      return true;
    };
    if (arg == "--frames") {
      if (!number(0, 100000000, out.frames)) return false;
    } else if (arg == "--screenshot") {
      const char* v = value();
      if (v == nullptr) return false;
      out.screenshot = v;
    } else if (arg == "--width") {
      if (!number(16, 16384, out.window.width)) return false;
    } else if (arg == "--height") {
      if (!number(16, 16384, out.window.height)) return false;
    } else if (arg == "--hidden") {
      out.window.hidden = true;
    } else if (arg == "--gles") {
      out.window.gles = true;
    } else {
      // Not an error: the caller decides. An unknown option and its value land here as two
      // separate entries.
      out.rest.push_back(arg);
    }
  }
  return true;
}

int RunWindowLoop(SdlDevice& device, const RunOptions& options, const FrameHooks& hooks) {
  InputState input;
  const int frames = !options.screenshot.empty() && options.frames <= 0 ? 1 : options.frames;
  for (int frame = 0; frames <= 0 || frame < frames; ++frame) {
    input.BeginFrame();
    const AppEvent ev = device.PollEvents(input);
    if (ev == AppEvent::Quit) break;
    if ((ev == AppEvent::Pause || ev == AppEvent::Resume) && hooks.pause)
      hooks.pause(ev == AppEvent::Pause);
    const float dt = device.BeginFrame(options.targetFrameRate);
    // A pause stops only the update; drawing, pacing and Present go on.
    if (!device.Paused() && hooks.update) hooks.update(dt, input);
    if (hooks.render) hooks.render(device.GetRenderer(), device.DrawableWidth(), device.DrawableHeight());
    const bool last = frames > 0 && frame == frames - 1;
    // Requested right before its own Present with nothing to skip, so the result is known when
    // Present returns.
    if (last && !options.screenshot.empty()) device.RequestScreenshot(options.screenshot);
    device.Present();
    if (last && !options.screenshot.empty()) return device.ScreenshotResult() ? 0 : 1;
  }
  return 0;
}

int RunEngineWindowed(Engine& engine, SdlDevice& device, const RunOptions& options) {
  const int frames = !options.screenshot.empty() && options.frames <= 0 ? 1 : options.frames;
  // The engine owns the loop, so the request is made up front and counts Presents: for 5 frames it
  // skips 4 and writes the fifth. This relies on one Present per frame.
  if (!options.screenshot.empty()) device.RequestScreenshot(options.screenshot, frames - 1);
#ifdef __EMSCRIPTEN__
  // A page must not block: the browser calls one engine frame at a time at the target rate.
  // This never returns: it unwinds the caller's stack back to the browser (which runs the
  // destructors of its locals, so what the frames use must not live there), and a quit or the
  // last of `frames` stops the calls.
  struct Loop {
    Engine* engine;
    int left;
  };
  // Static, because the browser's later calls still use it after this function's stack is gone.
  static Loop loop;
  loop = {&engine, frames > 0 ? frames : -1};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        Loop& l = *static_cast<Loop*>(arg);
        // The frame runs before the count drops, so 3 runs three frames and then cancels. With -1
        // the count is not touched and only the engine's own stop ends the calls.
        if (!l.engine->RunFrame() || (l.left > 0 && --l.left == 0)) emscripten_cancel_main_loop();
      },
      &loop, options.targetFrameRate, 1);
#endif
  engine.Run(frames > 0 ? frames : -1);
  if (!options.screenshot.empty() && !device.ScreenshotResult()) {
    // Still pending means the run stopped before the chosen frame; a failed read or write was
    // already logged by Present.
    if (device.ScreenshotPending()) Log::Error("~~~screenshot: the run ended before its frame");
    return 1;
  }
  return 0;
}

}  // namespace eng
