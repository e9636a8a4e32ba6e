// The skin system over the shipped skin table: what a new player owns, what the save restores,
// purchases, the discount, the progress bar and the skins it offers.

#include <algorithm>
#include <limits>
#include <map>

#include "tests/game/meta/MetaFixture.h"

namespace velmora::test {
namespace {

class SkinSystem : public MetaFixture {
 protected:
  // One drop row per entry, keyed 1..n.
  void DropRows(const std::vector<DataModule::TableSkinDropData>& rows) {
    tables.skinDrops.clear();
    int key = 1;
    for (auto row : rows) {
      row.ID = key;
      tables.skinDrops[key++] = row;
    }
  }
  void Saved(int curSkin, int colour, std::vector<int> unlocked) {
    auto save = std::make_shared<SSkinArchiveInfo>();
    save->_curSkinID = curSkin;
    save->_curSkinColorindex = colour;
    *save->_skinUnlockList = std::move(unlocked);
    core->ArchivedData()._skinArchiveInfo = save;
  }
  int DrawDrop() {
    Skins().GetDropSkinInfo();
    const SSkinInfo* drawn = Skins().CurDropSkinInfo();
    return drawn ? drawn->_uid : 0;
  }
};

TEST_F(SkinSystem, NewPlayerOwnsTheFirstSkinAndWearsIt) {
  InitSkins();
  EXPECT_EQ(Skins().CurSkinID(), 1);
  EXPECT_EQ(Skins().CurSkinColorIndex(), 0);
  EXPECT_EQ(worn, (std::vector<std::tuple<int, int>>{{1, 0}}));
  EXPECT_EQ(Skins().CurSkinSite(), "Prefab/Character/Skin01");
  EXPECT_EQ(Uids(Skins().SkinUnlockList()), std::vector<int>({1}));
  EXPECT_EQ(*SkinSave()._skinUnlockList, std::vector<int>({1}));
  EXPECT_EQ(Uids(*Skins().LockedList(EUnlockType::CoinUnlock1)), std::vector<int>({2, 3}));
  EXPECT_EQ(Uids(*Skins().LockedList(EUnlockType::CoinUnlock2)), std::vector<int>({4, 5}));
  EXPECT_EQ(Uids(*Skins().LockedList(EUnlockType::SpecialUnlock)), std::vector<int>({8, 9, 10}));
  EXPECT_EQ(Uids(*Skins().LockedList(EUnlockType::OwnedUnlock)), std::vector<int>({11}));
  ASSERT_NE(Skins().LockedList(EUnlockType::DefaultUnlock), nullptr);  // the type occurs: an empty list
  EXPECT_TRUE(Skins().TypeSkinIsAllUnlock(EUnlockType::DefaultUnlock));
  // The last drop row's lists, locked skins only.
  EXPECT_EQ(Uids(Skins().SkinDropList()), std::vector<int>({2, 3, 4, 5, 8, 9, 10}));
  const SSkinInfo* boss = Skins().GetSkinInfo(8);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->_bossIcon, "Image/Icon/Skin/Boss08");
  EXPECT_EQ(boss->_icon, std::vector<std::string>({"Image/Icon/Skin/Skin08"}));
  EXPECT_EQ(Skins().GetSkinInfo(99), nullptr);
}

TEST_F(SkinSystem, SaveRestoresSkinsAndDropsUnknownUids) {
  Saved(3, 0, {99, 3, 42});
  InitSkins();
  EXPECT_EQ(*SkinSave()._skinUnlockList, std::vector<int>({3, 1}));
  EXPECT_TRUE(Skins().GetSkinInfo(3)->IsUnlocked());
  EXPECT_EQ(Uids(*Skins().LockedList(EUnlockType::CoinUnlock1)), std::vector<int>({2}));
  EXPECT_EQ(Uids(Skins().SkinDropList()), std::vector<int>({2, 4, 5, 8, 9, 10}));
  EXPECT_EQ(Skins().CurSkinID(), 3);
}

TEST_F(SkinSystem, SavedColourIsWornAfterStart) {
  Saved(1, 2, {1});
  InitSkins();
  EXPECT_EQ(Skins().CurSkinColorIndex(), 2);
  EXPECT_EQ(std::get<1>(worn.back()), 2);
  EXPECT_EQ(Skins().CurSkinSite(), "Prefab/Character/Skin01_3");
  EXPECT_EQ(SkinSave()._curSkinColorindex, 2);
}

TEST_F(SkinSystem, SavedValuesTheTableNoLongerHasFallBack) {
  Saved(77, 5, {1});  // skin 77 left the table; colour 5 never existed
  InitSkins();
  EXPECT_EQ(Skins().CurSkinID(), 1);
  EXPECT_EQ(Skins().CurSkinColorIndex(), 0);
  EXPECT_EQ(SkinSave()._curSkinID, 1);
  EXPECT_EQ(SkinSave()._curSkinColorindex, 0);
  Skins().CurSkinColorIndex(3);  // skin 1 has colours 0..2
  EXPECT_EQ(Skins().CurSkinColorIndex(), 0);
}

TEST_F(SkinSystem, NewUnlockIsWornAtOnceInColourZero) {
  InitSkins();
  Skins().CurSkinColorIndex(2);
  worn.clear();
  Skins().UnlockSkin(6);
  EXPECT_EQ(Skins().CurSkinID(), 6);
  EXPECT_EQ(Skins().CurSkinColorIndex(), 0);
  EXPECT_EQ(worn, (std::vector<std::tuple<int, int>>{{6, 0}}));
  EXPECT_EQ(SkinSave()._curSkinID, 6);
  EXPECT_EQ(SkinSave()._curSkinColorindex, 0);
  EXPECT_EQ(*SkinSave()._skinUnlockList, std::vector<int>({1, 6}));
  EXPECT_EQ(Uids(*Skins().LockedList(EUnlockType::ChestUnlock)), std::vector<int>({7}));
  EXPECT_EQ(logEvents, (std::vector<LogEventCall>{{"UnlockSkin", 0}}));

  // Unlocking again, or a uid that names no skin, changes nothing.
  Skins().CurSkinID(1);
  worn.clear();
  Skins().UnlockSkin(6);
  Skins().UnlockSkin(99);
  EXPECT_TRUE(worn.empty());
  EXPECT_EQ(Skins().CurSkinID(), 1);
  EXPECT_EQ(*SkinSave()._skinUnlockList, std::vector<int>({1, 6}));

  // A boss skin through its ad leaves the drop list.
  Skins().CB_AD_UnlockBossSkin(8);
  EXPECT_EQ(Skins().CurSkinID(), 8);
  EXPECT_EQ(Uids(Skins().SkinDropList()), std::vector<int>({2, 3, 4, 5, 9, 10}));
}

TEST_F(SkinSystem, CoinPurchasePicksALockedSkinOfTheClass) {
  InitSkins();
  Coins(499);
  EXPECT_FALSE(Skins().IsShowRemind());
  EXPECT_EQ(Skins().UnlockSkin(EUnlockType::CoinUnlock1, true), nullptr);
  EXPECT_EQ(core->MoneyNumber(), 499);

  Coins(1000);
  EXPECT_TRUE(Skins().IsShowRemind());
  const SSkinInfo* first = Skins().UnlockSkin(EUnlockType::CoinUnlock1, true);
  ASSERT_NE(first, nullptr);
  const SSkinInfo* second = Skins().UnlockSkin(EUnlockType::CoinUnlock1, true);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  std::vector<int> bought{first->_uid, second->_uid};
  std::sort(bought.begin(), bought.end());
  EXPECT_EQ(bought, std::vector<int>({2, 3}));
  EXPECT_EQ(core->MoneyNumber(), 0);
  EXPECT_EQ(money, (std::vector<MoneyFlowCall>{{0, 500, "skin"}, {0, 500, "skin"}}));
  EXPECT_EQ(Skins().CurSkinID(), second->_uid);

  // None left in the class: the button is hidden and a purchase returns none.
  Coins(5000);
  EXPECT_TRUE(Skins().TypeSkinIsAllUnlock(EUnlockType::CoinUnlock1));
  EXPECT_EQ(Skins().UnlockSkin(EUnlockType::CoinUnlock1, true), nullptr);
  EXPECT_EQ(core->MoneyNumber(), 5000);
  // Only the coin classes can be bought; other classes are unlocked without spending.
  EXPECT_EQ(Skins().UnlockSkin(EUnlockType::ChestUnlock, true), nullptr);
  EXPECT_NE(Skins().UnlockSkin(EUnlockType::ChestUnlock, false), nullptr);
  EXPECT_EQ(core->MoneyNumber(), 5000);
  // The cheapest locked coin skin is now class 2.
  Coins(1499);
  EXPECT_FALSE(Skins().IsShowRemind());
  Coins(1500);
  EXPECT_TRUE(Skins().IsShowRemind());
}

TEST_F(SkinSystem, DiscountPriceIsTruncated) {
  struct Case {
    int price1;
    float discount;
    int coins;
    int skin;
    bool bought;
    int coinsAfter;
  };
  const Case cases[] = {
      {200, 0.5f, 100, 2, true, 0},     // 200 x 0.5 = 100
      {1049, 0.1f, 104, 2, true, 0},    // 104.9 -> 104
      {1049, 0.1f, 103, 2, false, 103}, // one short
      {300, 0.7f, 210, 2, true, 0},     // 30 % off 300 is 210, not a float's 209.99...
      {200, 0.5f, 1000, 8, false, 1000},  // a special skin is not sold
      {200, 0.5f, 1000, 1, false, 1000},  // already owned
      {200, 0.5f, 1000, 99, false, 1000}, // no such skin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.price1 << " x " << c.discount << " skin " << c.skin);
    GL_SkinSystem::DestroyInstance();
    core->ArchivedData()._skinArchiveInfo = nullptr;
    tables.global.SkinPrice1 = c.price1;
    tables.global.SkinDiscount = c.discount;
    InitSkins();
    Coins(c.coins);
    EXPECT_EQ(Skins().UnlockSkinInDisCount(c.skin), c.bought);
    EXPECT_EQ(core->MoneyNumber(), c.coinsAfter);
    EXPECT_EQ(Skins().GetSkinInfo(2)->IsUnlocked(), c.bought);
  }
  EXPECT_EQ(Skins().DiscountPriceOf(EUnlockType::CoinUnlock2), 750);  // 1500 x 0.5
}

TEST_F(SkinSystem, ProgressFillsToOneAndStopsWhenNothingIsLeft) {
  tables.global.AddSkinProgress = 0.1f;
  InitSkins();
  SkinSave()._SkinProgress = 0.95f;
  Skins().AddSkinProgress();
  EXPECT_FLOAT_EQ(Skins().GetSkinProgress(), 1.0f);
  Skins().ResetSkinProgress();
  EXPECT_FLOAT_EQ(Skins().GetSkinProgress(), 0.0f);

  Skins().UnlockAllSkin();
  EXPECT_TRUE(Skins().SkinDropIsAllUnlock());
  EXPECT_EQ(Skins().CurSkinID(), 1);  // the debug unlock does not change the worn skin
  EXPECT_EQ(SkinSave()._skinUnlockList->size(), 11u);
  Skins().AddSkinProgress();
  EXPECT_FLOAT_EQ(Skins().GetSkinProgress(), 0.0f);
  EXPECT_EQ(DrawDrop(), 0);  // a full bar offers nothing
}

TEST_F(SkinSystem, DropRowByIndexThenTheLastRowForEveryLaterDraw) {
  DataModule::TableSkinDropData r1, r2, r3;
  r1.DropSkinIDList1 = {2};
  r1.Chance = 1;
  r2.DropSkinIDList1 = {4};
  r2.Chance = 1;
  r3.DropSkinIDList1 = {8};
  r3.DropSkinIDList2 = {9};
  r3.Chance = 1;
  DropRows({r1, r2, r3});
  InitSkins();
  EXPECT_EQ(DrawDrop(), 2);
  EXPECT_EQ(DrawDrop(), 4);
  EXPECT_EQ(DrawDrop(), 8);
  EXPECT_EQ(DrawDrop(), 8);
  EXPECT_EQ(SkinSave()._SkinDropIndex, 3);
  EXPECT_FALSE(Skins().GetSkinInfo(8)->IsUnlocked());  // drawing does not unlock

  // A row whose skins are all owned falls back to the locked skins of both lists of the last
  // row, [8, 9]; 8 was drawn last time, so 9 is offered.
  Skins().UnlockSkin(2);
  SkinSave()._SkinDropIndex = 0;
  EXPECT_EQ(DrawDrop(), 9);
  Skins().UnlockSkin(9);
  SkinSave()._SkinDropIndex = 0;
  EXPECT_EQ(DrawDrop(), 8);  // the only locked one left

  // A drop count at the top of its range (a damaged save) still draws from the last row.
  SkinSave()._SkinDropIndex = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(DrawDrop(), 8);
  EXPECT_EQ(SkinSave()._SkinDropIndex, 3);
}

TEST_F(SkinSystem, ASkinInBothDropListsLeavesTheDropListWhenUnlocked) {
  DataModule::TableSkinDropData row;
  row.DropSkinIDList1 = {2, 2};
  row.DropSkinIDList2 = {2};
  row.Chance = 1;
  DropRows({row});
  InitSkins();
  EXPECT_EQ(Uids(Skins().SkinDropList()), std::vector<int>({2, 2, 2}));
  EXPECT_EQ(DrawDrop(), 2);
  EXPECT_EQ(DrawDrop(), 2);  // the last drawn skin is left out once, not for every copy
  Skins().UnlockSkin(2);
  EXPECT_TRUE(Skins().SkinDropIsAllUnlock());  // the bar stops instead of filling for nothing
}

TEST_F(SkinSystem, ChanceSplitsTheDrawBetweenTheTwoLists) {
  DataModule::TableSkinDropData row;
  row.DropSkinIDList1 = {2};
  row.DropSkinIDList2 = {8};
  struct Case {
    float chance;
    double listOneShare;
    double tolerance;
  };
  for (const Case& c : {Case{1.0f, 1.0, 0.0}, Case{-1.0f, 0.0, 0.0}, Case{0.6f, 0.6, 0.05}}) {
    SCOPED_TRACE(c.chance);
    row.Chance = c.chance;
    DropRows({row});
    GL_SkinSystem::DestroyInstance();
    core->ArchivedData()._skinArchiveInfo = nullptr;
    InitSkins();
    std::map<int, int> counts;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) ++counts[DrawDrop()];
    EXPECT_EQ(counts[2] + counts[8], draws);
    EXPECT_NEAR(counts[2] / double(draws), c.listOneShare, c.tolerance);
  }
}

