#pragma once
// "SettlementSucceed", a won Normal level: the coins it paid, the skin-drop bar filling by this
// level's step, and the multiply-coins ad. A bar that fills up hands over to the skin offer
// (after the bar's "ProgressFull" flourish); otherwise the close button goes on to the chest room
// check. After the ad's reward the coin text shows the multiplied amount and the ad button goes.

#include "engine/anim/Animator.h"
#include "engine/ui/Widgets.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

class UI_IF_SettlementSucceed : public KitForm, public UI_IF_SettlementSucceedCalls {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr float kFullWait = 1.3f;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void onUpdate() override;
  void OnHide() override;

  // The "MoreCoin" reward was granted: the coin effect from the ad button, the button goes and
  // the coin text shows the multiplied reward.
  void CB_CloseSettlementSucceed() override;

  // The level's coins and the multiplier of the ad (the global SettlementMultiple).
  static int LevelCoins();
  static int Multiple();

 private:
  eng::Routine Progress();
  // After a full bar: the skin offer of the drawn skin's kind, or the chest room check.
  static void OfferDropSkin();
  eng::Animator* AdAnimator() const { return Child<eng::Animator>("BtnMultAD"); }

  AdPoll _moreCoin{.timer = 0};
};

}  // namespace velmora
