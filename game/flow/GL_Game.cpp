/*
 * Runs the game as a state machine. Engine callbacks are routed by the current state to the
 * gameplay systems, and events from those systems come back as SetGameState calls. Start-up has
 * two halves: Awake loads the tables and the save and opens the first state, and Init, triggered
 * by the scene loader while the state is Loading, starts the systems that need the game scene and
 * enters GameMain. Along the way the systems are connected by filling hook tables with lambdas.
 * The static level queries give defaults until the level manager is initialised, so early
 * transitions can use them.
 */
#include "game/flow/GL_Game.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/core/GL_GameEvent.h"
#include "game/core/GL_Time.h"
#include "game/flow/GameTables.h"
#include "game/pool/GL_AudioPlayback.h"
#include "game/pool/GL_GameData.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/flow/ServicesWiring.h"
#include "game/core/StartUpFailure.h"
#include "game/level/GL_Camera.h"
#include "game/player/GL_Character.h"
#include "game/player/GL_Import.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/level/GL_SceneLoading.h"
#include "game/level/GL_SceneManager.h"
#include "game/data/save/GL_CoreData.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/meta/GL_SignInSystem.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"
#include "game/skills/SkillHooks.h"
#include "game/flow/MetaWiring.h"
#include "game/flow/SkillWiring.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/services/GL_SDK.h"
#include "game/services/GL_PushLogic.h"
#include "game/services/MC_ABTest.h"
#include "game/services/MC_FirebaseEventInterface.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/widgets/UIKit.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/forms/ui_test.h"

namespace velmora {

const char* GameStateName(EGameState state) {
  switch (state) {
    case EGameState::None: return "None";
    case EGameState::GameMain: return "GameMain";
    case EGameState::SelectLevel: return "SelectLevel";
    case EGameState::Playing: return "Playing";
    case EGameState::GamePassing: return "GamePassing";
    case EGameState::Revive: return "Revive";
    case EGameState::Pause: return "Pause";
    case EGameState::Settlement: return "Settlement";
    case EGameState::SettlementSucceed: return "SettlementSucceed";
    case EGameState::Loading: return "Loading";
    case EGameState::AgeVerification: return "AgeVerification";
  }
  // Reached by a value that has no case above. Without a default label the compiler can warn when
  // a new state is not listed.
  return "?";
}

namespace {

// The second figure: the one that ran Init, even while its object is inactive outside Mirror
// levels (instance() would make a new object then).
GL_Character2& Second() {
  GL_Character2* figure = GL_Character2::Figure();
  return figure != nullptr ? *figure : GL_Character2::instance();
}

// Mouse button 0 or a touch is held.
bool PrimaryPointerHeld() {
  const eng::Engine* engine = eng::Engine::Current();
  // Without a running engine there is no input to ask, so the pointer counts as released.
  if (engine == nullptr) return false;
  const eng::InputState& input = engine->input();
  return input.GetMouseButton(0) || input.TouchCount() > 0;
}

// The states that bound a run on either side: entering Playing from one of them reports a level
// start, and leaving Playing for one reports a level end. Pause is not among them, so pausing and
// resuming reports neither.
bool IsPlayEnd(EGameState state) {
  return state == EGameState::GameMain || state == EGameState::Revive ||
         state == EGameState::SettlementSucceed;
}

}  // namespace

// --- start-up ----------------------------------------------------------------------------

// The save owner reaches the systems it reports to through hooks; they are connected here,
// before the save is read (a new player is reported, and the saved language set, while reading).
void GL_Game::WireCoreDataHooks(GL_CoreData& coreData) {
  // These hooks are assigned outright and replace what was there, unlike the level hooks, which
  // are filled only where empty. The lambdas look up their targets when called, not here.
  CoreDataHooks& hooks = coreData.Hooks();
  hooks.audioOnOff = [](bool on) { GL_AudioPlayback::instance().AudioOnOff(on); };
  hooks.bgmOnOff = [](bool on, bool fade) { GL_AudioPlayback::instance().BGMOnOff(on, fade); };
  hooks.sendNewUser = [] { GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::NewUser, 0); };
  hooks.refreshHaveMoneyUI = [] { UI_Diplomats::instance().RefreshHaveMoneyUI(); };
  hooks.refreshShowMoneyText = [](bool isDelay) { UI_Diplomats::instance().RefreshShowMoneyText(isDelay); };
  SUIFW::LanguageMgr::ConnectCoreData(coreData);
}

