// The game in a window: boots the real game from its first scene (the loading bar, then the
// current level behind the main menu). The mouse acts as a finger.
//   velmora [--data-dir DIR] [--sdk desktop|off] [--console] [--shapes] [--seed N] [--frames N --screenshot FILE] [--width W --height H]
//           [--hidden] [--gles] [--level NAME [--type TYPE] [--play]] [--extra-assets DIR]...
// --sdk: the phone SDK's desktop stand-in (the default: settings file, rewarded ads played on
// screen, events file in the data folder) or none (the off-device defaults).
// --frames N renders N frames and exits; --screenshot FILE writes the last one as PNG.
// --seed N fixes the game's random source (the level's background colour, ...) for repeatable shots.
// F1 shows the developer console (--console: shown from the start; --shapes: collider shapes
// drawn from the start). F5 starts and stops recording the finger as a replay (ReplayRecorder.h).
// Developer options for looking at one level: --level NAME puts "Level/Formal/NAME" of type TYPE
// (without --type: the type the template names, else Normal) behind the main menu once the menu
// is up, as the progression builds it when the player reaches it (the player's place moves there,
// as the console's jump does; a level the tables do not play is built on its own); --play then
// starts it at once (as the first touch would). Each --extra-assets DIR is searched before
// assets/, the first given first (a level designer's worktree). A missing level is an error
// (exit 2).
// A start-up that stops (a data table or a start-up scene that does not load) ends the run with
// the reason on stderr and exit 1; a missing --extra-assets folder is an error (exit 2).
// --timing prints at the end "frame work avg <us> us max <us> us frames <N>": the frames' own
// time without the wait for the 40 fps pace, after the first 100 frames (the boot).

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/RenderModule.h"
#include "engine/window/WindowLoop.h"
#include "app/velmora/DevConsole.h"
#include "app/velmora/ReplayRecorder.h"
#include "engine/devoverlay/DevOverlay.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Template.h"
#include "game/boot/GameBoot.h"
#include "game/boot/PlayLevel.h"
#include "game/flow/GL_Game.h"
#include "game/ui/SUIFW/BaseUIForm.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/core/GL_Tools.h"
#include "game/level/GL_SceneManager.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

constexpr const char* kUsage =
    "usage: velmora [--data-dir DIR] [--sdk desktop|off] [--console] [--shapes] [--seed N] [--frames N] [--screenshot FILE] [--width W --height H]"
    " [--hidden] [--gles] [--level NAME [--type TYPE] [--play]] [--extra-assets DIR]... [--timing]\n";

// Builds the chosen level at the start of the first frame after the main menu is up (between
// frames, as the simulator does), and starts playing it when asked.
class LevelJump final : public eng::EngineModule {
 public:
  LevelJump(std::string level, velmora::ELevelType type, bool play)
      : _level(std::move(level)), _type(type), _play(play) {}
  std::string_view name() const override { return "level-jump"; }
  void OnFrameStart(float) override {
    if (_done || !velmora::GameReady()) return;
    // The main menu opens a few frames after the game is up: built and started before it, the
    // level would have the menu opened over its play. Wait for it, for a few seconds at most.
    if (!MenuShown() && ++_waited < kMenuWaitFrames) return;
    _done = true;
    // As the progression builds it when the player gets there (the boss, the pack's background,
    // the colours); a level the tables do not play (a designer's) is built on its own.
    if (!velmora::BuildProgressionLevel(_level, _type)) velmora::BuildPlayLevel(_level, _type);
    if (_play) velmora::GL_Game::instance().SetGameState(velmora::EGameState::Playing);
  }

 private:
  static constexpr int kMenuWaitFrames = 200;
  static bool MenuShown() {
    velmora::SUIFW::UIManager* ui = velmora::SUIFW::UIManager::Existing();
    velmora::SUIFW::BaseUIForm* menu = ui != nullptr ? ui->GetUI("Main") : nullptr;
    return menu != nullptr && menu->IsShow();
  }

  std::string _level;
  velmora::ELevelType _type;
  bool _play;
  bool _done = false;
  int _waited = 0;
};

#ifdef __EMSCRIPTEN__
EM_JS(void, PageGameState, (const char* name), { Module.velmoraStates.push(UTF8ToString(name)); });
EM_JS(void, PageLevel, (const char* prefab), { Module.velmoraLevel = UTF8ToString(prefab); });

