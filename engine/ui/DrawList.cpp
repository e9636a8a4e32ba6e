/*
 * Turns the sorted canvases into one list of screen-space triangles, and can draw that list into
 * an image on the CPU. For each canvas a Builder walks the hierarchy parent first, carrying group
 * alpha and mask depth downwards, and appends each visible graphic's mesh to the last batch or to
 * a new one. Masks bracket their subtree with a stencil write and a stencil clear, so batches have
 * to be drawn in list order. The rasterizer replays them in that order against its own stencil and
 * colour buffers. Canvases need to be laid out first, as the walk reads their transforms as they
 * are.
 */
#include "engine/ui/DrawList.h"

#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

namespace {
// One stencil bit per level in an 8-bit value. A mask nested deeper than this is drawn as an
// ordinary graphic and adds no clipping of its own.
constexpr int kMaxMaskDepth = 8;
// The lowest d bits set: Bits(3) is 7 and Bits(8) is 255.
uint8_t Bits(int d) { return static_cast<uint8_t>((1u << d) - 1u); }
}  // namespace

// Passes only where all d mask bits are set and writes nothing; for d = 2, ref and read mask are
// both 3. Outside any mask the default state is used.
StencilState StencilForContent(int d) {
  if (d <= 0) return {};
  StencilState s;
  s.func = StencilFunc::Equal;
  s.pass = StencilOp::Keep;
  s.ref = Bits(d);
  s.readMask = Bits(d);
  s.writeMask = 0;
  return s;
}

// The test reads only the outer levels' bits, while the write touches only this level's. For d = 2
// (ref 3, read mask 1, write mask 2) a pixel holding 1 passes and becomes 3. For d = 1 the read
// mask is 0, so the outermost mask passes everywhere.
StencilState StencilForMaskWrite(int d) {
  StencilState s;
  s.func = StencilFunc::Equal;
  s.pass = StencilOp::Replace;
  s.ref = Bits(d);
  s.readMask = Bits(d - 1);
  s.writeMask = static_cast<uint8_t>(1u << (d - 1));
  return s;
}

// Clears this level's bit and leaves the outer ones: for d = 2 a pixel holding 3 goes back to 1.
StencilState StencilForMaskClear(int d) {
  StencilState s;
  s.func = StencilFunc::Equal;
  s.pass = StencilOp::Zero;
  s.ref = Bits(d);
  s.readMask = Bits(d);
  s.writeMask = static_cast<uint8_t>(1u << (d - 1));
  return s;
}

namespace {

const UISlots* SlotsOf(GameObject& o) {
  const RectTransform* rt = RectTransform::Of(o);
  return rt ? &rt->slots() : nullptr;
}

Graphic* GraphicOf(GameObject& o) {
  const UISlots* s = SlotsOf(o);
  return s && s->graphic && s->graphic->enabled() ? s->graphic : nullptr;
}

Mask* MaskOf(GameObject& o) {
  const UISlots* s = SlotsOf(o);
  return s && s->mask && s->mask->enabled() ? s->mask : nullptr;
}

bool OwnUnit(GameObject& o, const Canvas& unit) {
  // The canvas being drawn must not exclude itself, or a nested overriding canvas would stop at
  // its own object and draw nothing.
  if (&o == unit.gameObject()) return false;
  const UISlots* s = SlotsOf(o);
  return s && s->canvas && s->canvas->enabled() && s->canvas->overrideSorting;
}

// Uses the same skip rule and parent-first order as Builder::Node, so both visit graphics in the
// same sequence. Unlike the draw list it keeps graphics whose alpha is 0.
void Collect(GameObject& o, const Canvas& unit, std::vector<Graphic*>& out) {
  if (!o.activeSelf() || OwnUnit(o, unit)) return;
  if (Graphic* g = GraphicOf(o)) out.push_back(g);
  for (Transform* c : o.transform()->children()) Collect(*c->gameObject(), unit, out);
}

// One downward step of the alpha product. With 0.5 from above and a group alpha of 0.8 the result
// is 0.4, or 0.8 if the group ignores its parents.
float GroupAlpha(GameObject& o, float parent) {
  const UISlots* s = SlotsOf(o);
  if (!s || !s->canvasGroup) {
    if (s) return parent;
    const CanvasGroup* g = FindExact<CanvasGroup>(o);  // a group on an object without a rectangle
    if (!g || !g->enabled()) return parent;
    return (g->ignoreParentGroups ? 1.0f : parent) * g->alpha;
  }
  const CanvasGroup* g = s->canvasGroup;
  if (!g->enabled()) return parent;
  return (g->ignoreParentGroups ? 1.0f : parent) * g->alpha;
}

struct Builder {
  DrawList& out;
  const Canvas* canvas;
  int order = 0;

