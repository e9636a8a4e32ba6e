/*
 * Copies glyph bitmaps from atlas pages into a CPU image, one atlas pixel to one image pixel, and
 * counts inked pixels. Drawing and per-quad counting both turn a quad's texture coordinates back
 * into a page rectangle through QuadRect, so the atlas passed in must still hold the glyphs where
 * the layout found them.
 */
#include "engine/text/TextRaster.h"

#include <algorithm>
#include <cmath>

#include "engine/text/GlyphAtlas.h"

namespace eng {

int AlphaImage::InkPixels(uint8_t threshold) const {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [threshold](uint8_t v) { return v > threshold; }));
}

namespace {

// The page rectangle of a quad, recovered from its texture coordinates.
AtlasRect QuadRect(const GlyphQuad& q, const AtlasPage& page) {
  // Rounded, not truncated: the float product can land just short of the whole pixel, and 12.9999
  // has to give 13, not 12.
  const int x0 = static_cast<int>(std::lround(q.uvMin.x * static_cast<float>(page.width)));
  const int y0 = static_cast<int>(std::lround(q.uvMin.y * static_cast<float>(page.height)));
  const int x1 = static_cast<int>(std::lround(q.uvMax.x * static_cast<float>(page.width)));
  const int y1 = static_cast<int>(std::lround(q.uvMax.y * static_cast<float>(page.height)));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

int QuadInk(const GlyphQuad& q, const GlyphAtlas& atlas) {
  if (q.page < 0 || q.page >= atlas.PageCount()) return 0;
  const AtlasPage& page = atlas.Page(q.page);
  const AtlasRect r = QuadRect(q, page);
  int ink = 0;
  // Clamping to the page keeps the reads inside its pixels.
  for (int y = std::max(0, r.y); y < std::min(page.height, r.y + r.h); ++y) {
    for (int x = std::max(0, r.x); x < std::min(page.width, r.x + r.w); ++x) ink += page.At(x, y) > 0;
  }
  return ink;
}

AlphaImage RasterizeLayout(const TextLayout& layout, const GlyphAtlas& atlas, int width, int height) {
  AlphaImage image;
  image.width = std::max(0, width);
  image.height = std::max(0, height);
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (const GlyphQuad& q : layout.quads) {
    if (q.page < 0 || q.page >= atlas.PageCount()) continue;
    const AtlasPage& page = atlas.Page(q.page);
    const AtlasRect r = QuadRect(q, page);
    const int left = static_cast<int>(std::lround(q.min.x));
    // With height 100 and a quad top at y = 90, the first bitmap row goes to image row 10.
    const int top = height - static_cast<int>(std::lround(q.max.y));  // image rows run downwards
    for (int row = 0; row < r.h; ++row) {
      const int iy = top + row;
      if (iy < 0 || iy >= image.height) continue;
      for (int col = 0; col < r.w; ++col) {
        const int ix = left + col;
        if (ix < 0 || ix >= image.width) continue;
        uint8_t& dst = image.pixels[static_cast<size_t>(iy) * image.width + ix];
        dst = std::max(dst, page.At(r.x + col, r.y + row));
      }
    }
  }
  return image;
}

}  // namespace eng
