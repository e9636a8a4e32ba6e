/*
 * Opens an SDL window with a GL context, then feeds input, paces frames and shows them. Create
 * chooses the context kind and Open builds the device step by step, leaving the destructor to undo
 * a half-finished one. In a frame, PollEvents turns SDL events into input, BeginFrame waits and
 * measures the step, and Present captures and swaps once drawing is done. UpdateSizes caches the
 * window and drawable sizes that pointer conversion and the dpi rely on. Touches are tracked
 * across polls in _touches and copied out at the end of each one.
 */
#include "engine/window/SdlDevice.h"

#include "engine/log/Log.h"
#include "engine/render/gl/GlRenderer.h"

#include <SDL.h>
#include "engine/render/gl/GlApi.h"

#include <algorithm>

namespace eng {

namespace {

// Leaves `out` unset for a key the game does not use, so read it only when this returns true.
// Scancodes name the physical key, whatever the keyboard layout.
bool MapKey(SDL_Scancode code, Key& out) {
  switch (code) {
    case SDL_SCANCODE_LCTRL: out = Key::LeftControl; return true;
    case SDL_SCANCODE_RCTRL: out = Key::RightControl; return true;
    case SDL_SCANCODE_LSHIFT: out = Key::LeftShift; return true;
    case SDL_SCANCODE_ESCAPE: out = Key::Escape; return true;
    case SDL_SCANCODE_AC_BACK: out = Key::Escape; return true;  // the phone's back button
    case SDL_SCANCODE_SPACE: out = Key::Space; return true;
    case SDL_SCANCODE_RETURN: out = Key::Return; return true;
    case SDL_SCANCODE_F1: out = Key::F1; return true;
    case SDL_SCANCODE_F2: out = Key::F2; return true;
    case SDL_SCANCODE_F5: out = Key::F5; return true;
    case SDL_SCANCODE_LEFT: out = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: out = Key::Right; return true;
    case SDL_SCANCODE_UP: out = Key::Up; return true;
    case SDL_SCANCODE_DOWN: out = Key::Down; return true;
    default: return false;
  }
}

// SDL button numbers to ours: 0 left, 1 right, 2 middle, 3 the first extra button.
int MapButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    // PollEvents drops a button mapped to -1 but still takes the pointer position from its event.
    default: return -1;
  }
}

}  // namespace

std::unique_ptr<SdlDevice> SdlDevice::Create(const WindowOptions& options, std::string& error) {
#ifdef __EMSCRIPTEN__
  // A page has WebGL 2 only, which is GLES 3.0.
  WindowOptions web = options;
  // Besides the attributes, this makes Open's check expect GLES; with it false, a page's context
  // would be refused as the wrong kind.
  web.gles = true;
  return Open(web, error);
#endif
  std::unique_ptr<SdlDevice> d = Open(options, error);
  // A caller that asked for GLES gets no second try, since it would repeat the same request.
  if (d || options.gles) return d;
  // No desktop GL 3.3 core: the same shaders run on GLES 3.0.
  WindowOptions es = options;
  es.gles = true;
  // Kept apart from `error` so the first reason survives the second try: it is logged on success,
  // and on failure both are joined with a semicolon.
  std::string esError;
  d = Open(es, esError);
  if (d) {
    Log::Info("~~~", error, "; drawing through GLES 3.0 instead");
    error.clear();
  } else {
    error += "; " + esError;
  }
  return d;
}

std::unique_ptr<SdlDevice> SdlDevice::Open(const WindowOptions& options, std::string& error) {
  // Mouse stays mouse and touch stays touch; the game has its own mouse fallback.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Failing here returns before a device exists, so the destructor's SDL_QuitSubSystem is matched
  // with an init that succeeded. SDL counts these calls, so the GLES retry can simply init again.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlDevice> d(new SdlDevice());  // from here on its destructor cleans up
  const char* kind = options.gles ? "GLES 3.0 context" : "GL 3.3 core context";
  // SDL reads these attributes when it creates the window and context, so they come first. They
  // persist between calls: a retry must set the profile and version again, or it would inherit
  // those of the failed attempt.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (window == nullptr) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  // Stored at once, so that a failed context below still gets the window destroyed by the
  // destructor.
  d->_window = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    error = std::string(kind) + ": " + SDL_GetError();
    return nullptr;
  }
  d->_context = context;
#ifdef __EMSCRIPTEN__
  const bool desktop = false;  // the page's WebGL 2 context is GLES 3.0
  const int version = 30;
#else
  // Both queries need a current context, which SDL_GL_CreateContext has just made this one. The
  // version is ten times the major plus the minor, so 3.3 reads as 33.
  const bool desktop = epoxy_is_desktop_gl() != 0;
  const int version = epoxy_gl_version();
