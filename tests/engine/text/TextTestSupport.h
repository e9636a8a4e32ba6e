#pragma once

#include <memory>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

namespace eng::testing {

// The default faces, loaded once for the whole test binary.
const FontSet& DefaultFonts();

// An atlas and an engine over the default faces, fresh per test.
struct TextRig {
  GlyphAtlas atlas{DefaultFonts()};
  TextEngine engine{DefaultFonts(), atlas};
};

// Faces of the default chain.
inline constexpr int kLatinFace = 0;
inline constexpr int kArabicFace = 1;
inline constexpr int kCjkFace = 2;
inline constexpr int kKoreanFace = 3;

}  // namespace eng::testing
