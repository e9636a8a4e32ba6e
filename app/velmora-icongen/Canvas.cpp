/*
 * Builds shapes as closures returning a signed distance and paints them onto a float RGBA buffer,
 * which is saved as, or compared with, an 8-bit PNG. Combining functions wrap copies of other
 * shapes, so a result owns its parts. The painting methods evaluate a shape or colour function at
 * each pixel centre and lay the result down through Blend, so later calls cover earlier ones. Save
 * and Matches convert channels to bytes with the same rounding.
 */
#include "app/velmora-icongen/Canvas.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace icongen {

namespace {
constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float HexByte(const char* s) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  return static_cast<float>(nibble(s[0]) * 16 + nibble(s[1])) / 255.0f;
}
}  // namespace

// Needs at least six digits after the optional '#'. Alpha is read only when eight are present and
// is otherwise 1; a character that is not a hex digit counts as 0.
Rgba Hex(const char* hex) {
  if (*hex == '#') ++hex;
  const size_t n = std::char_traits<char>::length(hex);
  Rgba c{HexByte(hex), HexByte(hex + 2), HexByte(hex + 4), 1.0f};
  if (n >= 8) c.a = HexByte(hex + 6);
  return c;
}

Rgba WithAlpha(Rgba c, float a) {
  c.a = a;
  return c;
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Up to 1 the channels are scaled; above 1 the excess is the share of white, so 1.25 goes a
// quarter of the way. Alpha is kept.
Rgba Shade(Rgba c, float factor) {
  if (factor <= 1.0f) return {c.r * factor, c.g * factor, c.b * factor, c.a};
  const float t = Clamp01(factor - 1.0f);
  return Mix(c, Rgba{1, 1, 1, c.a}, t);
}

Sdf Circle(V2 c, float r) {
  return [=](V2 p) { return Len(p - c) - r; };
}

Sdf Ellipse(V2 c, V2 radii) {
  // Scaled-circle approximation: exact on the axes, close enough for icon outlines.
  return [=](V2 p) {
    const V2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    const float k = Len(q);
    return (k - 1.0f) * std::min(radii.x, radii.y);
  };
}

// `half` includes the rounding: the box is shrunk by `round` and then grown back, so its straight
// edges stay at `half`.
Sdf Box(V2 c, V2 half, float round) {
  return [=](V2 p) {
    const V2 q{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
    const V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - round;
  };
}

Sdf Segment(V2 a, V2 b, float radius) {
  return [=](V2 p) {
    const V2 pa = p - a, ba = b - a;
    // The clamp picks the nearest point between the ends, which makes them round. If a equals b,
    // the floor avoids a zero division and the shape is a circle.
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return Len(pa - ba * h) - radius;
  };
}

Sdf Polygon(std::vector<V2> v) {
  // Exact signed distance to a simple polygon (winding by crossing count).
  return [v = std::move(v)](V2 p) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i by one, so the first edge joins the last vertex to the first and closes the
    // outline.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      const V2 e = v[j] - v[i];
      const V2 w = p - v[i];
      const V2 b = w - e * std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-6f), 0.0f, 1.0f);
      d = std::min(d, Dot(b, b));
      // All three true or all three false means the edge crosses a horizontal ray from p, and each
      // crossing flips inside and outside. Pairing >= with < counts a shared vertex once.
      const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}

