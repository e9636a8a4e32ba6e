#include "game/boot/PlayLevel.h"

#include "game/level/GL_SceneManager.h"
#include "game/level/LevelTypeSettings.h"

namespace velmora {

bool ParseLevelType(const std::string& name, ELevelType& out) {
  for (int32_t i = 0; i < kLevelTypeCount; ++i) {
    if (name == LevelTypeName(static_cast<ELevelType>(i))) {
      out = static_cast<ELevelType>(i);
      return true;
    }
  }
  return false;
}

std::string PlayLevelPath(const std::string& name) { return "Level/Formal/" + name; }

void BuildPlayLevel(const std::string& name, ELevelType type) {
  GL_SceneManager& sceneManager = GL_SceneManager::instance();
  LevelProgression& progression = sceneManager.Progression();
  LevelProgressionHooks& hooks = sceneManager.Hooks();
  if (hooks.clearFloor) hooks.clearFloor();
  progression.SelectLevelType(type);
  SLevelInfo& info = *progression.CurLevelInfoPtr();
  info._levelPrefab = PlayLevelPath(name);
  info._levelType = type;
  info._isShowCard = false;
  info._isShowMoneyBox = false;
  if (hooks.applyLevelTypeSettings) hooks.applyLevelTypeSettings(LevelTypeSettings::For(type));
  if (hooks.buildFloor) hooks.buildFloor(info);
}

}  // namespace velmora
