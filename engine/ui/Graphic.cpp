/*
 * Turns pictures, plain textures and text into lists of coloured triangles, and tests whether a
 * screen point hits a graphic. GetMesh is the way in: it returns the cached vertices unless the
 * rectangle, the dirty flag or NeedsRebuild calls for new ones, then runs PopulateMesh and passes
 * the result through the enabled mesh effects. The setters mark the mesh dirty, while plain fields
 * that anyone may write are compared with a copy kept from the last build. Texts share one font
 * set, glyph atlas and layout engine, loaded on first use.
 */
#include "engine/ui/Graphic.h"

#include "engine/log/Log.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

// ---- mesh effects ----

Graphic* MeshEffect::graphic() const { return GetComponent<Graphic>(); }

// An effect's output is baked into the graphic's cached mesh, so switching the effect on or off
// has to force a rebuild.
void MeshEffect::OnEnable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void MeshEffect::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void Shadow::Reflect(Reflector& r) {
  r.field("effectColor", &Shadow::effectColor)
      .field("effectDistance", &Shadow::effectDistance)
      .field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

// With six vertices and the range 0 to 6, places 0-5 become the shadow and the originals end up at
// 6-11. A caller that wants another copy must pass the range where the originals now are.
void Shadow::AddCopy(std::vector<UIVertex>& v, size_t start, size_t end, float x, float y) const {
  // The copy goes where the vertices were (drawn first, behind); the originals move to the end.
  for (size_t i = start; i < end; ++i) {
    UIVertex original = v[i];
    v.push_back(original);
    // Taken only after push_back, which may move the storage and would leave an earlier reference
    // dangling.
    UIVertex& s = v[i];
    s.position += Vec2(x, y);
    Color c = effectColor;
    // Lets a shadow fade with its graphic: an effect alpha of 0.5 over a vertex alpha of 0.5 gives
    // 0.25.
    if (useGraphicAlpha) c.a *= original.color.a;
    s.color = c;
  }
}

void Shadow::ModifyMesh(std::vector<UIVertex>& v, Graphic&) {
  v.reserve(v.size() * 2);
  AddCopy(v, 0, v.size(), effectDistance.x, effectDistance.y);
}

// Four shadow copies, one per diagonal. Each pass starts at the originals the last one moved to
// the end, so copies are never copied again: six vertices go through the ranges 0-6, 6-12, 12-18
// and 18-24, and the originals finish at 24-29, drawn on top.
void Outline::ModifyMesh(std::vector<UIVertex>& v, Graphic&) {
  const size_t n = v.size();
  v.reserve(n * 5);
  const float dx = effectDistance.x, dy = effectDistance.y;
  const float offsets[4][2] = {{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}};
  size_t start = 0, end = n;
  for (const auto& o : offsets) {
    AddCopy(v, start, end, o[0], o[1]);
    start = end;
    end = v.size();
  }
}

// ---- graphic ----

void Graphic::Reflect(Reflector& r) {
  r.field("color", &Graphic::_color).field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::SetColor(const Color& c) {
  if (c == _color) return;
  _color = c;
  _dirty = true;
}

// The reference is to the graphic's own buffer, which the next rebuild clears and refills. The
// rectangle is compared by value, so a resize needs no dirty flag.
const std::vector<UIVertex>& Graphic::GetMesh() {
  const RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  // Asked on each call, even when the mesh is already dirty, because Text also refreshes its
  // layout pointer in here.
  const bool rebuild = NeedsRebuild();
  if (!_dirty && !rebuild && r == _meshRect) return _mesh;
  _mesh.clear();
  _meshRect = r;
  // Cleared before building, so a setter called while the mesh is being built still marks it for
  // the next call.
  _dirty = false;
  PopulateMesh(_mesh, r);
  for (Component* c : gameObject()->components()) {
    auto* e = dynamic_cast<MeshEffect*>(c);
    // Effects run in component order, each on the output of the one before: six vertices through a
    // Shadow and then an Outline become 12, then 60.
    if (e && e->enabled()) e->ModifyMesh(_mesh, *this);
  }
  return _mesh;
}

// The point must lie in the graphic's own rectangle, then pass the masks and filters met on the
// way up to the root. Objects without a RectTransform restrict nothing.
bool Graphic::Raycast(Vec2 p) const {
  const RectTransform* rt = rectTransform();
  if (!rt || !rt->ContainsScreenPoint(p)) return false;
  for (const Transform* t = transform(); t; t = t->parent()) {
    const RectTransform* r = RectTransform::Of(*t->gameObject());
    if (!r) continue;
    const UISlots& s = r->slots();
    // A mask cuts by its rectangle, not by the shape its graphic draws. The graphic's own
    // rectangle was tested above, so it is passed over here.
    if (s.mask && s.mask->enabled() && s.graphic && r != rt && !r->ContainsScreenPoint(p)) return false;
    // The slot flag spares most objects the dynamic_cast over all their components. Filters on the
    // graphic's own object count too.
    if (!s.hasRaycastFilter) continue;
    for (Component* c : t->gameObject()->components()) {
      if (!c->enabled()) continue;
      if (auto* f = dynamic_cast<const RaycastFilter*>(c); f && !f->IsRaycastLocationValid(p)) return false;
    }
  }
  return true;
}

void Graphic::AddQuad(std::vector<UIVertex>& out, Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax,
                      const Color& c) {
  // Two triangles: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
  UIVertex v;
  v.color = c;
  v.page = 0;
  auto put = [&](float x, float y, float u, float w) {
    v.position = {x, y};
    v.uv = {u, w};
    out.push_back(v);
  };
  put(mn.x, mx.y, uvMin.x, uvMax.y);
  put(mx.x, mx.y, uvMax.x, uvMax.y);
  put(mx.x, mn.y, uvMax.x, uvMin.y);
  put(mx.x, mn.y, uvMax.x, uvMin.y);
  put(mn.x, mn.y, uvMin.x, uvMin.y);
  put(mn.x, mx.y, uvMin.x, uvMax.y);
}

// ---- image ----

void Image::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.field("sprite", &Image::_sprite)
      .field("imageType", &Image::type)  // "type" names the component in templates
      .field("preserveAspect", &Image::preserveAspect)
      .field("fillCenter", &Image::fillCenter)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("fillAmount", &Image::_fillAmount)
      .field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

// Compares pointers. A sprite whose rect or border is edited in place is noticed through Snapshot
// instead.
void Image::SetSprite(std::shared_ptr<Sprite> s) {
  if (s == _sprite) return;
  _sprite = std::move(s);
  SetVerticesDirty();
}

void Image::SetFillAmount(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == _fillAmount) return;
  _fillAmount = v;
  SetVerticesDirty();
}

TextureSource Image::textureSource() const {
  if (_sprite && _sprite->texture) return {TextureSource::Kind::Texture, _sprite->texture.get(), 0};
  return {};
}

// Size in canvas units: a 200 x 100 sprite with 200 pixels per unit, on a canvas with reference
// 100 and multiplier 1, gives 100 x 50. A ratio of zero or less leaves the size in pixels.
Vec2 Image::preferredSize() const {
  if (!_sprite) return {0, 0};
  const Vec4 pr = _sprite->PixelRect();
  const Canvas* c = canvas();
  const float ref = c ? c->referencePixelsPerUnit : 100.0f;
  const float ppu = _sprite->pixelsPerUnit / ref * pixelsPerUnitMultiplier;
  return ppu > 0 ? Vec2(pr.z, pr.w) / ppu : Vec2(pr.z, pr.w);
}

void Image::SetNativeSize() {
  if (RectTransform* rt = rectTransform()) {
    const Vec2 s = preferredSize();
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, s.x);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical, s.y);
  }
}

