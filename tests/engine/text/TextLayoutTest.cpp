/*
 * Lays out short strings through a text engine and checks the resulting lines and quads: glyph
 * choice, direction, wrapping, measuring, anchoring, rich text, best fit and shape caching. Each
 * test builds its own rig, so atlas and cache contents do not carry over between tests. Layout
 * decodes UTF-8 into layout.text, and quads and lines refer to it by character index, so the
 * checks look characters up there and not in the input bytes. Box coordinates start at the bottom
 * left, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/text/TextRaster.h"
#include "engine/text/Unicode.h"
#include "tests/engine/text/TextTestSupport.h"

namespace eng {
namespace {

using testing::TextRig;

TextSettings Settings(float size = 32) {
  TextSettings s;
  s.size = size;
  return s;
}

// Quads that draw the character at `index` (there may be several, or none for spaces).
std::vector<const GlyphQuad*> QuadsOf(const TextLayout& layout, int index) {
  std::vector<const GlyphQuad*> out;
  for (const GlyphQuad& q : layout.quads) {
    // The pointers refer into layout.quads, so the layout must outlive the result; passing a
    // temporary layout would leave them dangling.
    if (q.charIndex == index) out.push_back(&q);
  }
  return out;
}

// Takes the middle of the first quad's advance rather than of its ink, so spaces can be compared
// too. A character with no quad records a failure and yields 0, which lets the test go on without
// reading an empty vector.
float CentreX(const TextLayout& layout, int index) {
  const auto quads = QuadsOf(layout, index);
  EXPECT_FALSE(quads.empty());
  return quads.empty() ? 0 : quads.front()->penX + quads.front()->advance * 0.5f;
}

struct Language {
  const char* code;
  const char* text;
  int face;  // face that draws its letters
};

const Language kLanguages[] = {
    {"EN", "Start game", testing::kLatinFace},
    {"CN", "开始游戏", testing::kCjkFace},
    {"HK", "開始遊戲", testing::kCjkFace},
    {"JA", "ゲームを始める", testing::kCjkFace},
    {"KO", "게임 시작", testing::kKoreanFace},
    {"IT", "Inizia partita", testing::kLatinFace},
    {"FR", "Commencer à jouer", testing::kLatinFace},
    {"PT", "Começar o jogo", testing::kLatinFace},
    {"ES", "Empezar el juego", testing::kLatinFace},
    {"DE", "Spiel starten, Größe", testing::kLatinFace},
    {"RU", "Начать игру", testing::kLatinFace},
    {"ID", "Mulai permainan", testing::kLatinFace},
    {"TR", "Oyunu başlat, çık", testing::kLatinFace},
    {"AR", "ابدأ اللعبة", testing::kArabicFace},
};

TEST(TextLayout, EveryUiLanguageLaysOutWithoutMissingGlyphsAndWithInk) {
  TextRig rig;
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.code);
    const TextLayout layout = rig.engine.Layout(lang.text, Settings(), {600, 100});
    EXPECT_EQ(layout.missingGlyphs, 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    for (size_t i = 0; i < layout.text.size(); ++i) {
      const auto quads = QuadsOf(layout, static_cast<int>(i));
      ASSERT_FALSE(quads.empty()) << "character " << i << " has no quad";
      // A space must still have a quad, as checked above, but it draws nothing and so skips the
      // glyph, face and ink checks.
      if (text::IsBreakingSpace(layout.text[i])) continue;
      // Glyph 0 is the font's missing-glyph slot, so a box drawn for an unsupported letter fails
      // here even though it has ink.
      for (const GlyphQuad* q : quads) EXPECT_NE(q->glyph, 0u) << "character " << i;
      // Letters come from the language's face; the rest of the set may serve punctuation.
      if (layout.text[i] != U',') {
        EXPECT_EQ(quads.front()->face, lang.face) << "character " << i;
      }
      int ink = 0;
      for (const GlyphQuad* q : quads) ink += QuadInk(*q, rig.atlas);
      EXPECT_GT(ink, 0) << "character " << i << " draws nothing";
    }
    const AlphaImage image = RasterizeLayout(layout, rig.atlas, 600, 100);
    EXPECT_GT(image.InkPixels(), 50);
  }
}

TEST(TextLayout, FallbackMixesFacesWithinOneLabel) {
  TextRig rig;
  const TextLayout layout = rig.engine.Layout("Score 分数 ابدأ", Settings(), {800, 100});
  EXPECT_EQ(layout.missingGlyphs, 0);
  std::set<int> faces;
  for (const GlyphQuad& q : layout.quads) {
    if (q.Visible()) faces.insert(q.face);
  }
  EXPECT_EQ(faces, (std::set<int>{testing::kLatinFace, testing::kArabicFace, testing::kCjkFace}));
  // A character no face has is counted, not dropped.
  const TextLayout missing = rig.engine.Layout("a\U0010FFFDb", Settings(), {800, 100});
  EXPECT_EQ(missing.missingGlyphs, 1);
  EXPECT_EQ(missing.text.size(), 3u);
}

TEST(TextLayout, ArabicRunsRightToLeftAndIsShapedIntoJoinedForms) {
  TextRig rig;
  const std::string word = "ابدأ اللعبة";
  const TextLayout layout = rig.engine.Layout(word, Settings(), {600, 100});
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_TRUE(layout.lines[0].rightToLeft);
  // Reading order runs right to left: each letter lies left of the one before it.
  for (size_t i = 1; i < layout.text.size(); ++i) {
    // Text stays in logical order, so a higher index must have a smaller x. The space takes part
    // in the chain, which also puts the first word right of the second.
    EXPECT_LT(CentreX(layout, static_cast<int>(i)), CentreX(layout, static_cast<int>(i - 1))) << i;
  }
  // Joined forms: the glyphs in the words differ from the letters laid out alone.
  int joined = 0;
  for (size_t i = 0; i < layout.text.size(); ++i) {
    if (text::IsBreakingSpace(layout.text[i])) continue;
    const TextLayout alone = rig.engine.Layout(text::EncodeUtf8(layout.text.substr(i, 1)), Settings(), {600, 100});
    ASSERT_FALSE(alone.quads.empty());
    const auto quads = QuadsOf(layout, static_cast<int>(i));
    if (!quads.empty() && quads.front()->glyph != alone.quads.front().glyph) ++joined;
  }
  // The two words hold ten letters, and some keep their isolated shape, such as the opening alef,
  // which does not join to the letter after it. So only half of them are required to change.
  EXPECT_GE(joined, 5) << "Arabic letters were not shaped";
}

TEST(TextLayout, LatinDigitsAndWordsInsideArabicKeepTheirOrder) {
  TextRig rig;
  // "Level 12" in Arabic, then a Latin word inside an Arabic sentence.
  const TextLayout level = rig.engine.Layout("المستوى 12", Settings(), {600, 100});
  const std::u32string& t = level.text;
  const int one = static_cast<int>(t.find(U'1')), two = static_cast<int>(t.find(U'2'));
  EXPECT_LT(CentreX(level, one), CentreX(level, two)) << "digits read left to right";
  // Index 0 is the first Arabic letter, the rightmost in a right-to-left line. The number follows
  // the word and so sits to its left, though its own digits run left to right.
  EXPECT_GT(CentreX(level, 0), CentreX(level, two)) << "the Arabic word starts at the right";
  EXPECT_EQ(level.missingGlyphs, 0);

  const TextLayout mixed = rig.engine.Layout("ابدأ Start الآن", Settings(), {800, 100});
  const std::u32string& m = mixed.text;
  const int s = static_cast<int>(m.find(U'S')), tt = static_cast<int>(m.find(U't'));
  const int now = static_cast<int>(m.size()) - 1;
  EXPECT_LT(CentreX(mixed, s), CentreX(mixed, tt));
  EXPECT_GT(CentreX(mixed, 0), CentreX(mixed, tt)) << "first Arabic word right of the Latin one";
  EXPECT_LT(CentreX(mixed, now), CentreX(mixed, s)) << "last Arabic word left of the Latin one";

  // A Latin paragraph keeps left-to-right order around an Arabic word.
  const TextLayout ltr = rig.engine.Layout("Go ابدأ now", Settings(), {800, 100});
  // The text opens with a Latin letter, so the paragraph runs left to right. Index 3 is the first
  // Arabic letter (after G, o and a space) and must land between the outer words.
  EXPECT_FALSE(ltr.lines[0].rightToLeft);
  EXPECT_LT(CentreX(ltr, 0), CentreX(ltr, 3));
  EXPECT_LT(CentreX(ltr, 3), CentreX(ltr, static_cast<int>(ltr.text.size()) - 1));
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
  TextRig rig;
  const char* texts[] = {
      "The guards are sleeping, walk past them quietly and find the exit door",
      "Охранники спят, пройдите мимо них тихо и найдите выход",
      "الحراس نائمون، امشِ بجانبهم بهدوء وابحث عن باب الخروج",
  };
  for (const char* utf8 : texts) {
    SCOPED_TRACE(utf8);
    const float width = 260;
    const TextLayout layout = rig.engine.Layout(utf8, Settings(), {width, 1000});
    ASSERT_GE(layout.lines.size(), 3u);
    for (size_t li = 0; li < layout.lines.size(); ++li) {
      const TextLine& line = layout.lines[li];
      EXPECT_LE(line.width, width);
      // A line must not open with the space it was broken at; the next check shows that this space
      // ends the line before.
      EXPECT_FALSE(text::IsBreakingSpace(layout.text[static_cast<size_t>(line.firstChar)]));
      if (li > 0) {
        EXPECT_TRUE(text::IsBreakingSpace(layout.text[static_cast<size_t>(line.firstChar - 1)]));
      }
      for (int q = line.firstQuad; q < line.firstQuad + line.quadCount; ++q) {
        const GlyphQuad& quad = layout.quads[static_cast<size_t>(q)];
        EXPECT_EQ(quad.line, static_cast<int>(li));
        if (quad.Visible()) {
          // Glyph ink may stick out a little past its advance, so visible quads get two units of
          // slack on both sides while line.width gets none.
          EXPECT_GE(quad.min.x, -2.0f);
          EXPECT_LE(quad.max.x, width + 2.0f);
        }
      }
    }
    // Lines stack downwards.
    for (size_t li = 1; li < layout.lines.size(); ++li) {
      EXPECT_LT(layout.lines[li].baseline, layout.lines[li - 1].baseline);
    }
  }
}

TEST(TextLayout, PreferredSizesFollowLinesAndWidth) {
  TextRig rig;
  const TextSettings s = Settings();
  const std::string text = "Collect three keys to open the treasure room";
  const float wide = rig.engine.PreferredWidth(text, s);
  // Laying out at exactly the measured width is the tight case: if wrapping rounded differently
  // from measuring, the last word would drop to a second line.
  const float oneLine = rig.engine.PreferredHeight(text, s, wide);
  EXPECT_GT(wide, 300);
  EXPECT_NEAR(oneLine, rig.engine.PreferredHeight("Collect", s, 1000), 0.01f);
  EXPECT_EQ(rig.engine.Layout(text, s, {wide, 100}).lines.size(), 1u) << "the preferred width never wraps";

  float previous = oneLine;
  for (float width : {wide * 0.6f, wide * 0.35f, wide * 0.2f}) {
    const float h = rig.engine.PreferredHeight(text, s, width);
    EXPECT_GT(h, previous) << width;
    previous = h;
  }
  // Explicit breaks: the widest line counts, every line adds height, an empty line too.
  EXPECT_NEAR(rig.engine.PreferredWidth("Start\nStart game", s), rig.engine.PreferredWidth("Start game", s), 0.01f);
  EXPECT_NEAR(rig.engine.PreferredHeight("a\nb", s, 1000), 2 * oneLine, 0.01f);
  EXPECT_NEAR(rig.engine.PreferredHeight("a\n\nb", s, 1000), 3 * oneLine, 0.01f);
  EXPECT_NEAR(rig.engine.PreferredHeight("", s, 1000), oneLine, 0.01f);
  // Every language gets the same line height, whatever face draws it.
  for (const char* other : {"ابدأ اللعبة", "开始游戏", "게임 시작", "Начать игру"}) {
    EXPECT_NEAR(rig.engine.PreferredHeight(other, s, 1000), oneLine, 0.01f) << other;
  }
  TextSettings spaced = s;
  spaced.lineSpacing = 1.5f;
  // Spacing scales both lines and not only the gap between them: two lines at 1.5 come to 3 single
  // heights, not 2.5.
  EXPECT_NEAR(rig.engine.PreferredHeight("a\nb", spaced, 1000), 3 * oneLine, 0.01f);
  // Without wrapping the height ignores the width.
  TextSettings noWrap = s;
  noWrap.wrap = false;
  EXPECT_NEAR(rig.engine.PreferredHeight(text, noWrap, 50), oneLine, 0.01f);
}

TEST(TextLayout, CjkBreaksBetweenCharactersButNotAroundPunctuation) {
  TextRig rig;
  const char* texts[] = {
      "收集三把钥匙，打开宝箱房间。守卫正在睡觉，请安静地走过「出口」，不要被发现！",
      "鍵を三つ集めると、宝箱の部屋が開きます。「出口」へ静かに進んでください。",
      "열쇠 세 개를 모으면 보물 방이 열립니다. 조용히 출구로 가세요!",
  };
  const std::u32string noStart = U"，。、」）！？.,!";
  const std::u32string noEnd = U"「（";
  for (const char* utf8 : texts) {
    SCOPED_TRACE(utf8);
    bool wrapped = false;
    for (float width = 70; width <= 400; width += 13) {
      const TextLayout layout = rig.engine.Layout(utf8, Settings(), {width, 2000});
      EXPECT_EQ(layout.missingGlyphs, 0);
      // Without this flag, text that stopped wrapping would pass, because the checks on later
      // lines would not run.
      wrapped = wrapped || layout.lines.size() > 2;
      for (size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        const char32_t first = layout.text[static_cast<size_t>(line.firstChar)];
        const char32_t last = layout.text[static_cast<size_t>(line.firstChar + line.charCount - 1)];
        // Only closing punctuation may hang past the width.
        if (line.width > width + 0.01f) {
          // A mark that may not start a line stays on the line it closes even when it no longer
          // fits, so an overfull line is accepted only if it ends in one.
          EXPECT_NE(noStart.find(last), std::u32string::npos) << "width " << width << " line " << li;
        }
        if (li > 0) {
          EXPECT_EQ(noStart.find(first), std::u32string::npos) << "width " << width << " line " << li;
        }
        if (li + 1 < layout.lines.size()) {
          EXPECT_EQ(noEnd.find(last), std::u32string::npos) << "width " << width << " line " << li;
        }
      }
    }
    EXPECT_TRUE(wrapped);
  }
  // Ideographs break anywhere, so a narrow box still gets full lines of them.
  const TextLayout layout = rig.engine.Layout("开始游戏开始游戏", Settings(), {4 * 32 + 1, 500});
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].charCount, 4);
}

TEST(TextLayout, AWordLongerThanTheLineBreaksInside) {
  TextRig rig;
  const TextLayout layout = rig.engine.Layout("Unbreakablewordthatislong", Settings(), {120, 500});
  ASSERT_GE(layout.lines.size(), 2u);
  for (const TextLine& line : layout.lines) {
    EXPECT_GT(line.charCount, 0);
    EXPECT_LE(line.width, 120.01f);
  }
  // A box narrower than one character still places every character, one per line.
  const TextLayout tiny = rig.engine.Layout("abc", Settings(), {1, 500});
  EXPECT_EQ(tiny.lines.size(), 3u);
}

TEST(TextLayout, NineAnchorsPlaceTheBlockInTheBox) {
  TextRig rig;
  const Vec2 box{400, 200};
  const TextSettings base = Settings();
  const float w = rig.engine.PreferredWidth("Start", base);
  const float h = rig.engine.PreferredHeight("Start", base, 1000);
  // Expected edges for each anchor, with y counted from the bottom of the box. In the middle row,
  // a block of height 40 in a box 200 high has its top at (200 + 40) / 2 = 120 and its bottom at
  // 80, centred on 100.
  struct Case {
    TextAnchor anchor;
    float left;
    float top;  // top of the line block
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 200},
      {TextAnchor::UpperCenter, (400 - w) / 2, 200},
      {TextAnchor::UpperRight, 400 - w, 200},
      {TextAnchor::MiddleLeft, 0, (200 + h) / 2},
      {TextAnchor::MiddleCenter, (400 - w) / 2, (200 + h) / 2},
      {TextAnchor::MiddleRight, 400 - w, (200 + h) / 2},
      {TextAnchor::LowerLeft, 0, h},
      {TextAnchor::LowerCenter, (400 - w) / 2, h},
      {TextAnchor::LowerRight, 400 - w, h},
  };
  for (const Case& c : cases) {
    TextSettings s = base;
    s.anchor = c.anchor;
    const TextLayout layout = rig.engine.Layout("Start", s, box);
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    EXPECT_NEAR(line.left, c.left, 1.0f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(line.baseline + line.ascent, c.top, 1.0f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(layout.quads.front().penX, line.left, 0.01f);
  }
  // Each line of a block is aligned on its own.
  TextSettings right = base;
  right.anchor = TextAnchor::UpperRight;
  const TextLayout two = rig.engine.Layout("Start\nStart game", right, box);
  ASSERT_EQ(two.lines.size(), 2u);
  // Both right edges must meet the box edge at 400; aligning the block as a whole would leave the
  // shorter line short of it.
  EXPECT_NEAR(two.lines[0].left + two.lines[0].width, 400, 1.0f);
  EXPECT_NEAR(two.lines[1].left + two.lines[1].width, 400, 1.0f);
}

TEST(TextLayout, RichTextColoursAndSizesTheGlyphs) {
  TextRig rig;
  TextSettings s = Settings(20);
  s.color = Color(0, 0, 1, 1);
  const TextLayout layout = rig.engine.Layout("a<color=#FF0000>b</color><size=60>c</size><color=lime>d</color><i>", s, {800, 200});
  // The tags that take effect vanish from the text and the unclosed one at the end stays, so the
  // indices used below are a = 0, b = 1, c = 2, d = 3.
  ASSERT_EQ(text::EncodeUtf8(layout.text), "abcd<i>");
  EXPECT_EQ(QuadsOf(layout, 0).front()->color, Color(0, 0, 1, 1));
  EXPECT_EQ(QuadsOf(layout, 1).front()->color, Color(1, 0, 0, 1));
  EXPECT_EQ(QuadsOf(layout, 3).front()->color, Color(0, 1, 0, 1));
  const GlyphQuad& small = *QuadsOf(layout, 0).front();
  const GlyphQuad& big = *QuadsOf(layout, 2).front();
  // Size 60 is three times the base 20; the factor 2.5 leaves slack because a and c are different
  // letters.
  EXPECT_GT(big.max.y - big.min.y, 2.5f * (small.max.y - small.min.y));
  EXPECT_NEAR(big.advance, 3 * rig.engine.PreferredWidth("c", Settings(20)), 0.5f);
  // The large glyph makes its line taller.
  EXPECT_GT(layout.lines[0].height, rig.engine.PreferredHeight("a", Settings(20), 800) * 2.5f);
  // Plain labels show tags as text.
  TextSettings plain = s;
  plain.richText = false;
  EXPECT_EQ(rig.engine.Layout("<b>x</b>", plain, {800, 200}).text, U"<b>x</b>");
}

TEST(TextLayout, BoldThickensTheInk) {
  TextRig rig;
  TextSettings s = Settings(40);
  const int regular = RasterizeLayout(rig.engine.Layout("Start game", s, {600, 100}), rig.atlas, 600, 100).InkPixels(127);
  s.bold = true;
  const int bold = RasterizeLayout(rig.engine.Layout("Start game", s, {600, 100}), rig.atlas, 600, 100).InkPixels(127);
  // Integer arithmetic: a regular count of 1000 needs a bold count above 1000 * 11 / 10 = 1100.
  EXPECT_GT(bold, regular * 11 / 10);
  const TextLayout tagged = rig.engine.Layout("a<b>a</b>", Settings(40), {600, 100});
  EXPECT_GT(QuadInk(tagged.quads[1], rig.atlas), QuadInk(tagged.quads[0], rig.atlas));
}

TEST(TextLayout, BestFitTakesTheLargestSizeThatFits) {
  TextRig rig;
  TextSettings s = Settings();
  s.bestFit = true;
  s.minSize = 10;
  s.maxSize = 80;
  const std::string text = "Watch an ad to unlock the Space pack";
  struct Case {
    Vec2 box;
  } cases[] = {{{600, 60}}, {{300, 120}}, {{200, 400}}, {{2000, 2000}}, {{40, 10}}};
  for (const Case& c : cases) {
    const int size = rig.engine.BestFitSize(text, s, c.box);
    ASSERT_GE(size, s.minSize);
    ASSERT_LE(size, s.maxSize);
    const TextLayout layout = rig.engine.Layout(text, s, c.box);
    EXPECT_EQ(layout.fontSize, static_cast<float>(size));
    TextSettings fixed = s;
    fixed.bestFit = false;
    // Lays the text out at a given size with best fit off and measures it against the box, which
    // checks the search result independently. Each call changes fixed.size through the reference
    // capture.
    auto fits = [&](int at) {
      fixed.size = static_cast<float>(at);
      const TextLayout l = rig.engine.Layout(text, fixed, c.box);
      return l.extent.y <= c.box.y + 0.01f && l.extent.x <= c.box.x + 0.01f;
    };
    // At the minimum the text may still overflow, because no smaller size is allowed: the 40 x 10
    // box gets size 10 without fitting.
    if (size > s.minSize) {
      EXPECT_TRUE(fits(size)) << c.box.x << "x" << c.box.y;
    }
    // One size up must fail, which shows that the search did not stop early; at the maximum there
    // is no larger allowed size to try.
    if (size < s.maxSize) {
      EXPECT_FALSE(fits(size + 1)) << c.box.x << "x" << c.box.y;
    }
  }
  EXPECT_EQ(rig.engine.BestFitSize(text, s, {2000, 2000}), 80);
  EXPECT_EQ(rig.engine.BestFitSize(text, s, {40, 10}), 10);
}

TEST(TextLayout, ShapedTextsAreCachedByText) {
  TextRig rig;
  rig.engine.Layout("Start game", Settings(20), {600, 100});
  rig.engine.Layout("<color=red>Start game</color>", Settings(40), {600, 100});
  // The two calls differ in size and markup and still share one entry, so shaping is keyed by the
  // text without its tags and does not depend on font size.
  EXPECT_EQ(rig.engine.ShapeCacheSize(), 1u);
  rig.engine.SetShapeCacheLimit(2);
  rig.engine.Layout("a", Settings(), {600, 100});
  rig.engine.Layout("b", Settings(), {600, 100});
  EXPECT_LE(rig.engine.ShapeCacheSize(), 2u);
  // A cached result lays out the same as a fresh one.
  const TextLayout cached = rig.engine.Layout("ابدأ اللعبة", Settings(), {600, 100});
  rig.engine.ClearShapeCache();
  const TextLayout fresh = rig.engine.Layout("ابدأ اللعبة", Settings(), {600, 100});
  ASSERT_EQ(cached.quads.size(), fresh.quads.size());
  for (size_t i = 0; i < cached.quads.size(); ++i) {
    EXPECT_EQ(cached.quads[i].glyph, fresh.quads[i].glyph);
    EXPECT_EQ(cached.quads[i].min, fresh.quads[i].min);
  }
}

TEST(TextLayout, RasterisedImageMatchesTheQuads) {
  TextRig rig;
  TextSettings s = Settings(30);
  s.anchor = TextAnchor::MiddleCenter;
  const TextLayout layout = rig.engine.Layout("I", s, {100, 100});
  const AlphaImage image = RasterizeLayout(layout, rig.atlas, 100, 100);
  // All ink is inside the quad's rectangle (rows counted from the top).
  const GlyphQuad& q = layout.quads[0];
  int inside = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (image.At(x, y) == 0) continue;
      // Samples the pixel's centre and flips the row, since the image counts from the top and the
      // layout from the bottom: row 0 becomes y = 99.5 and row 99 becomes 0.5.
      const float bx = static_cast<float>(x) + 0.5f, by = 100.0f - (static_cast<float>(y) + 0.5f);
      EXPECT_TRUE(bx >= q.min.x && bx <= q.max.x && by >= q.min.y && by <= q.max.y) << x << "," << y;
      ++inside;
    }
  }
  EXPECT_EQ(inside, QuadInk(q, rig.atlas));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Layout invariants that hold for any input: one or more quads per character, in logical order,
// line ranges that tile the text, and finite coordinates.
void ExpectWellFormed(const TextLayout& layout) {
  // The checks here are ASSERTs, which leave only this helper and not the calling test; a caller
  // that must stop has to ask HasFatalFailure itself.
  ASSERT_FALSE(layout.lines.empty());
  int nextChar = 0, nextQuad = 0;
  for (size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    ASSERT_EQ(line.firstChar, nextChar);
    ASSERT_EQ(line.firstQuad, nextQuad);
    nextChar += line.charCount;
    nextQuad += line.quadCount;
  }
  ASSERT_EQ(nextChar, static_cast<int>(layout.text.size()));
  ASSERT_EQ(nextQuad, static_cast<int>(layout.quads.size()));
  int previous = -1;
  for (const GlyphQuad& q : layout.quads) {
    // The index may repeat or go up by one. Starting from -1, the sequence 0, 1, 1, 2 passes,
    // while 0, 2 fails because character 1 has no quad.
    ASSERT_GE(q.charIndex, previous);
    ASSERT_LE(q.charIndex, previous + 1) << "a character without a quad";
    previous = q.charIndex;
    ASSERT_TRUE(std::isfinite(q.min.x) && std::isfinite(q.min.y) && std::isfinite(q.max.x) && std::isfinite(q.max.y));
  }
  // Catches characters missing at the end; for empty text without quads, previous stays -1 and 0
  // equals 0.
  ASSERT_EQ(previous + 1, static_cast<int>(layout.text.size()));
}

TEST(TextLayout, HostileInputLaysOutWithoutFaults) {
  testing::TextRig rig;
  const std::string cases[] = {
      "", "\n", "\n\n\n", " ", "   \n  ", "<size=1>a</size>", "<size=512><size=512>W</size></size>",
      "<color=red><color=red><color=red>", "</b></b></b>", "\xCC\x81\xCC\x81 combining first",
      "\xE2\x80\x8F\xE2\x80\xAEmixed \xD8\xA7 marks\xE2\x80\xAC", std::string("nul\0inside", 10),
      "\xFF\xFE\xFD", "ﻻ ﷺ لا", "\xF0\x9F\x98\x80 emoji", "a\tb\rc\r\nd", std::string(3000, 'x'),
      "(((((", "「「「「「", "，，，，，，，，，，",
  };
  for (const std::string& input : cases) {
    SCOPED_TRACE(input.substr(0, 40));
    for (float width : {0.0f, 1.0f, 50.0f, 400.0f}) {
      TextSettings s;
      s.bestFit = width == 50.0f;
      ExpectWellFormed(rig.engine.Layout(input, s, {width, 100}));
    }
  }
  // Sizes and spacings out of range.
  for (float size : {0.0f, -5.0f, 100000.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    TextSettings s;
    s.size = size;
    s.lineSpacing = std::nanf("");
    const TextLayout layout = rig.engine.Layout("Start 开始", s, {400, 100});
    ExpectWellFormed(layout);
    // Also fails for NaN, since a comparison with it is false, so such a size has to be replaced
    // by a usable number.
    EXPECT_LE(layout.fontSize, static_cast<float>(GlyphAtlas::kMaxPixelSize));
    EXPECT_TRUE(std::isfinite(rig.engine.PreferredHeight("Start", s, 100)));
  }
  // Random bytes, tags and script mixes from a fixed seed.
  const char* pieces[] = {"<b>", "</b>", "<color=#FF0000>", "</color>", "<size=40>", "</size>", " ", "\n",
                          "ابدأ", "12", "开始", "。", "「", "게임", "Начать", "é", "\xD8", "<", ">", "ﻻ"};
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps at 32 bits, so the sequence repeats exactly on each run; adding or
  // removing a call to next changes the inputs that follow.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 300; ++round) {
    std::string input;
    const int count = static_cast<int>(next() % 24);
    // 20 is the number of entries in pieces and has to change with it. Pieces join freely, so tags
    // may be unbalanced and a character may be cut short.
    for (int i = 0; i < count; ++i) input += pieces[next() % 20];
    TextSettings s;
    s.anchor = static_cast<TextAnchor>(next() % 9);
    s.lineSpacing = 0.5f + static_cast<float>(next() % 4) * 0.5f;
    ExpectWellFormed(rig.engine.Layout(input, s, {static_cast<float>(next() % 300), 200}));
    // A fatal failure in the helper does not end this loop by itself, so it is checked here; the
    // first bad input is printed and the test stops.
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "input: " << input;
      return;
    }
  }
}

}  // namespace
}  // namespace eng
