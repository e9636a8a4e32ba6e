#include <cstdlib>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/pool/GL_AudioPlayback.h"
#include "game/pool/GL_Effect.h"
#include "game/flow/GL_Game.h"
#include "game/pool/GL_GameData.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/core/GL_GameEvent.h"
#include "game/core/GL_Time.h"
#include "game/flow/GameTables.h"
#include "game/flow/SkillGuide.h"
#include "game/guards/GL_GuardBase.h"
#include "game/meta/MetaComponents.h"
#include "game/player/PlayerComponents.h"
#include "game/player/GL_Character.h"
#include "game/player/GL_Import.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"
#include "game/skills/GL_SkillBase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_Camera.h"
#include "game/level/GL_SceneLoading.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/meta/GL_SignInSystem.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"
#include "game/meta/MetaTableData.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/services/GL_PushLogic.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_ABTest.h"
#include "game/services/MC_FirebaseEventInterface.h"
#include "game/ui/SUIFW/BaseUIForm.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/UIForms.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/forms/ui_test.h"
#include "tests/game/core/TestEngine.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using S = EGameState;

// Keeps the log events the game sends and answers one A/B value.
class RecordingSdk : public OffDeviceSdk {
 public:
  std::vector<std::string> logEvents;  // "type=value"
  std::string abAnswer;
  void LogEvent(const std::string& value, const std::string& type) override {
    logEvents.push_back(type + "=" + value);
  }
  std::string AbTestConfig(const std::string&) override { return abAnswer; }
  bool agePopup = false;
  bool IsShowAnitPop() override { return agePopup; }
  std::string ipInfo;
  std::string GetIpInfo() override { return ipInfo; }
  // Structured events in short: "init", "start <playtype>:<playid>", "end <playtype>:<playid>
  // <result>", else the event name; the money flows and unlocks also in full in `flows`: "money
  // <addorreduce> <mchange> <moneyleft> <reason>", "unlock <unlocktype> <unlockid> <unlockname>".
  std::vector<std::string> firebase, flows;
  void FirebaseLogEvent(const std::string& name, const std::string& json) override {
    const nlohmann::json doc = nlohmann::json::parse(json);
    auto play = [&] { return std::to_string(doc.at("playtype").get<int>()) + ":" + std::to_string(doc.at("playid").get<int>()); };
    if (name == "velmora_game_init") firebase.push_back("init");
    else if (name == "velmora_game_start") firebase.push_back("start " + play());
    else if (name == "velmora_game_end") firebase.push_back("end " + play() + " " + doc.at("result").get<std::string>());
    else firebase.push_back(name);
    if (name == "velmora_game_moneyflow")
      flows.push_back("money " + std::to_string(doc.at("addorreduce").get<int>()) + " " +
                      std::to_string(doc.at("mchange").get<int>()) + " " + std::to_string(doc.at("moneyleft").get<int>()) +
                      " " + doc.at("reason").get<std::string>());
    if (name == "velmora_game_unlock")
      flows.push_back("unlock " + std::to_string(doc.at("unlocktype").get<int>()) + " " +
                      doc.at("unlockid").get<std::string>() + " " + doc.at("unlockname").get<std::string>());
  }
};

void ResetSystems() {
  // The figures, the input and the items are components: they go with each test's engine; the
  // finger records are shared, so a finger held at the end of one test is forgotten.
  GL_Import::ForgetFingers();
  GL_SkinSystem::DestroyInstance();
  GL_SkillSystem::DestroyInstance();
  GL_TrailingSystem::DestroyInstance();
  GL_TaskSystem::DestroyInstance();
  MetaHooks::Reset();  // the chest rooms and the sign-in go with the engine (scene components)
  UI_Diplomats::DestroyInstance();
  SUIFW::LanguageMgr::DestroyInstance();
  GL_AD_Logic::DestroyInstance();
  MC_ABTest::DestroyInstance();
  MC_FirebaseEventInterface::DestroyInstance();
  GL_CoreData::DestroyInstance();
}

// The floor's prop manager, counting the Playing frames the floor is driven.
int& FloorUpdates() {
  static int count = 0;
  return count;
}
class CountingPropManager : public eng::Component, public ILevelManager {
 public:
  static void Reflect(eng::Reflector&) {}
  void Init() override {}
  void DoUpdate(float) override { ++FloorUpdates(); }
};

// What the coordinator does with the forms: "show <name>" and "hide <name>" as they happen.
std::vector<std::string>& FormLog() {
  static std::vector<std::string> log;
  return log;
}
// A form of the test registry: every form the coordinator opens for the controller's states.
class FlowForm : public SUIFW::BaseUIForm {
 public:
  static void Reflect(eng::Reflector& r) { r.field("_formName", &FlowForm::_formName); }
  std::string UIFormName() const override { return _formName; }
  void Init() override {}
  void Refresh() override {}
  void RefreshLanguage() override {}
  void onUpdate() override {}
  void Display() override {
    FormLog().push_back("show " + _formName);
    BaseUIForm::Display();
  }
  void Hiding() override {
    FormLog().push_back("hide " + _formName);
    BaseUIForm::Hiding();
  }
  std::string _formName;
};

// The game states the bus hands to its listeners (the coordinator among them).
struct StateLog {
  std::vector<EGameState> states;
  void OnGameState(const EventParamPtr& param) {
    if (const auto* p = ParamAs<EventParam<EGameState>>(param)) states.push_back(p->_param);
  }
};

class GameFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own, so runs of the suite side by side do not share saves.
    std::string pattern = (fs::path(::testing::TempDir()) / "velmora_flow_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ResetSystems();
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    GL_CoreData::instance().Configure(settings);
    t = std::make_unique<testing::TestEngine>();
    // The engine parts the level manager's floor and the pooled sounds and effects use.
    t->engine->AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    t->engine->AddModule<eng::AnimationModule>(eng::module_order::Animation);
    t->engine->AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    eng::AudioModule::Install(*t->engine, true);
    t->engine->AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
    t->engine->AddModule<eng::ui::UIModule>(eng::module_order::UI);
    // The coordinator's forms come from a registry of recording forms searched before assets/;
    // its loading form "Test" has no loader (the tests call Init themselves).
    WriteFormRegistry(false);
    t->engine->resources().AddSearchRoot((dir / "res").string(), true);
    FormLog().clear();
    RegisterUIFormComponents();
    eng::RegisterComponent<FlowForm>("FlowForm");
    RegisterCoreComponents();
    RegisterPoolComponents();
    RegisterLevelComponents();
    eng::RegisterComponent<CountingPropManager>(GL_FloorData::kPropManager);
    // Every level of these tests is a small floor whose prop manager counts the floor's updates
    // (the shipped first level and the fallback of every level without a template).
    AddTemplate("Level/Formal/guide1",
                R"({"name": "guide1", "components": [{"type": "GL_FloorData", "SpwanPos": "Spawn"}],
                    "children": [{"name": "Spawn"}, {"name": "Props", "components": [{"type": "GL_PropManager"}]},
                                 {"name": "Exit", "components": [{"type": "GL_EndGame"}]}]})");
    FloorUpdates() = 0;
    rebuilds = 0;
    builtType = ELevelType::Normal;
    fixedSteps = 0;
    // The level manager's hooks that the controller leaves alone once set: rebuilds are counted
    // at their last step, physics steps where the floor asks for the game state.
    GL_SceneManager& sceneManager = GL_SceneManager::instance();
    sceneManager.Floor().resetCharacterVelocity = [this] {
      ++rebuilds;
      builtType = GL_SceneManager::instance().CurLevelType();
    };
    sceneManager.Floor().isPlaying = [this] {
      ++fixedSteps;
      return GL_Game::existing() && GL_Game::existing()->GameState() == S::Playing;
    };
    auto owned = std::make_unique<RecordingSdk>();
    sdk = owned.get();
    GL_SDK::instance().SetBridge(std::move(owned));
    GL_GameEvent::instance().RegisterEvent(EEventID::GameState, EventCallBack::Of<&StateLog::OnGameState>(&stateLog));
  }
  // The registry of the coordinator's forms; with the shipped loading form or a recording one.
  void WriteFormRegistry(bool shippedLoadingForm) {
    fs::create_directories(dir / "res/SUIFW/Json");
    fs::create_directories(dir / "res/FlowForms");
    std::string registry = "{\"ConfigInfo\": [";
    for (const char* name : {"Test", "Main", "PlotWindow", "SelectLevel", "GameRevive", "Settlement", "SettlementSucceed",
                             "PlotSettlementSucceed", "GetTrailing", "ChestRoom", "PlotTips", "RateUs"}) {
      const std::string form = name;
      std::ofstream(dir / "res/FlowForms" / (form + ".json"))
          << "{\"name\": \"" << form << "\", \"components\": [{\"type\": \"RectTransform\"}, "
          << "{\"type\": \"FlowForm\", \"_formName\": \"" << form << "\"}]}";
      const std::string path = form == "Test" && shippedLoadingForm ? "UIForms/Test" : "FlowForms/" + form;
      registry += std::string(form == "Test" ? "" : ", ") + "{\"Key\": \"" + form + "\", \"Value\": \"" + path + "\"}";
    }
    std::ofstream(dir / "res/SUIFW/Json/UIFormsConfigInfo.json") << registry << "]}";
  }
  void TearDown() override {
    GL_SceneLoading::OnLoaded() = nullptr;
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
  std::shared_ptr<eng::Template> AddTemplate(const std::string& path, const std::string& json) {
    auto tmpl = eng::Template::Parse(json, path, t->engine->resources());
    EXPECT_NE(tmpl, nullptr) << json;
    if (tmpl) t->engine->resources().Add<eng::Template>(path, tmpl);
    return tmpl;
  }
  // A sound template named `name`, looping or not.
  std::shared_ptr<eng::Template> Sound(const std::string& name, bool loop) {
    return AddTemplate("Prefab/Sound/" + name, "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"GL_Sound\", \"_isLoop\": " +
                                                   (loop ? "true" : "false") + "}]}");
  }
  // The save record's progress, which the level manager keeps and changes in place.
  static SLevelUnlockInfo& LevelRecord() { return *GL_CoreData::instance().ArchivedData()._levelUnlockInfo; }
  // The index of the level being played: the Normal one, or the pack's.
  static int CurLevelIndex() {
    const LevelProgression& progression = GL_SceneManager::instance().Progression();
    const ELevelType type = progression.CurLevelType();
    if (type == ELevelType::Normal) return progression.ArchiveInfo()._curLevelIndex;
    return progression.PlotPackageArchiveInfo().at(type)->_curLevelIndex;
  }
  // The number of manager updates the effect has had: each takes the frame time off its timer.
  // A copy of an effect that lives 100 s, played by the effect manager.
  static GL_Effect* PlayLongEffect() {
    auto* prototype = eng::GameObject::Create("LongEffect")->AddComponent<GL_Effect>();
    prototype->_realLife = 100.0f;
    return Gl_EffectManager::instance().PlayEffect(prototype, nullptr, eng::Vec3(0.0f));
  }
  // A pooled copy of the sound template `name`.
  static bool IsCopyOf(const GL_Sound* copy, const std::string& name) {
    return copy != nullptr && copy->gameObject()->name().rfind(name, 0) == 0;
  }
  static int EffectUpdates(const GL_Effect* effect) {
    return static_cast<int>(std::lround((effect->Life() - effect->Timer()) * 40.0f));
  }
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

  // A button-sized image on the UI layer, 200 x 200 pixels around the screen point (540, 100).
  void AddBottomButton() {
    t->engine->AddModule<eng::ui::UIModule>(eng::module_order::UI);
    eng::GameObject* canvasObject = eng::GameObject::Create("Canvas");
    canvasObject->SetLayer(eng::layers::UI);
    canvasObject->AddComponent<eng::ui::RectTransform>();
    canvasObject->AddComponent<eng::ui::Canvas>();
    canvasObject->AddComponent<eng::ui::GraphicRaycaster>();
    eng::GameObject* image = eng::GameObject::Create("Button", canvasObject->transform());
    image->SetLayer(eng::layers::UI);
    auto* rect = image->AddComponent<eng::ui::RectTransform>();
    rect->SetSizeDelta({200, 200});
    rect->SetAnchoredPosition({0, -860});
    image->AddComponent<eng::ui::Image>();
    eng::GameObject::Create("EventSystem")->AddComponent<eng::ui::EventSystem>();
    eng::ui::Canvas::ForceUpdateCanvases();
  }

  // What the entry actions touch, to compare before and after a transition.
  struct Effects {
    int newGames, adGames, clears, rebuilds, spawns1, spawns2, unlockChecks;
    bool operator==(const Effects&) const = default;
  };
  Effects Now() {
    const auto levelPlays = std::count_if(sdk->logEvents.begin(), sdk->logEvents.end(),
                                          [](const std::string& e) { return e.rfind("LevelPlay=", 0) == 0; });
    return {GL_CoreData::instance().ArchivedData()._gameNumber, static_cast<int>(levelPlays),
            GL_ItemSystem::instance()._clearCount, rebuilds,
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
  int rebuilds = 0;        // floors built
  ELevelType builtType{};  // the level type of the last one
  int fixedSteps = 0;      // physics steps that reached the floor
  StateLog stateLog;       // the game states delivered on the bus
};

// --- start-up ----------------------------------------------------------------------------

TEST_F(GameFlow, FirstHalfLoadsAndEntersLoadingOrTheAgeGate) {
  eng::Time::SetTargetFrameRate(60);
  GL_Game& game = Boot();
  EXPECT_EQ(eng::Time::targetFrameRate(), 40);
  EXPECT_EQ(game.GameState(), S::Loading);
  EXPECT_EQ(game.LastGameState(), S::None);
  EXPECT_EQ(GL_AD_Logic::instance()._adIntervalTime, 30);  // the ad rules read the global row
  EXPECT_TRUE(GL_CoreData::instance().IsFirstGame());  // no save file in the folder
  EXPECT_EQ(GL_CoreData::instance().ArchivedData()._loginDayNumber, 1);
  EXPECT_EQ(sdk->logEvents, (std::vector<std::string>{"NewUser=0"}));
  Deliver();
  EXPECT_EQ(stateLog.states, (std::vector<S>{S::Loading}));
  EXPECT_EQ(FormLog(), (std::vector<std::string>{"show Test"}));
}

TEST_F(GameFlow, FirstHalfEntersTheAgeGateWhenItApplies) {
  sdk->agePopup = true;  // and no address data: the gate has no form to show
  GL_Game& game = Boot();
  EXPECT_EQ(game.GameState(), S::AgeVerification);
  EXPECT_EQ(GL_CoreData::instance().AgeLimitStates(), UI_Diplomats::kAgeGateAsk);
  Deliver();
  // The gate goes on to Loading in the same pass, and asks again at the next start.
  EXPECT_EQ(stateLog.states, (std::vector<S>{S::AgeVerification, S::Loading}));
  EXPECT_EQ(game.GameState(), S::Loading);
  EXPECT_EQ(game.LastGameState(), S::AgeVerification);
  EXPECT_EQ(FormLog(), (std::vector<std::string>{"show Test"}));
  EXPECT_EQ(GL_CoreData::instance().AgeLimitStates(), UI_Diplomats::kAgeGateAsk);
}

TEST_F(GameFlow, NothingIsDrivenAndNothingSavedInLoadingAndAgeVerification) {
  for (S state : {S::Loading, S::AgeVerification}) {
    SCOPED_TRACE(GameStateName(state));
    sdk->ipInfo = R"({"country_code":"DE","login_age_limit":"16"})";  // a country with a form
    GL_Game& game = Boot();
    game.SetGameState(state);
    t->device.mouseHeld = true;  // a press that would start a level in the menu
    ASSERT_TRUE(GL_CoreData::instance().IsSave());  // the login day asked for a save
    const GL_Effect* effect = PlayLongEffect();
    t->Frames(5);
    EXPECT_EQ(GL_Import::instance()._updateCount, 0);
    EXPECT_EQ(EffectUpdates(effect), 0);
    EXPECT_EQ(GL_SkillSystem::instance()._updateCount, 0);
    EXPECT_EQ(fixedSteps, 0);
    EXPECT_TRUE(GL_CoreData::instance().IsSave());
    EXPECT_EQ(SaveFileSize(), 0u);
    EXPECT_EQ(game.GameState(), state);
  }
}

TEST_F(GameFlow, InitStartsEverySystemEntersTheMenuAndStartsTheMusic) {
  GL_GameData::instance()._audioData._bgm = Sound("BGM", true);
  auto* camera = eng::GameObject::Create("Main Camera")->AddComponent<GL_Camera>();
  camera->_commonPosition1 = camera->_commonPosition2 = eng::Vec3(1, 2, 3);  // fitted to any screen
  sdk->abAnswer = "12";
  GL_CoreData::instance().ArchivedData()._isAudioBGM = false;
  eng::LogCapture log;
  GL_Game& game = Boot();
  game.Init();

  EXPECT_EQ(MC_ABTest::instance().PlotUnlockLevel(), 12);
  EXPECT_EQ(camera->transform()->position(), eng::Vec3(1, 2, 3));
  EXPECT_TRUE(GL_SceneManager::instance().IsInitialised());
  EXPECT_FALSE(GL_SceneManager::instance().Progression().RepeatLevelList().empty());
  EXPECT_NE(GL_AudioPlayback::instance().AudioObject(), nullptr);
  for (int count : {GL_Character::instance()._initCount, GL_Character2::instance()._initCount,
                    GL_ItemSystem::instance()._initCount, GL_NewbieGuide::instance()._initCount,
                    GL_SkillSystem::instance()._initCount}) {
    EXPECT_EQ(count, 1);
  }
  EXPECT_TRUE(GL_PushLogic::instance()._isInit);
  EXPECT_EQ(GL_PushLogic::instance()._pushInfo.size(), 6u);  // the reminders' titles
  // The meta systems read their tables and made their records in the new save.
  EXPECT_NE(GL_SkinSystem::instance().CurSkinInfo(), nullptr);
  EXPECT_GT(GL_RewardSystem::instance().ChestRoomCount(), 0);
  EXPECT_FALSE(GL_TrailingSystem::instance().TrailingOrder().empty());
  EXPECT_EQ(GL_SignInSystem::instance().SignInRewardList().size(), 7u);
  EXPECT_FALSE(GL_TaskSystem::instance().TaskList().empty());
  EXPECT_NE(GL_CoreData::instance().ArchivedData()._signInData, nullptr);
  EXPECT_EQ(game.GameState(), S::GameMain);
  EXPECT_EQ(rebuilds, 1);  // the level behind the menu
  EXPECT_NE(GL_SceneManager::instance().CurLevelData(), nullptr);
  EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Idle);
  GL_Sound* music = GL_AudioPlayback::instance().BgmAudio();
  EXPECT_TRUE(IsCopyOf(music, "BGM"));
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->gameObject()->activeSelf());  // the saved music switch
  EXPECT_EQ(sdk->firebase, (std::vector<std::string>{"init"}));
  ASSERT_TRUE(log.Contains("~~~Game Initialize success"));
  for (const auto& line : log.Lines()) {
    if (line.text == "~~~Game Initialize success") {
      EXPECT_EQ(line.level, eng::LogLevel::Error);
    }
  }
}

