/*
 * Expands each layout quad into two triangles, then passes the finished vertex list through the
 * mesh effects, so effects work on positions that already include the offset.
 */
#include "engine/text/TextMesh.h"

namespace eng {

void BuildTextVertices(const TextLayout& layout, Vec2 offset, std::vector<TextVertex>& out) {
  out.clear();
  out.reserve(layout.quads.size() * kVerticesPerQuad);
  for (const GlyphQuad& q : layout.quads) {
    const Vec2 tl{q.min.x, q.max.y}, tr{q.max.x, q.max.y}, br{q.max.x, q.min.y}, bl{q.min.x, q.min.y};
    const Vec2 uvTl{q.uvMin.x, q.uvMin.y}, uvTr{q.uvMax.x, q.uvMin.y}, uvBr{q.uvMax.x, q.uvMax.y},
        uvBl{q.uvMin.x, q.uvMax.y};
    auto put = [&](Vec2 p, Vec2 uv) {
      // Empty quads are emitted too, with page -1, which keeps quad k at vertex 6k.
      out.push_back(TextVertex{p + offset, uv, q.color, q.page, q.charIndex, q.line});
    };
    put(tl, uvTl);
    put(tr, uvTr);
    put(br, uvBr);
    put(br, uvBr);
    put(bl, uvBl);
    put(tl, uvTl);
  }
}

void ApplyMeshEffects(std::span<TextMeshEffect* const> effects, std::vector<TextVertex>& vertices,
                      const TextLayout& layout) {
  for (TextMeshEffect* effect : effects) {
    // Null entries are skipped; each effect receives what the previous one left.
    if (effect != nullptr) effect->ModifyMesh(vertices, layout);
  }
}

}  // namespace eng
