/*
 * Shows what a won level paid and moves the skin-drop bar on by one step. Refresh draws the state
 * from before the step, and after a delay Progress adds it, slides the bar and then reveals the
 * buttons. A full bar closes the form and passes to OfferDropSkin; otherwise the player leaves by
 * the close button. While the buttons are up, onUpdate keeps polling for the coin ad, until
 * CB_CloseSettlementSucceed hides that button.
 */
#include "game/ui/screens/UI_IF_SettlementSucceed.h"

#include "engine/core/Time.h"
#include "game/data/tables/GameDataTable.h"
#include "game/data/tables/TextIds.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/ScreenRules.h"

namespace velmora {

int UI_IF_SettlementSucceed::LevelCoins() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  // Counts as zero coins when there is no scene manager or it isn't initialised yet.
  return scenes != nullptr && scenes->IsInitialised() ? scenes->CurrLevelMoneyNumber() : 0;
}

int UI_IF_SettlementSucceed::Multiple() {
  const auto* global = DataModule::GameDataTable::GetTableGlobalVariableData(1);
  // A missing table row gives 1, which leaves the reward as it is.
  return global != nullptr ? global->SettlementMultiple : 1;
}

void UI_IF_SettlementSucceed::Init() {
  SetLayer(SUIFW::UIFormType::Normal, SUIFW::UIFormLucenyType::Lucency);
  SetText("TextMult", screens::Prefixed('x', Multiple()));
  RigisterButtonObjectEvent("BtnClose", [](eng::GameObject*) { GL_Game::instance().CheckChestRoom(); });
  RigisterButtonObjectEvent("BtnMultAD", [](eng::GameObject*) {
    GL_AD_Logic& ads = GL_AD_Logic::instance();
    // Availability is asked again at the click, so a press with no ad ready does nothing.
    if (ads.IsAvailableAD(GL_AD_Interface::MoreCoin)) ads.AD_MoreCoin(LevelCoins());
  });
}

void UI_IF_SettlementSucceed::Refresh() {
  // OnHide brings the coin background back; the two calls belong together.
  UI_Diplomats::instance().HideCoinBG();
  screens::FitContent(*this, "root/Content", screens::kEndContentHeight);
  SetText("TextCoin", screens::Prefixed('+', LevelCoins()));
  GL_SkinSystem& skins = GL_SkinSystem::instance();
  const bool allUnlocked = skins.SkinDropIsAllUnlock();
  Show("SliderProgress", !allUnlocked);
  Show("TextLucky", !allUnlocked);
  if (!allUnlocked) {
    // This is still the old progress. Progress adds the level's step later, so that the bar has a
    // distance to slide.
    if (auto* slider = Child<eng::ui::Slider>("SliderProgress")) slider->SetValue(skins.GetSkinProgress());
    SetText("TextProgress", screens::Percent(skins.GetSkinProgress()));
  }
  Show("BtnMultAD", true);
  // The buttons stay hidden until Progress has finished, which also holds back the polling in
  // onUpdate.
  Show("BtnRoot", false);
  _moreCoin.Restart();
  After(screens::kEndStartDelay, [this] { StartRoutine(Progress()); });
}

eng::Routine UI_IF_SettlementSucceed::Progress() {
  co_await eng::Seconds{screens::kBarWait};
  GL_SkinSystem& skins = GL_SkinSystem::instance();
  skins.AddSkinProgress();
  const float progress = skins.GetSkinProgress();
  // With every drop skin unlocked Refresh has hidden the bar, so there is nothing to slide.
  if (!skins.SkinDropIsAllUnlock()) {
    co_await screens::SlideTo(eng::Ref<eng::ui::Slider>(Child<eng::ui::Slider>("SliderProgress")), progress, screens::kBarSlide,
                     [this](float value) { SetText("TextProgress", screens::Percent(value)); });
  }
  const bool full = progress >= 1.0f;
  if (full) {
    // Comes before OfferDropSkin, which chooses its form from CurDropSkinInfo.
    skins.GetDropSkinInfo();
    if (auto* bar = Child<eng::Animator>("SliderProgress")) bar->Play("ProgressFull");
    co_await eng::Seconds{kFullWait};
    CloseUIForm();
    OfferDropSkin();
    // The reset follows the offer, so the next won level starts filling the bar anew. The local
    // `full` was taken earlier and still holds below.
    skins.ResetSkinProgress();
  }
  Show("BtnRoot", true);
  if (full) {
    SetHasAD(AdAnimator(), GL_AD_Logic::instance().IsAvailableAD(GL_AD_Interface::MoreCoin));
  } else {
    _moreCoin.Check(AdAnimator(), GL_AD_Interface::MoreCoin);
  }
}

void UI_IF_SettlementSucceed::OfferDropSkin() {
  const SSkinInfo* skin = GL_SkinSystem::instance().CurDropSkinInfo();
  // No drawn skin is treated as DefaultUnlock, which matches neither offer below and so ends at
  // the chest room check.
  const EUnlockType type = skin != nullptr ? skin->_unlockType : EUnlockType::DefaultUnlock;
  // Used directly when there is no offer to make, and handed to ShowFormOr as the alternative to
  // showing the form.
  auto chestRoom = [] { GL_Game::instance().CheckChestRoom(); };
  if (type == EUnlockType::CoinUnlock1 || type == EUnlockType::CoinUnlock2) {
    screens::ShowFormOr("GetDiscountSkin", chestRoom);
  } else if (type == EUnlockType::SpecialUnlock) {
    screens::ShowFormOr("GetSpecialSkin", chestRoom);
  } else {
    chestRoom();
  }
}

void UI_IF_SettlementSucceed::CB_CloseSettlementSucceed() {
  if (eng::GameObject* button = Child("BtnMultAD")) UI_Diplomats::instance().PlayCoinEffect(button->transform()->position());
  Show("BtnMultAD", false);
  // With 50 level coins and a multiplier of 3 the text becomes "+150". Only the text is set here;
  // no coins are added.
  SetText("TextCoin", screens::Prefixed('+', LevelCoins() * Multiple()));
}

void UI_IF_SettlementSucceed::RefreshLanguage() { SetText("TextLevel", Text(TextId::LevelNumber, screens::NormalLevelNumber())); }

void UI_IF_SettlementSucceed::onUpdate() {
  if (IsActive("BtnRoot") && IsActive("BtnMultAD")) _moreCoin.Poll(AdAnimator(), GL_AD_Interface::MoreCoin, eng::Time::deltaTime());
}

void UI_IF_SettlementSucceed::OnHide() {
  UI_Diplomats::instance().ShowCoinBG();
  // Ends a Progress that is still waiting or sliding, which could otherwise go on to bring up a
  // skin offer after the form was left.
  StopAllRoutines();
  CancelPending();
}

}  // namespace velmora