TEST_F(GameFlow, ANewPlayerStartsWithTheGlobalRowsCoins) {
  // The shipped global row gives 100 coins; guide1 pays 50.
  GL_Game& game = Reach(S::GamePassing);
  EXPECT_EQ(NewPlayerMoneyNumber(), 100);
  EXPECT_EQ(GL_CoreData::instance().MoneyNumber(), 100);
  EXPECT_EQ(GL_SceneManager::instance().CurrLevelMoneyNumber(), 50);
  game.GamePass();
  EXPECT_EQ(GL_CoreData::instance().MoneyNumber(), 150);
}

TEST_F(GameFlow, StartUpStopsWithoutTheTables) {
  if (!UseTableFolder((dir / "no-tables").string())) {
    GTEST_SKIP() << "the tables were loaded earlier in this process";
  }
  eng::LogCapture log;
  GL_Game& game = Boot();
  EXPECT_EQ(game.GameState(), S::None);
  EXPECT_TRUE(log.Contains("~~~Game start-up stopped: the data tables did not load"));
  EXPECT_EQ(GL_AD_Logic::instance()._adIntervalTime, 0);
  t->Frames(2);
  EXPECT_EQ(SaveFileSize(), 0u);
}

// --- transitions -------------------------------------------------------------------------

TEST_F(GameFlow, SettingTheSameStateDoesNothing) {
  GL_Game& game = Reach(S::Playing);
  const Effects before = Now();
  const size_t sent = sdk->firebase.size();
  game.SetGameState(S::Playing);
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(game.LastGameState(), S::GameMain);
  EXPECT_EQ(GL_GameEvent::instance().PendingCount(), 0u);
  EXPECT_EQ(sdk->firebase.size(), sent);
}

