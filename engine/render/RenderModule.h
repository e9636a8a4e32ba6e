#pragma once
// The render module: each frame, for every enabled camera in depth order, gathers the enabled
// renderers on the camera's layers, the first enabled directional and spot lights and the
// ambient colours, and hands the frame to the back end. While the application is paused
// (minimised, in the background) nothing is drawn. Attaching it also registers the render
// components and the resource loaders (meshes, textures, sprites, materials, shaders), so a
// headless engine adds it too (with no back end it registers everything and draws nothing).
//
//   engine.AddModule(std::make_unique<RenderModule>(&device.GetRenderer()), module_order::Render);

#include "engine/core/EngineModule.h"
#include "engine/render/RenderBackend.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Resources;
class Mesh;

// Debug lines for one frame: segments from points[2i] to points[2i + 1], colour per segment.
struct DebugLines {
  std::vector<Vec3> points;
  std::vector<Color> colors;
  float width = 0.04f;  // world units
  void Add(const Vec3& a, const Vec3& b, const Color& color) {
    points.push_back(a);
    points.push_back(b);
    colors.push_back(color);
  }
  size_t SegmentCount() const { return points.size() / 2; }
};

// Loaders for Mesh ("Primitive/<Cube|Sphere|...>", or <path>.mesh.json), Texture (<path>.png
// or .jpg), Sprite (an image, with <path>.sprite.json beside it when present), Material
// (<path>.mat.json) and Shader (<path>.shader.json; loaded shaders join the ShaderLibrary).
void RegisterRenderLoaders(Resources& resources);

class RenderModule final : public EngineModule {
 public:
  // `backend` may be null (headless): nothing is gathered or drawn.
  explicit RenderModule(RenderBackend* backend = nullptr);

  std::string_view name() const override { return "render"; }
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;
  void Render() override;

  RenderBackend* backend() const { return _backend; }
  // Called once per drawn frame to fill debug lines, drawn over the scene (depth-tested, unlit)
  // by every camera that sees the Default layer; an empty function draws none.
  using DebugDraw = std::function<void(DebugLines&)>;
  void SetDebugDraw(DebugDraw draw) { _debugDraw = std::move(draw); }
  // The lines of the last drawn frame.
  const DebugLines& lastDebugLines() const { return _debugLines; }
  // Items queued over all cameras in the last frame, and the back end's counts.
  size_t lastItemCount() const { return _lastItems; }
  RenderStats lastStats() const { return _lastStats; }

 private:
  RenderBackend* _backend;
  Engine* _engine = nullptr;
  DebugDraw _debugDraw;
  DebugLines _debugLines;
  std::vector<std::unique_ptr<Mesh>> _debugMeshes;  // one per camera, kept until drawn
  size_t _lastItems = 0;
  RenderStats _lastStats;
};

}  // namespace eng
