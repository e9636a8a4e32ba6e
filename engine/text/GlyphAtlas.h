#pragma once
// Glyph atlas: single-channel (alpha) bitmap pages holding rasterised glyphs, packed with a
// skyline packer. A page that fills up doubles in size up to a limit; after that new pages are
// added. Each page tracks the rectangle changed since the renderer last uploaded it. No GL here.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

class FontSet;

// Pixel rectangle on a page; x to the right, y downwards from the page's first row.
struct AtlasRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

struct AtlasPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height coverage values, row 0 first
  AtlasRect dirty;              // changed since the last ClearDirty (empty: nothing to upload)
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Where a glyph's bitmap lies and how it sits on the pen position.
struct AtlasGlyph {
  int page = -1;     // -1: no ink (a space) or the glyph could not be stored
  AtlasRect rect;    // bitmap on the page
  int left = 0;      // pen x to the bitmap's left edge, pixels
  int top = 0;       // baseline to the bitmap's top edge, pixels, upwards
};

class GlyphAtlas {
 public:
  struct Settings {
    int initialPageSize = 256;  // a new page is square, this size
    int maxPageSize = 2048;     // pages double up to this size, then new pages are added
    int padding = 1;            // empty pixels around each glyph, so filtering never bleeds
  };

  // The sizes at which glyphs are rasterised are clamped to this range.
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 512;

  explicit GlyphAtlas(const FontSet& fonts);
  GlyphAtlas(const FontSet& fonts, Settings settings);

  // The glyph `glyph` of face `face` at `pixelSize` pixels per em; rasterised and packed on
  // first use. `bold` thickens the outline (faux bold).
  const AtlasGlyph& Get(int face, uint32_t glyph, int pixelSize, bool bold);

  int PageCount() const { return static_cast<int>(_pages.size()); }
  const AtlasPage& Page(int index) const { return _pages[static_cast<size_t>(index)]; }
  bool AnyDirty() const;
  void ClearDirty(int page);
  void ClearAllDirty();

  // Counts every change that moves glyphs on a page (a page grew or the atlas was cleared):
  // texture coordinates computed under an older generation are stale and meshes must be rebuilt.
  uint64_t Generation() const { return _generation; }
  size_t GlyphCount() const { return _glyphs.size(); }

  // Drops every glyph and page.
  void Clear();

 private:
  struct Skyline {
    int x, y, w;
  };
  struct PageState {
    std::vector<Skyline> skyline;
  };

  bool Pack(int w, int h, int& page, int& x, int& y);
  bool PackOnPage(size_t page, int w, int h, int& x, int& y);
  void GrowPage(size_t page);
  void AddPage();
  static void Mark(AtlasRect& dirty, const AtlasRect& r);

  const FontSet& _fonts;
  Settings _settings;
  std::vector<AtlasPage> _pages;
  std::vector<PageState> _states;
  std::unordered_map<uint64_t, AtlasGlyph> _glyphs;
  uint64_t _generation = 0;
};

}  // namespace eng