TEST_F(GameFlow, EveryChangeIsAnnouncedDeferredWithTheNewState) {
  GL_Game& game = Reach(S::GameMain);
  stateLog.states.clear();
  game.SetGameState(S::Playing);
  game.CharacterDead();
  EXPECT_TRUE(stateLog.states.empty());  // not before the bus's pass
  EXPECT_EQ(game.LastGameState(), S::Playing);
  t->Frames(1);                             // the bus's own frame hook delivers
  EXPECT_EQ(stateLog.states, (std::vector<S>{S::Revive, S::Playing}));  // newest first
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
  // The figure's space suit is worn on Space levels only.
  GL_Character& figure = GL_Character::instance();
  figure._RendererSpaceMan = eng::GameObject::Create("Suit")->AddComponent<eng::MeshRenderer>();
  figure._RendererSpaceMan->gameObject()->SetActive(false);
  game.SelectLevelTypeToPlay(ELevelType::Space);
  EXPECT_TRUE(figure._RendererSpaceMan->gameObject()->activeSelf());
  GL_TrailingSystem::instance().TryOutTrailing();  // a try-out pickup touched
  ASSERT_NE(GL_TrailingSystem::instance().CurTryTrailingID(), -1);
  GL_ItemSystem::instance().UsePotion();
  ASSERT_FALSE(GL_ItemSystem::instance().EffectList().empty());
  game.SetGameState(S::GameMain);
  EXPECT_TRUE(UI_Diplomats::instance()._exitGameInPlot);
  EXPECT_EQ(GL_TrailingSystem::instance().CurTryTrailingID(), -1);
  EXPECT_TRUE(GL_ItemSystem::instance().EffectList().empty());
  EXPECT_EQ(GL_SceneManager::instance().CurLevelType(), ELevelType::Normal);
  EXPECT_EQ(builtType, ELevelType::Normal);
  EXPECT_FALSE(figure._RendererSpaceMan->gameObject()->activeSelf());

  game.SetGameState(S::Playing);
  game.SetGameState(S::GameMain);
  EXPECT_FALSE(UI_Diplomats::instance()._exitGameInPlot);
}