GL_SceneManager* GL_Game::ReadyLevels() {
  // Uses existing(), which can give null, and also requires IsInitialised(), so callers during
  // start-up get null and fall back to a default instead of reading a manager that has not
  // finished its Init.
  GL_SceneManager* sceneManager = GL_SceneManager::existing();
  return sceneManager != nullptr && sceneManager->IsInitialised() ? sceneManager : nullptr;
}

ELevelType GL_Game::CurrentLevelType() {
  GL_SceneManager* levels = ReadyLevels();
  return levels != nullptr ? levels->CurLevelType() : ELevelType::Normal;
}

int32_t GL_Game::CurrentNormalIndex() {
  GL_SceneManager* levels = ReadyLevels();
  // 0 is also the index of the first Normal level, so a caller cannot tell "not ready yet" from
  // "first level" by this value.
  return levels != nullptr ? levels->Progression().ArchiveInfo()._curLevelIndex : 0;
}

void GL_Game::WireLevelHooks(GL_SceneManager& sceneManager) {
  LevelProgressionHooks& hooks = sceneManager.Hooks();
  if (!hooks.plotUnlockLevel) hooks.plotUnlockLevel = [] { return MC_ABTest::instance().PlotUnlockLevel(); };
  if (!hooks.sdkSetLevel) hooks.sdkSetLevel = [](int32_t index) { GL_SDK::instance().SetLevel(index); };
  if (!hooks.enterSettlementSucceed) {
    // The lambda keeps a raw pointer to this controller, so the controller has to outlive the
    // level manager's use of the hook.
    hooks.enterSettlementSucceed = [this] { SetGameState(EGameState::SettlementSucceed); };
  }
  if (!hooks.checkRateUs) hooks.checkRateUs = [] { GL_AD_Logic::instance().CheckRateUs(); };
  FloorHooks& floor = sceneManager.Floor();
  if (!floor.isPlaying) floor.isPlaying = [this] { return _gameState == EGameState::Playing; };
  if (!floor.tiltDrag) {
    // The first finger that did not start over the UI, while the primary pointer is held.
    floor.tiltDrag = []() -> std::optional<eng::Vec2> {
      // An empty optional means that no drag is going on, which differs from a drag whose distance
      // is zero.
      if (!PrimaryPointerHeld()) return std::nullopt;
      const std::vector<Finger*>& fingers = GL_Import::GetFingers(true);
      if (fingers.empty()) return std::nullopt;
      // A one-element list kept between calls, so the query does not allocate a new one each time.
      // Its slot is overwritten before use, and further fingers do not affect the delta.
      static std::vector<Finger*> first(1);
      first[0] = fingers.front();
      return GL_Import::GetScaledDelta(first);
    };
  }
  if (!floor.refreshUIColor) {
    floor.refreshUIColor = [] {
      if (SUIFW::UIManager* ui = SUIFW::UIManager::Existing()) ui->RefreshUIColor();
    };
  }
  if (!floor.resetCharacterVelocity) floor.resetCharacterVelocity = [] { GL_Character::instance().ResetVelocity(); };
  if (!floor.showSpaceMan) floor.showSpaceMan = [](bool show) { GL_Character::instance().ShowSpaceMan(show); };
  // The skills mark their guide levels with the level manager, once it has read its tables.
  SkillHooks& skills = SkillHooks::Get();
  if (!skills.calculateGuide) {
    skills.calculateGuide = [](ESkillType type, int32_t unlockLevel) {
      if (GL_SceneManager* levels = ReadyLevels()) levels->CalculateGuide(type, unlockLevel);
    };
  }
  // Rewards, boss skins, missions, try-out pickups and boss figures come from the meta systems.
  WireMetaToLevel(hooks);
  WireMetaToFloor(floor);
  WireMetaToAnalytics();
  WireLevelAnalytics(hooks);
  MetaHooks& meta = MetaHooks::Get();
  if (!meta.refreshSignIn) meta.refreshSignIn = [] { UI_Diplomats::instance().RefreshSignIn(); };
  if (!meta.refreshTask) meta.refreshTask = [] { UI_Diplomats::instance().RefreshTask(); };
  // An upgraded skill refreshes the skill screen while it shows.
  if (!skills.refreshGetItem) skills.refreshGetItem = [] { UI_Diplomats::instance().CB_RefreshGetItem(); };
}

