#pragma once
// The pack window "PlotWindow": one cell per pack of special levels, in the pack table's order
// (icon, name, lock or progress, reward, play button, an ad button that unlocks the pack), and a
// closing "more packs" cell. "PlotTips" is the one-time notice that the packs are open.

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

struct SPlotPackageInfo;

class UI_Item_PlotCell : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  eng::Ref<eng::ui::Text> _textName, _textProgress, _textUnlockLevel;
  eng::Ref<eng::ui::Image> _imgIcon, _imgSlide, _imgTrailingIcon;
  eng::Ref<eng::GameObject> _objSlideBG, _imgRewardCheck, _imgLocked, _objUnlocked;
  eng::Ref<eng::Animator> _animAD, _animUnlock;
  eng::Ref<eng::ui::Button> _btnPlot, _btnAD;
  ELevelType _levelType = ELevelType::Normal;

  void Init(ELevelType type);
  void Refresh();
  void RefreshLanguage();
  void SetADBtnActive(bool hasAD);
  void OnClickPlay();
  // The pack's table entry and saved progress (null for a type without a pack).
  const SPlotPackageInfo* Pack() const;
  // The pack can be played: its ads watched, or started before.
  bool IsUnlocked() const;
};

class UI_IF_PlotWindow : public KitForm, public UI_IF_PlotWindowCalls {
 public:
  static void Reflect(eng::Reflector& r);
  static constexpr float kShowDelay = 0.02f;
  static constexpr float kUnlockRefreshDelay = 1.5f;

  std::shared_ptr<eng::Template> plotCell, plotCellMore;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void onUpdate() override;
  void OnHide() override;
  void CB_UnlockedPlot(ELevelType type) override;

  const std::vector<UI_Item_PlotCell*>& Cells() const { return _cellList; }
  UI_Item_PlotCell* Cell(ELevelType type) const;

  AdPoll timer;
  bool _hasAD = false;

 private:
  void SetAllAD(bool hasAD);
  eng::Ref<eng::Transform> _cellRoot;
  std::vector<UI_Item_PlotCell*> _cellList;
};

class UI_IF_PlotTips : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr float kShowDelay = 0.02f;
  static constexpr float kCloseDelay = 2.0f;  // the unlock animation before the notice goes

  void Init() override;
  void Refresh() override;
  void OnHide() override;
  void OnClickClose();

  eng::Animator* _anim = nullptr;
};

}  // namespace velmora