TEST_F(GameFlow, TheMetaSystemsAreWiredWhereTheHooksAreUnset) {
  GL_SceneManager& sceneManager = GL_SceneManager::instance();
  int ownChecks = 0;
  sceneManager.Hooks().checkAllTask = [&] { ++ownChecks; };  // a tool's own hook stays
  GL_Game& game = Reach(S::Playing);
  EXPECT_TRUE(sceneManager.Hooks().rewardSettlement);
  EXPECT_TRUE(sceneManager.Hooks().skinExists);
  EXPECT_TRUE(sceneManager.Floor().tryTrailingIsAllUnlocked);
  EXPECT_TRUE(MetaHooks::Get().sendLogEvent);
  // A won level while a trail is on trial: the coordinator offers the trail.
  GL_TrailingSystem::instance().TryOutTrailing();
  ASSERT_NE(GL_TrailingSystem::instance().CurTryTrailingID(), -1);
  game.GamePassing();
  game.GamePass();
  EXPECT_EQ(ownChecks, 1);
  FormLog().clear();
  Deliver();
  EXPECT_NE(std::find(FormLog().begin(), FormLog().end(), "show GetTrailing"), FormLog().end());
  EXPECT_EQ(std::find(FormLog().begin(), FormLog().end(), "show SettlementSucceed"), FormLog().end());
}

TEST_F(GameFlow, PauseAndResumeKeepTheRunningGame) {
  GL_Game& game = Reach(S::Playing);
  GL_Character::instance().SetCharacterState(ECharacterState::Playing);
  GL_ItemSystem::instance().UseReducer();
  const Effects before = Now();
  game.GamePause(true);
  EXPECT_EQ(game.GameState(), S::Pause);
  game.GamePause(true);  // a second pause keeps the state to return to
  game.GamePause(false);
  EXPECT_EQ(game.GameState(), S::Playing);
  EXPECT_EQ(Delta(before, Now()), Effects{});
  EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Playing);
  EXPECT_EQ(GL_ItemSystem::instance().EffectList().size(), 1u);
  game.GamePause(false);  // no pause running: nothing
  EXPECT_EQ(game.GameState(), S::Playing);
}

TEST_F(GameFlow, CharacterDeathOnlyWhilePlayingAndIsReported) {
  GL_Game& game = Reach(S::Playing);
  LevelRecord()._curLevelIndex = 11;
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
  EXPECT_EQ(std::count_if(sdk->logEvents.begin(), sdk->logEvents.end(),
                          [](const std::string& e) { return e.rfind("LevelDeath=", 0) == 0; }),
            1);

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
    const int before = rebuilds;
    game.CharacterReviveSucceed();
    EXPECT_EQ(game.GameState(), S::GameMain);
    EXPECT_EQ(rebuilds, before + 1);
    EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Idle);  // waits for a touch
  }
  TearDown();
  SetUp();
  {
    GL_Game& game = Reach(S::Revive, ELevelType::Mirror);
    const Effects before = Now();
    game.CharacterReviveSucceed();
    EXPECT_EQ(game.GameState(), S::Playing);
    EXPECT_EQ(builtType, ELevelType::Mirror);
    EXPECT_EQ(GL_Character::instance().CharacterState(), ECharacterState::Playing);
    EXPECT_EQ(GL_Character2::instance().CharacterState(), ECharacterState::Playing);
    EXPECT_EQ(Delta(before, Now()).newGames, 1);
  }
}

TEST_F(GameFlow, PassAndSkipEndInTheSuccessState) {
  GL_Game& game = Reach(S::GamePassing);
  game.GamePass();
  EXPECT_EQ(game.GameState(), S::SettlementSucceed);
  EXPECT_EQ(CurLevelIndex(), 1);
  EXPECT_EQ(GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex, 1);
  EXPECT_TRUE(GL_CoreData::instance().IsSave());

  for (S from : {S::Playing, S::Revive}) {
    TearDown();
    SetUp();
    GL_Game& skipped = Reach(from);
    LevelRecord()._curLevelIndex = 19;  // the skip makes it 20, where the rating prompt is due
    GL_SceneManager::instance().CB_Skip();
    EXPECT_EQ(skipped.GameState(), S::SettlementSucceed) << GameStateName(from);
    EXPECT_EQ(GL_CoreData::instance().ArchivedData()._isRateUs, 1);
  }
}

