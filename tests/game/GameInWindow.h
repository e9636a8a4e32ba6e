#pragma once
// The real game booted in a window test binary's one window, for a whole suite, and the frames it
// draws read back from that window.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/window/SdlDevice.h"
#include "game/boot/GameBoot.h"

namespace velmora::testing {

// Boots the game on `engine`, drawing into `device`'s window, with its save folder at `dataDir`,
// and runs frames until it is ready (2000 at most; the suite's cases check GameReady()).
inline void BootGameInWindow(eng::Engine& engine, eng::SdlDevice& device, const std::filesystem::path& dataDir) {
  InstallGameModules(engine, &device.GetRenderer(), false);
  BootConfig config;
  config.dataDir = dataDir.string();
  StartGame(engine, config);
  for (int i = 0; i < 2000 && !GameReady(); ++i) engine.RunFrame();
}

// The next frame `engine` draws, written by `device` to `file` and read back.
inline std::unique_ptr<eng::Texture> ShotOfNextFrame(eng::Engine& engine, eng::SdlDevice& device,
                                                     const std::filesystem::path& file) {
  device.RequestScreenshot(file.string());
  engine.RunFrame();
  auto image = std::make_unique<eng::Texture>();
  std::string error;
  EXPECT_TRUE(eng::LoadImageFile(file.string(), *image, error)) << error;
  return image;
}

}  // namespace velmora::testing