// Shrinks one side to keep the sprite's aspect and shares the slack out by the pivot. A 200 x 100
// sprite in a 100 x 100 rectangle gets height 50, and with pivot 0.5 moves up by 25.
Rect Image::Fit(Rect r) const {
  if (!preserveAspect || !_sprite) return r;
  const Vec4 pr = _sprite->PixelRect();
  if (pr.z <= 0 || pr.w <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = pr.z / pr.w;
  const float rectAspect = r.width / r.height;
  const RectTransform* rt = rectTransform();
  const Vec2 pivot = rt ? rt->pivot() : Vec2(0.5f);
  if (spriteAspect > rectAspect) {
    const float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::Simple(std::vector<UIVertex>& out, Rect r, Vec4 uv) const {
  r = Fit(r);
  AddQuad(out, r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, _color);
}

// Draws a 3 x 3 grid: corners keep their border size, edges stretch along one axis and the centre
// along both. preserveAspect has an effect only in the borderless case, through Simple.
void Image::Sliced(std::vector<UIVertex>& out, const Rect& r, Vec4 uv) const {
  if (!_sprite || _sprite->border == Vec4(0)) {
    Simple(out, r, uv);
    return;
  }
  const Vec4 b = _sprite->border;  // left, bottom, right, top in pixels
  const Canvas* c = canvas();
  const float ref = c ? c->referencePixelsPerUnit : 100.0f;
  float ppu = _sprite->pixelsPerUnit / ref * pixelsPerUnitMultiplier;
  if (ppu <= 0) ppu = 1;
  float l = b.x / ppu, bo = b.y / ppu, rr = b.z / ppu, t = b.w / ppu;
  // Borders wider than the rectangle shrink together so they don't overlap: two of 20 in a width
  // of 30 are scaled by 0.75 to 15 each. The middle column is then empty and gets skipped below.
  if (l + rr > r.width && l + rr > 0) {
    const float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (bo + t > r.height && bo + t > 0) {
    const float k = r.height / (bo + t);
    bo *= k;
    t *= k;
  }
  const Texture* tex = _sprite->texture.get();
  const float tw = tex && tex->Width() ? float(tex->Width()) : 1.0f;
  const float th = tex && tex->Height() ? float(tex->Height()) : 1.0f;
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  const float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
  // Texture coordinates use the border in sprite pixels, not the scaled one, so a shrunken border
  // still shows its whole strip of the texture.
  const float us[4] = {uv.x, uv.x + b.x / tw, uv.z - b.z / tw, uv.z};
  const float vs[4] = {uv.y, uv.y + b.y / th, uv.w - b.w / th, uv.w};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      AddQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
              _color);
    }
  }
}

void Image::Tiled(std::vector<UIVertex>& out, const Rect& r, Vec4 uv) const {
  // The whole sprite repeated at its own size from the lower-left corner; the last row and
  // column are cut (texture coordinates too). Without a sprite, or with more tiles than are
  // worth drawing, it is stretched like a simple image.
  constexpr int kMaxTiles = 4096;
  const Vec2 tile = preferredSize();
  if (!_sprite || tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) {
    Simple(out, r, uv);
    return;
  }
  const float nx = std::ceil(r.width / tile.x), ny = std::ceil(r.height / tile.y);
  // The product stays in float, so very small tiles cannot overflow an int before the limit is
  // tested.
  if (nx * ny > kMaxTiles) {
    Simple(out, r, uv);
    return;
  }
  for (float y = 0; y < r.height; y += tile.y) {
    // For a width of 250 and tiles of 100, columns start at 0, 100 and 200; the last is 50 wide
    // and takes half the sprite's u range.
    const float h = std::min(tile.y, r.height - y);
    for (float x = 0; x < r.width; x += tile.x) {
      const float w = std::min(tile.x, r.width - x);
      AddQuad(out, {r.x + x, r.y + y}, {r.x + x + w, r.y + y + h}, {uv.x, uv.y},
              {uv.x + (uv.z - uv.x) * (w / tile.x), uv.y + (uv.w - uv.y) * (h / tile.y)}, _color);
    }
  }
}

namespace {
// Fan of triangles covering the part of the unit square swept from `center` by a ray turning
// from `startDeg` through `sweepDeg` (negative: clockwise). Points are in unit-square space.
void RadialFan(Vec2 center, float startDeg, float sweepDeg, std::vector<Vec2>& out) {
  // Where a ray from the centre leaves the unit square: the nearest edge in its direction. From
  // (0.5, 0.5) at 0 degrees t is 0.5, giving (1, 0.5). Components near zero are skipped, as they
  // would divide by almost nothing.
  auto boundary = [&](float deg) {
    const Vec2 d(std::cos(deg * math::kDeg2Rad), std::sin(deg * math::kDeg2Rad));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - center.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -center.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - center.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -center.y / d.y);
    if (t > 1e8f) t = 0;
    return center + d * t;
  };
  const float dir = sweepDeg < 0 ? -1.0f : 1.0f;
  const float span = std::abs(sweepDeg);
  struct P {
    float rel;
    Vec2 p;
  };
  std::vector<P> pts;
  pts.push_back({0, boundary(startDeg)});
  const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Corners inside the sweep become fan points; without them the triangles would cut straight
  // across the square's corners.
  for (const Vec2& c : corners) {
    const Vec2 v = c - center;
    // In quarter fills the centre is itself a corner and has no direction.
    if (glm::length(v) < 1e-6f) continue;
    const float a = std::atan2(v.y, v.x) * math::kRad2Deg;
    // Angle from the start, counted in the direction of the sweep. fmod keeps the sign, hence the
    // added 360. For a clockwise sweep from 90, a corner at 45 degrees gives 45. Corners on the
    // first or last ray are dropped, as they would add empty triangles.
    float rel = std::fmod((a - startDeg) * dir, 360.0f);
    if (rel < 0) rel += 360.0f;
    if (rel > 1e-4f && rel < span - 1e-4f) pts.push_back({rel, c});
  }
  pts.push_back({span, boundary(startDeg + sweepDeg)});
  std::sort(pts.begin(), pts.end(), [](const P& a, const P& b) { return a.rel < b.rel; });
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    out.push_back(center);
    out.push_back(pts[i].p);
    out.push_back(pts[i + 1].p);
  }
}
}  // namespace