TEST_F(GameFlow, PlayingAgainFromTheSuccessOfASpecialLevel) {
  GL_Game& game = Reach(S::SettlementSucceed, ELevelType::Dark);
  game.SelectLevelTypeToPlay(ELevelType::Dark);
  EXPECT_EQ(game.GameState(), S::Playing);
  EXPECT_EQ(CurLevelIndex(), 1);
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
    // A chest table of `rooms` rooms, each like the first shipped one.
    MetaTableData tables = MetaTableData::FromGameTables();
    ASSERT_FALSE(tables.rewardChests.empty());
    const std::vector<int32_t> drops = tables.rewardChests.begin()->second;
    tables.rewardChests.clear();
    for (int room = 1; room <= c.rooms; ++room) tables.rewardChests[room] = drops;
    GL_RewardSystem::instance().ParseTable(tables);
    UI_Diplomats::instance().ShowUI("SettlementSucceed");  // the form the success state shows
    FormLog().clear();
    LevelRecord()._curLevelIndex = 20;  // the rating prompt is due when the game continues
    game.CheckChestRoom();
    if (c.chestRoom) {
      EXPECT_EQ(game.GameState(), S::SettlementSucceed);
      // The normal forms closed (the success form), then the chest room.
      EXPECT_EQ(FormLog(), (std::vector<std::string>{"hide SettlementSucceed", "show ChestRoom"}));
      EXPECT_EQ(GL_CoreData::instance().ArchivedData()._isRateUs, 0);
    } else {
      EXPECT_EQ(game.GameState(), S::GameMain);  // GameContinue
      EXPECT_EQ(FormLog(), (std::vector<std::string>{"show RateUs"}));
      EXPECT_EQ(GL_CoreData::instance().ArchivedData()._isRateUs, 1);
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
    LevelRecord()._curLevelIndex = c.level;
    GL_SceneManager::instance().IsPlotUnlocked(c.unlocked);
    MC_ABTest::instance()._plotUnlockLevel = c.unlockLevel;
    GL_CoreData& core = GL_CoreData::instance();
    core.ArchivedData()._isPlotTips = c.hintShown;
    core.RealSaveData();
    FormLog().clear();
    game.CheckPlotTips();
    EXPECT_EQ(FormLog().size(), c.shows ? 1u : 0u);
    if (c.shows) {
      EXPECT_EQ(FormLog()[0], "show PlotTips");
      EXPECT_TRUE(core.ArchivedData()._isPlotTips);
      EXPECT_TRUE(core.IsSave());
    }
  }
}

TEST_F(GameFlow, LevelStartAndEndReports) {
  GL_Game& game = Reach(S::GameMain);
  auto step = [&](const char* name, auto action, std::vector<std::string> expected) {
    sdk->firebase.clear();
    action();
    std::vector<std::string> ends;  // the level's start and end reports only
    for (const std::string& e : sdk->firebase) {
      if (e.rfind("start ", 0) == 0 || e.rfind("end ", 0) == 0) ends.push_back(e);
    }
    EXPECT_EQ(ends, expected) << name;
  };
  const std::string kill = "2:" + std::to_string(static_cast<int>(ELevelType::Kill));
  const ELevelType K = ELevelType::Kill;
  step("touch", [&] { game.SetGameState(S::Playing); }, {"start 1:0"});
  step("pause", [&] { game.GamePause(true); }, {});
  step("resume", [&] { game.GamePause(false); }, {});
  step("dead", [&] { game.CharacterDead(); }, {"end 1:0 fail"});
  step("retry", [&] { game.CharacterReviveSucceed(); }, {});  // back to the menu
  step("touch", [&] { game.SetGameState(S::Playing); }, {"start 1:0"});
  step("exit", [&] { game.GamePassing(); }, {"end 1:0 success"});
  step("pass", [&] { game.GamePass(); }, {});
  step("continue", [&] { game.GameContinue(); }, {});
  step("pack", [&] { game.SelectLevelTypeToPlay(K); }, {"start " + kill});
  step("dead", [&] { game.CharacterDead(); }, {"end " + kill + " fail"});
  step("retry", [&] { game.CharacterReviveSucceed(); }, {"start " + kill});
  step("skip", [&] { GL_SceneManager::instance().CB_Skip(); }, {"end " + kill + " success"});
  step("next", [&] { game.SelectLevelTypeToPlay(K); }, {"start " + kill});
  // The back button: the end is reported for the pack level being left, not the menu's.
  step("back", [&] { game.SetGameState(S::GameMain); }, {"end " + kill + " fail"});
}

TEST_F(GameFlow, AMoneyBoxAndAPackUnlockAreReportedInFull) {
  Reach(S::GameMain);
  GL_SceneManager& levels = GL_SceneManager::instance();
  const int32_t price = levels.Progression().Tables().moneyBoxPrice;
  ASSERT_GT(price, 0);
  levels.AddMoneyBoxPrice();
  levels.UnlockPlotLevel(ELevelType::Dark);
  EXPECT_EQ(sdk->flows,
            (std::vector<std::string>{"money 1 " + std::to_string(price) + " " + std::to_string(100 + price) + " moneyBox",
                                      "unlock 2 " + std::to_string(static_cast<int>(ELevelType::Dark)) + " " +
                                          levels.Progression().PlotNameEnglish(ELevelType::Dark)}));
}

