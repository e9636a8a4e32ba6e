#pragma once
// What the end-screen tests share on the booted game: starting a level (a frame between state
// changes, as the bus delivers the changes of one frame newest first), winning and losing it as
// the game does, the log lines of forms that did not open, and the ad the SDK played through.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/services/GL_AD_Logic.h"
#include "tests/game/screens/BootedGame.h"

namespace velmora::testing {

class ScreenGame : public BootedGame {
 protected:
  void SetUp() override {
    BootedGame::SetUp();
    _sink = eng::Log::AddSink([this](eng::LogLevel, std::string_view line) { _log.emplace_back(line); });
  }
  void TearDown() override {
    eng::Log::RemoveSink(_sink);
    BootedGame::TearDown();
  }

  static GL_Game& Game() { return GL_Game::instance(); }
  static GL_CoreData& Core() { return GL_CoreData::instance(); }
  static GL_SceneManager& Scenes() { return GL_SceneManager::instance(); }
  static int LevelNumber() { return Scenes().Progression().ArchiveInfo()._curLevelIndex + 1; }

  // From the menu into play of the current Normal level.
  void Play() {
    Game().SetGameState(EGameState::Playing);
    Frames(1);
  }
  // Into play of the current level of a pack.
  void PlayPack(ELevelType type) {
    Game().SelectLevelTypeToPlay(type);
    Frames(1);
  }
  // Caught: the failure screen comes up.
  void Lose() {
    Game().CharacterDead();
    Frames(2);
  }
  // The level won (as the pass animation's end does), and its result screen up.
  void Win() {
    Game().GamePass();
    Frames(2);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 40.0f + 0.5f)); }

  // The SDK reports that the ad of `site` played through.
  static void AdPlayedThrough(const char* site) { GL_AD_Logic::instance().CB_AdPlayCompleted(site); }

  // The framework's line for a form it was asked to show and could not load.
  bool AskedForMissingForm(const std::string& form) const {
    for (const std::string& line : _log)
      if (line.find("uiFormName=" + form) != std::string::npos) return true;
    return false;
  }

  static bool AnimatorFlag(KitForm& form, const char* child) {
    auto* animator = form.Child<eng::Animator>(child);
    return animator != nullptr && animator->GetBool("hasAD");
  }

 private:
  int _sink = 0;
  std::vector<std::string> _log;
};

}  // namespace velmora::testing
