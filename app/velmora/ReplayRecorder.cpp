#include "app/velmora/ReplayRecorder.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "game/boot/GameBoot.h"
#include "game/boot/PlayLevel.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/player/GL_Import.h"
#include "game/skills/GL_SkillSystem.h"

namespace velmora {

namespace {

constexpr float kFrameTime = 1.0f / 40.0f;  // the headless player's frame
constexpr const char* kFormal = "Level/Formal/";

std::optional<ReplayCommand::Skill> ButtonOf(ESkillType type) {
  switch (type) {
    case ESkillType::Gun: return ReplayCommand::Skill::Gun;
    case ESkillType::Reducer: return ReplayCommand::Skill::Reducer;
    case ESkillType::Potion: return ReplayCommand::Skill::Potion;
    default: return std::nullopt;
  }
}

// The first "<folder>/<level>-<n>.replay" that does not exist yet.
std::filesystem::path FreePath(const std::filesystem::path& folder, const std::string& level) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    std::filesystem::path p = folder / (level + "-" + std::to_string(n) + ".replay");
    if (!std::filesystem::exists(p, ec)) return p;
  }
}

}  // namespace

ReplayRecorder::ReplayRecorder(eng::Engine& engine, std::string dataDir) : _engine(engine), _dataDir(std::move(dataDir)) {}

void ReplayRecorder::OnDetach(eng::Engine&) {
  GL_SkillSystem::instance()._onSkillButton = nullptr;
}

void ReplayRecorder::OnFrameStart(float) {
  if (_pending) {
    Start();
    return;
  }
  if (!_engine.input().GetKeyDown(eng::Key::F5)) return;
  if (_recording) Stop("stopped");
  else if (GameReady()) Prepare();
}

// The F5 frame: back to the menu if need be, and a fixed frame time from the next frame on.
void ReplayRecorder::Prepare() {
  GL_SceneManager& scene = GL_SceneManager::instance();
  const std::string prefab = scene.Progression().CurLevelInfoPtr()->_levelPrefab;
  _level = prefab.rfind(kFormal, 0) == 0 ? prefab.substr(std::string(kFormal).size()) : prefab;
  _type = scene.CurLevelType();
  GL_Game& game = GL_Game::instance();
  if (game.GameState() != EGameState::GameMain) game.SetGameState(EGameState::GameMain);
  _engine.SetFrameTimeOverride(kFrameTime);
  _pending = true;
}

// The first recorded frame: the level is built as the headless player builds it, between the
// input and the frame's work, with no fixed-step time owed.
void ReplayRecorder::Start() {
  _pending = false;
  BuildPlayLevel(_level, _type);
  _engine.ResetFixedAccumulator();
  _screen = _engine.device().Screen();
  _writer = ReplayWriter();
  _recording = true;
  GL_SkillSystem::instance()._onSkillButton = [this](ESkillType type) {
    if (auto button = ButtonOf(type); button && _recording) _writer.Skill(*button);
  };
  eng::Log::Info("~~~replay recording ", _level, " (", LevelTypeName(_type), "): F5 stops");
  std::cout << "recording " << _level << " (" << LevelTypeName(_type) << "): F5 stops" << std::endl;
}

// After the frame's work: the finger as the figure saw it, then the level's end (as the headless
// player counts it: the success state after the pass walk, or the failure state).
void ReplayRecorder::PostUpdate(float) {
  if (!_recording) return;
  const std::vector<Finger*>& fingers = GL_Import::GetFingers(true);
  const Finger* f = fingers.empty() ? nullptr : fingers.front();
  const bool down = f != nullptr && !f->Up;
  _writer.Frame(down, down ? f->ScreenPosition : eng::Vec2(0.0f));
  const GL_Game& game = GL_Game::instance();
  const auto ended = [&](EGameState s) { return game.GameState() == s || game.LastGameState() == s; };
  if (ended(EGameState::SettlementSucceed)) Stop("win");
  else if (ended(EGameState::Revive)) Stop("lose");
}

void ReplayRecorder::Stop(const std::string& result) {
  _recording = false;
  _engine.SetFrameTimeOverride(0.0f);
  GL_SkillSystem::instance()._onSkillButton = nullptr;
  const std::filesystem::path folder = std::filesystem::path(_dataDir) / "replays";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = FreePath(folder, _level);
  const std::string type = LevelTypeName(_type);
  const std::vector<std::string> comments = {
      _level + " (" + type + "), recorded in the window: " + result + " after " + std::to_string(_writer.Frames()) +
          " frames",
      "velmora-sim play --level " + _level + " --type " + type + " --replay " + path.filename().string()};
  std::ofstream out(path, std::ios::binary);
  out << _writer.Text(comments, _screen);
  out.close();
  if (!out) {
    eng::Log::Error("~~~replay not written: ", path.string());
    std::cout << "replay not written: " << path.string() << std::endl;
    return;
  }
  eng::Log::Info("~~~replay ", result, " after ", _writer.Frames(), " frames: ", path.string());
  std::cout << "replay " << result << " after " << _writer.Frames() << " frames: " << path.string() << std::endl;
}

}  // namespace velmora