TEST_F(GameFlow, RewardsAndAnalyticsReachTheSystemsTheyAreWiredTo) {
  Reach(S::SettlementSucceed);  // a won level pays its coins
  auto sent = [&](const std::string& name) {
    return std::count(sdk->firebase.begin(), sdk->firebase.end(), name);
  };
  EXPECT_EQ(sent("velmora_game_moneyflow"), 1);

  // A completed pack-unlock ad counts one unlock ad of that pack, reported as an unlock.
  const LevelProgression& progression = GL_SceneManager::instance().Progression();
  const auto& space = progression.PlotPackageDic().at(ELevelType::Space);
  const int32_t adsLeft = space->GetUnlockParem();
  GL_AD_Logic::instance().AD_UnlockTheme(ELevelType::Space);
  GL_AD_Interface::instance().CB_AdPlayCompleted(R"({"adSite":"UnlockTheme"})");
  EXPECT_EQ(space->GetUnlockParem(), adsLeft - 1);
  EXPECT_EQ(sent("velmora_game_unlock"), 1);
  EXPECT_EQ(sent("velmora_game_button_click"), 1);

  // An upgraded skill and a sign-in day.
  GL_SkillBase* shoes = GL_SkillSystem::instance().GetSkill(ESkillType::Shoe);
  ASSERT_NE(shoes, nullptr);
  ASSERT_TRUE(shoes->UpgradeSkill(false));
  EXPECT_EQ(sent("velmora_game_levelup"), 1);
  GL_SignInSystem::instance().UI_SignIn(0);
  EXPECT_EQ(sent("velmora_game_task"), 1);
}

// --- the frame driver --------------------------------------------------------------------