  void Emit(Graphic& g, float alpha, StencilState stencil, bool colorWrite, int maskDepth,
            bool force) {
    const Color tint = g.tint();
    const float a = alpha * g.crossFadeAlpha() * tint.a;
    // Mask shapes are forced through even at alpha 0, because their stencil bits are needed for
    // the children to show at all.
    if (a <= 0 && !force) return;
    // Done before batches are compared, so a state adjusted by the graphic also decides where a
    // batch splits.
    g.ModifyStencil(stencil, maskDepth);
    const std::vector<UIVertex>& mesh = g.GetMesh();
    if (mesh.empty()) return;
    const Mat4& m = g.transform()->localToWorldMatrix();
    const TextureSource src = g.textureSource();
    const bool atlas = src.kind == TextureSource::Kind::Atlas;
    bool any = false;
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
      if (mesh[i].page < 0) continue;
      TextureSource key = src;
      // The page is taken per triangle, so one label whose glyphs lie on two pages is split into
      // separate batches.
      if (atlas) key.page = mesh[i].page;
      // Only the last batch may grow. Joining an earlier one would change the drawing order and
      // break the rule that a batch's vertices are one contiguous run from first.
      DrawBatch* b = out.batches.empty() ? nullptr : &out.batches.back();
      if (!b || !(b->texture == key) || !(b->stencil == stencil) || b->colorWrite != colorWrite) {
        DrawBatch nb;
        nb.texture = key;
        nb.first = static_cast<uint32_t>(out.vertices.size());
        nb.stencil = stencil;
        nb.colorWrite = colorWrite;
        nb.canvas = canvas;
        out.batches.push_back(nb);
        // Fetched again because push_back may have moved the batches.
        b = &out.batches.back();
      }
      for (size_t k = 0; k < 3; ++k) {
        const UIVertex& v = mesh[i + k];
        const Vec4 p = m * Vec4(v.position.x, v.position.y, 0, 1);
        DrawVertex dv;
        dv.position = {p.x, p.y};
        dv.uv = v.uv;
        // The tint's alpha is already part of a, together with group alpha and cross-fade.
        dv.color = Color(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * a);
        out.vertices.push_back(dv);
      }
      b->count += 3;
      any = true;
    }
    if (any) ++out.graphics;
  }

  void Node(GameObject& o, int depth, float alpha) {
    if (!o.activeSelf() || OwnUnit(o, *canvas)) return;
    alpha = GroupAlpha(o, alpha);
    Graphic* g = GraphicOf(o);
    // Numbered even if Emit then draws nothing, so the numbers follow the hierarchy and not
    // visibility. A mask graphic gets one number although it is emitted twice.
    if (g) g->SetDepth(order++);
    // A mask takes its shape from the graphic on the same object; without an enabled one it does
    // not clip.
    Mask* mask = g ? MaskOf(o) : nullptr;
    if (mask && depth < kMaxMaskDepth) {
      const int d = depth + 1;
      Emit(*g, alpha, StencilForMaskWrite(d), mask->showMaskGraphic, depth, true);
      for (Transform* c : o.transform()->children()) Node(*c->gameObject(), d, alpha);
      // Must follow the children. If the bit stayed set, content of a later sibling mask at the
      // same level would also show inside this mask's area.
      Emit(*g, alpha, StencilForMaskClear(d), false, depth, true);
      return;
    }
    if (g) Emit(*g, alpha, StencilForContent(depth), true, depth, false);
    for (Transform* c : o.transform()->children()) Node(*c->gameObject(), depth, alpha);
  }
};

