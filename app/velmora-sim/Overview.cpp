/*
 * Turns the command's arguments into a PNG of a level seen from above. Arguments are checked
 * before anything starts; then the game boots over a throwaway data folder, the level is built and
 * may run for a while, and the live floor is drawn. Each exit after StartGame goes through
 * StopGame, and the picture is kept by value so it can be written once the game has stopped.
 */
#include "app/velmora-sim/Overview.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/Texture.h"
#include "game/boot/GameBoot.h"
#include "game/boot/PlayLevel.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_FloorData.h"
#include "game/level/GL_SceneManager.h"
#include "game/overview/LevelOverview.h"

namespace velmora {

namespace {

constexpr int kMaxBootFrames = 2000;

int Usage() {
  std::cerr << "usage: velmora-sim overview --level NAME [--type TYPE] [--extra-assets DIR]... --out FILE.png\n"
               "                            [--scale PX] [--frames N]\n";
  return 2;
}

}  // namespace

int OverviewCommand(int argc, char** argv) {
  std::string level, out;
  std::vector<std::string> extra;
  ELevelType type = ELevelType::Normal;
  bool typeGiven = false;
  LevelOverviewOptions options;
  int frames = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value matches no branch below and ends in the usage error.
    const bool value = i + 1 < argc;
    if (arg == "--level" && value) {
      level = argv[++i];
    } else if (arg == "--type" && value) {
      if (!ParseLevelType(argv[++i], type)) return Usage();
      typeGiven = true;
    } else if (arg == "--extra-assets" && value) {
      extra.push_back(argv[++i]);
    } else if (arg == "--out" && value) {
      out = argv[++i];
    } else if (arg == "--scale" && value) {
      char* end = nullptr;
      options.pixelsPerUnit = std::strtof(argv[++i], &end);
      // Written as a negated range so that "nan", which strtof accepts, fails too: both
      // comparisons are false for it. An empty value parses as 0 and falls below 4.
      if (*end != '\0' || !(options.pixelsPerUnit >= 4.0f && options.pixelsPerUnit <= 200.0f)) return Usage();
    } else if (arg == "--frames" && value) {
      const std::string n = argv[++i];
      auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), frames);
      // The whole text must be a number: "12x" stops at the x and is refused, "-3" parses but is
      // negative, and 0 is allowed.
      if (ec != std::errc() || ptr != n.data() + n.size() || frames < 0) return Usage();
    } else {
      return Usage();
    }
  }
  if (level.empty() || out.empty()) return Usage();

  char folder[] = "/tmp/velmora-overview-XXXXXX";
  // mkdtemp writes the real name over the X's, so the array must be writable and holds the
  // folder's path from here on.
  if (mkdtemp(folder) == nullptr) {
    std::cerr << "overview: no temporary data folder\n";
    return 1;
  }
  // Declared before the device and the engine, so it is destroyed after them and the folder
  // outlives both. The error_code form keeps a failed removal from throwing out of the destructor.
  struct Cleanup {
    std::string path;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } cleanup{folder};

  eng::HeadlessDevice device;
  eng::Engine engine(device);
  // Each folder goes in front of those already added, so walking backwards leaves the first given
  // in front: for A then B, B is added first and A then precedes it.
  for (auto it = extra.rbegin(); it != extra.rend(); ++it)
    engine.resources().AddSearchRoot(std::filesystem::absolute(*it).string(), true);
  InstallGameModules(engine, nullptr, true);
  BootConfig config;
  config.dataDir = folder;
  StartGame(engine, config);
  ELevelType templateType = ELevelType::Normal;
  // Asked before the boot frames, so a misspelt name fails without waiting for the menu. It also
  // fills in the type used when --type is absent.
  if (!TemplateLevelType(level, templateType)) {
    std::cerr << "overview: no level \"" << PlayLevelPath(level) << "\"\n";
    StopGame();
    return 2;
  }
  for (int frame = 0; frame < kMaxBootFrames && !GameReady(); ++frame) engine.RunFrame();
  if (!GameReady()) {
    std::cerr << "overview: the game did not reach the main menu\n";
    StopGame();
    return 1;
  }
  BuildPlayLevel(level, typeGiven ? type : templateType);
  engine.RunFrame();  // the floor's colliders join the physics world
  if (frames > 0) {
    GL_Game::instance().SetGameState(EGameState::Playing);
    for (int i = 0; i < frames; ++i) engine.RunFrame();
  }
  const GL_FloorData* floor = GL_SceneManager::instance().CurLevelData();
  if (floor == nullptr) {
    std::cerr << "overview: no floor was built\n";
    StopGame();
    return 1;
  }
  // Must come before StopGame, since it reads the floor's live objects.
  const LevelOverview view = DrawLevelOverview(*floor->gameObject(), options);
  StopGame();
  std::string error;
  if (!eng::WritePng(out, view.image, error)) {
    std::cerr << "overview: " << error << "\n";
    return 1;
  }
  // Reached only once the PNG is written, so a failed write leaves no legend on stdout.
  for (const std::string& line : view.legend) std::cout << line << "\n";
  std::cout << "overview " << out << " " << view.image.width << " x " << view.image.height << std::endl;
  return 0;
}

}  // namespace velmora
