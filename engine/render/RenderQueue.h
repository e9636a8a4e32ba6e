#pragma once
// What one frame draws: the camera, the lights, the ambient colours and a list of draw items
// (mesh, sub-mesh, material, model matrix). Opaque items are drawn first (by queue, then
// grouped by shader and material, nearest first), transparent ones after (by queue, then
// sorting order, farthest first).

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <vector>

namespace eng {

// Stencil use of one draw (UI masks): test `ref` against the buffer with `func`, then apply
// `pass` where the test passes. Off leaves the stencil buffer alone.
enum class StencilFunc : uint8_t { Off, Always, Equal, NotEqual, LessEqual, GreaterEqual };
enum class StencilOp : uint8_t { Keep, Replace, Increment, Decrement, Zero };
struct StencilState {
  StencilFunc func = StencilFunc::Off;
  StencilOp pass = StencilOp::Keep;
  uint8_t ref = 0;
  uint8_t readMask = 0xFF;
  uint8_t writeMask = 0xFF;
  bool operator==(const StencilState&) const = default;
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  int subMesh = 0;
  // Within the same queue, higher orders draw later (sprites, effects).
  int sortingOrder = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  // Drawn instead of the material's "_MainTex" when set (sprites).
  const Texture* mainTexture = nullptr;
  StencilState stencil;
  // False: only depth and stencil are written (a mask that should not show).
  bool colorWrite = true;
  // Filled by Sort: distance of the item's centre along the camera's forward axis.
  float depth = 0;
};

class RenderQueue {
 public:
  void Clear() { _items.clear(); }
  // Items with no mesh, no material or an empty sub-mesh are dropped.
  void Add(const DrawItem& item);
  void Add(const Mesh& mesh, const Material& material, const Mat4& model, int subMesh = 0);
  void Sort(const Vec3& cameraPosition, const Vec3& cameraForward);
  const std::vector<DrawItem>& Items() const { return _items; }
  size_t Size() const { return _items.size(); }

 private:
  std::vector<DrawItem> _items;
};

struct RenderFrame {
  CameraView camera;
  AmbientData ambient;
  DirectionalLightData directional;
  SpotLightData spot;
  RenderQueue queue;
  float time = 0;
  // False keeps the items in the order they were added (UI canvases, drawn in hierarchy order).
  bool sortQueue = true;
  // Draw into this render target instead of the screen.
  const Texture* target = nullptr;
  // A planar reflection: world positions go through `mirror` before the camera's view, and
  // fragments behind `clipPlane` (dot(clipPlane, (p, 1)) < 0) are dropped.
  bool mirrored = false;
  Mat4 mirror{1.0f};
  Vec4 clipPlane{0, 0, 0, 1};
};

// The reflection across the plane through `point` with unit `normal`.
Mat4 ReflectionMatrix(const Vec3& point, const Vec3& normal);

}  // namespace eng
