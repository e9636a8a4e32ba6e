/*
 * Fills the reward pop-ups and ties their buttons to the skin, trail, ad and game-flow systems.
 * Init wires the buttons, OnShow stores the current offer as a pointer or id, and the clicks,
 * prices and texts then read that stored offer, so each of them must cope with there being none.
 * The trail's button starts its ad directly, while the other ad buttons go through TapAd. The CB_
 * methods then show the outcome with a coin burst or by closing the form.
 */
#include "game/ui/screens/UI_IF_RewardPopUps.h"
#include "game/ui/screens/ScreenRules.h"

#include <cmath>

#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/GameDataTable.h"
#include "game/data/tables/TextIds.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora {

namespace {

// Can be null, so each caller brings its own fallback: 0 coins, a discount factor of 1, a multiple
// of 1.
const DataModule::TableGlobalVariableData* Global() { return DataModule::GameDataTable::GetTableGlobalVariableData(1); }

}  // namespace

// ---- the discount offer ----

std::string UI_IF_GetDiscountSkin::OffText(float discount) {
  // Rounded, not cut off, because a float factor is seldom exact: 0.8f is slightly above 0.8, so
  // the product is about 19.999999, which must read 20 and not 19.
  std::string text = std::to_string(std::lround((1.0 - static_cast<double>(discount)) * 100.0));
  text += "%\nOFF";
  return text;
}

void UI_IF_GetDiscountSkin::Init() {
  InitPopUp();
  const auto* global = Global();
  SetText("TextADMoney", screens::Prefixed('+', global ? global->SkinPriceAD : 0));
  SetText("TextOff", OffText(global ? global->SkinDiscount : 1.0f));
  RigisterButtonObjectEvent("BtnClose", [](eng::GameObject*) { GL_Game::instance().GameContinue(); });
  RigisterButtonObjectEvent("BtnBuy", [this](eng::GameObject*) {
    // The form closes only when the skin system reports the purchase as done; otherwise it stays
    // open with the offer.
    if (_skinInfo != nullptr && GL_SkinSystem::instance().UnlockSkinInDisCount(_skinInfo->_uid)) CloseWithReward("BtnBuy");
  });
  RigisterButtonObjectEvent("BtnAD", [this](eng::GameObject*) { TapAd([] { GL_AD_Logic::instance().AD_AddCoin(); }); });
}

int UI_IF_GetDiscountSkin::Price() const {
  if (_skinInfo == nullptr) return 0;
  const int price = GL_SkinSystem::instance().DiscountPriceOf(_skinInfo->_initialUnlockType);
  // A negative price from the skin system counts as 0, so the label never shows one.
  return price < 0 ? 0 : price;
}

void UI_IF_GetDiscountSkin::OnShow() {
  Show("BtnBuy", true);
  const GL_SkinSystem& skins = GL_SkinSystem::instance();
  // Must be set before the price text below, since Price() reads _skinInfo.
  _skinInfo = skins.CurDropSkinInfo();
  originalPrice = _skinInfo ? std::max(skins.PriceOf(_skinInfo->_initialUnlockType), 0) : 0;
  SetSprite(Child<eng::ui::Image>("ImgSkinIcon"), _skinInfo ? SkinIconPath(*_skinInfo, 0) : std::string());
  SetText("TextCoin", std::to_string(Price()));
}

void UI_IF_GetDiscountSkin::onUpdate() {
  RewardPopUp::onUpdate();
  // Checked every frame, so coins that arrive while the form is open enable the button at once. At
  // a price of 700 it is off with 650 coins and on with 700.
  if (auto* buy = Child<eng::ui::Button>("BtnBuy"))
    buy->SetInteractable(_skinInfo != nullptr && Price() <= GL_CoreData::instance().MoneyNumber());
}

void UI_IF_GetDiscountSkin::CB_AddCoin() {
  if (eng::GameObject* button = AdButton()) PlayCoinBurst(*button->transform());
}

// ---- the special skin ----

void UI_IF_GetSpecialSkin::Init() {
  InitPopUp();
  RigisterButtonObjectEvent("BtnClose", [](eng::GameObject*) { GL_Game::instance().GameContinue(); });
  RigisterButtonObjectEvent("BtnAD", [this](eng::GameObject*) {
    if (_skinInfo == nullptr) return;
    // The id is copied into the ad call, which therefore does not depend on _skinInfo when it
    // runs.
    const int uid = _skinInfo->_uid;
    TapAd([uid] { GL_AD_Logic::instance().AD_BossSkin(uid); });
  });
}

void UI_IF_GetSpecialSkin::OnShow() {
  _skinInfo = GL_SkinSystem::instance().CurDropSkinInfo();
  SetSprite(Child<eng::ui::Image>("ImgSkinIcon"), _skinInfo ? SkinIconPath(*_skinInfo, 0) : std::string());
}