TEST_F(SkinSystem, TwoFullBarsInARowOfferTheTwoSkinsLeft) {
  DataModule::TableSkinDropData row;
  row.DropSkinIDList1 = {2, 3};
  row.Chance = 1;
  DropRows({row});
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    GL_Tools::SeedRandom(seed);
    GL_SkinSystem::DestroyInstance();
    core->ArchivedData()._skinArchiveInfo = nullptr;
    InitSkins();
    int first = DrawDrop();
    int second = DrawDrop();
    EXPECT_NE(first, second) << "seed " << seed;
    EXPECT_EQ(first + second, 5);
  }
}

TEST_F(SkinSystem, StateSurvivesARestart) {
  InitSkins();
  Skins().UnlockSkin(6);
  Skins().UnlockSkin(2);
  Skins().CurSkinID(1);
  Skins().CurSkinColorIndex(1);
  SkinSave()._SkinProgress = 0.5f;
  Restart();
  worn.clear();
  InitSkins();
  EXPECT_EQ(Skins().CurSkinID(), 1);
  EXPECT_EQ(Skins().CurSkinColorIndex(), 1);
  EXPECT_EQ(worn.back(), std::make_tuple(1, 1));
  EXPECT_EQ(Uids(Skins().SkinUnlockList()), std::vector<int>({1, 2, 6}));
  EXPECT_FLOAT_EQ(Skins().GetSkinProgress(), 0.5f);
}

}  // namespace
}  // namespace velmora::test
