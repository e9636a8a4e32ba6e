// Reward pay-outs and chest rooms: coins, skins and trails paid with the caller's reason, the
// draw of each chest, the fallback drop, the best reward and opening chests with keys.

#include <set>

#include "game/meta/GL_RewardSystem.h"
#include "tests/game/meta/MetaFixture.h"

namespace velmora::test {
namespace {

class Rewards : public MetaEngineFixture {
 protected:
  void SetUp() override {
    MetaEngineFixture::SetUp();
    InitSkins();
    InitTrails();
  }
  void Item(int id, ERewardType type, int value, int weight) {
    DataModule::TableRewardItemData row;
    row.ID = id;
    row.ItemType = static_cast<int>(type);
    row.RewardValue = value;
    row.Weight = weight;
    tables.rewardItems[id] = row;
  }
  GL_RewardSystem& Chests() {
    GL_RewardSystem& chests = GL_RewardSystem::instance();
    chests.Init(*core, tables);
    return chests;
  }
  // Gold items 1 (100 coins, weight 100), 2 (200, 50), 3 (300, 50); skin items 5 (skin 6) and
  // 6 (skin 7); drops 1..3 one gold item each, 4 the two skins, 100 the fallback of item 1.
  void SmallTables() {
    tables.rewardItems.clear();
    Item(1, ERewardType::Gold, 100, 100);
    Item(2, ERewardType::Gold, 200, 50);
    Item(3, ERewardType::Gold, 300, 50);
    Item(5, ERewardType::Skin, 6, 10);
    Item(6, ERewardType::Skin, 7, 10);
    tables.rewardDrops = {{1, {1}}, {2, {2}}, {3, {3}}, {4, {5, 6}}, {5, {1, 5}}, {100, {1}}};
    tables.rewardChests = {{1, {1, 2, 3}}, {2, {4, 4}}};
  }
  int Coins() const { return core->MoneyNumber(); }
};

TEST_F(Rewards, SettlementPaysCoinsSkinsAndTrails) {
  for (const char* reason : {"chest", "signin", "mission", "plotPass"}) {
    money.clear();
    int before = Coins();
    GL_RewardLogic::instance().RewardSettlement(SRewardData(ERewardType::Gold, 200), reason, 1);
    EXPECT_EQ(Coins(), before + 200);
    EXPECT_EQ(money, (std::vector<MoneyFlowCall>{{1, 200, reason}}));
  }

  money.clear();
  int before = Coins();
  GL_RewardLogic::instance().RewardSettlement(SRewardData(ERewardType::Skin, 6), "chest");
  EXPECT_TRUE(Skins().GetSkinInfo(6)->IsUnlocked());
  EXPECT_EQ(Skins().CurSkinID(), 6);
  GL_RewardLogic::instance().RewardSettlement(SRewardData(ERewardType::Skin, 6), "chest");  // owned: nothing
  GL_RewardLogic::instance().RewardSettlement(SRewardData(1, 1), "signin");
  EXPECT_EQ(Coins(), before);
  EXPECT_TRUE(money.empty());

  GL_RewardLogic::instance().RewardSettlement(SRewardData(2, 2), "mission");
  EXPECT_TRUE(Trails().CheckUnlocked(2));
  EXPECT_EQ(Trails().CurTrailingID(), 2);
}

TEST_F(Rewards, RewardSpritesComeFromTheTablesAndTheSceneGoldIcon) {
  GL_RewardSystem::instance()._iconGold = "Image/Icon/Gold";  // set in the scene
  Chests();
  EXPECT_EQ(SRewardData(ERewardType::Gold, 50)._rewardSprite, "Image/Icon/Gold");
  EXPECT_EQ(SRewardData(ERewardType::Skin, 6)._rewardSprite, "Image/Icon/Skin/Skin06");
  EXPECT_EQ(SRewardData(ERewardType::Trailing, 2)._rewardSprite, "Image/Icon/Trailing/Trailing02");
  EXPECT_EQ(SRewardData(ERewardType::Skin, 99)._rewardSprite, "");
}

TEST_F(Rewards, RoomDrawsEveryChestAndTheEarlierOfTwoEqualWeightsIsBest) {
  SmallTables();
  GL_RewardSystem& chests = Chests();
  core->CardNumber(3);
  int before = Coins();
  chests.InitNewRewardList();
  EXPECT_EQ(core->OpenRewardNumber(), 1);
  ASSERT_EQ(chests.CurrRewardItemList().size(), 3u);
  EXPECT_EQ(chests.CurrRewardItemList()[0]->_id, 1);
  EXPECT_EQ(chests.CurrRewardItemList()[1]->_id, 2);
  EXPECT_EQ(chests.CurrRewardItemList()[2]->_id, 3);
  ASSERT_NE(chests.BestReward(), nullptr);
  EXPECT_EQ(chests.BestReward()->_id, 2);  // weight 50 twice: the earlier chest

  for (int expected : {1, 2, 3}) {
    const SRewardItemInfo* opened = chests.OpenOneChest();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->_id, expected);
  }
  EXPECT_EQ(Coins(), before + 600);
  EXPECT_EQ(core->CardNumber(), 0);
  EXPECT_EQ(chests.CurrOpenChestNumber(), 3);
  EXPECT_EQ(money, (std::vector<MoneyFlowCall>{{1, 100, "chest"}, {1, 200, "chest"}, {1, 300, "chest"}}));
  EXPECT_EQ(chests.OpenOneChest(), nullptr);  // the room has no fourth chest
  EXPECT_EQ(Coins(), before + 600);