// Tells the page each game state the game enters (Module.velmoraStates) and the level it is on
// (Module.velmoraLevel, "Level/Formal/NAME"), for the browser test and the page's own use.
class PageStates final : public eng::EngineModule {
 public:
  std::string_view name() const override { return "page-states"; }
  void OnFrameEnd() override {
    const velmora::GL_Game* game = velmora::GL_Game::existing();
    if (game == nullptr) return;
    const velmora::EGameState state = game->GameState();
    if (state != _state) {
      _state = state;
      PageGameState(velmora::GameStateName(state));
    }
    velmora::GL_SceneManager* scenes = velmora::GL_SceneManager::existing();
    if (scenes == nullptr || !scenes->IsInitialised() || !scenes->Progression().CurLevelInfoPtr()) return;
    const std::string& level = scenes->Progression().CurLevelInfo()._levelPrefab;
    if (level != _level) {
      _level = level;
      PageLevel(level.c_str());
    }
  }

 private:
  velmora::EGameState _state = velmora::EGameState::None;
  std::string _level;
};
#endif

// Ends the run when the game's start-up stops (a table or start-up scene that does not load):
// a window that never gets past the loading bar helps no one.
class StartUpWatch final : public eng::EngineModule {
 public:
  explicit StartUpWatch(eng::Engine& engine) : _engine(engine) {}
  std::string_view name() const override { return "start-up-watch"; }
  void OnFrameStart(float) override {
    if (!velmora::StartUpError().empty()) _engine.Quit();
  }

 private:
  eng::Engine& _engine;
};

}  // namespace

// In a page, main() hands the frames to the browser and its stack is unwound at once: what the
// frames use is kept in static storage there (on the stack of main() elsewhere).
#ifdef __EMSCRIPTEN__
#define VELMORA_FRAMES_LIFETIME static
#else
#define VELMORA_FRAMES_LIFETIME
#endif