#endif
  // A driver may hand out something other than what was asked. The two flags are equal exactly
  // when the kind is wrong: GLES wanted and desktop GL received, or the reverse. A desktop 3.2
  // context gives 32 < 33 and is refused too.
  if (desktop == options.gles || version < (options.gles ? 30 : 33)) {
    error = Log::Join(kind, ": got ", desktop ? "GL " : "GLES ", version / 10, ".", version % 10);
    return nullptr;
  }
  // The interval belongs to the current context, so it is set after creation. With 0 the swap does
  // not wait for the display and BeginFrame does the pacing.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  d->_renderer = std::make_unique<GlRenderer>(options.gles);
  d->_gles = options.gles;
  // Fills the sizes before the first poll; otherwise they would stay zero until a resize event
  // came.
  d->UpdateSizes();
  return d;
}

SdlDevice::~SdlDevice() {
  _renderer.reset();  // GL objects go while the context is still current
  // Either pointer is null when Open gave up early. The context goes before the window it was made
  // for.
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlDevice::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(static_cast<SDL_Window*>(_window), title.c_str());
}

// The window size is in the units of mouse events, the drawable size in pixels, and they differ on
// high-dpi screens. A 540 wide window with a 1080 wide drawable doubles the display's dpi: 96
// becomes 192.
void SdlDevice::UpdateSizes() {
  auto* w = static_cast<SDL_Window*>(_window);
  SDL_GetWindowSize(w, &_windowW, &_windowH);
  SDL_GL_GetDrawableSize(w, &_drawableW, &_drawableH);
  float ddpi = 0;
  // Some displays report no dpi; 96 stands in for a failed or non-positive reading.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w), &ddpi, nullptr, nullptr) != 0 || ddpi <= 0)
    ddpi = 96.0f;
  // Pixels per inch of the drawing surface.
  _dpi = ddpi * (_windowW > 0 ? float(_drawableW) / _windowW : 1.0f);
}

// Gives an index into _touches, or -1 for an unknown finger. The index holds only until the vector
// next changes, so it must not be kept between events.
int SdlDevice::TouchSlot(int64_t sdlFinger) {
  for (size_t i = 0; i < _touches.size(); ++i) {
    if (_touches[i].sdlId == sdlFinger) return static_cast<int>(i);
  }
  return -1;
}

AppEvent SdlDevice::PollEvents(InputState& input) {
  // Compared with the final state after the loop, so a pause and a resume within one poll cancel
  // out and report nothing.
  const bool wasPaused = _paused;
  bool quit = false;
  // Touches that ended last frame are gone; the rest stand still until they move.
  _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                [](const TrackedTouch& t) {
                                  return t.touch.phase == TouchPhase::Ended ||
                                         t.touch.phase == TouchPhase::Canceled;
                                }),
                 _touches.end());
  for (TrackedTouch& t : _touches) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = {0, 0};
  }
  // Pixels per window unit; a window of zero size falls back to 1 instead of dividing by zero.
  const float sx = _windowW > 0 ? float(_drawableW) / _windowW : 1.0f;
  const float sy = _windowH > 0 ? float(_drawableH) / _windowH : 1.0f;
  // SDL counts y from the top, the game from the bottom. In a 540 x 960 window with a 1080 x 1920
  // drawable, (100, 200) becomes (200, 1520).
  auto toScreen = [&](float wx, float wy) { return Vec2(wx * sx, float(_drawableH) - wy * sy); };
  // Finger positions arrive as fractions of the window, so they scale by the drawable directly:
  // (0.5, 0.25) on 1080 x 1920 becomes (540, 1440).
  auto fingerToScreen = [&](float nx, float ny) {
    return Vec2(nx * _drawableW, (1.0f - ny) * _drawableH);
  };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Quit bypasses the filter, so an overlay cannot swallow a request to close. An event the
    // filter keeps also misses the pause and resize handling below.
    if (e.type != SDL_QUIT && _eventFilter && _eventFilter(&e)) continue;
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_APP_WILLENTERBACKGROUND: _paused = true; break;
      case SDL_APP_DIDENTERFOREGROUND: _paused = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) _paused = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) _paused = false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateSizes();
        break;
      case SDL_MOUSEMOTION:
        // SDL marks mouse events it makes up from touches with this id; dropping them keeps a
        // finger from counting twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.SetMousePosition(toScreen(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Set before the button, so a click lands where it happened even if no motion event came
        // first.
        input.SetMousePosition(toScreen(float(e.button.x), float(e.button.y)));
        const int b = MapButton(e.button.button);
        if (b >= 0) input.SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // A flipped wheel reports its values with the sign reversed; multiplying by -1 gives the
        // same direction on each setup.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.AddScroll(Vec2(float(e.wheel.x), float(e.wheel.y)) * flip);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key k;
        if (MapKey(e.key.keysym.scancode, k)) input.SetKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_FINGERDOWN: {
        // Finger ids are the lowest free small numbers, as phones report them.
        int id = 0;
        // With 0 and 2 held, a new finger gets 1. A touch that ended in this poll still holds its
        // id, so two touches in one frame cannot share one.
        while (std::any_of(_touches.begin(), _touches.end(),
                           [&](const TrackedTouch& t) { return t.touch.fingerId == id; }))
          ++id;
        TrackedTouch t{int64_t(e.tfinger.fingerId), {}};
        t.touch.fingerId = id;
        t.touch.position = fingerToScreen(e.tfinger.x, e.tfinger.y);
        t.touch.pressure = e.tfinger.pressure;
        t.touch.phase = TouchPhase::Began;
        _touches.push_back(t);
        break;
      }
      case SDL_FINGERMOTION: {
        const int slot = TouchSlot(int64_t(e.tfinger.fingerId));
        // A finger whose press was not recorded, for instance because the filter kept it, has no
        // entry and is ignored.
        if (slot < 0) break;
        Touch& t = _touches[slot].touch;
        const Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
        // Several motions can arrive in one poll, so the deltas add up: moves of 3 and 4 pixels
        // report 7.
        t.deltaPosition += p - t.position;
        t.position = p;
        t.pressure = e.tfinger.pressure;
        // Began outlasts motion in the same poll, or the game would miss the start of the touch.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        break;
      }
      case SDL_FINGERUP: {
        const int slot = TouchSlot(int64_t(e.tfinger.fingerId));
        if (slot < 0) break;
        Touch& t = _touches[slot].touch;
        const Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
        t.deltaPosition += p - t.position;
        t.position = p;
        // The entry stays in the list so the game sees the release for one frame; the next
        // PollEvents erases it.
        t.phase = TouchPhase::Ended;
        break;
      }
      default: break;
    }
  }
  std::vector<Touch>& touches = input.MutableTouches();
  touches.clear();
  for (const TrackedTouch& t : _touches) touches.push_back(t.touch);
  // After the loop, so a resize handled in this poll is already included.
  input.SetScreen(_drawableW, _drawableH, _dpi);
  // Quit takes precedence over a pause change in the same poll, which then goes unreported.
  if (quit) return AppEvent::Quit;
  if (_paused != wasPaused) return _paused ? AppEvent::Pause : AppEvent::Resume;
  return AppEvent::None;
}

