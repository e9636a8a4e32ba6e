// velmora-sim: the real game on the headless back end, for tests, level checks and benchmarks.
//   velmora-sim boot [--data-dir DIR] [--sdk off|desktop] [--timing]
// boots from the first scene to the main menu and prints one line per game-state change
// ("state <Name> frame <N>"), then "boot ok frames <N>" (exit 0) once the main menu is up with a
// floor built, or "boot failed: <reason>" (exit 1). Without --data-dir the save goes to a fresh
// temporary folder that is removed at the end. --timing adds, before the last line,
// "boot time <us> us bar <us> us": from the start of main to the main menu, and the part of it
// spent in frames that only waited for the loading bar (the game scene loaded, the bar still
// filling). Exit 2 on a usage error.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessDevice.h"
#include "game/boot/GameBoot.h"
#include "game/core/GL_Game.h"

namespace {

constexpr int kMaxBootFrames = 2000;
using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

long long Micros(Clock::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); }

// The frame only waits for the bar: the game scene is in and the start-up has not finished.
bool WaitingForTheBar(eng::Engine& engine) {
  const velmora::GL_Game* game = velmora::GL_Game::existing();
  const eng::Scene* scene = engine.scenes().GetSceneByName("Game");
  return game != nullptr && game->GameState() == velmora::EGameState::Loading && scene != nullptr &&
         scene->isLoaded();
}

int Usage() {
  std::cerr << "usage: velmora-sim boot [--data-dir DIR] [--sdk off|desktop] [--timing]\n";
  return 2;
}

// A new folder under the system's temporary folder, removed when the run ends.
struct TempFolder {
  std::filesystem::path path;
  bool Make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    path = pattern;
    return true;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Prints each state the game passed through since the last call; a frame can hold two changes.
class StateReporter {
 public:
  void Report(int frame) {
    const velmora::GL_Game* game = velmora::GL_Game::existing();
    if (game == nullptr) return;
    const velmora::EGameState state = game->GameState();
    if (state == _printed) return;
    const velmora::EGameState last = game->LastGameState();
    if (last != _printed && last != velmora::EGameState::None) Print(last, frame);
    Print(state, frame);
  }

 private:
  void Print(velmora::EGameState state, int frame) {
    std::cout << "state " << velmora::GameStateName(state) << " frame " << frame << "\n";
    _printed = state;
  }
  velmora::EGameState _printed = velmora::EGameState::None;
};

int Boot(const velmora::BootConfig& config, bool timing) {
  eng::HeadlessDevice device;
  eng::Engine engine(device);
  velmora::InstallGameModules(engine, nullptr, true);
  velmora::StartGame(engine, config);
  StateReporter reporter;
  Clock::duration barWait{};
  for (int frame = 1; frame <= kMaxBootFrames; ++frame) {
    const bool waiting = WaitingForTheBar(engine);
    const Clock::time_point frameStart = Clock::now();
    const bool running = engine.RunFrame();
    if (waiting && WaitingForTheBar(engine)) barWait += Clock::now() - frameStart;
    if (!running) {
      std::cout << "boot failed: the engine quit at frame " << frame << "\n";
      return 1;
    }
    reporter.Report(frame);
    if (velmora::GameReady()) {
      const Clock::duration total = Clock::now() - kProcessStart;
      velmora::StopGame();
      if (timing) std::cout << "boot time " << Micros(total) << " us bar " << Micros(barWait) << " us\n";
      std::cout << "boot ok frames " << frame << std::endl;
      return 0;
    }
  }
  velmora::StopGame();
  const velmora::GL_Game* game = velmora::GL_Game::existing();
  std::cout << "boot failed: "
            << (game == nullptr ? std::string("no game controller")
                                : std::string("still in ") + velmora::GameStateName(game->GameState()))
            << " after " << kMaxBootFrames << " frames" << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "boot") return Usage();
  velmora::BootConfig config;
  bool haveDataDir = false;
  bool timing = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      config.dataDir = argv[++i];
      haveDataDir = true;
    } else if (arg == "--sdk" && i + 1 < argc) {
      const std::string sdk = argv[++i];
      if (sdk == "off") config.sdk = velmora::BootSdk::Off;
      else if (sdk == "desktop") config.sdk = velmora::BootSdk::Desktop;
      else return Usage();
    } else if (arg == "--timing") {
      timing = true;
    } else {
      return Usage();
    }
  }
  TempFolder temp;
  if (!haveDataDir) {
    if (!temp.Make()) {
      std::cout << "boot failed: no temporary data folder" << std::endl;
      return 1;
    }
    config.dataDir = temp.path.string();
  } else {
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
  }
  return Boot(config, timing);
}
