#pragma once
// A small anti-aliased 2D painter for the game's icons and particle textures. Shapes are signed
// distance functions in pixels (negative inside); coverage is 0.5 - distance, clamped, which gives
// one pixel of smooth edge at any size. Colours are straight (not premultiplied) RGBA in 0..1 and
// are laid over the canvas with the usual "over" rule.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace icongen {

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(Dot(a, a)); }
// A soft round glow's strength at p: 1 at the centre, falling off squared to 0 at `radius`.
inline float SoftFalloff(V2 p, V2 centre, float radius) {
  const float d = std::min(Len(p - centre) / radius, 1.0f);
  return (1 - d) * (1 - d);
}

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};
// "#RRGGBB" or "#RRGGBBAA".
Rgba Hex(const char* hex);
Rgba WithAlpha(Rgba c, float a);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float factor);  // < 1 darker, > 1 lighter (towards white)

using Sdf = std::function<float(V2)>;

// Shapes (pixel coordinates, y down).
Sdf Circle(V2 c, float r);
Sdf Ellipse(V2 c, V2 radii);
Sdf Box(V2 c, V2 half, float round = 0);
Sdf Segment(V2 a, V2 b, float radius);
Sdf Polygon(std::vector<V2> points);
Sdf Star(V2 c, float outer, float inner, int points, float turnDegrees = -90);
Sdf Ring(V2 c, float r, float thickness);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Offset(Sdf a, V2 by);
Sdf Grow(Sdf a, float by);

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return _w; }
  int height() const { return _h; }

  void Fill(const Sdf& shape, Rgba color);
  // Colour from `top` at y0 to `bottom` at y1 (pixels).
  void FillGradient(const Sdf& shape, Rgba top, Rgba bottom, float y0, float y1);
  void Stroke(const Sdf& shape, float width, Rgba color);
  // A soft shadow under a shape: the shape moved by `by`, edge blurred over `soft` pixels.
  void Shadow(const Sdf& shape, V2 by, float soft, Rgba color);
  // Outline + fill in one go, the look every icon shape uses.
  void Outlined(const Sdf& shape, Rgba fill, Rgba outline, float width);
  // Per pixel: a function of the pixel centre gives the colour laid over.
  void Paint(const std::function<Rgba(V2)>& colorAt);

  // Writes the canvas as PNG; false (and a message on stderr) on failure.
  bool Save(const std::string& path) const;
  // Whether the PNG at `path` shows this canvas, each channel within `tolerance` of 255 (maths
  // libraries may round the last bit differently on other machines).
  bool Matches(const std::string& path, int tolerance) const;

 private:
  void Blend(int x, int y, Rgba c, float coverage);
  int _w, _h;
  std::vector<float> _px;  // RGBA, top row first
};

}  // namespace icongen