void GL_Game::Awake() {
  PersistentSingleton<GL_Game>::Awake();
  // The loading form's loader finishes the start-up once the game scene is in.
  if (!GL_SceneLoading::OnLoaded()) {
    // The Loading test lets this finish the start-up once: Init moves on to GameMain, so a later
    // scene load finds another state and does nothing. It also holds Init back while the age
    // question is open.
    GL_SceneLoading::OnLoaded() = [] {
      GL_Game* game = GL_Game::existing();
      if (game != nullptr && game->GameState() == EGameState::Loading) game->Init();
    };
  }
  // The screens' accent is the scene look's UI colour once the level manager has one.
  UIKit::SetAccentSource([] {
    // Looked up inside the callback because the level manager is not initialised until Init; until
    // then the default accent is used.
    GL_SceneManager* levels = ReadyLevels();
    return levels != nullptr ? levels->GetCurUIColor() : UIKit::DefaultAccent();
  });
  // The loading form's bar follows the loader on its "Root".
  ui_test::SetProgressSource([](eng::GameObject& root) {
    const auto* loader = root.GetComponent<GL_SceneLoading>();
    return loader ? static_cast<float>(loader->Bar().uiProgress) : 0.0f;
  });
  eng::Time::SetTargetFrameRate(kTargetFrameRate);
  if (!LoadGameTables()) {
    // Every system reads the tables; a game without them would fail in a hundred places.
    StartUpFailure::Report("the data tables did not load: " + GameTablesProblem());
    // The state is left at None, which the frame, fixed-step and after-frame drivers all ignore.
    return;
  }
  GL_Time::instance().Init();
  GL_CoreData& coreData = GL_CoreData::instance();
  // A new player starts with the global row's coins.
  CoreDataSettings settings = coreData.Settings();
  // The other settings are copied and passed back unchanged. This has to happen before
  // LoadArchivedData, because a new player is dealt with during that read.
  settings.startMoneyNumber = NewPlayerMoneyNumber();
  coreData.Configure(std::move(settings));
  WireCoreDataHooks(coreData);
  coreData.LoadArchivedData();
  coreData.CheckLoginDayNumber();
  WireAdRules();
  WireAnalytics();
  GL_AD_Logic::instance().Init();
  UI_Diplomats& diplomats = UI_Diplomats::instance();
  UI_DiplomatsQueries& queries = diplomats.Queries();
  if (!queries.curLevelType) queries.curLevelType = [] { return CurrentLevelType(); };
  if (!queries.curTryTrailingID) queries.curTryTrailingID = [] { return GL_TrailingSystem::instance().CurTryTrailingID(); };
  if (!queries.setGameState) queries.setGameState = [this](EGameState state) { SetGameState(state); };
  diplomats.Init();
  // Neither target state has entry actions of its own, and CurrentLevelType() answers Normal while
  // the level manager is not ready, so this transition can run before Init.
  SetGameState(diplomats.IsShowAgeLimit() ? EGameState::AgeVerification : EGameState::Loading);
}

