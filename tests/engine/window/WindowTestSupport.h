#pragma once
// Support for test binaries that run their cases in one real window: their main, and reading
// screenshot pixels at world points.

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/window/SdlDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>

namespace eng::test {

// Makes the window with `options`, points `device` at it for the cases, and exits 77 (skipped)
// when no GL context can be made, so machines without a display skip rather than fail.

inline int RunWindowTests(int argc, char** argv, const WindowOptions& options, SdlDevice*& device) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string error;
  auto window = SdlDevice::Create(options, error);
  if (!window) {
    std::cout << "SKIPPED: no " << (options.gles ? "GLES 3.0" : "GL 3.3 core")
              << " context can be made: " << error << std::endl;
    return 77;
  }
  device = window.get();
  const int result = RUN_ALL_TESTS();
  device = nullptr;
  return result;
}

// The same for a plain window of `width` x `height` titled `title`.
inline int RunWindowTests(int argc, char** argv, const char* title, int width, int height, SdlDevice*& device) {
  WindowOptions options;
  options.title = title;
  options.width = width;
  options.height = height;
  return RunWindowTests(argc, argv, options, device);
}

// An 8-bit colour, so that failures print readable pixel values.
struct Rgb {
  int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// The screenshot's pixel where `view`, drawn on a `screen`-sized target, shows `world`.
inline Rgb ShotPixel(const Texture& shot, const CameraView& view, Vec3 world, Vec2 screen) {
  const Vec3 s = view.WorldToScreenPoint(world, screen);
  const Color c = shot.GetPixel(int(s.x), int(s.y));
  return Rgb{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
}

}  // namespace eng::test