void Image::Filled(std::vector<UIVertex>& out, Rect r, Vec4 uv) const {
  r = Fit(r);
  const float f = std::clamp(_fillAmount, 0.0f, 1.0f);  // templates write the field directly
  if (!(f > 0)) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    const int a = fillMethod == FillMethod::Horizontal ? 0 : 1;
    Vec2 mn = r.min(), mx = r.max();
    Vec2 uvMin(uv.x, uv.y), uvMax(uv.z, uv.w);
    // Origin 1 keeps the right or top edge fixed, other values the left or bottom one. Position
    // and texture are cut by the same fraction, so the picture is uncovered rather than squeezed:
    // 0.25 of a width of 200 shows 50.
    if (fillOrigin == 1) {
      mn[a] = mx[a] - (mx[a] - mn[a]) * f;
      uvMin[a] = uvMax[a] - (uvMax[a] - uvMin[a]) * f;
    } else {
      mx[a] = mn[a] + (mx[a] - mn[a]) * f;
      uvMax[a] = uvMin[a] + (uvMax[a] - uvMin[a]) * f;
    }
    AddQuad(out, mn, mx, uvMin, uvMax, _color);
    return;
  }
  // Clockwise sweeps start at `start`; counter-clockwise ones from the same origin for full
  // circles, from the other end of the quarter or half otherwise.
  Vec2 center(0.5f, 0.5f);
  float start = 0, span = 360;
  // Folds any origin into 0-3 for the tables below; % keeps the sign in C++, so -1 needs the added
  // 4 to become 3.
  const int o = ((fillOrigin % 4) + 4) % 4;
  if (fillMethod == FillMethod::Radial360) {
    const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    start = starts[o];
  } else if (fillMethod == FillMethod::Radial180) {
    // The centre sits in the middle of an edge, and the start angle is chosen so that a clockwise
    // half turn stays inside the square: from the bottom edge it runs from 180 over 90 to 0.
    const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    const float starts[4] = {180, 90, 0, -90};
    center = centres[o];
    start = starts[o];
    span = 180;
  } else {
    const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float starts[4] = {90, 0, -90, 180};
    center = centres[o];
    start = starts[o];
    span = 90;
  }
  std::vector<Vec2> tri;
  if (fillClockwise) {
    RadialFan(center, start, -span * f, tri);
  } else if (fillMethod == FillMethod::Radial360) {
    RadialFan(center, start, span * f, tri);
  } else {
    // For a quarter with origin 0 filled by half, clockwise covers 90 down to 45 and
    // counter-clockwise 0 up to 45.
    RadialFan(center, start - span, span * f, tri);
  }
  UIVertex v;
  v.color = _color;
  v.page = 0;
  for (const Vec2& p : tri) {
    // The same unit-square point gives position and texture coordinate, so picture and shape stay
    // aligned. Angles belong to the square: in a wide rectangle the 45 degree ray still runs to
    // the corner.
    v.position = {r.x + p.x * r.width, r.y + p.y * r.height};
    v.uv = {uv.x + p.x * (uv.z - uv.x), uv.y + p.y * (uv.w - uv.y)};
    out.push_back(v);
  }
}

