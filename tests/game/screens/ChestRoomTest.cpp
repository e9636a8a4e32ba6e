// The chest room on the booted game: opened by the success screen with three keys, a key per
// chest, what the buttons at the bottom show as keys run out and chests are opened, the add-keys
// ad and the way out.

#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "game/meta/GL_RewardSystem.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/UI_IF_ChestRoom.h"
#include "game/ui/screens/UI_Item_Chest.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace velmora {
namespace {

// Drives the chest room through real taps and reads it back in three ways: the key icons, the
// bottom elements as a string of digits, and the key, coin and chest counts in the game's
// singletons. The room has to be on screen first, through WinWithKeys or by showing the form
// directly, because Room(), KeyIcons() and Bottom() use the form without a null check. Waits
// matter as much as taps, since the offer of more keys appears after a delay.
class ChestRoom : public testing::ScreenGame {
 protected:
  // A won level with `keys` keys, closed with its button: the chest room opens (or not).
  void WinWithKeys(int keys) {
    Play();
    Win();
    // The argument replaces the total instead of adding to it. It is set after the win and before
    // the close button, so the success screen sees exactly this many keys.
    Core().CardNumber(keys);
    Seconds(1.8f);
    Tap("SettlementSucceed/BtnClose");
    Frames(2);
  }
  UI_IF_ChestRoom* Room() { return Form<UI_IF_ChestRoom>("ChestRoom"); }
  // The index in the path matches the position in _listChest.
  void OpenChest(int index) { Tap("ChestRoom/BoxRoot/#" + std::to_string(index)); }
  std::vector<std::string> KeyIcons() {
    std::vector<std::string> shown;
    eng::Transform* keys = Room()->Child("KeyRoot")->transform();
    for (int i = 0; i < keys->childCount(); ++i) {
      auto* animator = keys->GetChild(i)->gameObject()->GetComponent<eng::Animator>();
      // The animator's state tells whether a slot holds a key; any other state counts as none.
      shown.push_back(animator->IsName("IDCardShow") ? "key" : "none");
    }
    return shown;
  }
  // Which of the bottom elements show: keys, add-keys, no-thanks, close.
  std::string Bottom() {
    // One digit per element in the order listed: "1000" is the key row alone, "0110" the offer
    // with no-thanks, "0001" the close button alone.
    std::string s;
    for (const char* name : {"ImgKeyBG", "BtnAddKey", "BtnNoThanks", "BtnClose"}) s += Room()->IsActive(name) ? "1" : "0";
    return s;
  }
};

TEST_F(ChestRoom, ThreeKeysAfterAWinOpenTheRoomWithItsBestPrizeAndTwoDoNot) {
  WinWithKeys(2);
  EXPECT_EQ(State(), EGameState::GameMain);
  EXPECT_FALSE(Shown("ChestRoom"));

  WinWithKeys(3);
  ASSERT_TRUE(Shown("ChestRoom"));
  // Two levels have been won by now, but the win with two keys must not have counted.
  EXPECT_EQ(Core().OpenRewardNumber(), 1);
  UI_IF_ChestRoom* room = Room();
  ASSERT_EQ(room->_listChest.size(), 9u);
  const SRewardItemInfo* best = GL_RewardSystem::instance().BestReward();
  ASSERT_NE(best, nullptr);
  const auto& icon = room->Child<eng::ui::Image>("ImgBestIcon")->sprite();
  ASSERT_NE(icon, nullptr);
  if (!best->_rewardData._rewardSprite.empty()) {
    EXPECT_EQ(icon->path(), best->_rewardData._rewardSprite);
  }
  Frames(2);
  EXPECT_EQ(KeyIcons(), (std::vector<std::string>{"key", "key", "key"}));
  EXPECT_EQ(Bottom(), "1000");
  for (UI_Item_Chest* chest : room->_listChest) EXPECT_FALSE(chest->isOpen);
}

TEST_F(ChestRoom, EachChestTakesAKeyAndPaysItsPrizeAndOutOfKeysTheOfferComesThreeTenthsOfASecondLater) {
  WinWithKeys(3);
  Frames(2);
  const int coins = Core().MoneyNumber();
  int paid = 0;
  const auto& rewards = GL_RewardSystem::instance().CurrRewardItemList();
  for (int i = 0; i < 3; ++i) {
    // Chests 0, 3 and 6 are tapped while the prizes are read at 0, 1 and 2: prizes follow the
    // order of opening, not the chest's position.
    OpenChest(i * 3);
    const SRewardData& prize = rewards[size_t(i)]->_rewardData;
    UI_Item_Chest* chest = Room()->_listChest[size_t(i) * 3];
    EXPECT_TRUE(chest->isOpen);
    EXPECT_FALSE(chest->_button->IsInteractable());
    if (prize._rewardType == ERewardType::Gold) {
      paid += prize._rewardValue;
      EXPECT_EQ(chest->_textItemNum->text(), std::to_string(prize._rewardValue));
      EXPECT_TRUE(chest->_giftBG->activeSelf());
    } else {
      EXPECT_TRUE(chest->_bsetGiftBG->activeSelf());
    }
  }
  EXPECT_EQ(Core().CardNumber(), 0);
  EXPECT_EQ(Core().MoneyNumber(), coins + paid);
  EXPECT_EQ(KeyIcons(), (std::vector<std::string>{"none", "none", "none"}));
  // With no key a tap on a closed chest opens nothing.
  OpenChest(1);
  EXPECT_FALSE(Room()->_listChest[1]->isOpen);
  EXPECT_EQ(GL_RewardSystem::instance().CurrOpenChestNumber(), 3);
  EXPECT_EQ(Bottom(), "1000");  // 0.3 s after the last key: not yet
  Seconds(0.3f);
  EXPECT_EQ(Bottom(), "0110");
  EXPECT_TRUE(AnimatorFlag(*Room(), "BtnAddKey"));
}

TEST_F(ChestRoom, EnteringWithNoKeysShowsTheOfferAndNoThanksThreeTenthsOfASecondLater) {
  Play();
  Win();
  Core().CardNumber(0);
  // Closing the success screen opens the room with three keys, so an entry without keys shows the
  // form directly.
  UI_Diplomats::instance().ShowUI("ChestRoom");
  Frames(1);
  ASSERT_TRUE(Shown("ChestRoom"));
  // The two waits bracket the delay: 0.25 s is short of 0.3 s, 0.35 s is past it.
  Seconds(0.25f);
  EXPECT_EQ(Bottom(), "1000");
  Seconds(0.1f);
  EXPECT_EQ(Bottom(), "0110");
  Tap("ChestRoom/BtnNoThanks");
  EXPECT_EQ(State(), EGameState::GameMain);
  Frames(2);
  EXPECT_TRUE(Shown("Main"));
  EXPECT_FALSE(Shown("ChestRoom"));
}

TEST_F(ChestRoom, TheAddKeysAdFillsTheKeysAndBringsTheKeyRowBack) {
  WinWithKeys(3);
  Frames(2);
  for (int i = 0; i < 3; ++i) OpenChest(i);
  Seconds(0.35f);
  ASSERT_EQ(Bottom(), "0110");
  Tap("ChestRoom/BtnAddKey");
  EXPECT_EQ(Core().CardNumber(), 0);  // nothing before the ad has played
  AdPlayedThrough("AddCard");
  EXPECT_EQ(Core().CardNumber(), 3);
  EXPECT_EQ(KeyIcons(), (std::vector<std::string>{"key", "key", "key"}));
  EXPECT_EQ(Bottom(), "1000");
  // Chests 0 to 2 are open already, so a closed one shows that the refilled keys can be spent.
  OpenChest(5);
  EXPECT_TRUE(Room()->_listChest[5]->isOpen);
}

TEST_F(ChestRoom, TheNinthChestShowsTheCloseButtonEvenWithKeysLeftAndTheStarOnIt) {
  WinWithKeys(3);
  Frames(2);
  for (int i = 0; i < 9; ++i) {
    // Refilled before each chest so the offer cannot interfere; the ninth chest then leaves 3 - 1
    // = 2.
    Core().CardNumber(3);
    OpenChest(i);
    if (i < 8) {
      EXPECT_EQ(Bottom(), "1000") << "chest " << i;
      EXPECT_FALSE(Room()->IsActive("EffectStar"));
    }
  }
  EXPECT_EQ(Core().CardNumber(), 2);
  EXPECT_EQ(Bottom(), "0001");
  EXPECT_TRUE(Room()->IsActive("EffectStar"));
  // Longer than the offer's 0.3 s delay, so a late offer would show up here.
  Seconds(0.5f);
  EXPECT_EQ(Bottom(), "0001");
  Tap("ChestRoom/BtnClose");
  EXPECT_EQ(State(), EGameState::GameMain);
}

}  // namespace
}  // namespace velmora