void GL_Game::Init() {
  MC_ABTest::instance().RequestABTest();
  GL_Camera::instance().Init();
  GL_SceneManager& sceneManager = GL_SceneManager::instance();
  // The hooks go in before the manager's Init, so they are in place for whatever it reports while
  // it starts.
  WireLevelHooks(sceneManager);
  sceneManager.Init();
  GL_Character::instance().Init();
  Second().Init();
  GL_ItemSystem::instance().Init();
  GL_NewbieGuide::instance().Init();
  GL_SkinSystem::instance().Init();
  GL_RewardSystem::instance().Init();
  GL_SkillSystem::instance().Init();
  GL_SkillSystem::instance().WireLevelHooks(sceneManager.Hooks());
  WireSkillsAndPlayer();
  GL_TrailingSystem::instance().Init();
  sceneManager.InitRepeatLevel();  // needs the skills' guide levels
  GL_PushLogic::instance().Init();
  GL_SignInSystem::instance().Init();
  GL_TaskSystem::instance().Init();
  // GameMain's entry actions use the items, the trails, the level manager and both figures, so
  // this must come after their Init calls above.
  SetGameState(EGameState::GameMain);
  GL_AudioPlayback::instance().Init();
  PlayAudio(EAudioType::BGM, true);
  AudioSettingsInit();
  MC_FirebaseEventInterface::instance().GameInit();
  eng::Log::Error("~~~Game Initialize success");
}

// --- transitions -------------------------------------------------------------------------

void GL_Game::SetGameState(EGameState value) {
  const EGameState old = _gameState;
  // A repeated request must not run the entry actions, the event or the analytics twice.
  if (value == old) return;
  // The level being left, before GameMain's entry actions switch back to Normal: a level end is
  // reported for the level that was played.
  const ELevelType playedType = CurrentLevelType();
  // The entry actions run while _gameState still holds the old state, so a hook such as
  // floor.isPlaying answers for the old state if it is asked during them. Listeners to the
  // GameState event find the entry actions finished.
  RunEntryActions(value, old);
  _lastGameState = old;
  _gameState = value;
  GL_GameEvent::instance().SendEvent(EEventID::GameState, MakeEventParam(value), false);

  MC_FirebaseEventInterface& firebase = MC_FirebaseEventInterface::instance();
  // Examples: GameMain to Playing reports a start; Playing to Pause and back reports nothing;
  // Playing to Revive reports a fail. Playing to GamePassing reports a success, and the later step
  // from GamePassing to SettlementSucceed reports nothing, so a win is counted once.
  if (value == EGameState::Playing && IsPlayEnd(old)) {
    firebase.LevelStart(CurrentLevelType());
  } else if (old == EGameState::Playing && (IsPlayEnd(value) || value == EGameState::GamePassing)) {
    // Reaching the exit is the level's win: the success state always follows it.
    const bool won = value == EGameState::SettlementSucceed || value == EGameState::GamePassing;
    firebase.levelEnd(playedType, won ? "success" : "fail");
  }
}

void GL_Game::SetCharacters(ECharacterState state) {
  GL_Character::instance().SetCharacterState(state);
  // Goes through Second(), so the second figure is kept in step with the first even while its
  // object is inactive.
  Second().SetCharacterState(state);
}

// Moves a figure to Playing only from Idle, and tests the two separately, so one that is still
// spawning or dead is left alone. Both callers run this right after asking for Playing, whose
// entry actions normally set the figures to Spawn first.
void GL_Game::PlayIdleCharacters() {
  GL_Character& first = GL_Character::instance();
  if (first.CharacterState() == ECharacterState::Idle) first.SetCharacterState(ECharacterState::Playing);
  GL_Character2& second = Second();
  if (second.CharacterState() == ECharacterState::Idle) second.SetCharacterState(ECharacterState::Playing);
}

