/*
 * Ends the skill guide by going from the current chapter to its skill, unlocking it and releasing
 * the pause. Each lookup may fail, and the pause is released regardless.
 */
#include "game/flow/SkillGuide.h"

#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/skills/GL_SkillBase.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora {

ESkillType ConfirmSkillGuide() {
  ESkillType type = ESkillType::None;
  if (GL_SceneManager* scene = GL_SceneManager::existing(); scene && scene->IsInitialised()) {
    if (const SChapterInfo* chapter = scene->GetCurChapterData()) type = chapter->_skillType;
  }
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  GL_SkillBase* skill = type == ESkillType::None ? nullptr : skills.GetSkill(type);
  // A type the skill system does not know falls back to None, so the returned type is one that was
  // passed to UnlockSkill.
  if (skill == nullptr) {
    type = ESkillType::None;
  } else {
    skills.UnlockSkill(type);
    if (skill->_isActiveSkill) UI_Diplomats::instance().GuideUnlockItem(type);
  }
  // Stands outside the branches: without a skill to unlock, the game would otherwise stay paused.
  if (GL_Game* game = GL_Game::existing()) game->GamePause(false);
  return type;
}

}  // namespace velmora
