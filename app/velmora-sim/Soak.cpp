#include "app/velmora-sim/Soak.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessDevice.h"
#include "game/boot/PlayLevel.h"
#include "game/flow/GL_Game.h"
#include "game/level/LevelTableData.h"
#include "game/player/Replay.h"
#include "game/skills/GL_SkillSystem.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif
#ifdef VELMORA_ASAN
// The sanitizer runtime's count of the bytes in use (declared here: not every compiler ships the
// header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace velmora {
namespace {

constexpr int kMaxBootFrames = 2000;

// Bytes the program holds on the heap now (the sanitizer's count under AddressSanitizer, which
// keeps freed blocks in quarantine, so the resident size would not tell).
long HeapKB() {
#ifdef VELMORA_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__EMSCRIPTEN__)
  // The web build's allocator (dlmalloc) has the older mallinfo only.
  const struct mallinfo info = mallinfo();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

long ResidentKB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Level {
  std::string name;
  ELevelType type = ELevelType::Normal;
};

// The levels the tables play, each once, as the type that plays it first.
std::vector<Level> TableLevels(const LevelTableData& tables) {
  std::vector<Level> out;
  std::set<std::string> seen;
  auto add = [&](int32_t id, ELevelType type) {
    auto it = tables.levelPrefab.find(id);
    if (it != tables.levelPrefab.end() && seen.insert(it->second).second) out.push_back({it->second, type});
  };
  for (const auto& row : tables.levelOrder) add(row.LevelID, ELevelType::Normal);
  for (const auto& pack : tables.plotPackages)
    for (int32_t id : pack.LevelList) add(id, static_cast<ELevelType>(pack.LevelType));
  return out;
}

// A finger that wanders: drags of random length and direction with some wobble, pauses between,
// and now and then a skill button.
class RandomFinger {
 public:
  explicit RandomFinger(unsigned seed) : _random(seed) {}

  void BeforeFrame(eng::ScriptedInput& script) {
    if (Chance(0.01)) UseSkill();
    if (_left > 0) {
      --_left;
      if (_down) {
        _at += _step + eng::Vec2(Uniform(-6.0f, 6.0f), Uniform(-6.0f, 6.0f));
        _at = glm::clamp(_at, eng::Vec2(0.0f), eng::Vec2(Replay::kScreenWidth, Replay::kScreenHeight));
        script.MoveTo(kFinger, _at);
      }
      return;
    }
    if (_down) {
      script.Release(kFinger);
      _down = false;
      _left = static_cast<int>(Uniform(0.0f, 40.0f));
      return;
    }
    _at = eng::Vec2(Uniform(0.0f, Replay::kScreenWidth), Uniform(0.0f, Replay::kScreenHeight));
    const float angle = Uniform(0.0f, 6.2831853f);
    _step = eng::Vec2(std::cos(angle), std::sin(angle)) * Uniform(0.0f, 8.0f);
    script.Press(kFinger, _at);
    _down = true;
    _left = static_cast<int>(Uniform(5.0f, 160.0f));
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(_random) < p; }

 private:
  static constexpr int kFinger = 0;
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_random); }
  void UseSkill() {
    GL_SkillSystem& skills = GL_SkillSystem::instance();
    switch (std::uniform_int_distribution<int>(0, 2)(_random)) {
      case 0: skills.UseSkillGun(); break;
      case 1: skills.UseSkillReducer(); break;
      default: skills.UseSkillPotion(); break;
    }
  }

  std::mt19937 _random;
  bool _down = false;
  int _left = 0;
  eng::Vec2 _at{0.0f}, _step{0.0f};
};

}  // namespace