// Corners alternate between the outer and inner radius. With y down, a turn of -90 points the
// first tip up.
Sdf Star(V2 c, float outer, float inner, int points, float turnDegrees) {
  std::vector<V2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float a = (turnDegrees + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
    const float r = (i % 2 == 0) ? outer : inner;
    v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return Polygon(std::move(v));
}

Sdf Ring(V2 c, float r, float thickness) {
  return [=](V2 p) { return std::fabs(Len(p - c) - r) - thickness * 0.5f; };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](V2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
  return [=](V2 p) { return std::max(a(p), -b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [=](V2 p) { return std::max(a(p), b(p)); };
}
Sdf Offset(Sdf a, V2 by) {
  return [=](V2 p) { return a(p - by); };
}
Sdf Grow(Sdf a, float by) {
  return [=](V2 p) { return a(p) - by; };
}

Canvas::Canvas(int width, int height) : _w(width), _h(height), _px(static_cast<size_t>(width * height) * 4, 0.0f) {}

// Straight-alpha "over": dividing by outA undoes the weighting, so half-transparent white on
// opaque black gives 0.5 grey. x and y must lie on the canvas, as nothing here checks them.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  const float a = Clamp01(c.a * coverage);
  if (a <= 0.0f) return;
  float* d = &_px[(static_cast<size_t>(y) * static_cast<size_t>(_w) + static_cast<size_t>(x)) * 4];
  const float outA = a + d[3] * (1.0f - a);
  if (outA <= 0.0f) return;
  const float keep = d[3] * (1.0f - a);
  d[0] = (c.r * a + d[0] * keep) / outA;
  d[1] = (c.g * a + d[1] * keep) / outA;
  d[2] = (c.b * a + d[2] * keep) / outA;
  d[3] = outA;
}

void Canvas::Fill(const Sdf& shape, Rgba color) {
  for (int y = 0; y < _h; ++y) {
    for (int x = 0; x < _w; ++x) {
      const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      if (d < 0.5f) Blend(x, y, color, Clamp01(0.5f - d));
    }
  }
}

void Canvas::FillGradient(const Sdf& shape, Rgba top, Rgba bottom, float y0, float y1) {
  for (int y = 0; y < _h; ++y) {
    const float t = Clamp01((static_cast<float>(y) + 0.5f - y0) / std::max(y1 - y0, 1e-3f));
    const Rgba c = Mix(top, bottom, t);
    for (int x = 0; x < _w; ++x) {
      const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      if (d < 0.5f) Blend(x, y, c, Clamp01(0.5f - d));
    }
  }
}

// The absolute distance turns the edge into a band, half of the width on each side.
void Canvas::Stroke(const Sdf& shape, float width, Rgba color) {
  Fill([&](V2 p) { return std::fabs(shape(p)) - width * 0.5f; }, color);
}

void Canvas::Shadow(const Sdf& shape, V2 by, float soft, Rgba color) {
  for (int y = 0; y < _h; ++y) {
    for (int x = 0; x < _w; ++x) {
      const V2 p{static_cast<float>(x) + 0.5f - by.x, static_cast<float>(y) + 0.5f - by.y};
      const float d = shape(p);
      // Coverage is 0.5 on the moved edge; with soft = 4 it fades from full 2 px inside to nothing
      // 2 px outside.
      if (d < soft) Blend(x, y, color, Clamp01(0.5f - d / std::max(soft, 1.0f)));
    }
  }
}

// The border lies wholly outside the shape. The outline colour is also laid under the fill, so it
// shows through a translucent one.
void Canvas::Outlined(const Sdf& shape, Rgba fill, Rgba outline, float width) {
  Fill(Grow(shape, width), outline);
  Fill(shape, fill);
}

void Canvas::Paint(const std::function<Rgba(V2)>& colorAt) {
  for (int y = 0; y < _h; ++y) {
    for (int x = 0; x < _w; ++x) Blend(x, y, colorAt({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), 1.0f);
  }
}

bool Canvas::Save(const std::string& path) const {
  std::vector<uint8_t> bytes(_px.size());
  for (size_t i = 0; i < _px.size(); ++i) bytes[i] = static_cast<uint8_t>(std::lround(Clamp01(_px[i]) * 255.0f));
  if (stbi_write_png(path.c_str(), _w, _h, 4, bytes.data(), _w * 4) == 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool Canvas::Matches(const std::string& path, int tolerance) const {
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes the pixel layout match _px whatever the file stores.
  unsigned char* old = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (old == nullptr) return false;
  bool same = w == _w && h == _h;
  // The size test comes first, so a file of other dimensions is never indexed.
  for (size_t i = 0; same && i < _px.size(); ++i) {
    const int now = static_cast<int>(std::lround(Clamp01(_px[i]) * 255.0f));
    same = std::abs(now - static_cast<int>(old[i])) <= tolerance;
  }
  stbi_image_free(old);
  return same;
}

}  // namespace icongen
