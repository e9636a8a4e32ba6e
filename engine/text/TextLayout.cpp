/*
 * Turns UTF-8 label text into positioned, coloured glyph quads. Parse decodes and strips tags;
 * Shape splits the plain text into paragraphs and runs, shapes them in em units and caches the
 * result by text; BreakLines scales the advances to pixels and cuts lines; Layout aligns the
 * lines, fetches bitmaps from the atlas and emits quads in character order. The measuring methods
 * stop after BreakLines and do not touch the atlas. Styled and shaped text share character
 * indices, so both must come from the same parse. In the output y points up from the box's lower
 * edge.
 */
#include "engine/text/TextLayout.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/Unicode.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Shaping: size-independent, in em units, so one result serves every size (and best fit).

struct ShapedGlyph {
  uint32_t glyph = 0;
  int face = 0;
  int cluster = 0;  // first character of the cluster
  float advance = 0, xOffset = 0, yOffset = 0;  // em
};

struct ShapedRun {
  int start = 0, end = 0;  // characters [start, end), never across a line break
  int level = 0;           // bidi embedding level; odd = right to left
  int face = 0;
  int firstGlyph = 0, glyphCount = 0;  // glyphs in visual order
};

struct Paragraph {
  int start = 0, end = 0;  // characters [start, end); text[end] is '\n' unless it is the last
  bool rightToLeft = false;
};

// The shaping result for one plain text, without sizes, colours or bold. The per-character vectors
// are as long as `text` and stay 0 at line breaks. It is shared through the cache, so nothing may
// change it once Shape has returned.
struct ShapedText {
  std::u32string text;
  std::vector<Paragraph> paragraphs;
  std::vector<ShapedRun> runs;         // logical order
  std::vector<ShapedGlyph> glyphs;
  std::vector<float> advance;          // per character, em (a cluster's advance on its first char)
  std::vector<int> face;               // per character
  std::vector<uint8_t> clusterStart;   // per character
  std::vector<uint8_t> breakBefore;    // per character: a line may start here
  int missing = 0;
};

// For the text "ab \ncd" the first line has start 0, visibleEnd 2 (the trailing space is dropped),
// end 3 and charEnd 4. The width counts only up to visibleEnd.
struct TextEngine::LineSpan {
  int start = 0, visibleEnd = 0, end = 0, charEnd = 0;  // charEnd includes the line break
  int paragraph = 0;
  float width = 0, ascent = 0, descent = 0, height = 0;
};

// Takes the anchors as a grid numbered row by row, three to a row: value 5 gives column 5 % 3 = 2
// here and row 5 / 3 = 1 in VerticalOf. Renumbering TextAnchor would break both.
HorizontalAlign HorizontalOf(TextAnchor anchor) {
  return static_cast<HorizontalAlign>(static_cast<int>(anchor) % 3);
}

VerticalAlign VerticalOf(TextAnchor anchor) {
  return static_cast<VerticalAlign>(static_cast<int>(anchor) / 3);
}

TextEngine::TextEngine(const FontSet& fonts, GlyphAtlas& atlas)
    : _fonts(fonts), _atlas(atlas), _buffer(hb_buffer_create()) {}

TextEngine::~TextEngine() { hb_buffer_destroy(_buffer); }

namespace {

// Sizes outside what the atlas rasterises, and spacings that are not numbers, are brought into
// range so that quads always match their bitmaps and positions stay finite.
TextSettings Sane(TextSettings s) {
  const float maxSize = static_cast<float>(GlyphAtlas::kMaxPixelSize);
  // std::clamp lets NaN through, so finiteness is tested first.
  s.size = std::isfinite(s.size) ? std::clamp(s.size, 0.0f, maxSize) : 0.0f;
  if (!std::isfinite(s.lineSpacing)) s.lineSpacing = 1.0f;
  s.minSize = std::clamp(s.minSize, GlyphAtlas::kMinPixelSize, GlyphAtlas::kMaxPixelSize);
  // The lower bound is the minSize just corrected, so minSize cannot exceed maxSize: 40 and 20
  // become 40 and 40.
  s.maxSize = std::clamp(s.maxSize, s.minSize, GlyphAtlas::kMaxPixelSize);
  return s;
}

}  // namespace