TEST_F(GameFlow, FirstTouchNotOverTheUiStartsTheLevel) {
  // A button along the bottom of the screen: 200 x 200 pixels around (540, 100).
  const eng::Vec2 onButton{540, 100}, onFloor{540, 1000};
  for (bool useTouch : {false, true}) {
    SCOPED_TRACE(useTouch ? "touch" : "mouse");
    TearDown();
    SetUp();
    GL_Game& game = Reach(S::GameMain);
    AddBottomButton();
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
  const GL_Effect* effect = nullptr;
  auto counts = [&] {
    return Counts{GL_Import::instance()._updateCount, EffectUpdates(effect),
                  GL_SkillSystem::instance()._updateCount, GL_Character::instance()._updateCount,
                  GL_Character2::instance()._updateCount, FloorUpdates(),
                  GL_ItemSystem::instance()._updateCount,
                  fixedSteps,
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
    effect = PlayLongEffect();
    // The floor asks for the game state in its physics step only in Space levels (the tilt).
    GL_SceneManager::instance().CurLevelType(ELevelType::Space);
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

TEST_F(GameFlow, ADragTiltsASpaceFloorOnlyWhilePlaying) {
  struct Case {
    const char* name;
    S state;
    ELevelType type;
    bool tilts;
  };
  const Case cases[] = {
      {"space, playing", S::Playing, ELevelType::Space, true},
      {"space, revive", S::Revive, ELevelType::Space, false},
      {"normal, playing", S::Playing, ELevelType::Normal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GL_SceneManager::instance().Floor().isPlaying = nullptr;  // the controller's own
    Reach(c.state, c.type);
    GL_SceneManager& floor = GL_SceneManager::instance();
    t->device.mouseHeld = true;
    t->device.mousePosition = {500, 1000};
    t->Frames(1);
    for (int i = 1; i <= 5; ++i) {  // to the right
      t->device.mousePosition = {500.0f + 40.0f * static_cast<float>(i), 1000};
      t->Frames(1);
    }
    if (c.tilts) {
      EXPECT_LT(floor._currentYaw, 0.0f);  // dragging right tilts the yaw negatively
    } else {
      EXPECT_EQ(floor._currentYaw, 0.0f);
    }
    const float yaw = floor._currentYaw;
    t->device.mouseHeld = false;
    t->Frames(3);
    if (c.tilts) {
      EXPECT_LT(floor._currentYaw, yaw);  // released: it eases on towards the same target
    }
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
  EXPECT_EQ(game.PlayAudio(EAudioType::OpenGift, false), nullptr);  // no clip set
  EXPECT_EQ(game.PlayAudio(EAudioType::Shoot, false), nullptr);     // type without a clip
  GL_GameData::instance()._audioData._gift = Sound("Gift", false);
  GL_Sound* once = game.PlayAudio(EAudioType::OpenGift, false);
  EXPECT_TRUE(IsCopyOf(once, "Gift"));
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->transform()->parent(), GL_AudioPlayback::instance().AudioObject());  // a one-shot
  GL_Sound* music = game.PlayAudio(EAudioType::OpenGift, true);
  EXPECT_TRUE(IsCopyOf(music, "Gift"));
  EXPECT_EQ(GL_AudioPlayback::instance().BgmAudio(), music);
  EXPECT_EQ(game.PlayAudio(nullptr), nullptr);
}

// --- start-up components -----------------------------------------------------------------

TEST_F(GameFlow, BootsFromTheFirstSceneToTheMainMenuOnFrames) {
  WriteFormRegistry(true);  // the shipped loading form, whose loader loads the game scene
  // The shipped game scene holds the figures with their knives and trails, the skills and the
  // cones' spot light: it must load, or there is no game to start.
  RegisterPlayerComponents();
  RegisterSkillComponents();
  RegisterMetaComponents();
  RegisterGuardComponents();
  eng::SceneManager& scenes = t->engine->scenes();
  scenes.RegisterBuilder("Loading", [](eng::Scene&) {
    return eng::GameObject::Create("Game")->AddComponent("GL_Game") != nullptr;
  });
  ASSERT_NE(eng::GameObject::Create("First")->AddComponent("GL_LoadingBefore"), nullptr);
  eng::LogCapture log;
  // The loading form loads the shipped game scene; its bar takes at least 40 frames.
  for (int i = 0; i < 200 && !log.Contains("~~~Game Initialize success"); ++i) t->Frames(1);
  t->Frames(1);
  GL_Game* game = GL_Game::existing();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GameState(), S::GameMain);
  EXPECT_EQ(game->LastGameState(), S::Loading);
  EXPECT_TRUE(GL_SceneManager::instance().IsInitialised());
  EXPECT_NE(GL_SceneManager::instance().CurLevelData(), nullptr);
  EXPECT_EQ(stateLog.states, (std::vector<S>{S::Loading, S::GameMain}));
  auto* loading = SUIFW::UIManager::GetInstance().GetUI<ui_test>("Test");
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(loading->IsShow());  // GameMain closed it
  ASSERT_NE(loading->Bar(), nullptr);
  EXPECT_GE(loading->Bar()->value(), 0.9f);  // it followed the loader's bar up to the end
  EXPECT_TRUE(SUIFW::UIManager::GetInstance().GetUI("Main")->IsShow());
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

// --- the level's item effects --------------------------------------------------------------

// The shrink and the potion last until ClearEffect: every state that starts or ends a level
// ends them (the last started first), a pause, a death and the pass walk keep them.
TEST_F(GameFlow, EffectsEndOnEveryStateThatStartsOrEndsALevel) {
  struct Case {
    S from;
    S to;
    bool cleared;
  };
  const Case cases[] = {
      {S::Playing, S::GameMain, true},          {S::Settlement, S::GameMain, true},
      {S::SettlementSucceed, S::GameMain, true}, {S::Revive, S::Playing, true},
      {S::GamePassing, S::Playing, true},       {S::SettlementSucceed, S::Playing, true},
      {S::Playing, S::Settlement, true},        {S::GamePassing, S::SettlementSucceed, true},
      {S::Playing, S::Pause, false},            {S::Pause, S::Playing, false},
      {S::Playing, S::Revive, false},           {S::Playing, S::GamePassing, false},
  };
  const SkillHooks saved = SkillHooks::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameStateName(c.from)) + " -> " + GameStateName(c.to));
    TearDown();
    SetUp();
    GL_Game& game = Reach(c.from);
    std::vector<std::string> exits;
    SkillHooks::Get().characterReduceResume = [&] { exits.push_back("reducer"); };
    SkillHooks::Get().characterInvisibleResume = [&] { exits.push_back("potion"); };
    GL_ItemSystem& items = GL_ItemSystem::instance();
    items.UseReducer();
    items.UsePotion();
    ASSERT_EQ(items.EffectList().size(), 2u);
    game.SetGameState(c.to);
    ASSERT_EQ(game.GameState(), c.to);
    if (c.cleared) {
      EXPECT_TRUE(items.EffectList().empty());
      EXPECT_FALSE(items.IsPotioning());
      EXPECT_FALSE(items.IsReducering());
      EXPECT_EQ(exits, (std::vector<std::string>{"potion", "reducer"}));
    } else {
      EXPECT_EQ(items.EffectList().size(), 2u);
      EXPECT_TRUE(items.IsPotioning() && items.IsReducering());
      EXPECT_TRUE(exits.empty());
    }
    SkillHooks::Get() = saved;
  }
}

// --- the skill guide -------------------------------------------------------------------------

// The guide form's OK button (also the console's): the chapter's guide skill unlocks and the
// paused game plays on.
TEST_F(GameFlow, ConfirmingTheSkillGuideUnlocksTheChaptersSkillAndResumes) {
  GL_Game& game = Start();
  GL_SceneManager& scene = GL_SceneManager::instance();
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  // The first guide level of the shipped tables: the last level before a skill unlocks.
  int guide = -1;
  for (int index = 0; index < 40 && guide < 0; ++index) {
    LevelRecord()._curLevelIndex = index;
    scene.CalculateCurChapterInfo();
    if (scene.IsGuideFloor()) guide = index;
  }
  ASSERT_GE(guide, 0) << "no guide level in the shipped tables";
  const ESkillType type = scene.GetCurChapterData()->_skillType;
  ASSERT_TRUE(skills.IsSkillLocked(type));
  game.SetGameState(S::Playing);
  game.GamePause(true);  // the cage opened
  skills._showSkillRed = false;

  EXPECT_EQ(ConfirmSkillGuide(), type);
  EXPECT_FALSE(skills.IsSkillLocked(type));
  EXPECT_TRUE(skills._showSkillRed);
  EXPECT_EQ(skills.GetSkill(type)->SkillState(), ESkillState::Usable);
  EXPECT_EQ(game.GameState(), S::Playing);
  EXPECT_FALSE(scene.IsGuideFloor());  // the skill is no longer locked
  // Pressed again (nothing paused): the skill stays unlocked and the game plays on.
  EXPECT_EQ(ConfirmSkillGuide(), type);
  EXPECT_EQ(game.GameState(), S::Playing);
}

}  // namespace
}  // namespace velmora
