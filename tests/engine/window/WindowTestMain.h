#pragma once
// The main of a test binary that runs its cases in one real window: makes the window with
// `options`, points `device` at it for the cases, and exits 77 (skipped) when no GL context
// can be made, so machines without a display skip rather than fail.

#include "engine/window/SdlDevice.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace eng::test {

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

}  // namespace eng::test
