/*
 * Checks how a layout becomes a flat list of vertices and how effects then edit that list.
 * BuildTextVertices turns each quad into six vertices that carry their character index and line,
 * and ApplyMeshEffects hands the list to the effects in turn. Of the two small effects defined
 * here, one uses the index and line to move letters and the other overwrites the colour.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/TextMesh.h"
#include "tests/engine/text/TextTestSupport.h"

namespace eng {
namespace {

using testing::TextRig;

// Letter spacing as an effect would do it: character k of a line moves k * spacing.
class SpreadLetters : public TextMeshEffect {
 public:
  explicit SpreadLetters(float spacing) : _spacing(spacing) {}
  void ModifyMesh(std::vector<TextVertex>& vertices, const TextLayout& layout) override {
    for (TextVertex& v : vertices) {
      // Counting from the line's first character makes the spacing restart on each line; charIndex
      // alone would push later lines further right.
      const int first = layout.lines[static_cast<size_t>(v.line)].firstChar;
      v.position.x += static_cast<float>(v.charIndex - first) * _spacing;
    }
  }

 private:
  float _spacing;
};

class Tint : public TextMeshEffect {
 public:
  void ModifyMesh(std::vector<TextVertex>& vertices, const TextLayout&) override {
    for (TextVertex& v : vertices) v.color = Color(1, 0, 0, 1);
  }
};

TEST(TextMesh, SixVerticesPerCharacterInReadingOrder) {
  TextRig rig;
  TextSettings s;
  const TextLayout layout = rig.engine.Layout("Go now\nStart", s, {600, 200});
  ASSERT_EQ(layout.text.size(), 12u);
  ASSERT_EQ(layout.quads.size(), 12u) << "spaces and the line break keep a quad";
  std::vector<TextVertex> vertices;
  BuildTextVertices(layout, {10, 20}, vertices);
  ASSERT_EQ(vertices.size(), 12u * kVerticesPerQuad);
  for (size_t k = 0; k < layout.quads.size(); ++k) {
    const GlyphQuad& q = layout.quads[k];
    const TextVertex* v = &vertices[k * kVerticesPerQuad];
    EXPECT_EQ(v[0].charIndex, static_cast<int>(k));
    // Characters 0 to 6 are G, o, space, n, o, w and the line break, which belongs to the line it
    // ends.
    EXPECT_EQ(v[0].line, k < 7 ? 0 : 1);
    EXPECT_EQ(v[0].position, Vec2(q.min.x + 10, q.max.y + 20));  // top-left
    EXPECT_EQ(v[2].position, Vec2(q.max.x + 10, q.min.y + 20));  // bottom-right
    EXPECT_EQ(v[0].uv, q.uvMin);
    EXPECT_EQ(v[2].uv, q.uvMax);
    EXPECT_EQ(v[5].position, v[0].position);
  }
  // Lines know their characters: the first line holds "Go now" and its line break.
  EXPECT_EQ(layout.lines[0].charCount, 7);
  EXPECT_EQ(layout.lines[1].firstChar, 7);
  EXPECT_EQ(layout.lines[1].charCount, 5);
}

TEST(TextMesh, EffectsRunInOrderOverTheVertexList) {
  TextRig rig;
  const TextLayout layout = rig.engine.Layout("Start", TextSettings{}, {600, 200});
  std::vector<TextVertex> plain, spread;
  BuildTextVertices(layout, {0, 0}, plain);
  spread = plain;
  SpreadLetters spacing(5);
  Tint tint;
  // The null entry must be skipped without stopping the effects after it; the colour check below
  // would fail otherwise.
  TextMeshEffect* effects[] = {&spacing, nullptr, &tint};
  ApplyMeshEffects(effects, spread, layout);
  ASSERT_EQ(spread.size(), plain.size());
  const auto right = [](const std::vector<TextVertex>& v) {
    return std::max_element(v.begin(), v.end(), [](auto& a, auto& b) { return a.position.x < b.position.x; })->position.x;
  };
  // The rightmost vertex is on the last of five letters, index 4, so it moves 4 * 5 = 20.
  EXPECT_NEAR(right(spread) - right(plain), 4 * 5.0f, 0.01f);
  for (const TextVertex& v : spread) EXPECT_EQ(v.color, Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace eng
