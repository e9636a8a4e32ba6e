#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/core/GL_Game.h"
#include "game/core/GL_GameEvent.h"
#include "game/core/GL_Time.h"
#include "game/core/GameTables.h"
#include "game/core/standin/GL_Character.h"
#include "game/core/standin/GL_Import.h"
#include "game/core/standin/GL_SceneManager.h"
#include "game/core/standin/Systems.h"
#include "game/core/standin/UI_Diplomats.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/services/GL_PushLogic.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_ABTest.h"
#include "game/services/MC_FirebaseEventInterface.h"
#include "tests/game/core/TestEngine.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using S = EGameState;
using Sent = MC_FirebaseEventInterface::Sent;

// Keeps the log events the game sends and answers one A/B value.
class RecordingSdk : public OffDeviceSdk {
 public:
  std::vector<std::string> logEvents;  // "type=value"
  std::string abAnswer;
  void LogEvent(const std::string& value, const std::string& type) override {
    logEvents.push_back(type + "=" + value);
  }
  std::string AbTestConfig(const std::string&) override { return abAnswer; }
};

void ResetSystems() {
  GL_Character::DestroyInstance();
  GL_Character2::DestroyInstance();
  GL_SceneManager::DestroyInstance();
  GL_Camera::DestroyInstance();
  GL_ItemSystem::DestroyInstance();
  GL_NewbieGuide::DestroyInstance();
  GL_SkinSystem::DestroyInstance();
  GL_RewardSystem::DestroyInstance();
  GL_SkillSystem::DestroyInstance();
  GL_TrailingSystem::DestroyInstance();
  GL_SignInSystem::DestroyInstance();
  GL_TaskSystem::DestroyInstance();
  Gl_EffectManager::DestroyInstance();
  GL_Import::DestroyInstance();
  GL_GameData::DestroyInstance();
  GL_AudioPlayback::DestroyInstance();
  UI_Diplomats::DestroyInstance();
  GL_AD_Logic::DestroyInstance();
  GL_PushLogic::DestroyInstance();
  MC_ABTest::DestroyInstance();
  MC_FirebaseEventInterface::DestroyInstance();
  GL_CoreData::DestroyInstance();
}

class GameFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / (std::string("velmora_flow_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ResetSystems();
    UI_Diplomats::instance()._openLoadingForm = false;  // the tests call Init themselves
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    GL_CoreData::instance().Configure(settings);
    t = std::make_unique<testing::TestEngine>();
    auto owned = std::make_unique<RecordingSdk>();
    sdk = owned.get();
    GL_SDK::instance().SetBridge(std::move(owned));
  }
  void TearDown() override {
    t.reset();
    ResetSystems();
    fs::remove_all(dir);
  }

  // First half of the start-up: the controller is created.
  GL_Game& Boot() { return GL_Game::instance(); }
  // Both halves: the main menu.
  GL_Game& Start() {
    GL_Game& game = Boot();
    game.Init();
    Deliver();
    return game;
  }
  void Deliver() { GL_GameEvent::instance().DeliverPending(); }
  // 0 also when the file is missing: reading a save creates it empty.
  uintmax_t SaveFileSize() {
    std::error_code ec;
    const uintmax_t size = fs::file_size(dir / GL_CoreData::kFileName, ec);
    return ec ? 0 : size;
  }

  // From the main menu to `state` along the game's own paths.
  GL_Game& Reach(S state, ELevelType type = ELevelType::Normal) {
    GL_Game& game = Start();
    if (state == S::GameMain) return game;
    if (type != ELevelType::Normal) game.SelectLevelTypeToPlay(type);
    else game.SetGameState(S::Playing);
    switch (state) {
      case S::Playing: break;
      case S::GamePassing: game.GamePassing(); break;
      case S::SettlementSucceed: game.GamePassing(); game.GamePass(); break;
      case S::Revive: game.CharacterDead(); break;
      case S::Pause: game.GamePause(true); break;
      case S::Settlement: game.StartSettlement(); break;
      default: ADD_FAILURE() << "no path to " << GameStateName(state);
    }
    EXPECT_EQ(game.GameState(), state);
    Deliver();
    return game;
  }

  // What the entry actions touch, to compare before and after a transition.
  struct Effects {
    int newGames, adGames, clears, rebuilds, spawns1, spawns2, unlockChecks;
    bool operator==(const Effects&) const = default;
  };
  Effects Now() {
    return {GL_CoreData::instance().ArchivedData()._gameNumber, GL_AD_Logic::instance()._gameNumber,
            GL_ItemSystem::instance()._clearCount, GL_SceneManager::instance()._refreshCount,
            GL_Character::instance()._spawnCount, GL_Character2::instance()._spawnCount,
            GL_SkillSystem::instance()._checkUnlockCount};
  }
  static Effects Delta(const Effects& a, const Effects& b) {
    return {b.newGames - a.newGames, b.adGames - a.adGames, b.clears - a.clears,
            b.rebuilds - a.rebuilds, b.spawns1 - a.spawns1, b.spawns2 - a.spawns2,
            b.unlockChecks - a.unlockChecks};
  }

  fs::path dir;
  std::unique_ptr<testing::TestEngine> t;
  RecordingSdk* sdk = nullptr;
};

