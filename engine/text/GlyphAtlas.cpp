/*
 * Rasterises glyphs with FreeType on first request and packs their bitmaps onto pages for upload.
 * Get looks in _glyphs first; on a miss it renders, asks Pack for a place, copies the coverage in
 * and widens the page's dirty rectangle. _pages and _states run in parallel: entry i of _states is
 * the skyline of page i. Growing a page changes its size and clearing drops it, so both raise
 * _generation, by which layouts learn that their texture coordinates are out of date.
 */
#include "engine/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/text/Font.h"

namespace eng {

GlyphAtlas::GlyphAtlas(const FontSet& fonts) : GlyphAtlas(fonts, Settings{}) {}

GlyphAtlas::GlyphAtlas(const FontSet& fonts, Settings settings) : _fonts(fonts), _settings(settings) {
  // Order matters: the maximum is raised to the initial size already corrected, so the maximum is
  // not below the initial size from here on.
  _settings.initialPageSize = std::max(16, _settings.initialPageSize);
  _settings.maxPageSize = std::max(_settings.initialPageSize, _settings.maxPageSize);
  _settings.padding = std::max(0, _settings.padding);
}

bool GlyphAtlas::AnyDirty() const {
  return std::any_of(_pages.begin(), _pages.end(), [](const AtlasPage& p) { return !p.dirty.Empty(); });
}

void GlyphAtlas::ClearDirty(int page) {
  if (page >= 0 && page < PageCount()) _pages[static_cast<size_t>(page)].dirty = {};
}

void GlyphAtlas::ClearAllDirty() {
  for (AtlasPage& p : _pages) p.dirty = {};
}

void GlyphAtlas::Clear() {
  _pages.clear();
  _states.clear();
  _glyphs.clear();
  ++_generation;
}

// Grows `dirty` to the bounding box of both rectangles: {0, 0, 4, 4} and {10, 2, 3, 5} give {0, 0,
// 13, 7}.
void GlyphAtlas::Mark(AtlasRect& dirty, const AtlasRect& r) {
  if (r.Empty()) return;
  if (dirty.Empty()) {
    dirty = r;
    return;
  }
  const int x0 = std::min(dirty.x, r.x), y0 = std::min(dirty.y, r.y);
  const int x1 = std::max(dirty.x + dirty.w, r.x + r.w), y1 = std::max(dirty.y + dirty.h, r.y + r.h);
  dirty = {x0, y0, x1 - x0, y1 - y0};
}

void GlyphAtlas::AddPage() {
  AtlasPage page;
  page.width = page.height = _settings.initialPageSize;
  page.pixels.assign(static_cast<size_t>(page.width) * page.height, 0);
  page.dirty = {0, 0, page.width, page.height};
  _pages.push_back(std::move(page));
  _states.push_back(PageState{{{0, 0, _settings.initialPageSize}}});
}

// Doubles both sides. Rows are copied one at a time because the row stride changes; glyphs keep
// their pixel positions, but coordinates divided by the old page size no longer hold.
void GlyphAtlas::GrowPage(size_t index) {
  AtlasPage& page = _pages[index];
  const int w = page.width * 2, h = page.height * 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < page.height; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * w], &page.pixels[static_cast<size_t>(y) * page.width],
                static_cast<size_t>(page.width));
  }
  _states[index].skyline.push_back({page.width, 0, w - page.width});
  page.pixels = std::move(pixels);
  page.width = w;
  page.height = h;
  page.dirty = {0, 0, w, h};
  ++_generation;
}

