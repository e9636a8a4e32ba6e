#include "game/boot/GameBoot.h"

#include <memory>

#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"
#include "game/flow/GL_Game.h"
#include "game/flow/GameplayWiring.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/core/StartUpFailure.h"
#include "game/guards/GL_GuardBase.h"
#include "game/player/PlayerComponents.h"
#include "game/props/PropTypes.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/MetaComponents.h"
#include "game/services/DesktopAdOverlay.h"
#include "game/services/DesktopNotifications.h"
#include "game/services/DesktopSdk.h"
#include "game/services/GL_PushLogic.h"
#include "game/services/GL_SDK.h"
#include "game/ui/screens/ScreenForms.h"
#include "game/ui/forms/UIForms.h"

namespace velmora {

void RegisterGameComponents() {
  RegisterCoreComponents();
  RegisterPoolComponents();
  RegisterLevelComponents();
  RegisterUIFormComponents();
  RegisterScreenForms();
  RegisterMetaComponents();
  RegisterPlayerComponents();
  RegisterSkillComponents();
  RegisterGuardComponents();
  RegisterPropComponents();
}

// The module_order values set each module's place in the engine; audio takes its own through
// Install. The renderer is passed as a raw pointer and may be null, so the caller keeps it alive
// while the engine uses it.
void InstallGameModules(eng::Engine& engine, eng::RenderBackend* renderer, bool headless) {
  engine.AddModule<eng::PhysicsModule>(eng::module_order::Physics);
  engine.AddModule<eng::AnimationModule>(eng::module_order::Animation);
  engine.AddModule<eng::ParticlesModule>(eng::module_order::Effects);
  eng::AudioModule::Install(engine, headless);
  engine.AddModule(std::make_unique<eng::RenderModule>(renderer), eng::module_order::Render);
  // Forms lay out and take pointers headless too; in a window they are drawn over the scene.
  engine.AddModule<eng::ui::UIModule>(eng::module_order::UI);
}

void StartGame(eng::Engine& engine, const BootConfig& config) {
  RegisterGameComponents();
  WireGameplay();
  CoreDataSettings settings;
  settings.persistentDataPath = config.dataDir;
  settings.systemLanguage = config.systemLanguage;
  settings.backgroundWriter = !config.savesInFrame;  // no frame waits on the disk
  GL_CoreData::instance().Configure(settings);
  if (config.sdk == BootSdk::Desktop) {
    GL_SDK::instance().SetBridge(std::make_unique<DesktopSdk>(config.dataDir));
    // Its rewarded ads play on screen over the game (headless too, where nothing is drawn).
    eng::GameObject::Create("DesktopAdOverlay")->AddComponent<DesktopAdOverlay>();
    // The daily reminder is recorded in the data folder.
    GL_PushLogic::SetService(std::make_shared<DesktopNotifications>(config.dataDir));
  }
  StartUpFailure::Clear();
  StartUpFailure::Watch(engine.scenes().LoadSceneAsync(kFirstScene, eng::LoadSceneMode::Single), kFirstScene);
}

const std::string& StartUpError() { return StartUpFailure::Why(); }

// Both halves are needed: the GameMain state alone doesn't prove that a level has been chosen, so
// the current level data is checked too.
bool GameReady() {
  GL_Game* game = GL_Game::existing();
  if (game == nullptr || game->GameState() != EGameState::GameMain) return false;
  GL_SceneManager* sceneManager = GL_SceneManager::existing();
  return sceneManager != nullptr && sceneManager->CurLevelData() != nullptr;
}

void StopGame() {
  if (GL_Game::existing() != nullptr) GL_CoreData::instance().RealSaveData();
  GL_CoreData::instance().FlushSaves();
}

void QuitGame() {
  // The game writes nothing before it is up (no controller yet, the loading bar, the age gate):
  // neither does closing it then.
  const GL_Game* game = GL_Game::existing();
  if (game == nullptr) return;
  const EGameState state = game->GameState();
  if (state == EGameState::None || state == EGameState::Loading || state == EGameState::AgeVerification) return;
  GL_CoreData::instance().SaveData();
  GL_CoreData::instance().RealSaveData();
  GL_CoreData::instance().FlushSaves();
}

}  // namespace velmora