void GL_Game::RunEntryActions(EGameState newState, EGameState oldState) {
  GL_ItemSystem& items = GL_ItemSystem::instance();
  switch (newState) {
    case EGameState::GameMain: {
      GL_SceneManager& sceneManager = GL_SceneManager::instance();
      // Has to be read before SelectLevelType below, which makes the current type Normal and would
      // turn this into false.
      UI_Diplomats::instance()._exitGameInPlot = CurrentLevelType() != ELevelType::Normal;
      items.ClearEffect();
      GL_TrailingSystem::instance().StopTryOutTrailing();
      // The type is chosen before the refresh, so that the refresh works on a Normal level, and
      // the figures spawn after it, into the refreshed level.
      sceneManager.SelectLevelType(ELevelType::Normal);
      sceneManager.RefreshLevel();
      SetCharacters(ECharacterState::Spawn);
      break;
    }
    case EGameState::SelectLevel:
      SetCharacters(ECharacterState::Spawn);
      break;
    case EGameState::Playing:
      // Leaving here keeps the interrupted run as it was: no new game is started, no game is
      // counted for the ads, and the effects and figures stay as they are.
      if (oldState == EGameState::Pause) break;  // resuming
      // Coming from GamePassing does not count as a new game, but the ad count, the clearing of
      // effects and the spawn below still apply.
      if (oldState != EGameState::GamePassing) GL_CoreData::instance().StartNewGame();
      GL_AD_Logic::instance().AddGameNumberAD();
      items.ClearEffect();
      SetCharacters(ECharacterState::Spawn);
      break;
    case EGameState::Settlement:
      items.ClearEffect();
      break;
    case EGameState::SettlementSucceed:
      items.ClearEffect();
      // Done as an entry action, so the unlock check is finished before the GameState event goes
      // out to the screens.
      GL_SkillSystem::instance().CheckUnlockSkill();
      break;
    // Revive, Pause, GamePassing and the start-up states need nothing here; CharacterDead and
    // GamePause do their own work around the transition.
    default:
      break;
  }
}

// --- operations --------------------------------------------------------------------------

void GL_Game::CharacterDead() {
  // Guards and props both report deaths through their hooks. The first report moves the state to
  // Revive, so a second one in the same frame stops here and the death is counted once.
  if (_gameState != EGameState::Playing) return;
  SetCharacters(ECharacterState::Dead);
  SetGameState(EGameState::Revive);
  if (CurrentLevelType() != ELevelType::Normal) {
    GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::LevelDeath, 0);
  } else {
    // The index is 0-based and the report 1-based: dying on index 4 sends "5". The other level
    // types send 0 instead of a number.
    GL_Analytics_Logic::instance().SendLogEvent(EAnalyticsType::LevelDeath,
                                                std::to_string(CurrentNormalIndex() + 1));
  }
}

void GL_Game::CharacterReviveSucceed() {
  const ELevelType type = CurrentLevelType();
  // A special level restarts directly, because going through GameMain would switch the type back
  // to Normal. A Normal level does go through GameMain, which refreshes it and waits for a touch.
  if (type != ELevelType::Normal) SelectLevelTypeToPlay(type);
  else SetGameState(EGameState::GameMain);
}

void GL_Game::GamePassing() { SetGameState(EGameState::GamePassing); }

// Does not change the state itself: the level manager has the enterSettlementSucceed hook for
// that. GamePassing() above just enters the intermediate state in which the figures still move.
void GL_Game::GamePass() { GL_SceneManager::instance().GamePass(); }

void GL_Game::CheckChestRoom() {
  GL_CoreData& coreData = GL_CoreData::instance();
  // Needs at least 3 keys and an unopened room. With a ChestRoomCount of 10, the room opens while
  // OpenRewardNumber is 0 to 9; at 10 the game simply continues, however many keys there are.
  if (coreData.CardNumber() >= kChestRoomKeys &&
      coreData.OpenRewardNumber() < GL_RewardSystem::instance().ChestRoomCount()) {
    UI_Diplomats& diplomats = UI_Diplomats::instance();
    diplomats.CloseAllNormalUI();
    diplomats.ShowUI("ChestRoom");
    // No transition happens here: the game stays in its current state behind the chest room until
    // a later call moves it on.
    return;
  }
  GameContinue();
}

