#include "game/level/GL_SceneManager.h"

namespace velmora {

void GL_SceneManager::Init() { Init(GL_CoreData::instance(), LevelTableData::FromGameTables()); }

void GL_SceneManager::Init(GL_CoreData& coreData, LevelTableData tables) {
  LevelProgressionHooks hooks = _progression ? _progression->Hooks() : std::move(_hooks);
  _progression = std::make_unique<LevelProgression>(coreData, std::move(tables));
  _progression->Hooks() = std::move(hooks);
  _progression->Init();
}

void RegisterLevelComponents() { eng::RegisterComponent<GL_SceneManager>(GL_SceneManager::kTypeName); }

}  // namespace velmora