// --- start-up ----------------------------------------------------------------------------

TEST_F(GameFlow, FirstHalfLoadsAndEntersLoadingOrTheAgeGate) {
  eng::Time::SetTargetFrameRate(60);
  GL_Game& game = Boot();
  EXPECT_EQ(eng::Time::targetFrameRate(), 40);
  EXPECT_EQ(game.GameState(), S::Loading);
  EXPECT_EQ(game.LastGameState(), S::None);
  EXPECT_EQ(GL_AD_Logic::instance()._initCount, 1);
  EXPECT_TRUE(GL_CoreData::instance().IsFirstGame());  // no save file in the folder
  EXPECT_EQ(GL_CoreData::instance().ArchivedData()._loginDayNumber, 1);
  EXPECT_EQ(sdk->logEvents, (std::vector<std::string>{"NewUser=0"}));
  Deliver();
  EXPECT_EQ(UI_Diplomats::instance()._statesReceived, (std::vector<S>{S::Loading}));
}

TEST_F(GameFlow, FirstHalfEntersTheAgeGateWhenItApplies) {
  UI_Diplomats::instance()._showAgeLimit = true;
  GL_Game& game = Boot();
  EXPECT_EQ(game.GameState(), S::AgeVerification);
  game.SetGameState(S::Loading);  // the gate's confirm button
  EXPECT_EQ(game.LastGameState(), S::AgeVerification);
  Deliver();
  EXPECT_EQ(UI_Diplomats::instance()._statesReceived,
            (std::vector<S>{S::Loading, S::AgeVerification}));
}

TEST_F(GameFlow, NothingIsDrivenAndNothingSavedInLoadingAndAgeVerification) {
  for (S state : {S::Loading, S::AgeVerification}) {
    SCOPED_TRACE(GameStateName(state));
    GL_Game& game = Boot();
    game.SetGameState(state);
    t->device.mouseHeld = true;  // a press that would start a level in the menu
    ASSERT_TRUE(GL_CoreData::instance().IsSave());  // the login day asked for a save
    t->Frames(5);
    EXPECT_EQ(GL_Import::instance()._updateCount, 0);
    EXPECT_EQ(Gl_EffectManager::instance()._updateCount, 0);
    EXPECT_EQ(GL_SkillSystem::instance()._updateCount, 0);
    EXPECT_EQ(GL_SceneManager::instance()._fixedUpdateCount, 0);
    EXPECT_TRUE(GL_CoreData::instance().IsSave());
    EXPECT_EQ(SaveFileSize(), 0u);
    EXPECT_EQ(game.GameState(), state);
  }
}

