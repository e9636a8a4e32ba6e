#pragma once
// The skill screen "GetItem": one row per skill (icon, level, what it does, its cool-down or
// bonus now and after the next level, the upgrade button with its cost, a lock until its
// unlocking level), the skills' road of unlocking levels, and a coin ad. The main menu makes it
// once, hidden, at start; that first showing reports no ad button.

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

class GL_SkillBase;

// One skill on the road of unlocking levels: its icon and "<level>F".
class UI_Item_SkillIcon : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  eng::Ref<eng::ui::Image> _imgIcon;
  eng::Ref<eng::ui::Text> _textDes1;
  eng::Ref<eng::Animator> _anim;
  GL_SkillBase* _skillInfo = nullptr;
  void Init(GL_SkillBase& skill);
};

class UI_Item_Skill : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);
  static constexpr float kAnimDelay = 0.02f;

  eng::Ref<eng::ui::Image> _imgIcon;
  eng::Ref<eng::ui::Text> _textName, _textDes1, _textDes2, _textStat, _textCold, _textNextCold, _textLevel, _textNext,
      _textUnlockFloor, _textCost;
  eng::Ref<eng::ui::Button> _btnUpgrade;
  eng::Ref<eng::Animator> _AnimLocked, _AnimLight;
  std::shared_ptr<eng::Template> _upgradeEffect;
  GL_SkillBase* _skillInfo = nullptr;
  UI_Item_SkillIcon* _skillIcon = nullptr;
  bool _isUnlock = false;

  void Init(GL_SkillBase& skill, UI_Item_SkillIcon* icon, KitForm& form);
  void Refresh(KitForm& form);
  void RefreshLanguage();
  void OnClickUpgrade();
  // The parameter as shown: a cool-down as a time ("1m30s"), a bonus as "+10%".
  std::string ParamText(float value) const;
};

class UI_IF_GetItem : public KitForm, public UI_IF_GetItemCalls {
 public:
  static void Reflect(eng::Reflector& r);

  std::shared_ptr<eng::Template> _ItemSkill;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void PoppedRefresh() override;
  void onUpdate() override;
  void OnHide() override;
  void CB_AddCoin() override;

  const std::vector<UI_Item_Skill*>& Rows() const { return _listItemSkill; }

  AdPoll timer;
  bool _isInit = false;  // shown before (the first, hidden showing is the menu's)

 private:
  eng::Animator* AdAnimator() const { return Child<eng::Animator>("BtnGetMoneyAD"); }
  std::vector<UI_Item_Skill*> _listItemSkill;
  bool _reportShowing = false;  // this showing reports the ad button when it has popped
};

}  // namespace velmora
