/*
 * Builds a floor from a level template picked by name, using the scene manager's own progression
 * and hooks in place of the level tables' choice. The type name is parsed first, then passed on
 * with the template name.
 */
#include "game/boot/PlayLevel.h"

#include <utility>

#include "game/level/GL_SceneManager.h"
#include "game/level/LevelTypeSettings.h"

namespace velmora {

// The match is exact and case-sensitive: "mirror" fails and leaves `out` unchanged.
bool ParseLevelType(const std::string& name, ELevelType& out) {
  static const std::pair<const char*, ELevelType> kTypes[] = {
      {"Normal", ELevelType::Normal}, {"Space", ELevelType::Space},   {"Football", ELevelType::Football},
      {"Mirror", ELevelType::Mirror}, {"Hard", ELevelType::Hard},     {"Glass", ELevelType::Glass},
      {"Dark", ELevelType::Dark},     {"Kill", ELevelType::Kill},     {"Small", ELevelType::Small}};
  for (const auto& [text, type] : kTypes) {
    if (name == text) {
      out = type;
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
  // Fetched after SelectLevelType so that it is the record of the chosen type. The edits go into
  // that record itself, and must be done before buildFloor receives it.
  SLevelInfo& info = *progression.CurLevelInfoPtr();
  info._levelPrefab = PlayLevelPath(name);
  info._levelType = type;
  info._isShowCard = false;
  info._isShowMoneyBox = false;
  if (hooks.applyLevelTypeSettings) hooks.applyLevelTypeSettings(LevelTypeSettings::For(type));
  if (hooks.buildFloor) hooks.buildFloor(info);
}

}  // namespace velmora