int RunSoak(const BootConfig& boot, const SoakConfig& soak) {
  eng::HeadlessDevice device;
  eng::Engine engine(device);
  InstallGameModules(engine, nullptr, true);
  StartGame(engine, boot);
  for (int frame = 1; frame <= kMaxBootFrames && !GameReady(); ++frame) {
    if (!engine.RunFrame() || !StartUpError().empty()) break;
  }
  if (!GameReady()) {
    StopGame();
    std::cerr << "soak failed: the game did not reach the main menu"
              << (StartUpError().empty() ? std::string() : ": " + StartUpError()) << std::endl;
    return 1;
  }

  std::vector<Level> levels;
  const std::vector<Level> all = TableLevels(LevelTableData::FromGameTables());
  if (soak.levels.empty()) {
    levels = all;
  } else {
    for (const std::string& name : soak.levels) {
      auto it = std::find_if(all.begin(), all.end(), [&](const Level& l) { return l.name == name; });
      levels.push_back(it == all.end() ? Level{name, ELevelType::Normal} : *it);
    }
  }
  if (levels.empty()) {
    std::cerr << "soak failed: no levels\n";
    return 1;
  }
  const long perLevel = std::max<long>(1, soak.frames / static_cast<long>(levels.size()));
  const long warmPerLevel = std::max<long>(1, std::min<long>(perLevel / 4, 600));

  // The game's own error lines (a form it cannot build yet, say) would fill the output a million
  // frames long: they are counted, and the first few kinds printed at the end.
  eng::Log::SetStderrEnabled(false);
  long logErrors = 0;
  std::set<std::string> errorKinds;
  const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view line) {
    if (level != eng::LogLevel::Error) return;
    ++logErrors;
    if (errorKinds.size() < 8) errorKinds.insert(std::string(line.substr(0, 160)));
  });

  RandomFinger finger(soak.seed);
  GL_Game& game = GL_Game::instance();
  long frames = 0, wins = 0, losses = 0, maxHeap = 0;
  int away = 0;  // frames on an end screen or another form, away from the level
  auto rebuild = [&](const Level& level) {
    if (game.GameState() != EGameState::GameMain) game.SetGameState(EGameState::GameMain);
    BuildPlayLevel(level.name, level.type);
  };
  auto play = [&](const Level& level, long count) {
    rebuild(level);
    EGameState previous = game.GameState();
    for (long i = 0; i < count; ++i) {
      finger.BeforeFrame(device.Script());
      if (!engine.RunFrame()) return false;
      ++frames;
      const EGameState state = game.GameState();
      if (state != previous && state == EGameState::Revive) ++losses;
      if (state != previous && state == EGameState::SettlementSucceed) ++wins;
      previous = state;
      const bool atTheLevel =
          state == EGameState::GameMain || state == EGameState::Playing || state == EGameState::GamePassing;
      away = atTheLevel ? 0 : away + 1;
      // Leave a screen after a while (its buttons may take the taps first): retry a loss, resume a
      // pause, and otherwise play the level again from the menu.
      if (away > 60 || (away > 0 && finger.Chance(0.02))) {
        away = 0;
        if (state == EGameState::Revive) {
          game.CharacterReviveSucceed();
        } else if (state == EGameState::Pause) {
          game.GamePause(false);
        } else {
          rebuild(level);
        }
      }
      if (i % 64 == 0) maxHeap = std::max(maxHeap, HeapKB());
    }
    return true;
  };

  for (const Level& level : levels)
    if (!play(level, warmPerLevel)) break;
  const long warmHeap = HeapKB();
  for (const Level& level : levels)
    if (!play(level, perLevel - warmPerLevel)) break;
  StopGame();
  eng::Log::RemoveSink(sink);
  eng::Log::SetStderrEnabled(true);
  const long endHeap = HeapKB();
  maxHeap = std::max(maxHeap, endHeap);
  std::cout << "soak levels " << levels.size() << " frames " << frames << " wins " << wins << " losses " << losses
            << " heap warm " << warmHeap << " KB end " << endHeap << " KB max " << maxHeap << " KB rss "
            << ResidentKB() << " KB log errors " << logErrors << std::endl;
  for (const std::string& kind : errorKinds) std::cout << "  log error: " << kind << "\n";
  const long allowed = soak.growthAllowanceKB + static_cast<long>(soak.growthShare * static_cast<double>(warmHeap));
  if (endHeap - warmHeap > allowed) {
    std::cerr << "soak failed: the heap grew by " << endHeap - warmHeap << " KB after the warm-up (at most " << allowed
              << " KB)" << std::endl;
    return 1;
  }
  std::cout << "soak ok" << std::endl;
  return 0;
}

}  // namespace velmora
