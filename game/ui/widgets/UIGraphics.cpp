/*
 * Draws and hit-tests two special graphics. RevertMask turns the stencil test round so that it
 * draws where the enclosing masks are not all present. MutiRect keeps rectangles and circles in
 * screen fractions and turns them into pixels on use, both for its mesh and for letting touches
 * through, so the two must convert alike.
 */
#include "game/ui/widgets/UIGraphics.h"

#include <cmath>

#include "engine/ui/Canvas.h"

namespace velmora {

void RevertMask::ModifyStencil(eng::StencilState& state, int maskDepth) const {
  if (maskDepth < 1 || GetComponent<eng::ui::Mask>() != nullptr) return;
  // One low bit per mask level: depth 1 gives 1, depth 2 gives 3, depth 3 gives 7. NotEqual then
  // passes where at least one of these bits is missing. The stencil itself is not written, so
  // graphics drawn later test the same values.
  const uint8_t bits = static_cast<uint8_t>((1u << maskDepth) - 1u);
  state.func = eng::StencilFunc::NotEqual;
  state.ref = bits;
  state.readMask = bits;
  state.writeMask = 0;
  state.pass = eng::StencilOp::Keep;
}

void MutiRect::AddRect(const eng::ui::Rect& rect) {
  _rects.push_back(rect);
  SetVerticesDirty();
}

void MutiRect::AddCircle(eng::Vec2 center, float radius) {
  _circles.push_back({center, radius});
  SetVerticesDirty();
}

void MutiRect::Clear() {
  _rects.clear();
  _circles.clear();
  SetVerticesDirty();
}

bool MutiRect::InsideShape(eng::Vec2 p) const {
  const eng::Vec2 screen = eng::ui::Canvas::ScreenSize();
  for (const eng::ui::Rect& r : _rects) {
    const eng::ui::Rect px{r.x * screen.x, r.y * screen.y, r.width * screen.x, r.height * screen.y};
    if (px.Contains(p)) return true;
  }
  for (const Circle& c : _circles) {
    // The centre scales per axis but the radius by height alone, which keeps the circle round: on
    // a 1000 x 500 screen, radius 0.1 is 50 pixels.
    const eng::Vec2 centre{c.center.x * screen.x, c.center.y * screen.y};
    if (glm::distance(centre, p) <= c.radius * screen.y) return true;
  }
  return false;
}

bool MutiRect::Raycast(eng::Vec2 screenPoint) const {
  return eng::ui::Graphic::Raycast(screenPoint) && !InsideShape(screenPoint);
}

void MutiRect::PopulateMesh(std::vector<eng::ui::UIVertex>& out, const eng::ui::Rect&) {
  auto* rt = rectTransform();
  if (rt == nullptr) return;
  const eng::Vec2 screen = eng::ui::Canvas::ScreenSize();
  auto local = [&](eng::Vec2 screenPoint) {
    eng::Vec2 l{0, 0};
    rt->ScreenPointToLocal(screenPoint, l);
    return l;
  };
  for (const eng::ui::Rect& r : _rects) {
    const eng::Vec2 a = local({r.x * screen.x, r.y * screen.y});
    const eng::Vec2 b = local({(r.x + r.width) * screen.x, (r.y + r.height) * screen.y});
    AddQuad(out, a, b, {0, 0}, {1, 1}, _color);
  }
  for (const Circle& c : _circles) {
    const eng::Vec2 centre{c.center.x * screen.x, c.center.y * screen.y};
    const float radius = c.radius * screen.y;
    const eng::Vec2 mid = local(centre);
    for (int k = 0; k < kCircleSegments; ++k) {
      // A fan of 36 triangles of 10 degrees each, three unshared vertices apiece, so 108 per
      // circle; k + 1 = 36 closes it at the full turn.
      const float a0 = 2 * eng::math::kPi * k / kCircleSegments;
      const float a1 = 2 * eng::math::kPi * (k + 1) / kCircleSegments;
      const eng::Vec2 p0 = local(centre + eng::Vec2(std::cos(a0), std::sin(a0)) * radius);
      const eng::Vec2 p1 = local(centre + eng::Vec2(std::cos(a1), std::sin(a1)) * radius);
      for (eng::Vec2 p : {mid, p0, p1}) {
        eng::ui::UIVertex v;
        v.position = p;
        v.uv = {0.5f, 0.5f};
        v.color = _color;
        v.page = 0;
        out.push_back(v);
      }
    }
  }
}

}  // namespace velmora
