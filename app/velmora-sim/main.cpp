// velmora-sim: the real game on the headless back end, for tests, level checks and benchmarks.
//   velmora-sim boot [--data-dir DIR] [--sdk off|desktop] [--timing]
// boots from the first scene to the main menu and prints one line per game-state change
// ("state <Name> frame <N>"), then "boot ok frames <N>" (exit 0) once the main menu is up with a
// floor built, or "boot failed: <reason>" (exit 1; on stderr when the start-up stopped: a data
// table or a start-up scene that does not load, named with its file). Without --data-dir the save
// goes to a fresh temporary folder that is removed at the end. Boot, play and session keep the log
// file velmora.log in the data folder as the windowed game does. --timing adds, before the last
// line, "boot time <us> us bar <us> us": from the start of main to the main menu, and the part of
// it spent in frames that only waited for the loading bar (the game scene loaded, the bar still
// filling). A new player held at the age gate (the SDK asks for it and the country has an age form)
// prints "age gate <Form> frame <N>" and, a second later, "boot waits in AgeVerification with
// <Form>" (exit 3). Exit 2 on a usage error.
//   velmora-sim play --level NAME [--type TYPE] --replay FILE [--extra-assets DIR]... [--data-dir DIR]
//                    [--max-frames N] [--trace N] [--timing] [--progression] [--saves-in-frame]
// boots the same way, makes "Level/Formal/NAME" the current level of type TYPE (without --type:
// the type the template names in its GL_FloorData `_levelType`, else Normal), builds its floor
// (with --progression as the progression does when the player reaches that level: the boss on a
// chapter's last level, keys and money boxes, the pack's background; the level must be in the
// tables as that type), plays the replay through the touch input and prints the state lines, then
// "result win|lose|timeout frames <N>" (exit 0). A missing level, a bad replay or a missing
// --extra-assets folder: exit 2; a start-up that stops (as for boot): "play failed: ..." on
// stderr, exit 1. Each --extra-assets DIR is searched before assets/, the first given first.
// --trace N prints every N played frames the figures and the guards (PlayTrace.h).
// --timing adds, before the result, "play time <us> us frames <N> objects <M>": the time of the
// played frames alone (not the boot) and the objects of the level's template, then
// "frame max <us> us", the longest of those frames, and "save max <us> us", the longest a
// frame spent saving (with --saves-in-frame the saves are written in the frame, as a game
// without the writer thread would: to measure what the writer thread saves).
//   velmora-sim session --replay FILE [--data-dir DIR] [--sdk off|desktop] [--max-frames N]
// boots from the first scene and plays a session script (docs/replays.md) across menus and
// levels through the real touch path, printing "frame <N> state <Name>" at each state change and
// "session ok frames <N>" at the end (exit 0). A tap that cannot happen stops with
// "FILE:LINE: <line>: <why>" (exit 3), a failed check or wait likewise (exit 4), running out of
// frames (default 20000) with "session failed: ..." (exit 1); a bad script line exits 2.
//   velmora-sim soak [--frames N] [--levels NAME,NAME...] [--seed S] [--data-dir DIR]
// boots the same way and plays every level the tables play (or those named) with random touches
// for N frames in all (default 20000), then prints the figures and "soak ok" (exit 0), or
// "soak failed: ..." (exit 1) when the heap grew after the warm-up (Soak.h).
//   velmora-sim check-levels [--extra-assets DIR]...
// checks every level template under Level/Formal/ of the assets (and of each DIR, searched
// first, in the order given) against the level contract and the shipped level tables (a
// template only a DIR holds needs no table row and is checked as the type it names), prints
// one line per problem ("assets/Level/Formal/Level02.json: ...") and "check-levels ok <N>
// templates" (exit 0) or "check-levels: <N> problems" (exit 1). The data tables' own problems
// (a table that does not load, or lacks rows the game needs) are problems too. A DIR that is no
// folder: an error on stderr, exit 2.
//   velmora-sim overview --level NAME ... --out FILE.png: the level from above (Overview.h).

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <memory>
#include <set>
#include <vector>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/platform/RegularFile.h"
#include "app/velmora-sim/Soak.h"
#include "game/boot/GameBoot.h"
#include "game/data/save/GL_CoreData.h"
#include "game/boot/PlayLevel.h"
#include "app/velmora-sim/Overview.h"
#include "app/velmora-sim/PlayTrace.h"
#include "game/boot/Session.h"
#include "game/levelcheck/LevelCheck.h"
#include "game/flow/GL_Game.h"
#include "game/player/Replay.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/forms/UI_AgeForm.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace {

