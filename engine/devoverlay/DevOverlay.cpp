/*
 * Hooks a Dear ImGui panel into an SDL window through two callbacks on the device, one for events
 * and one for drawing. Create sets up the context and both backends before installing the
 * callbacks, and the destructor undoes this in reverse. OnEvent and Draw share the visible flag:
 * OnEvent flips it on F1, and Draw builds a frame only while it is set.
 */
#include "engine/devoverlay/DevOverlay.h"

#include <SDL.h>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "engine/log/Log.h"
#include "engine/window/SdlDevice.h"
#include "imgui.h"

namespace eng {

std::unique_ptr<DevOverlay> DevOverlay::Create(SdlDevice& device, BuildPanel build) {
#ifdef __EMSCRIPTEN__
  // The page's ImGui is built for GLES 3 (WebGL 2).
  const char* shaderVersion = "#version 300 es";
#else
  // Debian's ImGui draws through desktop GL only.
  if (device.IsGles()) {
    Log::Info("~~~developer console: not available on a GLES context");
    return nullptr;
  }
  const char* shaderVersion = "#version 330 core";
#endif
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(device.NativeWindow()), device.NativeContext()) ||
      !ImGui_ImplOpenGL3_Init(shaderVersion)) {
    Log::Error("~~~developer console: ImGui could not start on this window");
    ImGui::DestroyContext();
    return nullptr;
  }
  std::unique_ptr<DevOverlay> overlay(new DevOverlay(device, std::move(build)));
  // The callbacks keep this raw pointer. It stays valid when the unique_ptr is moved, because the
  // object itself does not move.
  DevOverlay* self = overlay.get();
  device.SetEventFilter([self](const void* e) { return self->OnEvent(e); });
  device.SetOverlayDraw([self] { self->Draw(); });
  return overlay;
}

DevOverlay::~DevOverlay() {
  // The callbacks go first, since they point at this object and use the context. The device must
  // therefore outlive the overlay.
  _device.SetEventFilter(nullptr);
  _device.SetOverlayDraw(nullptr);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevOverlay::OnEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F1) {
    // Holding F1 sends repeated key-downs; only the first toggles, but all are consumed.
    if (e.key.repeat == 0) _visible = !_visible;
    return true;
  }
  if (e.type == SDL_KEYUP && e.key.keysym.scancode == SDL_SCANCODE_F1) return true;
  // ImGui follows every event (so it knows the pointer and keys when it opens again); only a
  // shown overlay takes events away from the game.
  ImGui_ImplSDL2_ProcessEvent(&e);
  if (!_visible) return false;
  // ImGui works out these flags in NewFrame, so they reflect the last frame drawn.
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

void DevOverlay::Draw() {
  if (!_visible) return;
  // Both backends must start their frame before ImGui::NewFrame, and Render must precede
  // GetDrawData.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (_build) _build();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace eng
