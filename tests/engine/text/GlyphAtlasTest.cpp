/*
 * Checks the glyph atlas, which packs glyph bitmaps into pages, and the layouts that point into
 * it. Layout calls on a TextEngine add glyphs to its atlas, and growth changes texture coordinates
 * and raises the generation number. A layout remembers the generation it was made with, so
 * comparing the two shows whether its coordinates are stale. CachedTextLayout uses this to lay out
 * again, and the dirty rectangles tell which part of a page has changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/text/TextRaster.h"
#include "engine/text/Unicode.h"
#include "tests/engine/text/TextTestSupport.h"

namespace eng {
namespace {

using testing::DefaultFonts;

// Comparisons are strict, so rectangles that merely touch do not overlap: with x 0 and width 10, a
// neighbour at x 10 passes.
bool Overlap(const AtlasRect& a, const AtlasRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Many distinct ideographs at one size.
std::string Ideographs(int count, char32_t first = 0x4E00) {
  std::u32string s;
  for (int i = 0; i < count; ++i) s.push_back(first + static_cast<char32_t>(i));
  return text::EncodeUtf8(s);
}

TEST(GlyphAtlas, GlyphsAreRasterisedOnceAndPackedWithoutOverlap) {
  GlyphAtlas atlas(DefaultFonts());
  const int face = testing::kCjkFace;
  std::vector<AtlasGlyph> glyphs;
  // Uses raw glyph indices of the face, 100 to 399, and not characters.
  for (uint32_t g = 100; g < 400; ++g) glyphs.push_back(atlas.Get(face, g, 24, false));
  EXPECT_EQ(atlas.GlyphCount(), 300u);
  EXPECT_EQ(atlas.Get(face, 100, 24, false).rect.x, glyphs[0].rect.x);
  EXPECT_EQ(atlas.GlyphCount(), 300u) << "a glyph is stored once per size";
  atlas.Get(face, 100, 25, false);
  atlas.Get(face, 100, 24, true);
  EXPECT_EQ(atlas.GlyphCount(), 302u) << "size and boldness are separate entries";

  for (size_t i = 0; i < glyphs.size(); ++i) {
    const AtlasGlyph& a = glyphs[i];
    // No page means no bitmap, so there is no rectangle to check.
    if (a.page < 0) continue;
    const AtlasPage& page = atlas.Page(a.page);
    // Glyphs keep at least one free pixel to each page edge.
    EXPECT_GE(a.rect.x, 1);
    EXPECT_GE(a.rect.y, 1);
    EXPECT_LE(a.rect.x + a.rect.w, page.width - 1);
    EXPECT_LE(a.rect.y + a.rect.h, page.height - 1);
    // Starts at i + 1 to test each pair once; rectangles on different pages may share coordinates.
    for (size_t j = i + 1; j < glyphs.size(); ++j) {
      if (glyphs[j].page == a.page) {
        EXPECT_FALSE(Overlap(a.rect, glyphs[j].rect)) << i << " " << j;
      }
    }
  }
  // A space has no bitmap and takes no room.
  const uint32_t space = DefaultFonts().Face(0).GlyphFor(U' ');
  EXPECT_EQ(atlas.Get(0, space, 24, false).page, -1);
  // Out-of-range sizes and faces are safe.
  EXPECT_GE(atlas.Get(0, DefaultFonts().Face(0).GlyphFor(U'A'), 100000, false).page, 0);
  // Only faces 0 to 3 exist, so face 7 yields an entry without a page.
  EXPECT_EQ(atlas.Get(7, 1, 24, false).page, -1);
}

TEST(GlyphAtlas, PagesDoubleThenNewPagesAreAddedAndGlyphsSurviveGrowth) {
  GlyphAtlas::Settings settings;
  // Small pages force both kinds of growth: a page doubles once from 64 to 128, and after that
  // more room needs new pages.
  settings.initialPageSize = 64;
  settings.maxPageSize = 128;
  GlyphAtlas atlas(DefaultFonts(), settings);
  TextEngine engine(DefaultFonts(), atlas);
  TextSettings s;
  s.size = 24;

  const TextLayout first = engine.Layout("开", s, {100, 100});
  ASSERT_EQ(atlas.PageCount(), 1);
  EXPECT_EQ(atlas.Page(0).width, 64);
  const uint64_t generation = atlas.Generation();
  EXPECT_EQ(first.atlasGeneration, generation);
  // Taken before the atlas grows, as the reference for the same glyph afterwards.
  const int inkBefore = QuadInk(first.quads[0], atlas);
  ASSERT_GT(inkBefore, 0);

  // Covers U+4E01 to U+4E78, which leaves out 开 (U+5F00), so the first glyph is not requested
  // again here.
  const TextLayout many = engine.Layout(Ideographs(120, 0x4E01), s, {10000, 100});
  EXPECT_EQ(many.missingGlyphs, 0);
  EXPECT_EQ(atlas.Page(0).width, 128);
  EXPECT_EQ(atlas.Page(0).height, 128);
  EXPECT_GT(atlas.PageCount(), 2);
  for (int p = 0; p < atlas.PageCount(); ++p) EXPECT_LE(atlas.Page(p).width, 128);
  EXPECT_GT(atlas.Generation(), generation);
  EXPECT_NE(first.atlasGeneration, atlas.Generation()) << "old UVs are known to be stale";

  // Laid out again, the first glyph has the same pixels under its new coordinates.
  const TextLayout again = engine.Layout("开", s, {100, 100});
  EXPECT_EQ(QuadInk(again.quads[0], atlas), inkBefore);
  // Every glyph of the big layout still shows ink.
  for (const GlyphQuad& q : many.quads) EXPECT_GT(QuadInk(q, atlas), 0);
}

TEST(CachedTextLayout, LaysOutAgainOnlyWhenSomethingChanged) {
  GlyphAtlas::Settings small;
  small.initialPageSize = 64;
  small.maxPageSize = 128;
  GlyphAtlas atlas(DefaultFonts(), small);
  TextEngine engine(DefaultFonts(), atlas);
  CachedTextLayout label;
  TextSettings s;
  bool changed = false;
  label.Get(engine, "Start", s, {300, 60}, &changed);
  EXPECT_TRUE(changed);
  label.Get(engine, "Start", s, {300, 60}, &changed);
  EXPECT_FALSE(changed);
  // One unit of height is enough to make the cached layout differ.
  label.Get(engine, "Start", s, {300, 61}, &changed);
  EXPECT_TRUE(changed);
  s.color = Color(1, 0, 0, 1);
  EXPECT_EQ(label.Get(engine, "Start", s, {300, 61}, &changed).quads[0].color, s.color);
  EXPECT_TRUE(changed);
  label.Get(engine, "Begin", s, {300, 61}, &changed);
  EXPECT_TRUE(changed);

  // Another label grows the atlas: this one's texture coordinates are stale and are redone.
  const uint64_t before = atlas.Generation();
  // Goes through the engine and not the label, so the label can notice only by the generation.
  engine.Layout(Ideographs(80), s, {5000, 60});
  // If the atlas had not changed, the checks that follow would prove nothing.
  ASSERT_NE(atlas.Generation(), before);
  const TextLayout& again = label.Get(engine, "Begin", s, {300, 61}, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(again.atlasGeneration, atlas.Generation());
  // Forces a new layout although text, settings, box and atlas are all as before.
  label.Invalidate();
  label.Get(engine, "Begin", s, {300, 61}, &changed);
  EXPECT_TRUE(changed);
}

TEST(GlyphAtlas, DirtyRectanglesCoverNewGlyphsUntilCleared) {
  GlyphAtlas atlas(DefaultFonts());
  const uint32_t a = DefaultFonts().Face(0).GlyphFor(U'A');
  atlas.Get(0, a, 30, false);
  ASSERT_TRUE(atlas.AnyDirty());
  // Clearing here makes the next dirty rectangle describe B alone, which the area check below
  // depends on.
  atlas.ClearAllDirty();
  EXPECT_FALSE(atlas.AnyDirty());

  const AtlasGlyph b = atlas.Get(0, DefaultFonts().Face(0).GlyphFor(U'B'), 30, false);
  const AtlasRect dirty = atlas.Page(b.page).dirty;
  EXPECT_TRUE(atlas.AnyDirty());
  EXPECT_LE(dirty.x, b.rect.x);
  EXPECT_LE(dirty.y, b.rect.y);
  EXPECT_GE(dirty.x + dirty.w, b.rect.x + b.rect.w);
  EXPECT_GE(dirty.y + dirty.h, b.rect.y + b.rect.h);
  EXPECT_LT(dirty.w * dirty.h, atlas.Page(b.page).width * atlas.Page(b.page).height) << "only the change";
  atlas.Get(0, a, 30, false);
  // Clearing one page is enough for AnyDirty to turn false, since B was the only glyph added since
  // the last full clear.
  atlas.ClearDirty(b.page);
  atlas.Get(0, a, 30, false);
  EXPECT_FALSE(atlas.AnyDirty()) << "a cached glyph changes nothing";

  atlas.Clear();
  EXPECT_EQ(atlas.PageCount(), 0);
  EXPECT_EQ(atlas.GlyphCount(), 0u);
}

}  // namespace
}  // namespace eng