TEST_F(GameFlow, InitStartsEverySystemEntersTheMenuAndStartsTheMusic) {
  GL_Sound bgm("BGM");
  GL_GameData::instance()._audioData._bgm = &bgm;
  sdk->abAnswer = "12";
  GL_CoreData::instance().ArchivedData()._isAudioBGM = false;
  eng::LogCapture log;
  GL_Game& game = Boot();
  game.Init();

  EXPECT_EQ(MC_ABTest::instance().PlotUnlockLevel(), 12);
  for (int count : {GL_Camera::instance()._initCount, GL_SceneManager::instance()._initCount,
                    GL_Character::instance()._initCount, GL_Character2::instance()._initCount,
                    GL_ItemSystem::instance()._initCount, GL_NewbieGuide::instance()._initCount,
                    GL_SkinSystem::instance()._initCount, GL_RewardSystem::instance()._initCount,
                    GL_SkillSystem::instance()._initCount, GL_TrailingSystem::instance()._initCount,
                    GL_SceneManager::instance()._initRepeatCount, GL_PushLogic::instance()._initCount,
                    GL_SignInSystem::instance()._initCount, GL_TaskSystem::instance()._initCount,
                    GL_AudioPlayback::instance()._initCount}) {
    EXPECT_EQ(count, 1);
  }
  EXPECT_EQ(game.GameState(), S::GameMain);
  EXPECT_EQ(GL_SceneManager::instance()._refreshCount, 1);  // the level behind the menu
  EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Idle);
  EXPECT_EQ(GL_AudioPlayback::instance()._bgmAudio, &bgm);
  EXPECT_FALSE(GL_AudioPlayback::instance()._bgmOn);  // the saved music switch
  EXPECT_EQ(MC_FirebaseEventInterface::instance()._sent, (std::vector<Sent>{{"GameInit"}}));
  ASSERT_TRUE(log.Contains("~~~Game Initialize success"));
  for (const auto& line : log.Lines()) {
    if (line.text == "~~~Game Initialize success") {
      EXPECT_EQ(line.level, eng::LogLevel::Error);
    }
  }
}

TEST_F(GameFlow, StartUpStopsWithoutTheTables) {
  if (!UseTableFolder((dir / "no-tables").string())) {
    GTEST_SKIP() << "the tables were loaded earlier in this process";
  }
  eng::LogCapture log;
  GL_Game& game = Boot();
  EXPECT_EQ(game.GameState(), S::None);
  EXPECT_TRUE(log.Contains("~~~Game start-up stopped: the data tables did not load"));
  EXPECT_EQ(GL_AD_Logic::instance()._initCount, 0);
  t->Frames(2);
  EXPECT_EQ(SaveFileSize(), 0u);
}

// --- transitions -------------------------------------------------------------------------

TEST_F(GameFlow, SettingTheSameStateDoesNothing) {
  GL_Game& game = Reach(S::Playing);
  const Effects before = Now();
  const size_t sent = MC_FirebaseEventInterface::instance()._sent.size();
  game.SetGameState(S::Playing);
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(game.LastGameState(), S::GameMain);
  EXPECT_EQ(GL_GameEvent::instance().PendingCount(), 0u);
  EXPECT_EQ(MC_FirebaseEventInterface::instance()._sent.size(), sent);
}

TEST_F(GameFlow, EveryChangeIsAnnouncedDeferredWithTheNewState) {
  GL_Game& game = Reach(S::GameMain);
  UI_Diplomats& ui = UI_Diplomats::instance();
  ui._statesReceived.clear();
  game.SetGameState(S::Playing);
  game.CharacterDead();
  EXPECT_TRUE(ui._statesReceived.empty());  // not before the bus's pass
  EXPECT_EQ(game.LastGameState(), S::Playing);
  t->Frames(1);                             // the bus's own frame hook delivers
  EXPECT_EQ(ui._statesReceived, (std::vector<S>{S::Revive, S::Playing}));  // newest first
}