// The id is ignored: an unlock report closes the form whichever skin it names.
void UI_IF_GetSpecialSkin::CB_UnlockBossSkin(int) { CloseWithReward(nullptr); }

// ---- the trail on trial ----

void UI_IF_GetTrailing::Init() {
  InitPopUp();
  RigisterButtonObjectEvent("BtnClose", [this](eng::GameObject*) { ClickClose(); });
  RigisterButtonObjectEvent("BtnGetTrailing", [this](eng::GameObject*) {
    // An id of -1 means no trail is on trial: no ad starts, but the form still moves on to the
    // result.
    if (!GL_AD_Logic::instance().IsAvailableAD("UnlockTail")) {
      SetHasAD(AdAnimator(), false);
    } else if (_tryTrailingID != -1) {
      GL_AD_Logic::instance().AD_UnlockTrailing(_tryTrailingID);
    }
    // The result screen comes at once; the trail arrives when the ad has played through.
    ClickClose();
  });
}

void UI_IF_GetTrailing::OnShow() {
  GL_TrailingSystem& trails = GL_TrailingSystem::instance();
  _tryTrailingID = trails.CurTryTrailingID();
  const STrailingInfo* trail = trails.GetTrailingInfo(_tryTrailingID);
  SetSprite(Child<eng::ui::Image>("ImgTrailingIcon"), trail ? trail->_icon : std::string());
  // Comes last: the id is already kept in _tryTrailingID, so the button and the name stay with the
  // trail shown here.
  trails.RefreshTryTrailingData();
}

void UI_IF_GetTrailing::RefreshLanguage() {
  const STrailingInfo* trail = GL_TrailingSystem::instance().GetTrailingInfo(_tryTrailingID);
  SetText("TextTrailingName", trail ? Text(trail->_nameID) : std::string());
}

void UI_IF_GetTrailing::ClickClose() {
  UI_Diplomats& ui = UI_Diplomats::instance();
  GL_SceneManager* scenes = GL_SceneManager::existing();
  // Without an initialised scene manager the level counts as a normal one.
  const bool pack = scenes != nullptr && scenes->IsInitialised() && scenes->CurLevelType() != ELevelType::Normal;
  ui.CloseAllNormalUI();
  ui.ShowUI(pack ? "PlotSettlementSucceed" : "SettlementSucceed");
}

// ---- a finished pack's reward ----

void UI_IF_GetPlotReward::Init() {
  InitPopUp();
  RigisterButtonObjectEvent("BtnClose", [](eng::GameObject*) {
    UI_Diplomats::instance().CloseAllNormalUI();
    GL_Game::instance().SetGameState(EGameState::GameMain);
  });
  RigisterButtonObjectEvent("BtnMultAD", [this](eng::GameObject*) {
    if (_plotInfo == nullptr) return;
    // This is the plain reward; the multiple is applied to the label in CB_CloseSettlementSucceed.
    const int value = _plotInfo->_rewardData._rewardValue;
    TapAd([value] { GL_AD_Logic::instance().AD_MoreCoin(value); });
  });
}

void UI_IF_GetPlotReward::OnShow() {
  GL_SceneManager* scenes = GL_SceneManager::existing();
  // Null without an initialised scene manager; the form then shows no coins, picture or name.
  _plotInfo = scenes != nullptr && scenes->IsInitialised() ? scenes->GetCurPlotLevelInfo() : nullptr;
  const bool coins = _plotInfo != nullptr && _plotInfo->_rewardData._rewardType == ERewardType::Gold;
  // Only coins multiply: a skin or trail shows its picture and offers no ad.
  Show("BtnMultAD", coins);
  Show("TextCoin", coins);
  SetText("TextCoin", coins ? screens::Prefixed('+', _plotInfo->_rewardData._rewardValue) : std::string());
  SetSprite(Child<eng::ui::Image>("ImgReward"), _plotInfo ? RewardIconPath(_plotInfo->_rewardData) : std::string());
}

void UI_IF_GetPlotReward::RefreshLanguage() {
  SetText("TextName", _plotInfo ? Text(_plotInfo->_nameID) : std::string());
  const auto* global = Global();
  SetText("BtnMultAD/Text", Text(TextId::MultiplyReward, global ? global->SettlementMultiple : 1));
}

void UI_IF_GetPlotReward::CB_CloseSettlementSucceed() {
  if (eng::GameObject* button = AdButton()) {
    // The burst starts from the button's place, so it is played before the button is hidden.
    // OnShow brings the button back for the next coin reward.
    PlayCoinBurst(*button->transform());
    button->SetActive(false);
  }
  // A reward of 200 with a multiple of 3 turns the label from +200 into +600.
  const auto* global = Global();
  if (_plotInfo != nullptr)
    SetText("TextCoin", screens::Prefixed('+', _plotInfo->_rewardData._rewardValue * (global ? global->SettlementMultiple : 1)));
}

}  // namespace velmora
