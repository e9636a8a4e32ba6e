#pragma once
// A small painter for plan drawings: filled convex polygons, discs, thick lines, rings and a
// 5 x 7 pixel font on an RGBA canvas, drawn at twice the size and halved at the end for smooth
// edges. Coordinates are output pixels with the origin at the bottom-left (as eng::Image).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace velmora {

struct PlanColor {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

class PlanCanvas {
 public:
  PlanCanvas(int width, int height, PlanColor background);
  int width() const { return _w; }
  int height() const { return _h; }

  // A convex polygon (any winding); alpha blends over what is there.
  void FillPolygon(const std::vector<eng::Vec2>& points, PlanColor color);
  void FillDisc(eng::Vec2 centre, float radius, PlanColor color);
  void Ring(eng::Vec2 centre, float radius, float width, PlanColor color);
  void Line(eng::Vec2 a, eng::Vec2 b, float width, PlanColor color);
  void Outline(const std::vector<eng::Vec2>& points, float width, PlanColor color);
  // Upper-case letters, digits and "$?+-#" at `size` pixels per font pixel, centred on `centre`.
  void Text(eng::Vec2 centre, const std::string& text, float size, PlanColor color);

  // The drawing at its output size.
  eng::Image Result() const;

 private:
  void Blend(int x, int y, PlanColor color);
  int _w, _h;        // output size
  int _sw, _sh;      // the drawing's size (twice the output)
  std::vector<uint8_t> _rgba;  // drawing, bottom row first
};

}  // namespace velmora