// The public fields that shape the mesh, plus the sprite's rect and border. Colour, fill amount
// and the sprite pointer are left to their setters, which mark the mesh dirty. Values are given by
// position, so their order must match Built.
Image::Built Image::Snapshot() const {
  Built b{type, preserveAspect, fillCenter, fillClockwise, fillMethod, fillOrigin, pixelsPerUnitMultiplier,
          _sprite ? _sprite->rect : Vec4(0), _sprite ? _sprite->border : Vec4(0)};
  return b;
}

bool Image::NeedsRebuild() { return !(Snapshot() == _built); }

void Image::PopulateMesh(std::vector<UIVertex>& out, const Rect& rect) {
  // Without this record NeedsRebuild would keep reporting a change and the mesh would be rebuilt
  // on each call.
  _built = Snapshot();
  const Vec4 uv = _sprite ? _sprite->UvRect() : Vec4(0, 0, 1, 1);
  switch (type) {
    case ImageType::Sliced: Sliced(out, rect, uv); break;
    case ImageType::Filled: Filled(out, rect, uv); break;
    case ImageType::Tiled: Tiled(out, rect, uv); break;
    case ImageType::Simple: Simple(out, rect, uv); break;
  }
}

// ---- raw image ----

void RawImage::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

TextureSource RawImage::textureSource() const {
  if (texture) return {TextureSource::Kind::Texture, texture.get(), 0};
  return {};
}

