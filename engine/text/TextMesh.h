#pragma once
// Turns a text layout into a triangle vertex list and runs mesh effects (letter spacing,
// outlines, shadows, gradients) over it before it is drawn.

#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/text/TextLayout.h"

namespace eng {

struct TextVertex {
  Vec2 position{0, 0};
  Vec2 uv{0, 0};
  Color color = Color::White();
  int page = -1;       // atlas page; -1: draws nothing (an empty quad)
  int charIndex = 0;   // character of TextLayout::text this vertex belongs to
  int line = 0;        // line of that character
};

// Six vertices (two triangles) per quad, quads in the layout's logical order: top-left,
// top-right, bottom-right, bottom-right, bottom-left, top-left. Every character has at least
// one quad, so for text without ligatures or marks vertex 6k is the first vertex of character k.
// `offset` is added to every position (the box's bottom-left corner on the canvas).
inline constexpr int kVerticesPerQuad = 6;
void BuildTextVertices(const TextLayout& layout, Vec2 offset, std::vector<TextVertex>& out);

// A change to a text's vertices, applied after the vertices are built and before drawing.
// Effects may move, recolour, add or drop vertices; they run in the order they are given.
class TextMeshEffect {
 public:
  virtual ~TextMeshEffect() = default;
  virtual void ModifyMesh(std::vector<TextVertex>& vertices, const TextLayout& layout) = 0;
};

void ApplyMeshEffects(std::span<TextMeshEffect* const> effects, std::vector<TextVertex>& vertices,
                      const TextLayout& layout);

}  // namespace eng