void GL_Game::GameContinue() {
  GL_AD_Logic::instance().CheckRateUs();
  SetGameState(EGameState::GameMain);
}

void GL_Game::SelectLevelTypeToPlay(ELevelType type) {
  GL_SceneManager& sceneManager = GL_SceneManager::instance();
  // The level is refreshed before the transition, so the entry actions spawn the figures into it
  // and LevelStart reports the new type. If the state is already Playing, SetGameState does
  // nothing: no spawn and no report follow.
  sceneManager.SelectLevelType(type);
  sceneManager.RefreshLevel();
  SetGameState(EGameState::Playing);
  PlayIdleCharacters();
}

void GL_Game::CheckPlotTips() {
  GL_SceneManager* sceneManager = GL_SceneManager::existing();
  GL_CoreData& coreData = GL_CoreData::instance();
  // With an unlock level of 5, index 4 stops here and index 5 goes on.
  if (CurrentNormalIndex() < MC_ABTest::instance().PlotUnlockLevel()) return;
  const bool plotUnlocked = sceneManager && sceneManager->IsInitialised() && sceneManager->IsPlotUnlocked();
  // The saved flag suppresses the tip only when the level manager also says the plot is unlocked.
  // While it does not, the tip shows again even with the flag set.
  if (plotUnlocked && coreData.ArchivedData()._isPlotTips) return;
  coreData.ArchivedData()._isPlotTips = true;
  coreData.SaveData();
  UI_Diplomats::instance().ShowUI("PlotTips");
}

void GL_Game::StartSettlement() { SetGameState(EGameState::Settlement); }

void GL_Game::OnApplicationPause(bool paused) {
  if (!paused) return;
  // The order matters: RealSaveData comes first, so that the flush also waits for a save it has
  // just handed to the background writer.
  GL_CoreData::instance().RealSaveData();
  GL_CoreData::instance().FlushSaves();
}

void GL_Game::GamePause(bool set) {
  if (set) {
    // A second pause must not overwrite the state to return to with Pause itself.
    if (_gameState == EGameState::Pause) return;
    // Kept apart from _lastGameState, which changes with each transition and so could not serve as
    // the state to return to.
    _tempState = _gameState;
    SetGameState(EGameState::Pause);
    // Nothing steers the figures while paused: they stand where they are, rather than slide on
    // with the speed they had (into a guard's sight on the guide floor).
    GL_Character::instance().ResetVelocity();
    Second().ResetVelocity();
  } else {
    // Ending a pause that never began must not jump to a stale saved state.
    if (_gameState != EGameState::Pause) return;
    // This is an ordinary transition, so entry actions run. Playing recognises Pause and resumes
    // untouched, whereas returning to GameMain refreshes the level and spawns the figures again.
    SetGameState(_tempState);
  }
}

GL_Sound* GL_Game::PlayAudio(EAudioType type, bool isBGM) {
  GL_Sound* clip = GL_GameData::instance().GetAudioClip(type);
  // A type without a clip plays nothing and gives null, so a caller has to check the result before
  // using it.
  if (clip == nullptr) return nullptr;
  GL_AudioPlayback& playback = GL_AudioPlayback::instance();
  if (isBGM) {
    // The type picks the clip, but the music is played under EAudioType::BGM whatever type was
    // asked for.
    GL_Sound* music = playback.Play2D_BGM(clip, EAudioType::BGM);
    _bgm = music;
    return music;
  }
  return playback.Play2D(clip);
}

GL_Sound* GL_Game::PlayAudio(GL_Sound* audio) {
  if (audio == nullptr) return nullptr;
  return GL_AudioPlayback::instance().Play2D(audio);
}

// Hands the two saved switches back to their own setters. Init calls this after the audio playback
// is initialised and the music requested.
void GL_Game::AudioSettingsInit() {
  GL_CoreData& coreData = GL_CoreData::instance();
  coreData.BGMAudioOn(coreData.ArchivedData()._isAudioBGM);
  coreData.AudioOn(coreData.ArchivedData()._isAudio);
}