// The texture is not compared: the vertices don't depend on it, so swapping it needs no rebuild.
bool RawImage::NeedsRebuild() { return uvRect != _builtUv; }

void RawImage::PopulateMesh(std::vector<UIVertex>& out, const Rect& r) {
  _builtUv = uvRect;
  // uvRect holds a corner and a size, unlike the two corners Image works with, so the upper corner
  // is a sum.
  AddQuad(out, r.min(), r.max(), {uvRect.x, uvRect.y}, {uvRect.x + uvRect.z, uvRect.y + uvRect.w},
          _color);
}

// ---- text ----

namespace {
// Members are destroyed in reverse order, so the engine and atlas go before the fonts they were
// built on. Keep fonts first.
struct TextSystem {
  std::unique_ptr<FontSet> fonts;
  std::unique_ptr<GlyphAtlas> atlas;
  std::unique_ptr<TextEngine> engine;
  bool tried = false;
};
TextSystem& Texts() {
  static TextSystem s;
  if (!s.tried) {
    // Set before loading, so a failure is logged once and not tried again on later calls. The
    // atlas and engine then stay null.
    s.tried = true;
    std::string error;
    s.fonts = FontSet::LoadDefault(&error);
    if (s.fonts) {
      s.atlas = std::make_unique<GlyphAtlas>(*s.fonts);
      s.engine = std::make_unique<TextEngine>(*s.fonts, *s.atlas);
    } else {
      Log::Error("UI text has no fonts: ", error);
    }
  }
  return s;
}
}  // namespace

// Null when no fonts could be loaded; the text methods below then measure zero and draw nothing.
TextEngine* UITextEngine() { return Texts().engine.get(); }
GlyphAtlas* UIGlyphAtlas() { return Texts().atlas.get(); }

