#pragma once
// Draws a text layout into a CPU bitmap, for tests and tools that check what text looks like
// without a GPU.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/TextLayout.h"

namespace eng {

class GlyphAtlas;

// Coverage image; row 0 is the top row.
struct AlphaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  int InkPixels(uint8_t threshold = 0) const;  // pixels above the threshold
};

// Copies every visible quad's atlas bitmap to its place; where quads overlap the larger coverage
// wins. The image covers box space (0,0)..(width,height); parts outside are cut off.
AlphaImage RasterizeLayout(const TextLayout& layout, const GlyphAtlas& atlas, int width, int height);

// Ink of the atlas under one quad (pixels with coverage above zero).
int QuadInk(const GlyphQuad& quad, const GlyphAtlas& atlas);

}  // namespace eng
