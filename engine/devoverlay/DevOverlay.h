#pragma once
// A Dear ImGui overlay over a window: owns the ImGui context, feeds it the window's SDL
// events and draws it after the game's frame. It knows nothing of what it shows: the caller
// gives a callback that builds the panel with ImGui calls each frame it is shown.
// F1 shows and hides it (hidden by default). While it is shown and ImGui wants the mouse or the
// keyboard (the pointer is over a panel, a text field has focus), those events do not reach
// the game. Windowed programs only: headless builds never link it.

#include <functional>
#include <memory>

namespace eng {

class SdlDevice;

class DevOverlay {
 public:
  using BuildPanel = std::function<void()>;
  // Null when ImGui cannot draw on this device's context (a GLES context).
  static std::unique_ptr<DevOverlay> Create(SdlDevice& device, BuildPanel build);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  bool Visible() const { return _visible; }
  void SetVisible(bool visible) { _visible = visible; }

 private:
  DevOverlay(SdlDevice& device, BuildPanel build) : _device(device), _build(std::move(build)) {}
  bool OnEvent(const void* sdlEvent);
  void Draw();

  SdlDevice& _device;
  BuildPanel _build;
  bool _visible = false;
};

}  // namespace eng
