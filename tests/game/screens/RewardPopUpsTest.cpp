// The reward pop-ups on the booted game: the discount and special skin offers of a full skin
// bar, the trail tried in a won level, and a finished pack's reward with its multiplying ad.

#include "engine/anim/Animator.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/ui/screens/UI_IF_RewardPopUps.h"
#include "tests/game/screens/MetaScreens.h"

namespace velmora {
namespace {

// The tests share one shape: arrange the draw, trial or pack first, then win a level, bring up the
// offer, tap it and step frames until its effects and its closing can be checked.
class RewardPopUps : public testing::MetaScreens {
 protected:
  static GL_SkinSystem& Skins() { return GL_SkinSystem::instance(); }
  // The offers come after a won level.
  void WinLevel() {
    // The frames after the change let it reach the forms before a test opens an offer, as changes
    // made within one frame are delivered newest first.
    GL_Game::instance().SetGameState(EGameState::SettlementSucceed);
    Frames(4);
  }
  eng::ui::Image* CoinBg() { return BootedGame::Form("Game")->Child<eng::ui::Image>("ImgCoinBg"); }
  std::string Sprite(KitForm* form, const char* image) {
    // An Image without a sprite gives an empty path, so a comparison with an icon path fails as an
    // ordinary expectation instead of dereferencing null.
    const auto& s = form->Child<eng::ui::Image>(image)->sprite();
    return s ? s->path() : "";
  }
};

TEST(DiscountText, TheShareOffReadsAsAPercentThenOffOnItsOwnLine) {
  // The argument is the share still to pay: 0.7 leaves 1 - 0.7 = 0.3 off, shown as 30%. Values
  // such as 0.7 and 0.9 have no exact float form, so the cases also pin that the percentage comes
  // out whole.
  const std::pair<float, const char*> cases[] = {{0.7f, "30%\nOFF"}, {0.5f, "50%\nOFF"}, {0.25f, "75%\nOFF"}, {0.9f, "10%\nOFF"}};
  for (const auto& [discount, text] : cases) EXPECT_EQ(UI_IF_GetDiscountSkin::OffText(discount), text) << discount;
}

TEST_F(RewardPopUps, TheDiscountOfferSellsTheDrawnSkinAtItsPriceAndThenTheGameGoesOn) {
  Skins().GetDropSkinInfo();  // the first draw: a skin of the first coin class
  const SSkinInfo* offered = Skins().CurDropSkinInfo();
  ASSERT_NE(offered, nullptr);
  ASSERT_EQ(offered->_initialUnlockType, EUnlockType::CoinUnlock1);
  // A discount of 0.7 on 300 coins gives 210; the cast drops any fraction, and the button's text
  // has to show the same whole number.
  const int price = static_cast<int>(kSkinPrice1 * kSkinDiscount);  // 210
  // One coin short, 209 against 210, so the buy button must be disabled; the exact price further
  // down must enable it.
  Coins(price - 1);
  WinLevel();
  Open("GetDiscountSkin");
  auto* form = BootedGame::Form<UI_IF_GetDiscountSkin>("GetDiscountSkin");
  EXPECT_EQ(form->GetText("TextOff"), "30%\nOFF");
  EXPECT_EQ(form->GetText("TextCoin"), std::to_string(price));
  EXPECT_EQ(form->originalPrice, kSkinPrice1);
  EXPECT_EQ(form->GetText("TextADMoney"), "+" + std::to_string(kSkinPriceAD));
  EXPECT_EQ(Sprite(form, "ImgSkinIcon"), offered->_icon[0]);
  EXPECT_FALSE(CoinBg()->enabled());  // the HUD's coin background hides under the offer
  EXPECT_FALSE(form->Child<eng::ui::Button>("BtnBuy")->interactable());
  Coins(price);
  // The offer is already open when the balance changes, so it needs a frame to update its button.
  Frames(1);
  ASSERT_TRUE(form->Child<eng::ui::Button>("BtnBuy")->interactable());
  Tap("GetDiscountSkin/BtnBuy");
  // Starting from exactly the discounted price, zero shows that this price was charged once and
  // not the original one.
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(offered->IsUnlocked());
  EXPECT_EQ(Skins().CurSkinID(), offered->_uid);
  // Both buttons go at once, so nothing more can be bought or watched while the panel waits to
  // close.
  EXPECT_FALSE(form->IsActive("BtnBuy"));
  EXPECT_FALSE(form->IsActive("BtnAD"));
  Frames(20);  // 0.5 s: the panel goes
  EXPECT_TRUE(form->GetComponent<eng::Animator>()->IsName("GetDiscountHide"));
  EXPECT_TRUE(Shown("GetDiscountSkin"));
  // At 40 frames a second 0.6 s takes 24 frames, so 40 leaves a margin.
  Frames(40);  // 0.6 s more: the game goes on to the menu
  EXPECT_FALSE(Shown("GetDiscountSkin"));
  EXPECT_TRUE(Shown("Main"));
  EXPECT_TRUE(CoinBg()->enabled());
}

TEST_F(RewardPopUps, TheDiscountOffersCoinAdPaysAndItsCloseButtonGoesOn) {
  Skins().GetDropSkinInfo();
  // From an empty balance, what the ad pays is the whole balance afterwards.
  Coins(0);
  WinLevel();
  Open("GetDiscountSkin");
  EXPECT_EQ(Heard("strimo AddCoin gt_ad_button_show"), 1u);
  Tap("GetDiscountSkin/BtnAD");
  CompleteAd("AddCoin");
  EXPECT_EQ(Coins(), kSkinPriceAD);
  // The coin ad leaves the offer open, so the coins can still go towards the skin.
  EXPECT_TRUE(Shown("GetDiscountSkin"));
  Tap("GetDiscountSkin/BtnClose");
  Frames(8);
  EXPECT_FALSE(Shown("GetDiscountSkin"));
  EXPECT_FALSE(Skins().CurDropSkinInfo()->IsUnlocked());
}

TEST_F(RewardPopUps, TheSpecialSkinComesWithItsAdAndTheOfferThenCloses) {
  for (int uid : {2, 3, 4, 5}) Skins().UnlockSkin(uid);  // only special skins are left to draw
  Skins().GetDropSkinInfo();
  const SSkinInfo* offered = Skins().CurDropSkinInfo();
  ASSERT_NE(offered, nullptr);
  ASSERT_EQ(offered->_initialUnlockType, EUnlockType::SpecialUnlock);
  WinLevel();
  Open("GetSpecialSkin");
  auto* form = BootedGame::Form<UI_IF_GetSpecialSkin>("GetSpecialSkin");
  EXPECT_EQ(Sprite(form, "ImgSkinIcon"), offered->_icon[0]);
  Tap("GetSpecialSkin/BtnAD");
  EXPECT_EQ(Heard("displayAd BossSkin"), 1u);
  CompleteAd("BossSkin");
  EXPECT_TRUE(offered->IsUnlocked());
  EXPECT_EQ(Skins().CurSkinID(), offered->_uid);
  EXPECT_FALSE(form->IsActive("BtnAD"));
  Frames(60);
  EXPECT_FALSE(Shown("GetSpecialSkin"));
  EXPECT_EQ(State(), EGameState::GameMain);
}

TEST_F(RewardPopUps, AWonLevelWithATrialTrailOffersItAndTheAdClosesAtOnceThenPays) {
  GL_TrailingSystem& trails = GL_TrailingSystem::instance();
  trails.TryOutTrailing();
  // Read before the win, because showing the offer resets the system's trial id to -1.
  const int trial = trails.CurTryTrailingID();
  ASSERT_NE(trial, -1);
  GL_Game::instance().SetGameState(EGameState::SettlementSucceed);
  Frames(12);
  ASSERT_TRUE(Shown("GetTrailing"));
  auto* form = BootedGame::Form<UI_IF_GetTrailing>("GetTrailing");
  // The form holds its own copy of the id, which outlasts that reset.
  EXPECT_EQ(form->_tryTrailingID, trial);
  EXPECT_EQ(form->GetText("TextTrailingName"), KitForm::Text(trails.GetTrailingInfo(trial)->_nameID));
  EXPECT_EQ(Sprite(form, "ImgTrailingIcon"), trails.GetTrailingInfo(trial)->_icon);
  // Shown: the trail is offered from now on, and the trial is over.
  EXPECT_TRUE(trails.CheckCanShow(trial));
  EXPECT_EQ(trails.CurTryTrailingID(), -1);
  Tap("GetTrailing/BtnGetTrailing");
  Frames(6);  // its hide
  EXPECT_FALSE(Shown("GetTrailing"));  // the result screen comes at once
  EXPECT_EQ(Heard("displayAd UnlockTail"), 1u);
  // The form is already closed but the trail stays locked: the unlock waits for the ad's
  // completion, which must work without the form on screen.
  EXPECT_FALSE(trails.CheckUnlocked(trial));
  CompleteAd("UnlockTail");
  EXPECT_TRUE(trails.CheckUnlocked(trial));
  EXPECT_EQ(trails.CurTrailingID(), trial);
}

TEST_F(RewardPopUps, WithoutAnAdTheTrailOfferGoesOnToTheResultAndNothingPlays) {
  GL_TrailingSystem::instance().TryOutTrailing();
  // Set before the win, so the offer finds no ad when it comes up; its button then only leads on.
  sdk->available = false;
  GL_Game::instance().SetGameState(EGameState::SettlementSucceed);
  Frames(12);
  ASSERT_TRUE(Shown("GetTrailing"));
  EXPECT_FALSE(HasAD(BootedGame::Form("GetTrailing")->Child<eng::Animator>("BtnGetTrailing")));
  Tap("GetTrailing/BtnGetTrailing");
  Frames(6);
  EXPECT_FALSE(Shown("GetTrailing"));
  EXPECT_EQ(Heard("displayAd"), 0u);
}

TEST_F(RewardPopUps, APacksCoinRewardMultipliesByTheAdAndASkinRewardOffersNoAd) {
  GL_SceneManager& scenes = GL_SceneManager::instance();
  // The pack has to be chosen first, since GetCurPlotLevelInfo, read next, follows the current
  // level type.
  scenes.CurLevelType(ELevelType::Space);
  const int reward = scenes.GetCurPlotLevelInfo()->_rewardData._rewardValue;
  Coins(0);
  WinLevel();
  Open("GetPlotReward");
  auto* form = BootedGame::Form<UI_IF_GetPlotReward>("GetPlotReward");
  EXPECT_EQ(form->GetText("TextName"), "Space");
  EXPECT_EQ(form->GetText("TextCoin"), "+" + std::to_string(reward));
  EXPECT_EQ(form->GetText("BtnMultAD/Text"), "Get ×3");
  Tap("GetPlotReward/BtnMultAD");
  CompleteAd("MoreCoin");
  // The balance began at 0 and opening the form adds nothing, so the ad pays just the two missing
  // shares: for a reward of 100, 200 coins arrive while the text reads +300.
  EXPECT_EQ(Coins(), reward * 2);  // with the reward already paid: three times in all
  EXPECT_EQ(form->GetText("TextCoin"), "+" + std::to_string(reward * 3));
  EXPECT_FALSE(form->IsActive("BtnMultAD"));
  Tap("GetPlotReward/BtnClose");
  Frames(8);
  EXPECT_FALSE(Shown("GetPlotReward"));
  EXPECT_EQ(State(), EGameState::GameMain);
  // The mirror pack pays a skin: its picture, no coins and no ad.
  scenes.CurLevelType(ELevelType::Mirror);
  const SRewardData& skin = scenes.GetCurPlotLevelInfo()->_rewardData;
  ASSERT_EQ(skin._rewardType, ERewardType::Skin);
  Open("GetPlotReward");
  EXPECT_FALSE(form->IsActive("BtnMultAD"));
  EXPECT_FALSE(form->IsActive("TextCoin"));
  // The meaning of _rewardValue depends on the reward type: an amount for coins, a skin's id here.
  EXPECT_EQ(Sprite(form, "ImgReward"), Skins().GetSkinInfo(skin._rewardValue)->_icon[0]);
}

}  // namespace
}  // namespace velmora
