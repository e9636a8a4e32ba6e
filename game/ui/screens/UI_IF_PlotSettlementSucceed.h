#pragma once
// "PlotSettlementSucceed", a won pack level: the pack's icon and name and its progress bar moving
// on by the level just won. Its button plays the pack's next level, or, after the pack's last
// level, opens the pack reward; a pack whose reward this game has just paid goes there by itself
// after the bar's "ProgressFull" flourish.

#include "engine/ui/Widgets.h"
#include "game/ui/forms/KitForm.h"

namespace velmora {

struct SPlotPackageInfo;

class UI_IF_PlotSettlementSucceed : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr float kFullWait = 1.0f;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void OnHide() override;

  // The level just won, 1-based; the pack's level count after its last one.
  int _curIndex = 0;

 private:
  static const SPlotPackageInfo* Pack();
  static int Count();
  void ShowProgress(int done);
  eng::Routine Progress();
  // The pack reward screen; without it the pack's levels are over for now: back to the menu.
  static void OpenPlotReward();
};

}  // namespace velmora