// Of the places where the rectangle can start at a segment's left edge, takes the one with the
// smallest y, and the leftmost on a tie. The segments must cover the page from left to right
// without gaps or overlap.
bool GlyphAtlas::PackOnPage(size_t index, int w, int h, int& outX, int& outY) {
  const AtlasPage& page = _pages[index];
  std::vector<Skyline>& sky = _states[index].skyline;
  size_t best = SIZE_MAX;
  int bestY = INT_MAX, bestX = 0;
  for (size_t i = 0; i < sky.size(); ++i) {
    const int x = sky[i].x;
    if (x + w > page.width) break;
    // The rectangle has to clear the largest y among the segments it spans.
    int y = 0, left = w;
    for (size_t j = i; left > 0 && j < sky.size(); ++j) {
      y = std::max(y, sky[j].y);
      left -= sky[j].w;
    }
    if (y + h <= page.height && y < bestY) {
      best = i;
      bestY = y;
      bestX = x;
    }
  }
  if (best == SIZE_MAX) return false;

  // The new segment covers [bestX, bestX + w); segments under it shrink or vanish.
  sky.insert(sky.begin() + static_cast<std::ptrdiff_t>(best), Skyline{bestX, bestY + h, w});
  // A 10 x 12 rectangle on a fresh 256 page inserts {0, 12, 10} and cuts the old segment to {10,
  // 0, 246}.
  const int end = bestX + w;
  size_t i = best + 1;
  while (i < sky.size() && sky[i].x < end) {
    if (sky[i].x + sky[i].w <= end) {
      sky.erase(sky.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      sky[i].w -= end - sky[i].x;
      sky[i].x = end;
      break;
    }
  }
  for (size_t k = 0; k + 1 < sky.size();) {
    if (sky[k].y == sky[k + 1].y) {
      sky[k].w += sky[k + 1].w;
      sky.erase(sky.begin() + static_cast<std::ptrdiff_t>(k + 1));
    } else {
      ++k;
    }
  }
  outX = bestX;
  outY = bestY;
  return true;
}

bool GlyphAtlas::Pack(int w, int h, int& page, int& x, int& y) {
  // Nothing larger than the largest page is accepted; without this test the loop below might never
  // find a place and not end.
  if (w > _settings.maxPageSize || h > _settings.maxPageSize) return false;
  if (_pages.empty()) AddPage();
  for (;;) {
    for (size_t i = 0; i < _pages.size(); ++i) {
      if (PackOnPage(i, w, h, x, y)) {
        page = static_cast<int>(i);
        return true;
      }
    }
    // Only the last page can still grow, since a page is added only once the one before it has
    // reached the limit.
    const size_t last = _pages.size() - 1;
    if (_pages[last].width < _settings.maxPageSize) {
      GrowPage(last);
    } else {
      AddPage();
    }
  }
}

const AtlasGlyph& GlyphAtlas::Get(int face, uint32_t glyph, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  // Bits 0 to 31 hold the glyph, 32 to 41 the size (at most 512), 47 bold and 48 to 55 the face.
  const uint64_t key = (static_cast<uint64_t>(face & 0xFF) << 48) | (static_cast<uint64_t>(bold) << 47) |
                       (static_cast<uint64_t>(pixelSize) << 32) | glyph;
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

  AtlasGlyph result;
  // An empty result is stored here, as it is for glyphs that fail to load or do not fit, so the
  // work and the log message are not repeated until Clear.
  if (face < 0 || face >= _fonts.FaceCount()) return _glyphs.emplace(key, result).first->second;

  FT_Face ftFace = _fonts.Face(face).FtFace();
  FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(pixelSize));
  if (FT_Load_Glyph(ftFace, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_GlyphSlot slot = ftFace->glyph;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(pixelSize * 64 / 24));
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bitmap = slot->bitmap;
      const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
      result.left = slot->bitmap_left;
      result.top = slot->bitmap_top;
      const int pad = _settings.padding;
      int page = -1, x = 0, y = 0;
      if (w > 0 && h > 0) {
        if (Pack(w + 2 * pad, h + 2 * pad, page, x, y)) {
          AtlasPage& target = _pages[static_cast<size_t>(page)];
          for (int row = 0; row < h; ++row) {
            const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint8_t* dst = &target.pixels[static_cast<size_t>(y + pad + row) * target.width + x + pad];
            for (int col = 0; col < w; ++col) {
              // Mono bitmaps hold eight pixels a byte, the leftmost in the top bit: column 10 is
              // bit 5 of byte 1.
              dst[col] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                             ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                             : src[col];
            }
          }
          result.page = page;
          result.rect = {x + pad, y + pad, w, h};
          Mark(target.dirty, result.rect);
        } else {
          Log::Error("Glyph atlas: glyph ", glyph, " of ", _fonts.Face(face).Path(), " at ", pixelSize,
                     " px does not fit on a page");
        }
      }
    }
  }
  // References into an unordered_map survive later insertions, so this one holds until Clear.
  return _glyphs.emplace(key, result).first->second;
}

}  // namespace eng