int main(int argc, char** argv) {
  eng::RunOptions options;
  std::string error;
  if (!eng::ParseRunOptions(argc, argv, options, error)) {
    std::cerr << "velmora: " << error << "\n";
    return 2;
  }
  std::string dataDir, level;
  std::vector<std::string> extraAssets;
  velmora::BootSdk sdk = velmora::BootSdk::Desktop;
  velmora::ELevelType levelType = velmora::ELevelType::Normal;
  bool typeGiven = false;
  bool showConsole = false;  // the developer console open from the start (F1 toggles it)
  bool showShapes = false;
  bool play = false;
  bool timing = false;
  std::optional<std::uint32_t> seed;
  const std::vector<std::string>& rest = options.rest;
  for (size_t i = 0; i < rest.size(); ++i) {
    const bool hasValue = i + 1 < rest.size();
    if (rest[i] == "--data-dir" && hasValue) {
      dataDir = rest[++i];
    } else if (rest[i] == "--sdk" && hasValue) {
      const std::string name = rest[++i];
      if (name == "desktop") {
        sdk = velmora::BootSdk::Desktop;
      } else if (name == "off") {
        sdk = velmora::BootSdk::Off;
      } else {
        std::cerr << "velmora: --sdk takes desktop or off\n" << kUsage;
        return 2;
      }
    } else if (rest[i] == "--console") {
      showConsole = true;
    } else if (rest[i] == "--shapes") {
      showShapes = true;
    } else if (rest[i] == "--seed" && hasValue) {
      try {
        seed = static_cast<std::uint32_t>(std::stoul(rest[++i]));
      } catch (const std::exception&) {
        std::cerr << "velmora: --seed takes a whole number\n";
        return 2;
      }
    } else if (rest[i] == "--level" && hasValue) {
      level = rest[++i];
    } else if (rest[i] == "--type" && hasValue) {
      if (!velmora::ParseLevelType(rest[++i], levelType)) {
        std::cerr << "velmora: unknown level type " << rest[i] << "\n" << kUsage;
        return 2;
      }
      typeGiven = true;
    } else if (rest[i] == "--play") {
      play = true;
    } else if (rest[i] == "--timing") {
      timing = true;
    } else if (rest[i] == "--extra-assets" && hasValue) {
      extraAssets.push_back(rest[++i]);
    } else {
      std::cerr << "velmora: unknown option " << rest[i] << "\n" << kUsage;
      return 2;
    }
  }
  for (const std::string& folder : extraAssets) {
    std::error_code folderError;
    if (!std::filesystem::is_directory(folder, folderError)) {
      std::cerr << "velmora: --extra-assets " << folder << ": no such folder\n";
      return 2;
    }
  }
  if (level.empty() && (play || typeGiven)) {
    std::cerr << "velmora: --type and --play need --level\n" << kUsage;
    return 2;
  }
  VELMORA_FRAMES_LIFETIME auto device = eng::SdlDevice::Create(options.window, error);
  if (!device) {
    std::cerr << "velmora: " << error << "\n";
    return 1;
  }
  eng::UseSdlAudioOutput();  // the window sounds through SDL_mixer
  VELMORA_FRAMES_LIFETIME eng::Application app(*device, dataDir);
  app.OpenLogFile();  // velmora.log in the data folder, next to the save
  VELMORA_FRAMES_LIFETIME eng::Engine engine(*device);
  for (auto it = extraAssets.rbegin(); it != extraAssets.rend(); ++it)
    engine.resources().AddSearchRoot(std::filesystem::absolute(*it).string(), true);
  velmora::InstallGameModules(engine, &device->GetRenderer(), false);
  velmora::BootConfig config;
  config.dataDir = app.PersistentDataPath();
  config.sdk = sdk;
  config.systemLanguage = eng::SystemLanguageName(app.GetSystemLanguage());
  velmora::StartGame(engine, config);  // registers the components a level template names
  engine.AddModule(std::make_unique<StartUpWatch>(engine), -1001);
  if (seed) velmora::GL_Tools::SeedRandom(*seed);
  if (!level.empty()) {
    velmora::ELevelType templateType = velmora::ELevelType::Normal;
    if (!velmora::TemplateLevelType(level, templateType)) {
      std::cerr << "velmora: no level \"" << velmora::PlayLevelPath(level) << "\"\n";
      velmora::StopGame();
      return 2;
    }
    if (!typeGiven) levelType = templateType;
    engine.AddModule(std::make_unique<LevelJump>(level, levelType, play), -1000);
  }
#ifdef __EMSCRIPTEN__
  engine.AddModule(std::make_unique<PageStates>(), 1000);
#endif
  // F5 records the finger as a replay file in the data folder.
  engine.AddModule(std::make_unique<velmora::ReplayRecorder>(engine, config.dataDir), -900);
  VELMORA_FRAMES_LIFETIME velmora::DevConsoleOptions consoleOptions;
  consoleOptions.showPhysics = showShapes;
  VELMORA_FRAMES_LIFETIME auto console = eng::DevOverlay::Create(*device, [&] { velmora::BuildDevConsole(consoleOptions); });
  if (console) console->SetVisible(showConsole);
  // Collider shapes follow the console's tick box (drawn while ticked, shown or hidden).
  if (auto* render = engine.GetModule<eng::RenderModule>()) {
    render->SetDebugDraw([&](eng::DebugLines& lines) {
      if (consoleOptions.showPhysics) velmora::AddPhysicsShapeLines(lines);
    });
  }
  int code = 0;
  if (timing) {
    // The boot's first frames (scene loads) are not what a frame of play costs: measure after them.
    constexpr int kSkip = 100;
    eng::RunOptions first = options;
    first.frames = kSkip;
    first.screenshot.clear();
    const int left = options.frames > kSkip ? options.frames - kSkip : 0;
    eng::RunEngineWindowed(engine, *device, first);
    device->ResetFrameWork();
    if (!engine.quitRequested() && left > 0) {
      eng::RunOptions later = options;
      later.frames = left;
      code = eng::RunEngineWindowed(engine, *device, later);
    }
    const eng::SdlDevice::FrameWork work = device->frameWork();
    std::cout << "frame work avg "
              << static_cast<long long>(work.frames > 0 ? work.totalSeconds / work.frames * 1e6 : 0) << " us max "
              << static_cast<long long>(work.maxSeconds * 1e6) << " us frames " << work.frames << std::endl;
  } else {
    code = eng::RunEngineWindowed(engine, *device, options);
  }
  if (auto* render = engine.GetModule<eng::RenderModule>()) render->SetDebugDraw({});
  console.reset();
  velmora::QuitGame();  // the window closed (or the --frames run ended): everything is saved
  if (!velmora::StartUpError().empty()) {
    std::cerr << "velmora: the game did not start: " << velmora::StartUpError() << "\n";
    return 1;
  }
  return code;
}
