/*
 * Paints shapes and text into an RGBA buffer kept at kSuper times the output size and averages it
 * down at the end. Callers give output pixels; FillPolygon, FillDisc and Ring scale them once,
 * test sample centres and pass each hit to Blend, which clips and mixes. Line, Outline and Text
 * end in those fills, so they hand on unscaled coordinates. Later shapes cover earlier ones, so
 * the order of calls is the order of paint. Result only reads the buffer.
 */
#include "game/overview/PlanCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

// Samples per output pixel along each axis, so Result averages 2 x 2 = 4 samples for each pixel.
constexpr int kSuper = 2;

// 5 x 7 glyphs, top row first, bit 4 the leftmost pixel.
struct Glyph {
  char c;
  uint8_t rows[7];
};
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'$', {4, 15, 20, 14, 5, 30, 4}},    {'?', {14, 17, 1, 2, 4, 0, 4}},      {'+', {0, 4, 4, 31, 4, 4, 0}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'#', {10, 10, 31, 10, 31, 10, 10}},
};

// Matches the exact character, so lower-case letters and the space give null, which Text leaves as
// a blank cell.
const Glyph* Find(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// Positive when b points to the left of a, zero when they are parallel. FillPolygon uses it for
// the winding and for the side test.
float Cross(eng::Vec2 a, eng::Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

// Sizes below 1 become 1, so the buffer is never empty. The members must stay declared in this
// order, because _sw and _sh are computed from _w and _h, and _rgba from those.
PlanCanvas::PlanCanvas(int width, int height, PlanColor background)
    : _w(std::max(1, width)), _h(std::max(1, height)), _sw(_w * kSuper), _sh(_h * kSuper),
      _rgba(size_t(_sw) * _sh * 4) {
  for (size_t i = 0; i < _rgba.size(); i += 4) {
    _rgba[i] = background.r;
    _rgba[i + 1] = background.g;
    _rgba[i + 2] = background.b;
    _rgba[i + 3] = background.a;
  }
}

void PlanCanvas::Blend(int x, int y, PlanColor c) {
  if (x < 0 || y < 0 || x >= _sw || y >= _sh) return;
  uint8_t* p = &_rgba[(size_t(y) * _sw + x) * 4];
  const int a = c.a;
  // Weighted mix in whole numbers: 200 at alpha 128 over 100 gives (200 * 128 + 100 * 127) / 255 =
  // 150.
  p[0] = uint8_t((c.r * a + p[0] * (255 - a)) / 255);
  p[1] = uint8_t((c.g * a + p[1] * (255 - a)) / 255);
  p[2] = uint8_t((c.b * a + p[2] * (255 - a)) / 255);
  // Alpha builds up instead of being averaged: 128 over 128 gives 128 + 63 = 191, and an opaque
  // background stays at 255.
  p[3] = uint8_t(std::min(255, a + p[3] * (255 - a) / 255));
}

void PlanCanvas::FillPolygon(const std::vector<eng::Vec2>& points, PlanColor color) {
  if (points.size() < 3) return;
  std::vector<eng::Vec2> p;
  p.reserve(points.size());
  for (const eng::Vec2& q : points) p.push_back(q * float(kSuper));
  // Make the winding counter-clockwise so "inside" is left of every edge.
  float area = 0;
  // The sum is twice the signed area; only its sign matters, and a negative one means clockwise.
  for (size_t i = 0; i < p.size(); ++i) area += Cross(p[i], p[(i + 1) % p.size()]);
  if (area < 0) std::reverse(p.begin(), p.end());
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const eng::Vec2& q : p) {
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  }
  // Clamping to the drawing leaves an empty range for a polygon wholly outside it.
  const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(_sw - 1, int(std::ceil(maxX)));
  const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(_sh - 1, int(std::ceil(maxY)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const eng::Vec2 c(x + 0.5f, y + 0.5f);
      bool inside = true;
      // A centre exactly on an edge counts as inside, so two polygons sharing that edge both paint
      // it.
      for (size_t i = 0; i < p.size() && inside; ++i) inside = Cross(p[(i + 1) % p.size()] - p[i], c - p[i]) >= 0;
      if (inside) Blend(x, y, color);
    }
}

void PlanCanvas::FillDisc(eng::Vec2 centre, float radius, PlanColor color) {
  const eng::Vec2 c = centre * float(kSuper);
  const float r = radius * kSuper;
  for (int y = std::max(0, int(c.y - r)); y <= std::min(_sh - 1, int(c.y + r) + 1); ++y)
    for (int x = std::max(0, int(c.x - r)); x <= std::min(_sw - 1, int(c.x + r) + 1); ++x)
      if (glm::length(eng::Vec2(x + 0.5f, y + 0.5f) - c) <= r) Blend(x, y, color);
}

// The width is the full thickness, half on each side of the radius: radius 10 and width 2 cover
// distances 9 to 11.
void PlanCanvas::Ring(eng::Vec2 centre, float radius, float width, PlanColor color) {
  const eng::Vec2 c = centre * float(kSuper);
  const float r = radius * kSuper, w = width * kSuper * 0.5f;
  for (int y = std::max(0, int(c.y - r - w)); y <= std::min(_sh - 1, int(c.y + r + w) + 1); ++y)
    for (int x = std::max(0, int(c.x - r - w)); x <= std::min(_sw - 1, int(c.x + r + w) + 1); ++x)
      if (std::fabs(glm::length(eng::Vec2(x + 0.5f, y + 0.5f) - c) - r) <= w) Blend(x, y, color);
}

void PlanCanvas::Line(eng::Vec2 a, eng::Vec2 b, float width, PlanColor color) {
  const eng::Vec2 d = b - a;
  const float len = glm::length(d);
  // A zero length would divide by zero in the normal below, so the line becomes a dot of the same
  // width.
  if (len <= 0.0f) return FillDisc(a, width * 0.5f, color);
  const eng::Vec2 n = eng::Vec2(-d.y, d.x) / len * (width * 0.5f);
  FillPolygon({a + n, b + n, b - n, a - n}, color);
}

// Closes the shape by joining the last point to the first. Where segments overlap at a corner, a
// translucent colour is blended twice.
void PlanCanvas::Outline(const std::vector<eng::Vec2>& points, float width, PlanColor color) {
  for (size_t i = 0; i < points.size(); ++i) Line(points[i], points[(i + 1) % points.size()], width, color);
}

void PlanCanvas::Text(eng::Vec2 centre, const std::string& text, float size, PlanColor color) {
  const float advance = 6.0f * size;
  // A cell is five font pixels plus one of gap, and the last gap is not counted: two characters at
  // size 2 span 24 - 2 = 22, so the text starts 11 left of the centre.
  const float left = centre.x - (advance * float(text.size()) - size) * 0.5f;
  const float top = centre.y + 3.5f * size;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = Find(text[i]);
    if (g == nullptr) continue;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (!(g->rows[row] & (16 >> col))) continue;
        // Glyph rows run downwards while y grows upwards, so row 0 gets the highest square.
        const float x = left + i * advance + col * size, y = top - (row + 1) * size;
        FillPolygon({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, color);
      }
  }
}

eng::Image PlanCanvas::Result() const {
  eng::Image image;
  image.width = _w;
  image.height = _h;
  image.rgba.resize(size_t(_w) * _h * 4);
  for (int y = 0; y < _h; ++y)
    for (int x = 0; x < _w; ++x)
      for (int k = 0; k < 4; ++k) {
        int sum = 0;
        for (int dy = 0; dy < kSuper; ++dy)
          for (int dx = 0; dx < kSuper; ++dx)
            sum += _rgba[((size_t(y) * kSuper + dy) * _sw + x * kSuper + dx) * 4 + k];
        // Four samples add up to at most 1020, so the quotient fits a byte.
        image.rgba[(size_t(y) * _w + x) * 4 + k] = uint8_t(sum / (kSuper * kSuper));
      }
  return image;
}

}  // namespace velmora