TEST_F(GameFlow, EntryActionsOfEachState) {
  struct Case {
    S from;
    S to;
    Effects delta;  // newGames, adGames, clears, rebuilds, spawns1, spawns2, unlockChecks
  };
  const Case cases[] = {
      {S::GameMain, S::Playing, {1, 1, 1, 0, 1, 1, 0}},
      {S::Revive, S::Playing, {1, 1, 1, 0, 1, 1, 0}},
      {S::SettlementSucceed, S::Playing, {1, 1, 1, 0, 1, 1, 0}},
      {S::GamePassing, S::Playing, {0, 1, 1, 0, 1, 1, 0}},  // no new game, but a respawn
      {S::Pause, S::Playing, {0, 0, 0, 0, 0, 0, 0}},        // resuming
      {S::Playing, S::GameMain, {0, 0, 1, 1, 1, 1, 0}},
      {S::Settlement, S::GameMain, {0, 0, 1, 1, 1, 1, 0}},
      {S::SettlementSucceed, S::GameMain, {0, 0, 1, 1, 1, 1, 0}},
      {S::GameMain, S::SelectLevel, {0, 0, 0, 0, 1, 1, 0}},
      {S::Playing, S::Settlement, {0, 0, 1, 0, 0, 0, 0}},
      {S::GamePassing, S::SettlementSucceed, {0, 0, 1, 0, 0, 0, 1}},
      {S::Playing, S::GamePassing, {}},
      {S::Playing, S::Revive, {}},
      {S::Playing, S::Pause, {}},
      {S::GameMain, S::Loading, {}},
      {S::GameMain, S::AgeVerification, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameStateName(c.from)) + " -> " + GameStateName(c.to));
    TearDown();
    SetUp();
    GL_Game& game = Reach(c.from);
    const Effects before = Now();
    game.SetGameState(c.to);
    EXPECT_EQ(game.GameState(), c.to);
    EXPECT_EQ(game.LastGameState(), c.from);
    EXPECT_EQ(Delta(before, Now()), c.delta);
  }
}

TEST_F(GameFlow, GameMainLeavesASpecialLevelForTheNormalOne) {
  GL_Game& game = Reach(S::Playing, ELevelType::Space);
  GL_TrailingSystem::instance()._isTryOut = true;
  GL_ItemSystem::instance()._runningEffects = {"Potion"};
  game.SetGameState(S::GameMain);
  EXPECT_TRUE(UI_Diplomats::instance()._exitGameInPlot);
  EXPECT_FALSE(GL_TrailingSystem::instance()._isTryOut);
  EXPECT_TRUE(GL_ItemSystem::instance()._runningEffects.empty());
  EXPECT_EQ(GL_SceneManager::instance().CurLevelType(), ELevelType::Normal);
  EXPECT_EQ(GL_SceneManager::instance()._builtLevelType, ELevelType::Normal);

  game.SetGameState(S::Playing);
  game.SetGameState(S::GameMain);
  EXPECT_FALSE(UI_Diplomats::instance()._exitGameInPlot);
}

TEST_F(GameFlow, PauseAndResumeKeepTheRunningGame) {
  GL_Game& game = Reach(S::Playing);
  GL_Character::instance().SetCharacterState(ECharacterState::Playing);
  GL_ItemSystem::instance()._runningEffects = {"Shrink"};
  const Effects before = Now();
  game.GamePause(true);
  EXPECT_EQ(game.GameState(), S::Pause);
  game.GamePause(true);  // a second pause keeps the state to return to
  game.GamePause(false);
  EXPECT_EQ(game.GameState(), S::Playing);
  EXPECT_EQ(Delta(before, Now()), Effects{});
  EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Playing);
  EXPECT_EQ(GL_ItemSystem::instance()._runningEffects.size(), 1u);
  game.GamePause(false);  // no pause running: nothing
  EXPECT_EQ(game.GameState(), S::Playing);
}

