/*
 * Runs the course of a reward pop-up from showing to closing. Each showing clears the ad flag,
 * schedules the ad check and then calls the subclass's OnShow, while onUpdate keeps asking until
 * the flag is true. A paid pop-up closes through two chained waits that end in GameContinue.
 */
#include "game/ui/screens/RewardPopUp.h"

#include "engine/core/Time.h"
#include "game/core/GL_Tools.h"
#include "game/flow/GL_Game.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora {

void RewardPopUp::InitPopUp() { SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::Lucency); }

void RewardPopUp::Refresh() {
  UI_Diplomats::instance().HideCoinBG();
  Show(_button, true);
  SetHasAD(AdAnimator(), false);
  if (auto* animator = GetComponent<eng::Animator>()) animator->Play("GetDiscountIdle");
  After(kShowDelay, [this] { SetHasAD(AdAnimator(), GL_Tools::IsAD_Strimo(_site)); });
  OnShow();
}

void RewardPopUp::onUpdate() {
  timer.Tick(
      eng::Time::deltaTime(), [this] { return AdAnimator() != nullptr && !HasAD(AdAnimator()); },
      [this] { SetHasAD(AdAnimator(), GL_AD_Logic::instance().IsAvailableAD(_site)); });
}

void RewardPopUp::OnHide() {
  UI_Diplomats::instance().ShowCoinBG();
  // The delayed ad check must not act on a form that is already hidden.
  StopAllRoutines();
  CancelPending();
}

void RewardPopUp::TapAd(const std::function<void()>& play) {
  if (GL_AD_Logic::instance().IsAvailableAD(_site)) {
    play();
  } else {
    SetHasAD(AdAnimator(), false);
  }
}

void RewardPopUp::CloseWithReward(const char* alsoHide) {
  eng::GameObject* button = AdButton();
  if (button != nullptr) {
    PlayCoinBurst(*button->transform());
    button->SetActive(false);
  }
  if (alsoHide != nullptr) Show(alsoHide, false);
  // The second wait starts inside the first, so the game goes on 0.5 + 0.6 = 1.1 s after the
  // coins.
  After(kCloseWait, [this] {
    if (auto* animator = GetComponent<eng::Animator>()) animator->Play("GetDiscountHide");
    After(kHideWait, [] { GL_Game::instance().GameContinue(); });
  });
}

}  // namespace velmora