// --- the frame driver --------------------------------------------------------------------

void GL_Game::Update() { DoFrame(eng::Time::deltaTime()); }
void GL_Game::FixedUpdate() { DoFixedStep(eng::Time::fixedDeltaTime()); }
void GL_Game::LateUpdate() { DoAfterFrame(eng::Time::deltaTime()); }

// Input comes first, then effects and skills, which also run in Pause and the settlement states;
// the switch then adds the systems that depend on the state, and the save comes last.
void GL_Game::DoFrame(float dt) {
  // None: the start-up stopped before its first transition; nothing is initialised to drive.
  if (_gameState == EGameState::None || _gameState == EGameState::Loading ||
      _gameState == EGameState::AgeVerification) {
    return;
  }
  GL_Import& import = GL_Import::instance();
  import.DoUpdate();
  Gl_EffectManager::instance().DoUpdate(dt);
  GL_SkillSystem::instance().DoUpdate(dt);
  // The state is read again here, so a transition made by the input, effect or skill update above
  // takes effect in this same frame.
  switch (_gameState) {
    case EGameState::GamePassing:
      // While the level is being left, the figures keep moving, but the level manager and the
      // items are not updated.
      GL_Character::instance().DoUpdate(dt);
      Second().DoUpdate(dt);
      break;
    case EGameState::Playing:
      GL_Character::instance().DoUpdate(dt);
      Second().DoUpdate(dt);
      // The level and the items are updated after the figures, so they respond to this frame's
      // figures rather than the previous frame's.
      GL_SceneManager::instance().DoUpdate(dt);
      GL_ItemSystem::instance().DoUpdate(dt);
      break;
    case EGameState::GameMain:
      if (PrimaryPointerHeld() && !GL_Import::GetFingers(true).empty()) {
        // A press that began over the UI gives no finger here, so tapping a menu button does not
        // start a run. The Playing updates begin with the next frame, since this switch has
        // already chosen its case.
        SetGameState(EGameState::Playing);
        PlayIdleCharacters();
      }
      break;
    default:
      break;
  }
  // Placed last so that changes made by the systems above are included. The early return skips it
  // until Init has run.
  GL_CoreData::instance().RealSaveData();
}

void GL_Game::DoFixedStep(float fixedDt) {  // GameMain and Playing only
  // GameMain gets the fixed step although DoFrame does not update the level there.
  if (_gameState == EGameState::GameMain || _gameState == EGameState::Playing) {
    GL_SceneManager::instance().DoFixedUpdate(fixedDt);
  }
}

void GL_Game::DoAfterFrame(float dt) {
  // GamePassing is left out, although DoFrame still updates the figures in that state.
  if (_gameState != EGameState::Playing) return;
  GL_Character::instance().DoLateUpdate(dt);
  Second().DoLateUpdate(dt);
}

// --- start-up components -----------------------------------------------------------------

void GL_LoadingBefore::Start() {
  std::shared_ptr<eng::AsyncOperation> load =
      eng::Engine::Get().scenes().LoadSceneAsync(kLoadingScene, eng::LoadSceneMode::Single);
  // The operation is handed on so that a failed load can be reported instead of leaving the game
  // in the first scene without a word.
  StartUpFailure::Watch(load, kLoadingScene);
}

// Replaces the 40 frames per second requested in GL_Game::Awake, provided this Start runs after
// it.
void Set60Fps::Start() { eng::Time::SetTargetFrameRate(60); }

// Scene files refer to components by these strings, so renaming one breaks the scenes that use it.
void RegisterCoreComponents() {
  eng::RegisterComponent<GL_Game>("GL_Game");
  eng::RegisterComponent<GL_GameEvent>("GL_GameEvent");
  eng::RegisterComponent<GL_LoadingBefore>("GL_LoadingBefore");
  eng::RegisterComponent<Set60Fps>("Set60Fps");
  eng::RegisterComponent<GL_SDK>("GL_SDK");
}

}  // namespace velmora
