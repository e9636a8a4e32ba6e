#pragma once
// Lays out UI text: rich-text tags, per-character font fallback, bidirectional reordering
// (FriBidi), shaping per run (HarfBuzz), line breaking at a width, alignment in a box, and glyph
// quads that point into the glyph atlas.
//
// Coordinates are pixels relative to the box's bottom-left corner, x right, y up (the screen
// convention). Atlas texture coordinates run from the page's first row (v = 0) downwards, so a
// quad's top edge takes uvMin.y.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/text/RichText.h"

struct hb_buffer_t;

namespace eng {

class FontSet;
class GlyphAtlas;

// The nine anchors of a UI text: where the block of lines sits in its box.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
HorizontalAlign HorizontalOf(TextAnchor anchor);
VerticalAlign VerticalOf(TextAnchor anchor);

struct TextSettings {
  float size = 32;              // pixels per em, 0 .. GlyphAtlas::kMaxPixelSize
  Color color = Color::White();
  bool bold = false;            // faux bold: outlines thickened when rasterised, advances kept
  bool richText = true;         // parse <color>, <size>, <b>
  float lineSpacing = 1.0f;     // multiplier of the natural line height
  TextAnchor anchor = TextAnchor::UpperLeft;
  bool wrap = true;             // wrap at the box width; otherwise lines run past it
  bool bestFit = false;         // choose the largest size in [minSize, maxSize] that fits the box
  int minSize = 10;
  int maxSize = 40;
  bool operator==(const TextSettings&) const = default;
};

// One quad per glyph. Quads are in logical (reading) order of the characters they draw, and
// every character of the displayed text has at least one quad: characters that draw nothing
// (spaces, line breaks, the second letter of a ligature) get an empty quad (page -1, zero size)
// at their pen position, so effects can work per character.
struct GlyphQuad {
  Vec2 min{0, 0}, max{0, 0};      // rectangle, pixels, box space (min = bottom-left)
  Vec2 uvMin{0, 0}, uvMax{0, 0};  // uvMin: top-left texel corner, uvMax: bottom-right
  int page = -1;                  // atlas page; -1 for nothing to draw
  Color color = Color::White();
  int charIndex = 0;              // index into TextLayout::text
  int line = 0;                   // index into TextLayout::lines
  int face = -1;                  // font face of the glyph, -1 when it is not a glyph
  uint32_t glyph = 0;             // glyph index in that face (0 = the face lacks the character)
  float penX = 0;                 // pen position on the baseline where the glyph starts
  float advance = 0;              // horizontal advance of this glyph
  bool Visible() const { return page >= 0; }
};

struct TextLine {
  int firstChar = 0, charCount = 0;  // characters, including the line break that ends it
  int firstQuad = 0, quadCount = 0;
  float left = 0;       // x of the line's left end
  float width = 0;      // advance width without trailing spaces
  float baseline = 0;   // y of the baseline
  float ascent = 0, descent = 0;  // above and below the baseline, positive
  float height = 0;     // space the line takes in the block (line spacing included)
  bool rightToLeft = false;  // the paragraph's base direction
};

struct TextLayout {
  std::u32string text;           // displayed characters (tags removed)
  std::vector<CharStyle> styles; // per character
  std::vector<GlyphQuad> quads;
  std::vector<TextLine> lines;
  Vec2 box{0, 0};                // the box laid out in
  Vec2 extent{0, 0};             // widest line, total height of the lines
  float fontSize = 0;            // the size used (after best fit)
  int missingGlyphs = 0;         // printable characters no face could draw
  uint64_t atlasGeneration = 0;  // GlyphAtlas::Generation() when the UVs were computed
};

// Size-independent shaping result of one displayed text; cached by the engine.
struct ShapedText;

class TextEngine {
 public:
  TextEngine(const FontSet& fonts, GlyphAtlas& atlas);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Lays `utf8` out in a box of `box` pixels and rasterises the glyphs it needs into the atlas.
  TextLayout Layout(std::string_view utf8, const TextSettings& settings, Vec2 box);

  // Width of the widest line when nothing wraps (explicit line breaks still apply).
  float PreferredWidth(std::string_view utf8, const TextSettings& settings);
  // Height of all lines when wrapped at `width`.
  float PreferredHeight(std::string_view utf8, const TextSettings& settings, float width);
  // Largest whole size in [settings.minSize, settings.maxSize] at which the text fits the box
  // (wrapped at its width when settings.wrap); minSize when even that does not fit.
  int BestFitSize(std::string_view utf8, const TextSettings& settings, Vec2 box);

  // Shaped texts are kept by text; the cache is emptied when it holds more than `limit` texts.
  void SetShapeCacheLimit(size_t limit) { _cacheLimit = limit; }
  void ClearShapeCache() { _cache.clear(); }
  size_t ShapeCacheSize() const { return _cache.size(); }

  const FontSet& Fonts() const { return _fonts; }
  GlyphAtlas& Atlas() { return _atlas; }

 private:
  struct LineSpan;
  StyledText Parse(std::string_view utf8, const TextSettings& settings) const;
  std::shared_ptr<const ShapedText> Shape(const std::u32string& text);
  std::vector<LineSpan> BreakLines(const ShapedText& shaped, const StyledText& styled, float size,
                                   float maxWidth, bool wrap, float lineSpacing) const;
  bool Fits(const ShapedText& shaped, const StyledText& styled, const TextSettings& settings,
            float size, Vec2 box) const;

  const FontSet& _fonts;
  GlyphAtlas& _atlas;
  std::unordered_map<std::u32string, std::shared_ptr<const ShapedText>> _cache;
  size_t _cacheLimit = 2048;
  hb_buffer_t* _buffer = nullptr;
};

// The layout of one label, kept until its text, settings or box change or the atlas moves its
// glyphs. A UI text graphic holds one and asks it every time it builds its mesh.
class CachedTextLayout {
 public:
  // The current layout; `changed` (if given) tells whether it was laid out anew by this call.
  const TextLayout& Get(TextEngine& engine, std::string_view utf8, const TextSettings& settings, Vec2 box,
                        bool* changed = nullptr);
  void Invalidate() { _valid = false; }

 private:
  TextLayout _layout;
  std::string _text;
  TextSettings _settings;
  Vec2 _box{0, 0};
  bool _valid = false;
};

}  // namespace eng