TEST_F(GameFlow, CharacterDeathOnlyWhilePlayingAndIsReported) {
  GL_Game& game = Reach(S::Playing);
  GL_SceneManager::instance()._curLevelIndex = 11;
  sdk->logEvents.clear();
  game.CharacterDead();
  EXPECT_EQ(game.GameState(), S::Revive);
  EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Dead);
  EXPECT_EQ(GL_Character2::instance().CharacterState(), ECharacterState::Dead);
  EXPECT_EQ(sdk->logEvents, (std::vector<std::string>{"LevelDeath=12"}));
  game.CharacterDead();  // a second kill in the same frame
  game.SetGameState(S::GameMain);
  game.SetGameState(S::Playing);
  game.GamePassing();
  game.CharacterDead();  // during the pass walk
  EXPECT_EQ(game.GameState(), S::GamePassing);
  EXPECT_EQ(sdk->logEvents.size(), 1u);

  TearDown();
  SetUp();
  GL_Game& special = Reach(S::Playing, ELevelType::Football);
  sdk->logEvents.clear();
  special.CharacterDead();
  EXPECT_EQ(sdk->logEvents, (std::vector<std::string>{"LevelDeath=0"}));
}

TEST_F(GameFlow, RetryRebuildsANormalLevelBehindTheMenuAndRestartsASpecialOne) {
  {
    GL_Game& game = Reach(S::Revive);
    const int rebuilds = GL_SceneManager::instance()._refreshCount;
    game.CharacterReviveSucceed();
    EXPECT_EQ(game.GameState(), S::GameMain);
    EXPECT_EQ(GL_SceneManager::instance()._refreshCount, rebuilds + 1);
    EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Idle);  // waits for a touch
  }
  TearDown();
  SetUp();
  {
    GL_Game& game = Reach(S::Revive, ELevelType::Mirror);
    const Effects before = Now();
    game.CharacterReviveSucceed();
    EXPECT_EQ(game.GameState(), S::Playing);
    EXPECT_EQ(GL_SceneManager::instance()._builtLevelType, ELevelType::Mirror);
    EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Playing);
    EXPECT_EQ(GL_Character2::instance().CharacterState(), ECharacterState::Playing);
    EXPECT_EQ(Delta(before, Now()).newGames, 1);
  }
}

TEST_F(GameFlow, PassAndSkipEndInTheSuccessState) {
  GL_Game& game = Reach(S::GamePassing);
  game.GamePass();
  EXPECT_EQ(game.GameState(), S::SettlementSucceed);
  EXPECT_EQ(GL_SceneManager::instance()._curLevelIndex, 1);
  EXPECT_EQ(GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex, 1);
  EXPECT_TRUE(GL_CoreData::instance().IsSave());

  for (S from : {S::Playing, S::Revive}) {
    TearDown();
    SetUp();
    GL_Game& skipped = Reach(from);
    GL_SceneManager::instance().CB_Skip();
    EXPECT_EQ(skipped.GameState(), S::SettlementSucceed) << GameStateName(from);
    EXPECT_EQ(GL_AD_Logic::instance()._rateUsChecks, 1);
  }
}

TEST_F(GameFlow, PlayingAgainFromTheSuccessOfASpecialLevel) {
  GL_Game& game = Reach(S::SettlementSucceed, ELevelType::Dark);
  game.SelectLevelTypeToPlay(ELevelType::Dark);
  EXPECT_EQ(game.GameState(), S::Playing);
  EXPECT_EQ(GL_SceneManager::instance().CurLevelIndex(), 1);
  EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Playing);
}