// Canvas groups above a nested canvas that sorts on its own still fade it. Masks above it do
// not clip it: their stencil bits are cleared before it draws.
float AlphaAbove(const Canvas& canvas) {
  std::vector<GameObject*> chain;
  for (Transform* t = canvas.transform()->parent(); t; t = t->parent()) chain.push_back(t->gameObject());
  float alpha = 1;
  // Goes from the topmost ancestor down, since a group that ignores its parents has to discard
  // what was gathered above it. The canvas's own group is left to Node.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) alpha = GroupAlpha(**it, alpha);
  return alpha;
}

}  // namespace

void CollectCanvasGraphics(Canvas& canvas, std::vector<Graphic*>& out) {
  out.clear();
  Collect(*canvas.gameObject(), canvas, out);
}

void AppendCanvas(Canvas& canvas, DrawList& out) {
  Builder b{out, &canvas};
  b.Node(*canvas.gameObject(), 0, canvas.isRootCanvas() ? 1.0f : AlphaAbove(canvas));
}

void BuildDrawList(DrawList& out) {
  // Kept between calls so its storage is reused; SortedDrawCanvases clears it first.
  static thread_local std::vector<Canvas*> canvases;
  Canvas::SortedDrawCanvases(canvases);
  // A label laid out later in the pass may grow a glyph page, which moves the texture
  // coordinates of every label emitted before it: build again (the second pass only re-lays
  // out the stale labels, as their layouts carry the old atlas generation).
  const GlyphAtlas* atlas = UIGlyphAtlas();
  // The limit ends the loop even if the atlas changes during every pass; the last list built then
  // stands. Without an atlas one pass is enough.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const uint64_t generation = atlas ? atlas->Generation() : 0;
    out.Clear();
    for (Canvas* c : canvases) AppendCanvas(*c, out);
    if (!atlas || atlas->Generation() == generation) break;
  }
}

// ---- CPU drawing ----

namespace {

struct Sampler {
  const GlyphAtlas* atlas;
  Color Sample(const TextureSource& t, Vec2 uv) const {
    switch (t.kind) {
      case TextureSource::Kind::White: return Color::White();
      case TextureSource::Kind::Texture: {
        const Texture* tex = t.texture;
        if (!tex || tex->Width() == 0) return Color::White();
        // The clamp matters at the far edge: for a width of 4, u = 1.0 gives texel 4, which
        // becomes 3.
        const int x = std::clamp(static_cast<int>(std::floor(uv.x * tex->Width())), 0, tex->Width() - 1);
        const int y = std::clamp(static_cast<int>(std::floor(uv.y * tex->Height())), 0, tex->Height() - 1);
        return tex->GetPixel(x, y);
      }
      case TextureSource::Kind::Atlas: {
        if (!atlas || t.page < 0 || t.page >= atlas->PageCount()) return Color::Clear();
        const AtlasPage& p = atlas->Page(t.page);
        const int x = std::clamp(static_cast<int>(std::floor(uv.x * p.width)), 0, p.width - 1);
        const int y = std::clamp(static_cast<int>(std::floor(uv.y * p.height)), 0, p.height - 1);
        // The atlas holds coverage only, so it goes into alpha and white leaves the vertex colour
        // as it is.
        return Color(1, 1, 1, p.At(x, y) / 255.0f);
      }
    }
    return Color::White();
  }
};

bool StencilPasses(const StencilState& s, uint8_t value) {
  const uint8_t a = s.ref & s.readMask, b = value & s.readMask;
  switch (s.func) {
    case StencilFunc::Off:
    case StencilFunc::Always: return true;
    case StencilFunc::Equal: return a == b;
    case StencilFunc::NotEqual: return a != b;
    case StencilFunc::LessEqual: return a <= b;
    case StencilFunc::GreaterEqual: return a >= b;
  }
  return true;
}

uint8_t StencilApply(const StencilState& s, uint8_t value) {
  if (s.func == StencilFunc::Off) return value;
  uint8_t n = value;
  switch (s.pass) {
    case StencilOp::Keep: return value;
    case StencilOp::Replace: n = s.ref; break;
    case StencilOp::Increment: n = static_cast<uint8_t>(value == 255 ? 255 : value + 1); break;
    case StencilOp::Decrement: n = static_cast<uint8_t>(value == 0 ? 0 : value - 1); break;
    case StencilOp::Zero: n = 0; break;
  }
  // Bits outside the write mask survive: value 1, ref 3 and write mask 2 give 3.
  return static_cast<uint8_t>((value & ~s.writeMask) | (n & s.writeMask));
}

}  // namespace