float SdlDevice::BeginFrame(int targetFrameRate) {
  const double freq = double(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  // There is no earlier frame to measure from, so the nominal step is returned: 0.025 s at 40
  // frames per second, 1/60 s when the rate is unlimited.
  if (_firstFrame) {
    _firstFrame = false;
    _lastFrame = now;
    _workStart = now;
    return targetFrameRate > 0 ? 1.0f / targetFrameRate : 1.0f / 60.0f;
  }
  // Taken before the wait, so idle time does not count as work.
  const double work = double(now - _workStart) / freq;
  ++_frameWork.frames;
  _frameWork.totalSeconds += work;
  _frameWork.maxSeconds = std::max(_frameWork.maxSeconds, work);
#ifndef __EMSCRIPTEN__
  // In a page the browser calls each frame at the target rate; a wait here would freeze it.
  if (targetFrameRate > 0) {
    const double frame = 1.0 / targetFrameRate;
    // Sleep most of the wait, then spin the last millisecond for an even pace.
    for (;;) {
      now = SDL_GetPerformanceCounter();
      const double left = frame - double(now - _lastFrame) / freq;
      if (left <= 0) break;
      // At 40 frames per second a frame lasts 25 ms; after 10 ms of work 15 are left, so this
      // sleeps about 14 and the loop spins through the rest. SDL_Delay may oversleep, hence the
      // margin.
      if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
    }
  }
#endif
  const float dt = float(double(now - _lastFrame) / freq);
  // The real time, not the ideal deadline: a late frame is not made up for by shortening the next
  // ones.
  _lastFrame = now;
  _workStart = now;
  // A long stall (a dragged window, a debugger) must not become one huge step.
  return std::min(dt, 0.25f);
}

// A new request replaces a pending one and forgets the last result. An empty path amounts to no
// request, since Present takes it as the sign that none is pending.
void SdlDevice::RequestScreenshot(std::string path, int presentsToSkip) {
  _screenshotPath = std::move(path);
  _screenshotSkip = std::max(0, presentsToSkip);
  _screenshotOk = false;
}

void SdlDevice::Present() {
  if (_overlayDraw) _overlayDraw();
  // The skip count runs down only while a request is pending: with 2, two Presents pass and the
  // third captures. This comes before the swap, after which the back buffer's contents are
  // undefined.
  if (!_screenshotPath.empty() && _screenshotSkip-- <= 0) {
    Image image;
    std::string error;
    if (!_renderer->ReadPixels(image)) {
      Log::Error("~~~screenshot: cannot read the frame back");
    } else if (!WritePng(_screenshotPath, image, error)) {
      Log::Error("~~~screenshot: ", error);
    } else {
      Log::Info("~~~screenshot written: ", _screenshotPath, " (", image.width, "x", image.height, ")");
      _screenshotOk = true;
    }
    // Cleared after a failure too, so each request gets one attempt; _screenshotOk then stays
    // false.
    _screenshotPath.clear();
  }
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
}

}  // namespace eng