TEST_F(GameFlow, ChestRoomNeedsThreeKeysAndAnUnopenedRoom) {
  struct Case {
    int keys, opened, rooms;
    bool chestRoom;
  };
  const Case cases[] = {
      {2, 0, 3, false}, {3, 0, 3, true}, {3, 2, 3, true}, {3, 3, 3, false}, {3, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keys << " keys, " << c.opened << " of " << c.rooms);
    TearDown();
    SetUp();
    GL_Game& game = Reach(S::SettlementSucceed);
    GL_CoreData::instance().CardNumber(c.keys);
    GL_CoreData::instance().OpenRewardNumber(c.opened);
    GL_RewardSystem::instance()._chestRoomCount = c.rooms;
    UI_Diplomats::instance()._requests.clear();
    game.CheckChestRoom();
    if (c.chestRoom) {
      EXPECT_EQ(game.GameState(), S::SettlementSucceed);
      EXPECT_EQ(UI_Diplomats::instance()._requests,
                (std::vector<std::string>{"close normal", "show ChestRoom"}));
      EXPECT_EQ(GL_AD_Logic::instance()._rateUsChecks, 0);
    } else {
      EXPECT_EQ(game.GameState(), S::GameMain);  // GameContinue
      EXPECT_TRUE(UI_Diplomats::instance()._requests.empty());
      EXPECT_EQ(GL_AD_Logic::instance()._rateUsChecks, 1);
    }
  }
}

TEST_F(GameFlow, PackHintShowsOnceTheUnlockLevelIsReached) {
  struct Case {
    int level, unlockLevel;
    bool unlocked, hintShown;
    bool shows;
  };
  const Case cases[] = {
      {29, 30, false, false, false},  // below the unlock level
      {30, 30, false, false, true},
      {30, 30, true, false, true},
      {30, 30, false, true, true},    // shown before, packs not yet marked unlocked
      {45, 30, true, true, false},    // unlocked and shown: never again
      {0, -5, false, false, true},    // a negative A/B value opens them from the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " unlock " << c.unlockLevel);
    TearDown();
    SetUp();
    GL_Game& game = Reach(S::GameMain);
    GL_SceneManager::instance()._curLevelIndex = c.level;
    GL_SceneManager::instance().isPlotUnlocked = c.unlocked;
    MC_ABTest::instance()._plotUnlockLevel = c.unlockLevel;
    GL_CoreData& core = GL_CoreData::instance();
    core.ArchivedData()._isPlotTips = c.hintShown;
    core.RealSaveData();
    UI_Diplomats::instance()._requests.clear();
    game.CheckPlotTips();
    EXPECT_EQ(UI_Diplomats::instance()._requests.size(), c.shows ? 1u : 0u);
    if (c.shows) {
      EXPECT_EQ(UI_Diplomats::instance()._requests[0], "show PlotTips");
      EXPECT_TRUE(core.ArchivedData()._isPlotTips);
      EXPECT_TRUE(core.IsSave());
    }
  }
}

TEST_F(GameFlow, LevelStartAndEndReports) {
  GL_Game& game = Reach(S::GameMain);
  MC_FirebaseEventInterface& fb = MC_FirebaseEventInterface::instance();
  auto step = [&](const char* name, auto action, std::vector<Sent> expected) {
    fb._sent.clear();
    action();
    EXPECT_EQ(fb._sent, expected) << name;
  };
  const ELevelType N = ELevelType::Normal, K = ELevelType::Kill;
  step("touch", [&] { game.SetGameState(S::Playing); }, {{"LevelStart", N}});
  step("pause", [&] { game.GamePause(true); }, {});
  step("resume", [&] { game.GamePause(false); }, {});
  step("dead", [&] { game.CharacterDead(); }, {{"levelEnd", N, "fail"}});
  step("retry", [&] { game.CharacterReviveSucceed(); }, {});  // back to the menu
  step("touch", [&] { game.SetGameState(S::Playing); }, {{"LevelStart", N}});
  step("exit", [&] { game.GamePassing(); }, {{"levelEnd", N, "success"}});
  step("pass", [&] { game.GamePass(); }, {});
  step("continue", [&] { game.GameContinue(); }, {});
  step("pack", [&] { game.SelectLevelTypeToPlay(K); }, {{"LevelStart", K}});
  step("dead", [&] { game.CharacterDead(); }, {{"levelEnd", K, "fail"}});
  step("retry", [&] { game.CharacterReviveSucceed(); }, {{"LevelStart", K}});
  step("skip", [&] { GL_SceneManager::instance().CB_Skip(); }, {{"levelEnd", K, "success"}});
  step("next", [&] { game.SelectLevelTypeToPlay(K); }, {{"LevelStart", K}});
  // The back button: the end is reported for the pack level being left, not the menu's.
  step("back", [&] { game.SetGameState(S::GameMain); }, {{"levelEnd", K, "fail"}});
}