StyledText TextEngine::Parse(std::string_view utf8, const TextSettings& settings) const {
  // base.size stays 0, meaning the label's size, so one parse serves every size that BestFitSize
  // tries.
  CharStyle base;
  base.color = settings.color;
  base.bold = settings.bold;
  return ParseRichText(text::DecodeUtf8(utf8), base, settings.richText);
}

namespace {

bool IsWeakScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

bool IsHyphen(char32_t c) { return c == U'-' || c == 0x2010; }

}  // namespace

// The key is the text after tags are removed, so labels that differ only in tags, size or colour
// share one result.
std::shared_ptr<const ShapedText> TextEngine::Shape(const std::u32string& text) {
  if (auto it = _cache.find(text); it != _cache.end()) return it->second;

  auto shaped = std::make_shared<ShapedText>();
  ShapedText& sh = *shaped;
  sh.text = text;
  const int n = static_cast<int>(text.size());
  sh.advance.assign(static_cast<size_t>(n), 0.0f);
  sh.face.assign(static_cast<size_t>(n), 0);
  sh.clusterStart.assign(static_cast<size_t>(n), 0);
  sh.breakBefore.assign(static_cast<size_t>(n), 0);

  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiLevel> levels;
  std::vector<hb_script_t> scripts;

  int start = 0;
  // With `<=`, an empty text still gets one empty paragraph and so one line, and "a\n" gives [0,
  // 1) and [2, 2), the second being the empty line after the break.
  while (start <= n) {
    int end = start;
    while (end < n && text[static_cast<size_t>(end)] != U'\n') ++end;
    Paragraph para{start, end, false};
    const int len = end - start;
    const char32_t* chars = text.data() + start;

    if (len > 0) {
      // Bidi levels; the base direction follows the first strong character (left to right if none).
      types.resize(static_cast<size_t>(len));
      brackets.resize(static_cast<size_t>(len));
      levels.resize(static_cast<size_t>(len));
      const auto* fchars = reinterpret_cast<const FriBidiChar*>(chars);
      fribidi_get_bidi_types(fchars, len, types.data());
      fribidi_get_bracket_types(fchars, len, types.data(), brackets.data());
      FriBidiParType direction = FRIBIDI_PAR_ON;
      // FriBidi returns the highest level plus one, so 0 means failure, and the paragraph is then
      // laid out left to right. On success `direction` is overwritten with the resolved base
      // direction.
      if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction,
                                              levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
        direction = FRIBIDI_PAR_LTR;
      }
      para.rightToLeft = FRIBIDI_IS_RTL(direction);

      // Scripts: neutral characters take the script around them.
      scripts.resize(static_cast<size_t>(len));
      // The forward pass gives a weak character the script before it. Those at the front have none
      // and keep COMMON for the backward pass, which gives them the script after them: a bracket
      // that opens a paragraph of Arabic letters becomes Arabic. A paragraph of weak characters
      // alone remains COMMON.
      hb_script_t last = HB_SCRIPT_COMMON;
      for (int i = 0; i < len; ++i) {
        const hb_script_t s = hb_unicode_script(unicode, chars[i]);
        if (!IsWeakScript(s)) last = s;
        scripts[static_cast<size_t>(i)] = IsWeakScript(s) ? last : s;
      }
      hb_script_t next = HB_SCRIPT_COMMON;
      for (int i = len - 1; i >= 0; --i) {
        if (scripts[static_cast<size_t>(i)] == HB_SCRIPT_COMMON) scripts[static_cast<size_t>(i)] = next;
        else if (!IsWeakScript(scripts[static_cast<size_t>(i)])) next = scripts[static_cast<size_t>(i)];
      }

      // Faces: marks and format characters stay with the character before them.
      for (int i = 0; i < len; ++i) {
        const char32_t c = chars[i];
        const int at = start + i;
        const hb_unicode_general_category_t cat = hb_unicode_general_category(unicode, c);
        const bool attached = cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                              cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
                              cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
                              text::IsInvisibleControl(c);
        int face = -1;
        // HarfBuzz can place a mark on its base only within one run, and a change of face starts a
        // new run.
        if (attached && i > 0) face = sh.face[static_cast<size_t>(at - 1)];
        if (face < 0) face = _fonts.FaceFor(c, static_cast<uint32_t>(scripts[static_cast<size_t>(i)]));
        // No face has the character: it takes the face before it, or face 0, so the index stays
        // valid. If shaping then yields glyph 0, it is counted as missing below.
        if (face < 0) face = i > 0 ? sh.face[static_cast<size_t>(at - 1)] : 0;
        sh.face[static_cast<size_t>(at)] = face;
      }

      // Runs of one face, script and level, each shaped with the paragraph as context.
      int runStart = 0;
      for (int i = 1; i <= len; ++i) {
        const bool split = i == len || sh.face[static_cast<size_t>(start + i)] != sh.face[static_cast<size_t>(start + runStart)] ||
                           scripts[static_cast<size_t>(i)] != scripts[static_cast<size_t>(runStart)] ||
                           levels[static_cast<size_t>(i)] != levels[static_cast<size_t>(runStart)];
        if (!split) continue;
        ShapedRun run;
        run.start = start + runStart;
        run.end = start + i;
        run.level = levels[static_cast<size_t>(runStart)];
        run.face = sh.face[static_cast<size_t>(run.start)];
        run.firstGlyph = static_cast<int>(sh.glyphs.size());

        const FontFace& face = _fonts.Face(run.face);
        hb_buffer_clear_contents(_buffer);
        // The whole paragraph is passed with the run as the item, so HarfBuzz sees the neighbours
        // when it picks joining forms at the run's edges, and its cluster values count from the
        // paragraph start.
        hb_buffer_add_utf32(_buffer, reinterpret_cast<const uint32_t*>(chars), len,
                            static_cast<unsigned int>(runStart), i - runStart);
        hb_buffer_set_direction(_buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        const hb_script_t script = scripts[static_cast<size_t>(runStart)];
        if (!IsWeakScript(script)) hb_buffer_set_script(_buffer, script);
        hb_buffer_guess_segment_properties(_buffer);
        hb_shape(face.HbFont(), _buffer, nullptr, 0);

        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(_buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(_buffer, &count);
        const float unit = 1.0f / static_cast<float>(face.UnitsPerEm());
        for (unsigned int g = 0; g < count; ++g) {
          ShapedGlyph glyph;
          glyph.glyph = infos[g].codepoint;
          glyph.face = run.face;
          glyph.cluster = start + static_cast<int>(infos[g].cluster);
          glyph.advance = static_cast<float>(pos[g].x_advance) * unit;
          glyph.xOffset = static_cast<float>(pos[g].x_offset) * unit;
          glyph.yOffset = static_cast<float>(pos[g].y_offset) * unit;
          const auto c = static_cast<size_t>(glyph.cluster);
          // Glyphs of one cluster add up on its first character and the other characters keep 0.
          // If f and i form a ligature, f holds the full advance, while i holds 0 and has no
          // clusterStart, so no line can break between them.
          sh.advance[c] += glyph.advance;
          sh.clusterStart[c] = 1;
          if (glyph.glyph == 0 && !text::IsInvisibleControl(text[c])) ++sh.missing;
          sh.glyphs.push_back(glyph);
        }
        run.glyphCount = static_cast<int>(sh.glyphs.size()) - run.firstGlyph;
        sh.runs.push_back(run);
        runStart = i;
      }

      // Where a line may start.
      for (int at = start + 1; at < end; ++at) {
        const char32_t prev = text[static_cast<size_t>(at - 1)], cur = text[static_cast<size_t>(at)];
        bool can = false;
        if (!sh.clusterStart[static_cast<size_t>(at)] || text::IsBreakingSpace(cur)) can = false;
        else if (text::IsBreakingSpace(prev)) can = true;
        else if (text::IsNoBreakBefore(cur) || text::IsNoBreakAfter(prev)) can = false;
        else if (text::IsCjk(prev) || text::IsCjk(cur)) can = true;
        else if (IsHyphen(prev) && !IsHyphen(cur)) can = true;
        sh.breakBefore[static_cast<size_t>(at)] = can ? 1 : 0;
      }
    }
    sh.paragraphs.push_back(para);
    start = end + 1;
  }

  // Drops the whole cache at the limit. Callers hold shared pointers, so a result in use lives on.
  if (_cache.size() >= _cacheLimit) _cache.clear();
  _cache.emplace(text, shaped);
  return shaped;
}

// ---------------------------------------------------------------------------------------------
// Line breaking and measuring.

namespace {

float CharSize(const StyledText& styled, int i, float size) {
  const float s = styled.styles[static_cast<size_t>(i)].size;
  return s > 0 ? s : size;
}

// Tolerance in pixels for rounding in the summed advances, so text put in a box of its own
// measured width is not wrapped by a tiny excess.
constexpr float kFitSlack = 0.01f;

}  // namespace

std::vector<TextEngine::LineSpan> TextEngine::BreakLines(const ShapedText& sh, const StyledText& styled,
                                                         float size, float maxWidth, bool wrap,
                                                         float lineSpacing) const {
  std::vector<LineSpan> lines;
  const int n = static_cast<int>(sh.text.size());
  auto width = [&](int a, int b) {
    float w = 0;
    for (int i = a; i < b; ++i) w += sh.advance[static_cast<size_t>(i)] * CharSize(styled, i, size);
    return w;
  };
  auto emit = [&](int a, int b, int paragraph, bool last) {
    LineSpan span;
    span.start = a;
    span.end = b;
    span.charEnd = (last && b < n) ? b + 1 : b;
    span.paragraph = paragraph;
    int visible = b;
    while (visible > a && text::IsBreakingSpace(sh.text[static_cast<size_t>(visible - 1)])) --visible;
    span.visibleEnd = visible;
    span.width = width(a, visible);
    // The first face sets the line metrics at the largest size on the line; fallback glyphs sit
    // on the same baseline. (Noto Sans Arabic declares a 2.1 em line for stacked marks; taking
    // it would make Arabic labels nearly twice as tall as the same label in other languages.)
    float largest = 0;
    for (int i = a; i < b; ++i) largest = std::max(largest, CharSize(styled, i, size));
    if (a == b) largest = a < n ? CharSize(styled, a, size) : size;  // the size of its line break
    const FontFace& face = _fonts.Face(0);
    span.ascent = face.Ascender() * largest;
    span.descent = face.Descender() * largest;
    // At size 20 with ascender 0.8, descender 0.2 and line gap 0.1 this is 16 + 4 + 2 = 22, or 33
    // at spacing 1.5.
    span.height = (span.ascent + span.descent + face.LineGap() * largest) * lineSpacing;
    lines.push_back(span);
  };

  for (size_t p = 0; p < sh.paragraphs.size(); ++p) {
    const Paragraph& para = sh.paragraphs[p];
    int lineStart = para.start;
    int lastBreak = -1;
    float w = 0;
    for (int i = para.start; i < para.end; ++i) {
      if (i > lineStart && sh.breakBefore[static_cast<size_t>(i)]) lastBreak = i;
      const float advance = sh.advance[static_cast<size_t>(i)] * CharSize(styled, i, size);
      // A space does not force a break, so spaces hang past the edge and `emit` trims them. The
      // test `i > lineStart` keeps a wrapped line from being empty, however narrow the box.
      if (wrap && i > lineStart && !text::IsBreakingSpace(sh.text[static_cast<size_t>(i)]) &&
          w + advance > maxWidth + kFitSlack) {
        // At 10 pixels a character and a width of 35, "aa bb" overflows at the first b (30 + 10).
        // lastBreak is 3, so the line is [0, 3) with a visible width of 20, and the next one
        // starts at 3.
        int at = lastBreak;
        if (at <= lineStart) {
          // A word longer than the line breaks between clusters, though never before closing or
          // after opening punctuation; when only such places remain, the punctuation hangs over.
          at = i;
          while (at > lineStart && !(sh.clusterStart[static_cast<size_t>(at)] &&
                                     !text::IsNoBreakBefore(sh.text[static_cast<size_t>(at)]) &&
                                     !text::IsNoBreakAfter(sh.text[static_cast<size_t>(at - 1)]))) {
            --at;
          }
        }
        if (at > lineStart) {
          emit(lineStart, at, static_cast<int>(p), false);
          lineStart = at;
          lastBreak = -1;
          // Characters from the new start up to i were already passed, so their width is summed
          // again.
          w = width(lineStart, i);
        }
      }
      w += advance;
    }
    emit(lineStart, para.end, static_cast<int>(p), true);
  }
  return lines;
}

// Width needs its own test: with wrapping off, or with a cluster wider than the box, lines can
// exceed box.x.
bool TextEngine::Fits(const ShapedText& shaped, const StyledText& styled, const TextSettings& settings,
                      float size, Vec2 box) const {
  const std::vector<LineSpan> lines = BreakLines(shaped, styled, size, box.x, settings.wrap, settings.lineSpacing);
  float height = 0, width = 0;
  for (const LineSpan& l : lines) {
    height += l.height;
    width = std::max(width, l.width);
  }
  return height <= box.y + kFitSlack && width <= box.x + kFitSlack;
}

float TextEngine::PreferredWidth(std::string_view utf8, const TextSettings& raw) {
  const TextSettings settings = Sane(raw);
  const StyledText styled = Parse(utf8, settings);
  const auto shaped = Shape(styled.text);
  float width = 0;
  for (const LineSpan& l : BreakLines(*shaped, styled, settings.size, 0, false, settings.lineSpacing)) {
    width = std::max(width, l.width);
  }
  return width;
}

float TextEngine::PreferredHeight(std::string_view utf8, const TextSettings& raw, float width) {
  const TextSettings settings = Sane(raw);
  const StyledText styled = Parse(utf8, settings);
  const auto shaped = Shape(styled.text);
  float height = 0;
  for (const LineSpan& l : BreakLines(*shaped, styled, settings.size, width, settings.wrap, settings.lineSpacing)) {
    height += l.height;
  }
  return height;
}

// Finds the size by bisection between minSize and maxSize; the text is shaped once and only
// measured again for each try. If even the smallest size fails, it is returned all the same. Sizes
// set by tags do not change during the search.
int TextEngine::BestFitSize(std::string_view utf8, const TextSettings& raw, Vec2 box) {
  const TextSettings settings = Sane(raw);
  const StyledText styled = Parse(utf8, settings);
  const auto shaped = Shape(styled.text);
  int lo = std::max(1, settings.minSize);
  int hi = std::max(lo, settings.maxSize);
  if (!Fits(*shaped, styled, settings, static_cast<float>(lo), box)) return lo;
  while (lo < hi) {  // invariant: lo fits
    // Rounded up so that lo moves even when hi is lo + 1. From 10 to 20 the first try is 10 + 11 /
    // 2 = 15.
    const int mid = lo + (hi - lo + 1) / 2;
    if (Fits(*shaped, styled, settings, static_cast<float>(mid), box)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// ---------------------------------------------------------------------------------------------
// Placing glyphs.

TextLayout TextEngine::Layout(std::string_view utf8, const TextSettings& raw, Vec2 box) {
  const TextSettings settings = Sane(raw);
  TextLayout out;
  StyledText styled = Parse(utf8, settings);
  const auto shapedPtr = Shape(styled.text);
  const ShapedText& sh = *shapedPtr;
  const float size = settings.bestFit ? static_cast<float>(BestFitSize(utf8, settings, box)) : settings.size;

  out.box = box;
  out.fontSize = size;
  out.missingGlyphs = sh.missing;
  const std::vector<LineSpan> spans = BreakLines(sh, styled, size, box.x, settings.wrap, settings.lineSpacing);

  float total = 0, widest = 0;
  for (const LineSpan& l : spans) {
    total += l.height;
    widest = std::max(widest, l.width);
  }
  out.extent = {widest, total};

  float top = box.y;
  // Lines start at `top` and go down. With a box 100 high and 40 of text, top is 100, 70 or 40.
  switch (VerticalOf(settings.anchor)) {
    case VerticalAlign::Top: top = box.y; break;
    case VerticalAlign::Middle: top = std::round((box.y + total) * 0.5f); break;
    case VerticalAlign::Bottom: top = std::round(total); break;
  }

  std::vector<AtlasRect> rects;  // per quad; texture coordinates are computed once all are packed
  struct Segment {
    int run, a, b, level;
  };
  std::vector<Segment> segments;
  std::vector<GlyphQuad> placed;
  std::vector<AtlasRect> placedRects;
  std::vector<int> order;

  float y = top;
  for (size_t li = 0; li < spans.size(); ++li) {
    const LineSpan& span = spans[li];
    const Paragraph& para = sh.paragraphs[static_cast<size_t>(span.paragraph)];
    TextLine line;
    line.firstChar = span.start;
    line.charCount = span.charEnd - span.start;
    line.firstQuad = static_cast<int>(out.quads.size());
    line.width = span.width;
    line.ascent = span.ascent;
    line.descent = span.descent;
    line.height = span.height;
    line.rightToLeft = para.rightToLeft;
    const float extra = span.height - (span.ascent + span.descent);
    // The space beyond ascent and descent is split in half above and below. With y 100, height 22,
    // ascent 16 and descent 4, the baseline is 100 - 1 - 16 = 83 and the next line starts from 78.
    line.baseline = std::round(y - extra * 0.5f - span.ascent);
    y -= span.height;
    switch (HorizontalOf(settings.anchor)) {
      case HorizontalAlign::Left: line.left = 0; break;
      case HorizontalAlign::Center: line.left = std::round((box.x - span.width) * 0.5f); break;
      case HorizontalAlign::Right: line.left = std::round(box.x - span.width); break;
    }

    // Pieces of runs on this line, reordered from logical to visual (bidi rule L2).
    segments.clear();
    for (size_t r = 0; r < sh.runs.size(); ++r) {
      const ShapedRun& run = sh.runs[r];
      const int a = std::max(run.start, span.start), b = std::min(run.end, span.visibleEnd);
      if (a < b) segments.push_back({static_cast<int>(r), a, b, run.level});
    }
    int maxLevel = 0, minOdd = 1000;
    for (const Segment& s : segments) {
      maxLevel = std::max(maxLevel, s.level);
      if (s.level & 1) minOdd = std::min(minOdd, s.level);
    }
    // Reverses each stretch at this level or above, from the highest level to the lowest odd one.
    // For levels 1, 2, 1 (a number between Arabic words), level 2 flips the number's segment alone
    // and level 1 flips all three, giving third, second, first. Glyphs inside a segment are in
    // visual order already.
    for (int level = maxLevel; level >= minOdd && level > 0; --level) {
      size_t i = 0;
      while (i < segments.size()) {
        if (segments[i].level < level) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < segments.size() && segments[j].level >= level) ++j;
        std::reverse(segments.begin() + static_cast<std::ptrdiff_t>(i), segments.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
      }
    }

    placed.clear();
    placedRects.clear();
    float pen = line.left;
    for (const Segment& seg : segments) {
      const ShapedRun& run = sh.runs[static_cast<size_t>(seg.run)];
      for (int g = run.firstGlyph; g < run.firstGlyph + run.glyphCount; ++g) {
        const ShapedGlyph& sg = sh.glyphs[static_cast<size_t>(g)];
        // A run wrapped over several lines keeps its glyphs in one range, so those of other lines
        // are skipped. Lines break at cluster starts, so no cluster is split.
        if (sg.cluster < seg.a || sg.cluster >= seg.b) continue;
        const CharStyle& style = styled.styles[static_cast<size_t>(sg.cluster)];
        const float s = style.size > 0 ? style.size : size;
        GlyphQuad q;
        q.charIndex = sg.cluster;
        q.line = static_cast<int>(li);
        q.face = sg.face;
        q.glyph = sg.glyph;
        q.color = style.color;
        q.penX = pen;
        q.advance = sg.advance * s;
        AtlasRect rect;
        const AtlasGlyph ag = _atlas.Get(sg.face, sg.glyph, static_cast<int>(std::lround(s)), style.bold);
        if (ag.page >= 0) {
          // The bitmap is snapped to whole pixels, but `pen` keeps its fraction, so rounding
          // errors do not add up along the line.
          const float gx = std::round(pen + sg.xOffset * s) + static_cast<float>(ag.left);
          const float gy = std::round(line.baseline + sg.yOffset * s) + static_cast<float>(ag.top);
          q.page = ag.page;
          // gy is the upper edge: baseline 83 and top 14 put it at 97, and a bitmap height of 18
          // puts the lower edge at 79.
          q.min = {gx, gy - static_cast<float>(ag.rect.h)};
          q.max = {gx + static_cast<float>(ag.rect.w), gy};
          rect = ag.rect;
        } else {
          q.min = q.max = {pen, line.baseline};
        }
        pen += q.advance;
        placed.push_back(q);
        placedRects.push_back(rect);
      }
    }

    // Back to logical order; characters without a glyph of their own get an empty quad.
    order.resize(placed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Stable, so that glyphs of one cluster, such as a base and its mark, keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return placed[static_cast<size_t>(a)].charIndex < placed[static_cast<size_t>(b)].charIndex;
    });
    const float lineEnd = para.rightToLeft ? line.left : line.left + span.width;
    size_t k = 0;
    float lastX = para.rightToLeft ? line.left + span.width : line.left;
    // Each character of the line, its line break included, gets at least one quad. Trailing spaces
    // and the line break sit at the line's end, which is the left edge in a right-to-left
    // paragraph; a character inside a ligature sits at the last quad's pen position.
    for (int c = span.start; c < span.charEnd; ++c) {
      bool any = false;
      while (k < order.size() && placed[static_cast<size_t>(order[k])].charIndex == c) {
        out.quads.push_back(placed[static_cast<size_t>(order[k])]);
        rects.push_back(placedRects[static_cast<size_t>(order[k])]);
        lastX = out.quads.back().penX;
        any = true;
        ++k;
      }
      if (any) continue;
      GlyphQuad q;
      q.charIndex = c;
      q.line = static_cast<int>(li);
      q.color = styled.styles[static_cast<size_t>(c)].color;
      const float x = c >= span.visibleEnd ? lineEnd : lastX;
      q.penX = x;
      q.min = q.max = {x, line.baseline};
      out.quads.push_back(q);
      rects.push_back({});
    }
    line.quadCount = static_cast<int>(out.quads.size()) - line.firstQuad;
    out.lines.push_back(line);
  }

  // Done after the last Get, because a page may have grown during this layout: x 64 is 0.25 on a
  // 256 page but 0.125 at 512. Page rows run downwards, so uvMin.y belongs to the glyph's upper
  // edge, q.max.y.
  for (size_t i = 0; i < out.quads.size(); ++i) {
    GlyphQuad& q = out.quads[i];
    if (q.page < 0) continue;
    const AtlasPage& page = _atlas.Page(q.page);
    const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
    const AtlasRect& r = rects[i];
    q.uvMin = {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h};
    q.uvMax = {static_cast<float>(r.x + r.w) / w, static_cast<float>(r.y + r.h) / h};
  }
  out.atlasGeneration = _atlas.Generation();
  out.text = std::move(styled.text);
  out.styles = std::move(styled.styles);
  return out;
}

// Lays out again only when an input or the atlas generation has changed; the generation can move
// because another text made a page grow. The reference points into this object, and its contents
// are replaced by the next call that finds a change.
const TextLayout& CachedTextLayout::Get(TextEngine& engine, std::string_view utf8, const TextSettings& settings,
                                        Vec2 box, bool* changed) {
  const bool fresh = _valid && _text == utf8 && _settings == settings && _box == box &&
                     _layout.atlasGeneration == engine.Atlas().Generation();
  if (!fresh) {
    _layout = engine.Layout(utf8, settings, box);
    _text.assign(utf8);
    _settings = settings;
    _box = box;
    _valid = true;
  }
  if (changed != nullptr) *changed = !fresh;
  return _layout;
}

}  // namespace eng
