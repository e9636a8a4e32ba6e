#pragma once
// The game controller: owns the game state, runs the start-up, and is the one component that
// takes the engine's frame, fixed-step and after-frame calls for the gameplay systems, fanning
// them out in a fixed order by state. Every state change is announced on the bus (GameState,
// deferred) with the new state as an EventParam<EGameState>.
//
// Start-up, first half (Awake): frame rate 40, tables, time base, save file and login days, ad
// rules, UI coordinator, then AgeVerification or Loading. Second half (Init, called by the
// loader once the game scene is in): every system in dependency order, then GameMain, music and
// the game-init report.

#include <string>

#include "game/core/EGameState.h"
#include "game/core/PersistentSingleton.h"
#include "game/core/EAudioType.h"
#include "game/pool/GL_Sound.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/core/ECharacterState.h"

namespace velmora {

class GL_CoreData;
class GL_SceneManager;

class GL_Game : public PersistentSingleton<GL_Game> {
 public:
  static constexpr int kTargetFrameRate = 40;
  static constexpr int kChestRoomKeys = 3;

  GL_Game() = default;

  EGameState GameState() const { return _gameState; }
  // A transition: nothing when the state is already `value`; otherwise the new state's entry
  // actions, the change, the GameState event and the level analytics.
  void SetGameState(EGameState value);
  EGameState LastGameState() const { return _lastGameState; }

  void Init();
  void CharacterDead();
  void CharacterReviveSucceed();
  void GamePassing();
  void GamePass();
  void CheckChestRoom();
  void GameContinue();
  void SelectLevelTypeToPlay(ELevelType type);
  void CheckPlotTips();
  void StartSettlement();
  void GamePause(bool set);
  GL_Sound* PlayAudio(EAudioType type, bool isBGM);
  GL_Sound* PlayAudio(GL_Sound* audio);
  void AudioSettingsInit();

  // The driver's three halves; the engine hooks call these with the frame's times.
  void DoFrame(float dt);
  void DoFixedStep(float fixedDt);
  void DoAfterFrame(float dt);

  // The level manager once it has read the tables and the save; nullptr before.
  static GL_SceneManager* ReadyLevels();
  // The level type being played; Normal before the level manager is initialised.
  static ELevelType CurrentLevelType();
  // The Normal level index (0-based, won Normal levels).
  static int32_t CurrentNormalIndex();

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  // The application goes to the background (where a phone may end it): saves handed to the
  // background writer are waited for.
  void OnApplicationPause(bool paused) override;

 private:
  static void WireCoreDataHooks(GL_CoreData& coreData);
  // Connects the level manager to the game state, the SDK, the ad rules, the characters and the
  // meta systems (and the meta systems to the UI coordinator),
  // where its hooks are still unset (a test or tool may have set its own).
  void WireLevelHooks(GL_SceneManager& sceneManager);
  void RunEntryActions(EGameState newState, EGameState oldState);
  static void SetCharacters(ECharacterState state);
  static void PlayIdleCharacters();

  EGameState _gameState = EGameState::None;
  EGameState _lastGameState = EGameState::None;
  EGameState _tempState = EGameState::None;
  eng::Ref<GL_Sound> _bgm;
};

// Sits in the first scene and moves on to the scene "Loading".
class GL_LoadingBefore : public eng::Component {
 public:
  static constexpr const char* kLoadingScene = "Loading";

 protected:
  void Start() override;
};

// Raises the target frame rate to 60 where it is placed.
class Set60Fps : public eng::Component {
 protected:
  void Start() override;
};

// Registers the controller, the bus and the start-up components by name, for scene files.
void RegisterCoreComponents();

}  // namespace velmora