constexpr int kMaxBootFrames = 2000;
constexpr int kAgeGateFrames = 40;  // a second with the age form up: the game waits for the player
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
  std::cerr << "usage: velmora-sim boot [--data-dir DIR] [--sdk off|desktop] [--timing]\n"
               "       velmora-sim play --level NAME [--type TYPE] --replay FILE [--extra-assets DIR]...\n"
               "                        [--data-dir DIR] [--max-frames N] [--trace N] [--timing] [--progression]\n"
               "                        [--saves-in-frame]\n"
               "       velmora-sim session --replay FILE [--data-dir DIR] [--sdk off|desktop] [--max-frames N]\n"
               "       velmora-sim soak [--frames N] [--levels NAME,NAME...] [--seed S] [--data-dir DIR]\n"
               "       velmora-sim check-levels [--extra-assets DIR]...\n"
               "       velmora-sim overview --level NAME [--type TYPE] [--extra-assets DIR]... --out FILE.png\n"
               "                            [--scale PX] [--frames N]\n";
  return 2;
}

// Each folder is searched before assets/, the first given first.
void AddExtraAssets(eng::Engine& engine, const std::vector<std::string>& extraAssets) {
  for (auto it = extraAssets.rbegin(); it != extraAssets.rend(); ++it)
    engine.resources().AddSearchRoot(std::filesystem::absolute(*it).string(), true);
}

int CheckLevels(const std::vector<std::string>& extraAssets) {
  eng::HeadlessDevice device;
  eng::Engine engine(device);
  AddExtraAssets(engine, extraAssets);
  velmora::InstallGameModules(engine, nullptr, true);
  velmora::RegisterGameComponents();
  const std::vector<velmora::LevelProblem> tableProblems =
      velmora::TableLoadProblems(DataModule::DataModuleManager::instance().LoadAllDataModule());
  if (!tableProblems.empty()) {
    for (const velmora::LevelProblem& p : tableProblems) std::cout << p << "\n";
    std::cout << "check-levels: " << tableProblems.size() << " problems (the data tables do not load)" << std::endl;
    return 1;
  }
  velmora::LevelCheckInput input{velmora::LevelTableData::FromGameTables(), {}, true};
  // The designer's folders come first among the roots; a template only they hold needs no row.
  std::set<std::string> names, shipped;
  const std::vector<std::string>& roots = engine.resources().searchRoots();
  for (size_t i = 0; i < roots.size(); ++i)
    for (std::string& name : velmora::ListLevelTemplates(roots[i])) {
      if (i >= extraAssets.size()) shipped.insert(name);
      names.insert(std::move(name));
    }
  input.templates.assign(names.begin(), names.end());
  for (const std::string& name : names)
    if (!shipped.count(name)) input.untabled.insert(name);
  const std::vector<velmora::LevelProblem> problems = velmora::CheckLevels(input, engine.resources());
  for (const velmora::LevelProblem& p : problems) std::cout << p << "\n";
  if (problems.empty()) {
    std::cout << "check-levels ok " << input.templates.size() << " templates" << std::endl;
    return 0;
  }
  std::cout << "check-levels: " << problems.size() << " problems" << std::endl;
  return 1;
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
  explicit StateReporter(bool frameFirst = false) : _frameFirst(frameFirst) {}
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
    if (_frameFirst) std::cout << "frame " << frame << " state " << velmora::GameStateName(state) << "\n";
    else std::cout << "state " << velmora::GameStateName(state) << " frame " << frame << "\n";
    _printed = state;
  }
  bool _frameFirst = false;
  velmora::EGameState _printed = velmora::EGameState::None;
};

// The age form showing while the game is in AgeVerification; nullptr otherwise.
const char* ShowingAgeForm() {
  const velmora::GL_Game* game = velmora::GL_Game::existing();
  if (game == nullptr || game->GameState() != velmora::EGameState::AgeVerification) return nullptr;
  for (const char* name : {"SelectAge", "SelectAge2", "SelectAge3", "SelectAge4"}) {
    if (velmora::UI_Diplomats::ShowingForm<velmora::UI_AgeForm>(name) != nullptr) return name;
  }
  return nullptr;
}

