#pragma once
// A render back end for tests: draws nothing and keeps a copy of every frame it is given, its
// queue sorted as a real back end sorts it.

#include "engine/render/RenderBackend.h"

#include <vector>

namespace eng::test {

class RecordingBackend final : public RenderBackend {
 public:
  struct Frame {
    const Texture* target;
    bool mirrored;
    Vec4 clipPlane;
    CameraView camera;
    AmbientData ambient;
    DirectionalLightData directional;
    SpotLightData spot;
    std::vector<DrawItem> items;
  };
  std::vector<Frame> frames;

  bool IsHeadless() const override { return false; }
  void Render(RenderFrame& f, int, int) override {
    f.queue.Sort(f.camera.position, f.camera.Forward());
    frames.push_back({f.target, f.mirrored, f.clipPlane, f.camera, f.ambient, f.directional, f.spot,
                      f.queue.Items()});
  }
  bool ReadPixels(Image&) override { return false; }
  RenderStats LastStats() const override { return {}; }
  void Finish() override {}
};

}  // namespace eng::test
