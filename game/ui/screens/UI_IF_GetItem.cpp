/*
 * Builds the skill screen once and repaints it at each showing. Init makes a row per entry of the
 * skill dictionary and pairs it by position with an icon that already stands in "IconList"; the
 * rows keep plain pointers to both. Refresh pushes the skills' values into the rows, and a row
 * compares the skill's unlock state with the one it last showed to choose between an idle and a
 * bursting lock. The coin ad button has two sources: one check when a reported showing has popped,
 * and a poll in onUpdate while the button stands without an ad.
 */
#include "game/ui/screens/UI_IF_GetItem.h"
#include "game/ui/screens/ScreenRules.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/core/GL_Tools.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/GameDataTable.h"
#include "game/data/tables/TextIds.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_AD_Logic.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/widgets/UIUtils.h"

namespace velmora {

namespace {

// Accepts null, so an unwired reference costs nothing, and touches the object only when its state
// really changes.
void SetActive(eng::Component* c, bool active) {
  if (c != nullptr && c->gameObject()->activeSelf() != active) c->gameObject()->SetActive(active);
}

}  // namespace

// ---- the road of unlocking levels ----

void UI_Item_SkillIcon::Reflect(eng::Reflector& r) {
  r.field("_imgIcon", &UI_Item_SkillIcon::_imgIcon)
      .field("_textDes1", &UI_Item_SkillIcon::_textDes1)
      .field("_anim", &UI_Item_SkillIcon::_anim);
}

void UI_Item_SkillIcon::Init(GL_SkillBase& skill) {
  _skillInfo = &skill;
  if (_textDes1) _textDes1->SetText(std::to_string(skill._unlockLevel) + "F");
  if (_imgIcon && skill._icon) _imgIcon->SetSprite(skill._icon);
}

// ---- a skill's row ----

void UI_Item_Skill::Reflect(eng::Reflector& r) {
  r.field("_imgIcon", &UI_Item_Skill::_imgIcon)
      .field("_textName", &UI_Item_Skill::_textName)
      .field("_textDes1", &UI_Item_Skill::_textDes1)
      .field("_textDes2", &UI_Item_Skill::_textDes2)
      .field("_textStat", &UI_Item_Skill::_textStat)
      .field("_textCold", &UI_Item_Skill::_textCold)
      .field("_textNextCold", &UI_Item_Skill::_textNextCold)
      .field("_textLevel", &UI_Item_Skill::_textLevel)
      .field("_textNext", &UI_Item_Skill::_textNext)
      .field("_textUnlockFloor", &UI_Item_Skill::_textUnlockFloor)
      .field("_textCost", &UI_Item_Skill::_textCost)
      .field("_btnUpgrade", &UI_Item_Skill::_btnUpgrade)
      .field("_AnimLocked", &UI_Item_Skill::_AnimLocked)
      .field("_AnimLight", &UI_Item_Skill::_AnimLight)
      .field("_upgradeEffect", &UI_Item_Skill::_upgradeEffect);
}

// Call it once per row: the click listener is added, not replaced, so a second call would make one
// tap try to upgrade twice.
void UI_Item_Skill::Init(GL_SkillBase& skill, UI_Item_SkillIcon* icon, KitForm&) {
  _skillInfo = &skill;
  _skillIcon = icon;
  gameObject()->SetName(std::string("Skill") + std::string(GL_SkillBase::AnalyticsName(skill._skillType)));
  if (_imgIcon && skill._icon) _imgIcon->SetSprite(skill._icon);
  if (_skillIcon != nullptr) _skillIcon->Init(skill);
  // Seeds the comparison in Refresh: a skill already unlocked here gets its idle animation, not
  // the burst.
  _isUnlock = skill._isUnlock;
  if (_btnUpgrade) _btnUpgrade->onClick.AddListener([this] { OnClickUpgrade(); });
}

// Active skills drop the fraction of a second: 90.7 is formatted as 90 seconds. Bonuses are
// fractions rounded to whole percent, halves away from zero: 0.125 gives 12.5 and reads "+13%".
std::string UI_Item_Skill::ParamText(float value) const {
  if (_skillInfo != nullptr && _skillInfo->_isActiveSkill) return UIUtils::GetSecondString_HMS(static_cast<int>(value));
  std::string text = "+";
  text += std::to_string(std::lround(value * 100.0f));
  text += "%";
  return text;
}

void UI_Item_Skill::Refresh(KitForm& form) {
  GL_SkillBase* skill = _skillInfo;
  if (skill == nullptr) return;
  if (_textCold) _textCold->SetText(ParamText(skill->_curParam));
  // At the top level there is no next value, so the text is emptied, and the arrow text and
  // upgrade button are hidden below.
  if (_textNextCold) _textNextCold->SetText(skill->_isMax ? std::string() : ParamText(skill->_nextParam));
  if (_textLevel) _textLevel->SetText("LV." + std::to_string(skill->_skillLevel));
  if (_textCost) _textCost->SetText(std::to_string(skill->_cost));
  if (_btnUpgrade) _btnUpgrade->SetInteractable(GL_CoreData::instance().MoneyNumber() >= skill->_cost);
  SetActive(_textNext.Get(), !skill->_isMax);
  SetActive(_btnUpgrade.Get(), !skill->_isMax);

  // The delayed calls hold this reference and test it when they run, because the row may be gone
  // by then.
  eng::Ref<UI_Item_Skill> self(this);
  // The row's content shows once the skill is unlocked; the lock covers the row until then.
  if (eng::Transform* content = transform()->Find("Content")) content->gameObject()->SetActive(skill->_isUnlock);
  // _isUnlock is what the row last showed, not the skill's present state. A row made while locked
  // holds false; once the skill reports true the two differ, the other branch runs once and stores
  // true, and the next Refresh comes back here and hides the lock.
  if (skill->_isUnlock == _isUnlock) {
    SetActive(_AnimLocked.Get(), !_isUnlock);
    form.After(kAnimDelay, [self] {
      UI_Item_Skill* row = self.Get();
      if (row == nullptr || row->_skillIcon == nullptr || !row->_skillIcon->_anim) return;
      row->_skillIcon->_anim->Play(row->_isUnlock ? "SkillIconUnLockedIdle" : "SkillIconLockedIdle");
    });
  } else {
    // Unlocked since the screen was last shown: the lock bursts open.
    _isUnlock = skill->_isUnlock;
    // The lock object is left active in this branch, since hiding it now would hide its own burst.
    form.After(kAnimDelay, [self] {
      UI_Item_Skill* row = self.Get();
      if (row == nullptr) return;
      if (row->_AnimLocked) row->_AnimLocked->Play("SkillUnlock");
      if (row->_skillIcon != nullptr && row->_skillIcon->_anim) row->_skillIcon->_anim->Play("SkillIconUnLock");
    });
  }
  // The texts are written here too, so a caller of Refresh need not call RefreshLanguage for the
  // row.
  RefreshLanguage();
}

void UI_Item_Skill::RefreshLanguage() {
  GL_SkillBase* skill = _skillInfo;
  if (skill == nullptr) return;
  if (_textUnlockFloor) _textUnlockFloor->SetText(KitForm::Text(TextId::UnlockAtLevel, skill->_unlockLevel));
  if (_textName) _textName->SetText(KitForm::Text(skill->_skillName));
  if (_textDes1) _textDes1->SetText(KitForm::Text(skill->_des1));
  if (_textDes2) _textDes2->SetText(KitForm::Text(skill->_des2));
  if (_textStat) _textStat->SetText(KitForm::Text(skill->_isActiveSkill ? TextId::SkillCoolDown : TextId::SkillBonus));
}

// UpgradeSkill has the last word: if it refuses, neither the light nor the burst plays.
void UI_Item_Skill::OnClickUpgrade() {
  if (_skillInfo == nullptr || !_skillInfo->UpgradeSkill(true)) return;
  if (_AnimLight) _AnimLight->Play("UpgradeLight");
  UI_Burst::Play(_upgradeEffect, *transform());
}

// ---- the screen ----

void UI_IF_GetItem::Reflect(eng::Reflector& r) { r.field("_ItemSkill", &UI_IF_GetItem::_ItemSkill); }

void UI_IF_GetItem::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("BtnBack", [this](eng::GameObject*) { CloseUIForm(); });
  RigisterButtonObjectEvent("BtnGetMoneyAD", [this](eng::GameObject*) {
    // Asked again at the tap, because the ad seen by the last poll may have gone. Marking the
    // button as without an ad also lets the poll in onUpdate start asking again.
    if (GL_AD_Logic::instance().IsAvailableAD(GL_AD_Interface::AddCoin2)) {
      GL_AD_Logic::instance().AD_AddCoin2();
    } else {
      SetHasAD(AdAnimator(), false);
    }
  });
  eng::GameObject* list = Child("ListBG");
  eng::GameObject* icons = Child("IconList");
  if (list != nullptr && _ItemSkill) {
    int i = 0;
    for (const auto& [type, skill] : GL_SkillSystem::instance().SkillDictionary()) {
      auto* row = eng::Object::Instantiate(*_ItemSkill, list->transform())->GetComponent<UI_Item_Skill>();
      UI_Item_SkillIcon* icon = nullptr;
      // With fewer icons than skills the remaining rows get a null icon, which the row's methods
      // check for.
      if (icons != nullptr && i < icons->transform()->childCount())
        icon = icons->transform()->GetChild(i)->gameObject()->GetComponent<UI_Item_SkillIcon>();
      // Counted before the null check, so a template copy without a row component still uses up
      // its icon and later skills keep theirs.
      ++i;
      if (row == nullptr) continue;
      row->Init(*skill, icon, *this);
      _listItemSkill.push_back(row);
    }
  }
  // A missing table row gives a reward of 0 instead of a null access.
  const auto* global = DataModule::GameDataTable::GetTableGlobalVariableData(1);
  SetText("TextGetMoneyAD", screens::Prefixed('+', global ? global->SkinPriceAD : 0));
}

