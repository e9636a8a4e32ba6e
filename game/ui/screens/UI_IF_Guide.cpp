/*
 * Introduces the current chapter's skill and acknowledges it once per showing. Refresh finds the
 * skill type and clears the flag, and RefreshLanguage writes the texts from that type, so it needs
 * Refresh to have run first. The button and OnHide both end in Confirm, where the flag turns a
 * second call into nothing.
 */
#include "game/ui/screens/UI_IF_Guide.h"

#include "engine/ui/Graphic.h"
#include "game/flow/GL_Game.h"
#include "game/flow/SkillGuide.h"
#include "game/level/GL_SceneManager.h"
#include "game/skills/GL_SkillBase.h"
#include "game/skills/GL_SkillSystem.h"

namespace velmora {

namespace {

GL_SkillBase* SkillOf(ESkillType type) {
  return type == ESkillType::None ? nullptr : GL_SkillSystem::instance().GetSkill(type);
}

}  // namespace

void UI_IF_Guide::Init() {
  SetLayer(SUIFW::UIFormType::PopUp, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("btnOK", [this](eng::GameObject*) {
    // Confirmed before closing, so that OnHide finds the flag set and does not confirm again.
    Confirm();
    CloseUIForm();
  });
  SortOnItsOwnAfterCreation(kCanvasSortingOrder);
}

void UI_IF_Guide::Refresh() {
  _confirmed = false;
  // Reset first: without a ready chapter the previous showing's skill must not linger.
  _type = ESkillType::None;
  GL_SceneManager* scenes = GL_SceneManager::existing();
  if (scenes != nullptr && scenes->IsInitialised()) {
    if (const SChapterInfo* chapter = scenes->GetCurChapterData()) _type = chapter->_skillType;
  }
  GL_SkillBase* skill = SkillOf(_type);
  auto* icon = Child<eng::ui::Image>("imgIcon");
  if (skill != nullptr && icon != nullptr && skill->_icon) icon->SetSprite(skill->_icon);
}

void UI_IF_Guide::RefreshLanguage() {
  GL_SkillBase* skill = SkillOf(_type);
  if (skill == nullptr) return;
  SetText("textTittle", Text(skill->_skillName));
  SetText("textTip", Text(skill->_des1));
}

void UI_IF_Guide::Confirm() {
  if (_confirmed) return;
  _confirmed = true;
  ConfirmSkillGuide();
}

void UI_IF_Guide::OnHide() {
  // Closed without its button while the cage holds the game paused: acknowledged all the same.
  GL_Game* game = GL_Game::existing();
  if (game != nullptr && game->GameState() == EGameState::Pause) Confirm();
}

}  // namespace velmora
