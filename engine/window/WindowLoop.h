#pragma once
// The windowed program's frame loop and its command-line options, kept apart from any one
// game so every windowed program (the game, demos, tools) shares them:
//   --frames N         render N frames, then exit (0: until the window closes)
//   --screenshot FILE  write the last rendered frame to FILE as PNG (implies at least 1 frame)
//   --width W --height H   window size (540 x 960 by default)
//   --hidden           do not show the window (still renders)
//   --gles             draw through a GLES 3.0 context instead of GL 3.3 core

#include "engine/platform/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/window/SdlDevice.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

struct RunOptions {
  int frames = 0;
  std::string screenshot;
  WindowOptions window;
  int targetFrameRate = 40;
  std::vector<std::string> rest;  // arguments this parser does not know, in order
};

// False with `error` set on a malformed option (a missing or bad value).
bool ParseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error);

struct FrameHooks {
  // Once per frame with the frame time (not called while paused).
  std::function<void(float dt, const InputState& input)> update;
  // Draws the frame; the renderer is the window's.
  std::function<void(RenderBackend& renderer, int width, int height)> render;
  // Minimise / restore (and the phone's background / foreground).
  std::function<void(bool paused)> pause;
};

// Runs frames until the window closes or `options.frames` have been rendered, then writes the
// screenshot if asked. Returns the process exit code: 0, or 1 if the screenshot failed.
int RunWindowLoop(SdlDevice& device, const RunOptions& options, const FrameHooks& hooks);

class Engine;
// The same for an engine driven by this device (with a RenderModule drawing through
// device.GetRenderer()): runs `options.frames` engine frames (0: until quit) and writes the
// screenshot of the last one. Returns 0, or 1 if the screenshot failed. In a browser page it
// never returns: the frames run from the page's event loop, and the stack of the caller is
// unwound (its locals destroyed) on the way back to it.
int RunEngineWindowed(Engine& engine, SdlDevice& device, const RunOptions& options);

}  // namespace eng