// --- the frame driver --------------------------------------------------------------------

TEST_F(GameFlow, FirstTouchNotOverTheUiStartsTheLevel) {
  // A button along the bottom of the screen.
  auto overButton = [](const eng::Vec2& p) { return p.y < 200.0f; };
  const eng::Vec2 onButton{500, 100}, onFloor{500, 1000};
  for (bool useTouch : {false, true}) {
    SCOPED_TRACE(useTouch ? "touch" : "mouse");
    TearDown();
    SetUp();
    GL_Game& game = Reach(S::GameMain);
    GL_Import::instance()._isOverGui = overButton;
    auto press = [&](const eng::Vec2& at, eng::TouchPhase phase) {
      if (useTouch) {
        t->device.touches = {{7, at, {0, 0}, 1.0f, phase}};
      } else {
        t->device.mouseHeld = true;
        t->device.mousePosition = at;
      }
    };
    auto release = [&] {
      t->device.touches.clear();
      t->device.mouseHeld = false;
    };

    press(onButton, eng::TouchPhase::Began);
    t->Frames(2);
    press(onFloor, eng::TouchPhase::Moved);  // slides off the button: still began over it
    t->Frames(2);
    EXPECT_EQ(game.GameState(), S::GameMain);
    release();
    t->Frames(1);
    EXPECT_EQ(game.GameState(), S::GameMain);

    press(onFloor, eng::TouchPhase::Began);
    t->Frames(1);
    EXPECT_EQ(game.GameState(), S::Playing);
    EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Playing);
    EXPECT_EQ(GL_Character2::instance().CharacterState(), ECharacterState::Playing);
  }
}

TEST_F(GameFlow, EachStateDrivesItsSystems) {
  struct Counts {
    int import, effects, skills, char1, char2, floor, items, fixed, late1, late2;
    bool operator==(const Counts&) const = default;
  };
  auto counts = [] {
    return Counts{GL_Import::instance()._updateCount, Gl_EffectManager::instance()._updateCount,
                  GL_SkillSystem::instance()._updateCount, GL_Character::instance()._updateCount,
                  GL_Character2::instance()._updateCount, GL_SceneManager::instance()._updateCount,
                  GL_ItemSystem::instance()._updateCount,
                  GL_SceneManager::instance()._fixedUpdateCount,
                  GL_Character::instance()._lateUpdateCount,
                  GL_Character2::instance()._lateUpdateCount};
  };
  struct Case {
    S state;
    bool characters, floorAndItems, fixedStep, late;
  };
  const Case cases[] = {
      {S::GameMain, false, false, true, false},
      {S::Playing, true, true, true, true},
      {S::GamePassing, true, false, false, false},
      {S::Revive, false, false, false, false},
      {S::Pause, false, false, false, false},
      {S::SettlementSucceed, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GameStateName(c.state));
    TearDown();
    SetUp();
    Reach(c.state);
    const Counts before = counts();
    t->Frames(1);  // 1/40 s: the fixed step (0.02 s) runs once or twice
    const Counts after = counts();
    EXPECT_EQ(after.import - before.import, 1);
    EXPECT_EQ(after.effects - before.effects, 1);
    EXPECT_EQ(after.skills - before.skills, 1);
    EXPECT_EQ(after.char1 - before.char1, c.characters ? 1 : 0);
    EXPECT_EQ(after.char2 - before.char2, c.characters ? 1 : 0);
    EXPECT_EQ(after.floor - before.floor, c.floorAndItems ? 1 : 0);
    EXPECT_EQ(after.items - before.items, c.floorAndItems ? 1 : 0);
    EXPECT_EQ(after.fixed > before.fixed, c.fixedStep);
    EXPECT_EQ(after.late1 - before.late1, c.late ? 1 : 0);
    EXPECT_EQ(after.late2 - before.late2, c.late ? 1 : 0);
  }
}

