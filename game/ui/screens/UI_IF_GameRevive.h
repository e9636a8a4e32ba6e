#pragma once
// "GameRevive", shown when the figure is caught: a retry and a skip of the level. For the first
// second only the caught figure shows; then the panel and its backdrop come up and the HUD's coin
// background goes. The hidden "BtnSkipAD" keeps whether a skip ad is ready in its animator.

#include "engine/anim/Animator.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

class UI_IF_GameRevive : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr float kPanelDelay = 1.0f;
  static constexpr float kAdCheckDelay = 0.02f;
  static constexpr float kPanelHeight = 1220.0f;  // the panel with its level badge

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void onUpdate() override;
  void OnHide() override;

 private:
  eng::Animator* SkipAdAnimator() const { return Child<eng::Animator>("BtnSkipAD"); }
  AdPoll _skipAd{.timer = 0};
};

}  // namespace velmora
