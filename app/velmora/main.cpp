// The game in a window: boots the real game from its first scene (the loading bar, then the
// current level behind the main menu). The mouse acts as a finger.
//   velmora [--data-dir DIR] [--console] [--seed N] [--frames N --screenshot FILE] [--width W --height H] [--hidden] [--gles]
// --frames N renders N frames and exits; --screenshot FILE writes the last one as PNG.
// --seed N fixes the game's random source (the level's background colour, ...) for repeatable shots.
// F1 shows the developer console (--console: shown from the start).

#include <cstdint>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/window/WindowLoop.h"
#include "app/velmora/DevConsole.h"
#include "engine/window/DevOverlay.h"
#include "game/boot/GameBoot.h"
#include "game/core/GL_Tools.h"

int main(int argc, char** argv) {
  eng::RunOptions options;
  std::string error;
  if (!eng::ParseRunOptions(argc, argv, options, error)) {
    std::cerr << "velmora: " << error << "\n";
    return 2;
  }
  std::string dataDir;
  bool showConsole = false;  // the developer console open from the start (F1 toggles it)
  std::optional<std::uint32_t> seed;
  for (size_t i = 0; i < options.rest.size(); ++i) {
    if (options.rest[i] == "--data-dir" && i + 1 < options.rest.size()) {
      dataDir = options.rest[++i];
    } else if (options.rest[i] == "--console") {
      showConsole = true;
    } else if (options.rest[i] == "--seed" && i + 1 < options.rest.size()) {
      try {
        seed = static_cast<std::uint32_t>(std::stoul(options.rest[++i]));
      } catch (const std::exception&) {
        std::cerr << "velmora: --seed takes a whole number\n";
        return 2;
      }
    } else {
      std::cerr << "velmora: unknown option " << options.rest[i] << "\n"
                << "usage: velmora [--data-dir DIR] [--console] [--seed N] [--frames N] [--screenshot FILE] [--width W --height H]"
                   " [--hidden] [--gles]\n";
      return 2;
    }
  }
  auto device = eng::SdlDevice::Create(options.window, error);
  if (!device) {
    std::cerr << "velmora: " << error << "\n";
    return 1;
  }
  eng::Application app(*device, dataDir);
  eng::Engine engine(*device);
  velmora::InstallGameModules(engine, &device->GetRenderer(), false);
  velmora::BootConfig config;
  config.dataDir = app.PersistentDataPath();
  config.systemLanguage = eng::SystemLanguageName(app.GetSystemLanguage());
  velmora::StartGame(engine, config);
  if (seed) velmora::GL_Tools::SeedRandom(*seed);
  velmora::DevConsoleOptions consoleOptions;
  auto console = eng::DevOverlay::Create(*device, [&] { velmora::BuildDevConsole(consoleOptions); });
  if (console) console->SetVisible(showConsole);
  const int code = eng::RunEngineWindowed(engine, *device, options);
  console.reset();
  velmora::StopGame();
  return code;
}