TEST_F(GameFlow, ASaveRequestedDuringAFrameIsWrittenAtItsEnd) {
  Reach(S::GameMain);
  t->Frames(1);
  const fs::path file = dir / GL_CoreData::kFileName;
  EXPECT_GT(SaveFileSize(), 0u);
  EXPECT_FALSE(GL_CoreData::instance().IsSave());
  fs::remove(file);
  t->Frames(1);
  EXPECT_EQ(SaveFileSize(), 0u);  // nothing asked for a save
  GL_CoreData::instance().SaveData();
  t->Frames(1);
  EXPECT_GT(SaveFileSize(), 0u);
}

// --- audio -------------------------------------------------------------------------------

TEST_F(GameFlow, PlayAudioUsesTheSceneClipsAndPlaysNothingWithoutOne) {
  GL_Game& game = Reach(S::GameMain);
  GL_Sound gift("Gift");
  EXPECT_EQ(game.PlayAudio(EAudioType::OpenGift, false), nullptr);  // no clip set
  EXPECT_EQ(game.PlayAudio(EAudioType::Shoot, false), nullptr);     // type without a clip
  GL_GameData::instance()._audioData._gift = &gift;
  EXPECT_EQ(game.PlayAudio(EAudioType::OpenGift, false), &gift);
  EXPECT_EQ(GL_AudioPlayback::instance()._played, (std::vector<std::string>{"Gift"}));
  EXPECT_EQ(game.PlayAudio(EAudioType::OpenGift, true), &gift);
  EXPECT_EQ(GL_AudioPlayback::instance()._bgmAudio, &gift);
  EXPECT_EQ(game.PlayAudio(nullptr), nullptr);
}

// --- start-up components -----------------------------------------------------------------

TEST_F(GameFlow, BootsFromTheFirstSceneToTheMainMenuOnFrames) {
  UI_Diplomats::instance()._openLoadingForm = true;
  RegisterCoreComponents();  // scene files name the components
  eng::SceneManager& scenes = t->engine->scenes();
  scenes.RegisterBuilder("Loading", [](eng::Scene&) {
    return eng::GameObject::Create("Game")->AddComponent("GL_Game") != nullptr;
  });
  ASSERT_NE(eng::GameObject::Create("First")->AddComponent("GL_LoadingBefore"), nullptr);
  eng::LogCapture log;
  for (int i = 0; i < 40 && !log.Contains("~~~Game Initialize success"); ++i) t->Frames(1);
  t->Frames(1);
  GL_Game* game = GL_Game::existing();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GameState(), S::GameMain);
  EXPECT_EQ(game->LastGameState(), S::Loading);
  EXPECT_EQ(GL_SceneManager::instance()._initCount, 1);
  EXPECT_EQ(UI_Diplomats::instance()._statesReceived, (std::vector<S>{S::Loading, S::GameMain}));
  EXPECT_TRUE(game->gameObject()->scene()->isPersistent());
  EXPECT_GT(SaveFileSize(), 0u);  // the first frames in the menu wrote the new save
}

TEST_F(GameFlow, LoadingBeforeMovesOnToTheLoadingSceneAndSet60FpsRaisesTheRate) {
  eng::SceneManager& scenes = t->engine->scenes();
  scenes.RegisterBuilder("Loading", [](eng::Scene&) {
    eng::GameObject::Create("Fps")->AddComponent<Set60Fps>();
    return true;
  });
  eng::GameObject::Create("First")->AddComponent<GL_LoadingBefore>();
  for (int i = 0; i < 20 && !scenes.GetSceneByName("Loading"); ++i) t->Frames(1);
  t->Frames(2);
  ASSERT_NE(scenes.GetSceneByName("Loading"), nullptr);
  EXPECT_EQ(scenes.GetActiveScene()->name(), "Loading");
  EXPECT_EQ(eng::Time::targetFrameRate(), 60);
}

}  // namespace
}  // namespace velmora
