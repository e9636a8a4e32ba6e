#pragma once
// The windowed back end: an SDL2 window with an OpenGL 3.3 core context, events into the
// input state (screen pixels with the origin at the bottom-left), frame pacing, and the GL
// renderer that draws into the window.

#include "engine/platform/Device.h"
#include "engine/render/RenderBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Velmora";
  bool resizable = true;
  bool highDpi = true;
  bool hidden = false;  // benchmarks and tests may render without showing the window
  bool vsync = false;
  // A GLES 3.0 context instead of GL 3.3 core (phones; tests of the shaders' GLES subset).
  bool gles = false;
};

class SdlDevice final : public Device {
 public:
  // Null, with the reason in `error`, when SDL video or a GL 3.3 core context is unavailable
  // (a GLES 3.0 context is tried before giving up).
  static std::unique_ptr<SdlDevice> Create(const WindowOptions& options, std::string& error);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  bool IsHeadless() const override { return false; }
  AppEvent PollEvents(InputState& input) override;
  float BeginFrame(int targetFrameRate) override;
  void Present() override;
  // The drawing surface in pixels and the display's dpi.
  ScreenInfo Screen() const override { return {_drawableW, _drawableH, _dpi}; }

  RenderBackend& GetRenderer() { return *_renderer; }
  // Size of the drawing surface in pixels (larger than the window on high-dpi screens).
  int DrawableWidth() const { return _drawableW; }
  int DrawableHeight() const { return _drawableH; }
  bool Paused() const { return _paused; }
  // Writes the frame shown by a later Present to `path` as PNG: the next one when
  // `presentsToSkip` is 0. The result is logged and kept in ScreenshotResult().
  void RequestScreenshot(std::string path, int presentsToSkip = 0);
  bool ScreenshotPending() const { return !_screenshotPath.empty(); }
  // False until a requested screenshot was written (and again after a failed one).
  bool ScreenshotResult() const { return _screenshotOk; }
  void SetTitle(const std::string& title);

  // The frames' own work, without the wait for the target rate: from the end of one
  // BeginFrame to the start of the next (events, logic, drawing, the swap). For benchmarks.
  struct FrameWork {
    int frames = 0;
    double totalSeconds = 0;
    double maxSeconds = 0;
  };
  const FrameWork& frameWork() const { return _frameWork; }
  void ResetFrameWork() { _frameWork = {}; }

  // Hooks for an overlay drawn over the game (the developer console). The filter sees every
  // SDL event (as a const SDL_Event*) before the game; returning true keeps it from the game.
  // The overlay draw runs in Present, after the game's frame and before any screenshot.
  void SetEventFilter(std::function<bool(const void* sdlEvent)> filter) { _eventFilter = std::move(filter); }
  void SetOverlayDraw(std::function<void()> draw) { _overlayDraw = std::move(draw); }
  void* NativeWindow() const { return _window; }
  void* NativeContext() const { return _context; }
  bool IsGles() const { return _gles; }

 private:
  SdlDevice() = default;
  static std::unique_ptr<SdlDevice> Open(const WindowOptions& options, std::string& error);
  void UpdateSizes();
  int TouchSlot(int64_t sdlFinger);

  void* _window = nullptr;   // SDL_Window
  void* _context = nullptr;  // SDL_GLContext
  std::unique_ptr<RenderBackend> _renderer;
  int _windowW = 0, _windowH = 0, _drawableW = 0, _drawableH = 0;
  float _dpi = 96.0f;
  bool _paused = false;
  uint64_t _lastFrame = 0;
  bool _firstFrame = true;
  uint64_t _workStart = 0;  // when the last BeginFrame returned
  FrameWork _frameWork;
  struct TrackedTouch {
    int64_t sdlId;
    Touch touch;
  };
  std::vector<TrackedTouch> _touches;
  std::string _screenshotPath;
  int _screenshotSkip = 0;
  bool _screenshotOk = false;
  bool _gles = false;
  std::function<bool(const void*)> _eventFilter;
  std::function<void()> _overlayDraw;
};

}  // namespace eng