// Blends in floats and converts to bytes once at the end, so rounding errors do not build up over
// layers.
void RasterizeDrawList(const DrawList& list, int width, int height, eng::Image& out, Color clear) {
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  std::vector<float> px(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = clear.r;
    px[i + 1] = clear.g;
    px[i + 2] = clear.b;
    px[i + 3] = clear.a;
  }
  std::vector<uint8_t> stencil(static_cast<size_t>(width) * height, 0);
  const Sampler sampler{UIGlyphAtlas()};
  for (const DrawBatch& b : list.batches) {
    for (uint32_t i = b.first; i + 2 < b.first + b.count; i += 3) {
      const DrawVertex& v0 = list.vertices[i];
      const DrawVertex& v1 = list.vertices[i + 1];
      const DrawVertex& v2 = list.vertices[i + 2];
      const Vec2 a = v0.position, bb = v1.position, c = v2.position;
      // Twice the signed area. Nearly flat triangles are skipped, since the weights below divide
      // by it.
      const float area = (bb.x - a.x) * (c.y - a.y) - (c.x - a.x) * (bb.y - a.y);
      if (std::abs(area) < 1e-8f) continue;
      // The bounding box is cut to the image, so a triangle wholly outside leaves an empty loop.
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, bb.x, c.x}))));
      const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, bb.x, c.x}))));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, bb.y, c.y}))));
      const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, bb.y, c.y}))));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const Vec2 p(x + 0.5f, y + 0.5f);
          // Weights at the pixel centre. Dividing by the signed area makes them positive inside
          // for either winding, so mirrored graphics still draw.
          const float w0 = ((bb.x - p.x) * (c.y - p.y) - (c.x - p.x) * (bb.y - p.y)) / area;
          const float w1 = ((c.x - p.x) * (a.y - p.y) - (a.x - p.x) * (c.y - p.y)) / area;
          const float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          const size_t k = static_cast<size_t>(y) * width + x;
          if (!StencilPasses(b.stencil, stencil[k])) continue;
          stencil[k] = StencilApply(b.stencil, stencil[k]);
          // The stencil is updated before this exit, which lets a hidden mask graphic still set
          // and clear its bits.
          if (!b.colorWrite) continue;
          const Vec2 uv = v0.uv * w0 + v1.uv * w1 + v2.uv * w2;
          const Color t = sampler.Sample(b.texture, uv);
          const float r = (v0.color.r * w0 + v1.color.r * w1 + v2.color.r * w2) * t.r;
          const float g = (v0.color.g * w0 + v1.color.g * w1 + v2.color.g * w2) * t.g;
          const float bl = (v0.color.b * w0 + v1.color.b * w1 + v2.color.b * w2) * t.b;
          const float al = (v0.color.a * w0 + v1.color.a * w1 + v2.color.a * w2) * t.a;
          float* d = &px[k * 4];
          // Colour is not premultiplied, so it is weighted by al here. Alpha accumulates the same
          // way: 0.25 over an opaque pixel gives 0.25 + 0.75 = 1.
          d[0] = r * al + d[0] * (1 - al);
          d[1] = g * al + d[1] * (1 - al);
          d[2] = bl * al + d[2] * (1 - al);
          d[3] = al + d[3] * (1 - al);
        }
      }
    }
  }
  for (size_t i = 0; i < px.size(); ++i) {
    // Clamped first, because a value outside 0 to 1 would wrap in the byte cast; 0.5 becomes 128.
    out.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(px[i], 0.0f, 1.0f) * 255.0f));
  }
}

}  // namespace eng::ui
