#pragma once
// The drawing back end. The SDL device owns a GL renderer; the headless back end has none (or
// a NullRenderBackend), so nothing touches GL without a window.

#include "engine/render/RenderQueue.h"
#include "engine/render/Texture.h"

#include <string>

namespace eng {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int shadowDrawCalls = 0;
  int culled = 0;  // items wholly outside the camera's view, not drawn
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool IsHeadless() const = 0;
  // Draws the frame into the current target of `width` x `height` pixels. Sorts the queue.
  virtual void Render(RenderFrame& frame, int width, int height) = 0;
  // Reads back what the last Render drew (call before presenting).
  virtual bool ReadPixels(Image& out) = 0;
  virtual RenderStats LastStats() const = 0;
  // Waits until the GPU has finished (benchmarks).
  virtual void Finish() = 0;
};

class NullRenderBackend final : public RenderBackend {
 public:
  bool IsHeadless() const override { return true; }
  void Render(RenderFrame& frame, int, int) override {
    frame.queue.Sort(frame.camera.position, frame.camera.Forward());
  }
  bool ReadPixels(Image&) override { return false; }
  RenderStats LastStats() const override { return {}; }
  void Finish() override {}
};

}  // namespace eng