void Text::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.field("text", &Text::_text)
      .field("fontSize", &Text::_fontSize)
      .field("alignment", &Text::alignment)
      .field("lineSpacing", &Text::lineSpacing)
      .field("supportRichText", &Text::supportRichText)
      .field("fontStyle", &Text::fontStyle)
      .field("horizontalOverflow", &Text::horizontalOverflow)
      .field("verticalOverflow", &Text::verticalOverflow)
      .field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .field("resizeTextMinSize", &Text::resizeTextMinSize)
      .field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

void Text::SetText(std::string_view t) {
  if (t == _text) return;
  _text.assign(t);
  SetVerticesDirty();
}

void Text::SetFontSize(int s) {
  if (s == _fontSize) return;
  _fontSize = s;
  SetVerticesDirty();
}

namespace {
bool gMirroredAlignment = false;
}  // namespace

// Marks no text dirty. Settings reads the flag afresh for each layout request, and NeedsRebuild
// makes one on each GetMesh.
void Text::SetMirroredAlignment(bool mirrored) { gMirroredAlignment = mirrored; }
bool Text::MirroredAlignment() { return gMirroredAlignment; }

// Swaps left and right and keeps the row; centred anchors map to themselves, so mirroring twice
// gives the anchor back.
TextAnchor Text::Mirrored(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
    case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
    case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
    case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
    case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
    default: return anchor;
  }
}

TextSettings Text::Settings() const {
  TextSettings s;
  s.size = static_cast<float>(std::clamp(_fontSize, 0, GlyphAtlas::kMaxPixelSize));
  s.color = _color;
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  s.richText = supportRichText;
  s.lineSpacing = lineSpacing;
  s.anchor = gMirroredAlignment ? Mirrored(alignment) : alignment;
  s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  s.bestFit = resizeTextForBestFit;
  s.minSize = resizeTextMinSize;
  s.maxSize = resizeTextMaxSize;
  return s;
}

float Text::preferredWidth() const {
  TextEngine* e = UITextEngine();
  if (!e) return 0;
  TextSettings s = Settings();
  // Best fit chooses the font size from the box, while a preferred size must not depend on the box
  // it helps to set.
  s.bestFit = false;
  return e->PreferredWidth(_text, s);
}

float Text::PreferredHeightAt(float width) const {
  TextEngine* e = UITextEngine();
  if (!e) return 0;
  TextSettings s = Settings();
  s.bestFit = false;
  return e->PreferredHeight(_text, s, width);
}

// Wraps at the current width, so the width has to be settled before the height is asked for.
float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  return PreferredHeightAt(rt ? rt->size().x : 0.0f);
}

// Asks the cache for the layout of the current text, settings and box, and rebuilds when it
// reports a change. This is how directly written fields such as alignment take effect without a
// setter.
bool Text::NeedsRebuild() {
  TextEngine* e = UITextEngine();
  if (!e) return false;
  const RectTransform* rt = rectTransform();
  const Vec2 box = rt ? rt->size() : Vec2(0);
  bool changed = false;
  _lastLayout = &_cache.Get(*e, _text, Settings(), box, &changed);
  return changed;
}

void Text::PopulateMesh(std::vector<UIVertex>& out, const Rect& rect) {
  TextEngine* e = UITextEngine();
  if (!e) return;
  _lastLayout = &_cache.Get(*e, _text, Settings(), rect.size());
  const TextLayout& layout = *_lastLayout;
  BuildTextVertices(layout, rect.min(), out);
  if (verticalOverflow == VerticalWrapMode::Truncate) {
    // Lines after the first that do not fit the box keep their vertices (effects count six per
    // character) but draw nothing.
    for (UIVertex& v : out) {
      const TextLine& line = layout.lines[static_cast<size_t>(v.line)];
      // A line's bottom is its baseline less its descent, measured from the bottom of the box,
      // with half a unit of tolerance: baseline 3 and descent 5 give -2, so the line is hidden.
      // Shadow and Outline run later and copy the page along, so their copies stay hidden too.
      if (v.line > 0 && line.baseline - line.descent < -0.5f) v.page = -1;
    }
  }
}

void Mask::Reflect(Reflector& r) { r.field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace eng::ui