void UI_IF_GetItem::Refresh() {
  // The first showing is the menu making the screen, hidden at once: it reports no ad button.
  _reportShowing = _isInit;
  // Raised after the copy above: the first showing reads false there, later ones true.
  _isInit = true;
  UI_Diplomats::instance().SetCoinBGBule();
  // Opening the screen counts as having seen the news. The flag goes down before the call below,
  // because the main menu's SetSkillRed draws its mark from it.
  GL_SkillSystem::instance()._showSkillRed = false;
  UI_Diplomats::instance().SetSkillRed();
  SetSprite(Child<eng::ui::Image>("ImgPlayerIcon"), WornSkinIconPath());
  for (UI_Item_Skill* row : _listItemSkill) row->Refresh(*this);
}

void UI_IF_GetItem::RefreshLanguage() {
  for (UI_Item_Skill* row : _listItemSkill) row->RefreshLanguage();
}

// Lowering the flag first allows one check per Refresh; a further pop without a Refresh leaves the
// button alone.
void UI_IF_GetItem::PoppedRefresh() {
  if (!_reportShowing) return;
  _reportShowing = false;
  SetHasAD(AdAnimator(), GL_Tools::IsAD_Strimo(GL_AD_Interface::AddCoin2));
}

// The first function is the condition, the second the question: polling goes on while the button
// shows no ad and rests once one is found.
void UI_IF_GetItem::onUpdate() {
  timer.Tick(
      eng::Time::deltaTime(), [this] { return !HasAD(AdAnimator()); },
      [this] { SetHasAD(AdAnimator(), GL_AD_Logic::instance().IsAvailableAD(GL_AD_Interface::AddCoin2)); });
}

// Gives back the coin display that Refresh changed, and drops delayed calls so that row animations
// do not start on a hidden screen.
void UI_IF_GetItem::OnHide() {
  UI_Diplomats::instance().SetCoinBG();
  StopAllRoutines();
  CancelPending();
  CancelInvoke();
}

// The coins burst from the ad button's place; without that button nothing plays.
void UI_IF_GetItem::CB_AddCoin() {
  if (eng::GameObject* button = Child("BtnGetMoneyAD")) PlayCoinBurst(*button->transform());
}

}  // namespace velmora
