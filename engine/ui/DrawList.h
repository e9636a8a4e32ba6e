#pragma once
// The UI draw list: every canvas's graphics as screen-pixel triangles, in drawing order,
// batched by texture and stencil state. Building it needs no GPU; the render module's back end
// draws it in a window (UIModule), and RasterizeDrawList draws it on the CPU for tests.
//
// Masks use the stencil buffer one bit per nesting level: inside d masks the buffer holds
// (1 << d) - 1 where all of them drew. A mask first draws its graphic setting bit d - 1 where
// the bits below are set, its subtree then tests for all d bits, and the mask's graphic is
// drawn again afterwards (no colour) to clear its bit.

#include "engine/math/Math.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <vector>

namespace eng::ui {

class Canvas;

struct DrawVertex {
  Vec2 position{0, 0};  // screen pixels, origin bottom-left
  Vec2 uv{0, 0};
  Color color = Color::White();
};

struct DrawBatch {
  TextureSource texture;  // White, a texture, or a glyph atlas page
  uint32_t first = 0;     // vertices, three per triangle
  uint32_t count = 0;
  StencilState stencil;
  bool colorWrite = true;
  const Canvas* canvas = nullptr;
};

struct DrawList {
  std::vector<DrawVertex> vertices;
  std::vector<DrawBatch> batches;
  int graphics = 0;  // graphics that put triangles in
  void Clear() {
    vertices.clear();
    batches.clear();
    graphics = 0;
  }
  size_t TriangleCount() const { return vertices.size() / 3; }
};

// Stencil states of the scheme above.
StencilState StencilForContent(int maskDepth);
StencilState StencilForMaskWrite(int depth);
StencilState StencilForMaskClear(int depth);

// The graphics a canvas draws, in drawing order (nested canvases that sort on their own are
// left to their own entry). Inactive objects are skipped.
void CollectCanvasGraphics(Canvas& canvas, std::vector<Graphic*>& out);

// Every enabled canvas, bottom first. Lay the canvases out first (Canvas::ForceUpdateCanvases).
void BuildDrawList(DrawList& out);
void AppendCanvas(Canvas& canvas, DrawList& out);

// Draws the list into an RGBA image of the given size (bottom row first) with alpha blending
// and the stencil tests; textures are sampled at the nearest texel, atlas pages through the
// shared UI glyph atlas.
void RasterizeDrawList(const DrawList& list, int width, int height, eng::Image& out,
                       Color clear = Color::Clear());

}  // namespace eng::ui
