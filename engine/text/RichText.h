#pragma once
// Rich-text tags of UI labels: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <size=N>
// (pixels) and <b>, each closed by </color>, </size>, </b>. Tags nest. A tag that is not one of
// these, is malformed, or closes nothing that is open stays in the text as literal characters.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

struct CharStyle {
  Color color = Color::White();
  float size = 0;  // pixels per em; 0 = the label's size
  bool bold = false;
  bool operator==(const CharStyle&) const = default;
};

// The text to draw with one style per character (tags removed).
struct StyledText {
  std::u32string text;
  std::vector<CharStyle> styles;
};

// Rich text sizes are clamped to this many pixels, so a stray tag cannot ask for huge bitmaps.
inline constexpr float kMaxRichTextSize = 512.0f;

// Named colours of <color=name>: aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey,
// gray, lightblue, lime, magenta, maroon, navy, olive, orange, purple, red, silver, teal, white,
// yellow. False for any other name.
bool NamedColor(std::string_view name, Color& out);

// With `rich` false the text is taken as it stands. Either way "\r\n" becomes "\n" and tabs
// become spaces.
StyledText ParseRichText(std::u32string_view text, const CharStyle& base, bool rich);

}  // namespace eng
