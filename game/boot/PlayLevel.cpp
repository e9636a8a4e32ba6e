/*
 * Builds a chosen level by name, outside the usual order of play. BuildPlayLevel builds a floor
 * from a level name under any type, using a private record, while BuildProgressionLevel finds the
 * level in the game's own lists and moves the progression there. ParseLevelType and
 * TemplateLevelType supply the type, from its name or from the level's template. All levels are
 * named by the path PlayLevelPath makes.
 */
#include "game/boot/PlayLevel.h"

#include <memory>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/level/GL_FloorData.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/level/LevelTypeSettings.h"

namespace velmora {

// Compares with each type's name exactly, case included; `out` is untouched when none matches.
bool ParseLevelType(const std::string& name, ELevelType& out) {
  for (int32_t i = 0; i < kLevelTypeCount; ++i) {
    if (name == LevelTypeName(static_cast<ELevelType>(i))) {
      out = static_cast<ELevelType>(i);
      return true;
    }
  }
  return false;
}

// BuildProgressionLevel compares this string with the records' _levelPrefab, so the prefix must
// match the level data exactly.
std::string PlayLevelPath(const std::string& name) { return "Level/Formal/" + name; }

bool TemplateLevelType(const std::string& name, ELevelType& out) {
  const std::shared_ptr<eng::Template> level = eng::Resources::Load<eng::Template>(PlayLevelPath(name));
  if (!level) return false;
  const GL_FloorData* floor = level->root().GetComponent<GL_FloorData>();
  // A template without floor data still counts as found and is taken as Normal; false means only
  // that it did not load.
  out = floor ? floor->_levelType : ELevelType::Normal;
  return true;
}

void BuildPlayLevel(const std::string& name, ELevelType type) {
  GL_SceneManager& sceneManager = GL_SceneManager::instance();
  LevelProgression& progression = sceneManager.Progression();
  LevelProgressionHooks& hooks = sceneManager.Hooks();
  // Hooks are optional and skipped when empty. The old floor goes first, before the progression
  // changes under it.
  if (hooks.clearFloor) hooks.clearFloor();
  progression.SelectLevelType(type);
  // A record of its own: the one the progression chose belongs to its level list.
  auto info = std::make_shared<SLevelInfo>(progression.CurLevelInfo());
  info->_levelPrefab = PlayLevelPath(name);
  info->_levelType = type;
  info->_isShowCard = false;
  info->_isShowMoneyBox = false;
  // Made current before the hooks below run, so the progression and the floor being built agree on
  // one record. Settings are applied before the build.
  progression.CurLevelInfo(info);
  if (hooks.applyLevelTypeSettings) hooks.applyLevelTypeSettings(LevelTypeSettings::For(type));
  if (hooks.buildFloor) hooks.buildFloor(*info);
}

bool BuildProgressionLevel(const std::string& name, ELevelType type) {
  GL_SceneManager& sceneManager = GL_SceneManager::instance();
  LevelProgression& progression = sceneManager.Progression();
  const std::string path = PlayLevelPath(name);
  const std::vector<std::shared_ptr<SLevelInfo>>* levels = &progression.LevelList();
  if (type != ELevelType::Normal) {
    // Other types keep their levels in a pack of their own; without one there is nothing to
    // search.
    auto pack = progression.PlotPackageDic().find(type);
    if (pack == progression.PlotPackageDic().end()) return false;
    levels = &pack->second->_levelInfoList;
  }
  for (size_t i = 0; i < levels->size(); ++i) {
    // The first record with this path wins, and its position in the list is what JumpTo needs.
    if ((*levels)[i]->_levelPrefab != path) continue;
    if (!progression.JumpTo(type, static_cast<int32_t>(i))) return false;
    // A player this far has had the packs opened, and their notice shown, on the way.
    if (type != ELevelType::Normal || static_cast<int32_t>(i) >= progression.PlotUnlockLevel()) {
      // A Normal level before the unlock point leaves both flags alone: with the unlock at 10,
      // index 9 skips this and index 10 does it. They are set before RefreshLevel, so it runs with
      // them in place.
      sceneManager.IsPlotUnlocked(true);
      GL_CoreData::instance().ArchivedData()._isPlotTips = true;
    }
    sceneManager.RefreshLevel();
    return true;
  }
  return false;
}

}  // namespace velmora