  // The next room uses the next chest row: two skin chests.
  chests.InitNewRewardList();
  EXPECT_EQ(core->OpenRewardNumber(), 2);
  EXPECT_EQ(chests.CurrOpenChestNumber(), 0);
  ASSERT_EQ(chests.CurrRewardItemList().size(), 2u);
  for (const SRewardItemInfo* item : chests.CurrRewardItemList())
    EXPECT_EQ(item->_rewardData._rewardType, ERewardType::Skin);

  // A room past the table is empty instead of failing.
  chests.InitNewRewardList();
  EXPECT_TRUE(chests.CurrRewardItemList().empty());
  EXPECT_EQ(chests.BestReward(), nullptr);
  EXPECT_EQ(chests.OpenOneChest(), nullptr);
}

TEST_F(Rewards, SkinDropsDrawLockedSkinsThenFallBack) {
  SmallTables();
  GL_RewardSystem& chests = Chests();
  std::set<int> drawn;
  for (int i = 0; i < 50; ++i) drawn.insert(chests.GetRewardItemWithDropID(4)->_id);
  EXPECT_EQ(drawn, std::set<int>({5, 6}));

  Skins().UnlockSkin(6);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(chests.GetRewardItemWithDropID(4)->_id, 6);  // only skin 7 is locked

  Skins().UnlockSkin(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(chests.GetRewardItemWithDropID(4)->_id, 1);  // drop 100

  // Only the first item makes a skin drop: a gold-first drop draws from all of its items.
  drawn.clear();
  for (int i = 0; i < 50; ++i) drawn.insert(chests.GetRewardItemWithDropID(5)->_id);
  EXPECT_EQ(drawn, std::set<int>({1, 5}));
  EXPECT_EQ(chests.GetRewardItemWithDropID(42), nullptr);
}

TEST_F(Rewards, ShippedRoomsHoldNineChestsAndPayThem) {
  GL_RewardSystem& chests = Chests();
  EXPECT_EQ(chests.ChestRoomCount(), 3);
  chests.InitNewRewardList();
  ASSERT_EQ(chests.CurrRewardItemList().size(), 9u);
  int lowest = chests.CurrRewardItemList().front()->_weight;
  for (const SRewardItemInfo* item : chests.CurrRewardItemList()) lowest = std::min(lowest, item->_weight);
  EXPECT_EQ(chests.BestReward()->_weight, lowest);
}

}  // namespace
}  // namespace velmora::test
