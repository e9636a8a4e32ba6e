#pragma once
// The base of the reward pop-ups ("GetDiscountSkin", "GetSpecialSkin", "GetTrailing",
// "GetPlotReward"): forms of the Normal layer, see-through, that hide the HUD's coin background
// while they show, with one rewarded-ad button each. 0.02 s after each show the button is
// checked (and reported when an ad is ready); while its flag is false it is polled once a second.

#include <string>

#include "engine/anim/Animator.h"
#include "game/ui/forms/KitForm.h"
#include "game/ui/screens/MetaScreenParts.h"

namespace velmora {

class RewardPopUp : public KitForm {
 public:
  static constexpr float kShowDelay = 0.02f;
  // The closing of a pop-up that has paid: the panel goes 0.5 s after the coins, and the game
  // goes on 0.6 s after that.
  static constexpr float kCloseWait = 0.5f, kHideWait = 0.6f;

  void Refresh() override;
  void onUpdate() override;
  void OnHide() override;

  AdPoll timer;

 protected:
  // The ad button's object name and its site.
  RewardPopUp(std::string button, std::string site) : _button(std::move(button)), _site(std::move(site)) {}
  void InitPopUp();
  eng::Animator* AdAnimator() const { return Child<eng::Animator>(_button); }
  eng::GameObject* AdButton() const { return Child(_button); }
  // The ad when one is ready (the tap runs `play`); else the button goes quiet.
  void TapAd(const std::function<void()>& play);
  // Hides the ad button (and `alsoHide`), bursts coins where it was, plays the form animator's
  // "GetDiscountHide" and then continues the game.
  void CloseWithReward(const char* alsoHide);
  // The form's own refresh on every showing (after the coin background and the ad check).
  virtual void OnShow() {}

 private:
  std::string _button, _site;
};

}  // namespace velmora