int Boot(const velmora::BootConfig& config, bool timing) {
  eng::HeadlessDevice device;
  eng::Engine engine(device);
  velmora::InstallGameModules(engine, nullptr, true);
  velmora::StartGame(engine, config);
  StateReporter reporter;
  Clock::duration barWait{};
  int gateFrames = 0;  // frames the age gate has shown its form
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
    if (!velmora::StartUpError().empty()) {
      std::cout << std::flush;
      std::cerr << "boot failed: " << velmora::StartUpError() << std::endl;
      return 1;
    }
    // A new player whose country has an age form: the game waits for the player there.
    if (const char* form = ShowingAgeForm()) {
      if (gateFrames++ == 0) std::cout << "age gate " << form << " frame " << frame << "\n";
      if (gateFrames >= kAgeGateFrames) {
        velmora::StopGame();
        std::cout << "boot waits in AgeVerification with " << form << std::endl;
        return 3;
      }
    }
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


struct PlayConfig {
  std::string level;
  velmora::ELevelType type = velmora::ELevelType::Normal;
  bool typeGiven = false;
  std::string replayFile;
  std::vector<std::string> extraAssets;
  int maxFrames = 4000;
  int trace = 0;  // print the figures and guards every `trace` frames; 0: never
  bool timing = false;
  bool progression = false;  // build the level as the progression does
};

int Play(const velmora::BootConfig& config, const PlayConfig& play) {
  const velmora::ReplayParse parse = velmora::Replay::ReadFile(play.replayFile);
  if (!parse.ok()) {
    std::cerr << "play: " << parse.error << "\n";
    return 2;
  }

  eng::HeadlessDevice device;
  if (parse.screen) device.SetScreen(*parse.screen);  // a window's recording: its screen
  eng::Engine engine(device);
  AddExtraAssets(engine, play.extraAssets);
  velmora::InstallGameModules(engine, nullptr, true);
  velmora::StartGame(engine, config);  // registers the components a level template names
  const std::string levelPath = velmora::PlayLevelPath(play.level);
  const std::shared_ptr<eng::Template> levelTemplate = eng::Resources::Load<eng::Template>(levelPath);
  if (!levelTemplate) {
    if (engine.resources().ResolveFile(levelPath, {".json"}).empty()) {
      std::cerr << "play: no level \"" << levelPath << "\"\n";
    } else {
      std::cerr << "play: the level \"" << levelPath << "\" does not load (the error above says why)\n";
    }
    return 2;
  }
  StateReporter reporter;
  int frame = 1;
  for (; frame <= kMaxBootFrames && !velmora::GameReady(); ++frame) {
    if (!engine.RunFrame()) {
      std::cout << "play failed: the engine quit at frame " << frame << "\n";
      return 1;
    }
    reporter.Report(frame);
    if (!velmora::StartUpError().empty()) {
      std::cout << std::flush;
      std::cerr << "play failed: " << velmora::StartUpError() << std::endl;
      return 1;
    }
  }
  if (!velmora::GameReady()) {
    velmora::StopGame();
    std::cout << "play failed: the game did not reach the main menu" << std::endl;
    return 1;
  }
  velmora::ELevelType type = play.type;
  if (!play.typeGiven) velmora::TemplateLevelType(play.level, type);
  if (!play.progression) {
    velmora::BuildPlayLevel(play.level, type);
  } else if (!velmora::BuildProgressionLevel(play.level, type)) {
    velmora::StopGame();
    std::cerr << "play: the level tables do not play \"" << levelPath << "\" as a level of that type\n";
    return 2;
  }
  // A window's recording started with no fixed-step time owed: the steps fall on its frames.
  if (parse.screen) engine.ResetFixedAccumulator();

  velmora::Replay::View view;
  view.useSkill = [](velmora::ReplayCommand::Skill skill) {
    velmora::GL_SkillSystem& skills = velmora::GL_SkillSystem::instance();
    switch (skill) {
      case velmora::ReplayCommand::Skill::Gun: skills.UseSkillGun(); break;
      case velmora::ReplayCommand::Skill::Reducer: skills.UseSkillReducer(); break;
      case velmora::ReplayCommand::Skill::Potion: skills.UseSkillPotion(); break;
    }
  };
  velmora::Replay replay(parse.commands, view);
  replay.SetScreenSize(eng::Vec2(device.Screen().width, device.Screen().height));
  const char* result = "timeout";
  int played = 0;
  velmora::GL_CoreData::instance().ResetLongestSave();  // the boot's saves left out
  const Clock::time_point playStart = Clock::now();
  Clock::duration longest{};
  for (; played < play.maxFrames; ++played) {
    replay.BeforeFrame(device.Script());
    const Clock::time_point frameStart = Clock::now();
    const bool running = engine.RunFrame();
    longest = std::max(longest, Clock::now() - frameStart);
    if (!running) break;
    ++frame;
    reporter.Report(frame);
    if (play.trace > 0 && (played + 1) % play.trace == 0) {
      velmora::PrintPlayTrace(std::cout, played + 1);
      std::cout.flush();  // whole lines between the log lines on stderr
    }
    const velmora::EGameState state = velmora::GL_Game::instance().GameState();
    const velmora::EGameState last = velmora::GL_Game::instance().LastGameState();
    if (state == velmora::EGameState::SettlementSucceed || last == velmora::EGameState::SettlementSucceed) {
      result = "win";
      ++played;
      break;
    }
    if (state == velmora::EGameState::Revive || last == velmora::EGameState::Revive) {
      result = "lose";
      ++played;
      break;
    }
  }
  const Clock::duration playTime = Clock::now() - playStart;
  const double saveMax = velmora::GL_CoreData::instance().LongestSaveSeconds();  // the exit save left out
  velmora::StopGame();
  if (play.timing)
    std::cout << "play time " << Micros(playTime) << " us frames " << played << " objects "
              << levelTemplate->objectCount() << " frame max " << Micros(longest) << " us save max " << static_cast<long long>(saveMax * 1e6)
              << " us\n";
  std::cout << "result " << result << " frames " << played << std::endl;
  return 0;
}

// An --extra-assets folder must be there: a misspelt one would check or play the shipped assets.
bool ExtraFolderExists(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::cerr << "velmora-sim: --extra-assets " << dir << ": no such folder\n";
  return false;
}

// The skill lines of replays press the skills as the HUD's buttons do.
void UseSkill(velmora::ReplayCommand::Skill skill) {
  velmora::GL_SkillSystem& skills = velmora::GL_SkillSystem::instance();
  switch (skill) {
    case velmora::ReplayCommand::Skill::Gun: skills.UseSkillGun(); break;
    case velmora::ReplayCommand::Skill::Reducer: skills.UseSkillReducer(); break;
    case velmora::ReplayCommand::Skill::Potion: skills.UseSkillPotion(); break;
  }
}

int RunSession(const velmora::BootConfig& config, const std::string& file, int maxFrames) {
  std::string text;
  const eng::FileRead read = eng::ReadRegularFile(file, velmora::Replay::kMaxFileBytes, text);
  if (!read.ok()) {
    std::cerr << "session: cannot read the replay " << file << ": " << read.error << "\n";
    return 2;
  }
  const velmora::SessionParse parse = velmora::Session::Parse(text, file);
  if (!parse.ok()) {
    std::cerr << "session: " << parse.error << "\n";
    return 2;
  }
  eng::HeadlessDevice device;
  eng::Engine engine(device);
  velmora::InstallGameModules(engine, nullptr, true);
  velmora::StartGame(engine, config);
  velmora::Replay::View view;
  view.useSkill = UseSkill;
  velmora::Session session(parse.commands, file, view);
  StateReporter reporter(true);
  int frame = 0;
  while (frame < maxFrames) {
    if (!session.BeforeFrame(device.Script())) break;
    if (!engine.RunFrame()) {
      std::cout << "session failed: the engine quit at frame " << frame + 1 << std::endl;
      return 1;
    }
    ++frame;
    reporter.Report(frame);
    if (!velmora::StartUpError().empty()) {
      std::cout << std::flush;
      std::cerr << "session failed: " << velmora::StartUpError() << std::endl;
      return 1;
    }
  }
  velmora::StopGame();
  if (const velmora::SessionFailure* failure = session.Failed()) {
    std::cout << failure->message << std::endl;
    return failure->exitCode;
  }
  if (!session.Finished()) {
    std::cout << "session failed: out of frames after " << frame << std::endl;
    return 1;
  }
  std::cout << "session ok frames " << frame << std::endl;
  return 0;
}

bool ParseCount(const std::string& text, int& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "overview") return velmora::OverviewCommand(argc, argv);
  if (command == "check-levels") {
    std::vector<std::string> extra;
    for (int i = 2; i < argc; ++i) {
      if (std::string(argv[i]) == "--extra-assets" && i + 1 < argc) extra.push_back(argv[++i]);
      else return Usage();
      if (!ExtraFolderExists(extra.back())) return 2;
    }
    return CheckLevels(extra);
  }
  if (command != "boot" && command != "play" && command != "session" && command != "soak") return Usage();
  const bool playing = command == "play";
  const bool session = command == "session";
  const bool soaking = command == "soak";
  velmora::SoakConfig soak;
  int sessionFrames = 20000;
  velmora::BootConfig config;
  PlayConfig play;
  bool haveDataDir = false;
  bool timing = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (playing && arg == "--level" && i + 1 < argc) {
      play.level = argv[++i];
    } else if (playing && arg == "--type" && i + 1 < argc) {
      if (!velmora::ParseLevelType(argv[++i], play.type)) return Usage();
      play.typeGiven = true;
    } else if ((playing || session) && arg == "--replay" && i + 1 < argc) {
      play.replayFile = argv[++i];
    } else if (playing && arg == "--extra-assets" && i + 1 < argc) {
      play.extraAssets.push_back(argv[++i]);
      if (!ExtraFolderExists(play.extraAssets.back())) return 2;
    } else if (playing && arg == "--max-frames" && i + 1 < argc) {
      if (!ParseCount(argv[++i], play.maxFrames)) return Usage();
    } else if (playing && arg == "--progression") {
      play.progression = true;
    } else if (playing && arg == "--trace" && i + 1 < argc) {
      if (!ParseCount(argv[++i], play.trace)) return Usage();
    } else if (session && arg == "--max-frames" && i + 1 < argc) {
      if (!ParseCount(argv[++i], sessionFrames)) return Usage();
    } else if (soaking && arg == "--frames" && i + 1 < argc) {
      int frames = 0;
      if (!ParseCount(argv[++i], frames)) return Usage();
      soak.frames = frames;
    } else if (soaking && arg == "--levels" && i + 1 < argc) {
      std::stringstream names(argv[++i]);
      for (std::string name; std::getline(names, name, ',');)
        if (!name.empty()) soak.levels.push_back(name);
    } else if (soaking && arg == "--seed" && i + 1 < argc) {
      int seed = 0;
      if (!ParseCount(argv[++i], seed)) return Usage();
      soak.seed = static_cast<unsigned>(seed);
    } else if (arg == "--data-dir" && i + 1 < argc) {
      config.dataDir = argv[++i];
      haveDataDir = true;
    } else if (arg == "--sdk" && i + 1 < argc) {
      const std::string sdk = argv[++i];
      if (sdk == "off") config.sdk = velmora::BootSdk::Off;
      else if (sdk == "desktop") config.sdk = velmora::BootSdk::Desktop;
      else return Usage();
    } else if (playing && arg == "--saves-in-frame") {
      config.savesInFrame = true;
    } else if (!session && !soaking && arg == "--timing") {
      timing = true;
      play.timing = true;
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
  // The log file in the data folder, as the game in a window keeps it; closed before a temporary
  // folder goes.
  struct LogFile {
    explicit LogFile(const std::string& folder) { eng::Application::OpenLogFileIn(folder); }
    ~LogFile() { eng::Log::CloseFile(); }
  } logFile(config.dataDir);
  if (playing) {
    if (play.level.empty() || play.replayFile.empty()) return Usage();
    return Play(config, play);
  }
  if (session) {
    if (play.replayFile.empty()) return Usage();
    return RunSession(config, play.replayFile, sessionFrames);
  }
  if (soaking) return velmora::RunSoak(config, soak);
  return Boot(config, timing);
}
