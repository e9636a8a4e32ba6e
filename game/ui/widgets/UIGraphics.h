#pragma once
// Graphics of the templates: an image that draws only outside its enclosing mask, and a
// screen-covering graphic with see-through rectangles and circles that let touches pass.

#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"

namespace velmora {

class RevertMask : public eng::ui::Image {
 public:
  static void Reflect(eng::Reflector& r) { eng::ui::Image::Reflect(r); }
  // Masked (depth d >= 1) and carrying no mask of its own: draws where the mask did not.
  void ModifyStencil(eng::StencilState& state, int maskDepth) const override;
};

class MutiRect : public eng::ui::Graphic {
 public:
  static constexpr int kCircleSegments = 36;
  static void Reflect(eng::Reflector& r) { eng::ui::Graphic::Reflect(r); }

  // In fractions of the screen: x, y of the lower-left corner, width, height.
  void AddRect(const eng::ui::Rect& rect);
  // Centre in fractions of the screen, radius in fractions of the screen height.
  void AddCircle(eng::Vec2 center, float radius);
  void Clear();

  // Caught everywhere on its rectangle except inside a shape.
  bool Raycast(eng::Vec2 screenPoint) const override;
  bool InsideShape(eng::Vec2 screenPoint) const;

 protected:
  void PopulateMesh(std::vector<eng::ui::UIVertex>& out, const eng::ui::Rect& rect) override;

 private:
  struct Circle {
    eng::Vec2 center;
    float radius;
  };
  std::vector<eng::ui::Rect> _rects;
  std::vector<Circle> _circles;
};

}  // namespace velmora
