// Checks a screenshot of the booted game: more than one colour, and the middle of the screen
// (where the floor lies) differs from the top corner (the background).
//   velmora_screenshot_check FILE
#include <cstdio>
#include <set>
#include <string>

#include "engine/render/Texture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmora_screenshot_check FILE\n");
    return 2;
  }
  eng::Texture image;
  std::string error;
  if (!eng::LoadImageFile(argv[1], image, error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const auto& px = image.Pixels();
  const int w = image.Width(), h = image.Height();
  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return (uint32_t(px[i]) << 16) | (uint32_t(px[i + 1]) << 8) | uint32_t(px[i + 2]);
  };
  std::set<uint32_t> colours;
  for (int y = 0; y < h; y += 4)
    for (int x = 0; x < w; x += 4) colours.insert(at(x, y));
  const uint32_t corner = at(2, h - 3), middle = at(w / 2, h / 2);
  std::printf("%dx%d, %zu colours, corner %06x, middle %06x\n", w, h, colours.size(), corner, middle);
  if (colours.size() < 2) return 1;
  return corner == middle ? 1 : 0;
}
