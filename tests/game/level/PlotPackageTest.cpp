// Packs of special levels: their levels, progress, unlock ads and the completion reward.

#include <string>
#include <vector>

#include "tests/game/level/LevelFixture.h"

namespace velmora::test {
namespace {

// Drives a progression through three small packs: Space with three levels and a gold reward,
// Mirror with two levels and a skin reward, Glass with no levels at all. A test starts the
// progression at a chosen Normal index, selects a pack type, refreshes to load that pack's current
// level and then wins or skips it. Most checks read the pack's saved entry, which the pack info
// shares by pointer, so an edit made through Archive shows at once in the info's answers.
class Packs : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Levels(5);
    Chapters({{5, -1}});
    // After the level ids come the number of ads that unlock the pack, the reward type and the
    // reward value: here two ads, then gold, 500 of it.
    Pack({ELevelType::Space, {101, 102, 103}, 2, 0, 500});
    Pack({ELevelType::Mirror, {301, 302}, 1, 1, 6});  // pays skin 6
    // The empty case: there is no level to load, nothing to divide the progress by and nothing a
    // win could pay for.
    Pack({ELevelType::Glass, {}, 0});
  }
  // Returns the live entry, so a test can change progress after the start. at() throws for a type
  // that has no entry, so call this only for packs in the table.
  SPlotPackageArchiveInfo& Archive(ELevelType type) { return *core.ArchivedData()._plotPackageArchiveInfoDic->at(type); }
  // Plays the pack's current level and wins it.
  void WinPackLevel(LevelProgression& p, ELevelType type) {
    // Selecting comes before refreshing, because the refresh picks the level from the type
    // selected at that moment.
    p.SelectLevelType(type);
    p.RefreshLevelInfo();
    // A failed ASSERT leaves only this helper, so the calling test still runs on to its own
    // checks.
    ASSERT_EQ(p.CurLevelInfo()._levelType, type);
    core.StartNewGame();
    p.GamePass();
  }
};

TEST_F(Packs, BuiltFromTheTableWithTheSavedProgress) {
  auto& p = Start();
  ASSERT_EQ(p.PlotPackageDic().size(), 3u);
  const SPlotPackageInfo& space = *p.PlotPackageDic().at(ELevelType::Space);
  EXPECT_EQ(space._id, 1);
  EXPECT_EQ(space._levelType, ELevelType::Space);
  ASSERT_EQ(space.LevelCount(), 3);
  EXPECT_EQ(space._levelInfoList[1]->_id, 102);
  EXPECT_EQ(space._levelInfoList[1]->_levelPrefab, "Level/Formal/P102");
  EXPECT_EQ(space._levelInfoList[1]->_levelType, ELevelType::Space);
  // Pack levels offer no key, no money box and no coins of their own; the pack reward is the only
  // thing a run through them pays.
  EXPECT_FALSE(space._levelInfoList[1]->_isShowCard);
  EXPECT_FALSE(space._levelInfoList[1]->_isShowMoneyBox);
  EXPECT_EQ(space._levelInfoList[1]->_moneyNumber, 0);
  EXPECT_EQ(space._icon, "Image/Icon/Plot/Icon1");
  EXPECT_EQ(space._plotBG, "Image/Icon/PlotBG/BG1");
  EXPECT_EQ(space._unlockParam, 2);
  EXPECT_EQ(space._unlockLevel, 30);
  EXPECT_EQ(space._rewardData._rewardType, ERewardType::Gold);
  EXPECT_EQ(space._rewardData._rewardValue, 500);
  // Compares pointers, not contents: progress written through the pack must land in the record
  // that gets saved.
  EXPECT_EQ(space._archiveInfo, core.ArchivedData()._plotPackageArchiveInfoDic->at(ELevelType::Space));
  EXPECT_EQ(p.GetCurPlotLevelInfo(), nullptr);  // a Normal level
  // The current pack follows the selected type straight away, without a refresh in between.
  p.SelectLevelType(ELevelType::Space);
  EXPECT_EQ(p.GetCurPlotLevelInfo(), &space);
}

TEST_F(Packs, WindowQuestionsFollowTheSavedProgress) {
  auto& p = Start(28);
  const SPlotPackageInfo& space = *p.PlotPackageDic().at(ELevelType::Space);
  EXPECT_EQ(space.GetUnlockParem(), 2);
  EXPECT_FALSE(space.IsUnlockParemCheck());
  EXPECT_FALSE(space.CanPlay());
  EXPECT_EQ(space.GetTrailingProgressString(), "0/3");
  EXPECT_FLOAT_EQ(space.GetTrailingProgress(), 0.0f);
  EXPECT_FALSE(space.IsMaxLevel());
  EXPECT_FALSE(space.IsLevelCheck());  // Normal index 28 < 30 - 1

  Archive(ELevelType::Space)._unlockParam = 1;
  Archive(ELevelType::Space)._curLevelIndex = 1;
  EXPECT_EQ(space.GetUnlockParem(), 1);
  EXPECT_TRUE(space.CanPlay());  // started before, with ads still missing
  EXPECT_EQ(space.GetTrailingProgressString(), "1/3");
  EXPECT_FLOAT_EQ(space.GetTrailingProgress(), 1.0f / 3.0f);
  // This is the zero-based index of the highest level won, so 2 means the last of three levels,
  // although the current index is still 1.
  Archive(ELevelType::Space)._maxPlayLevel = 2;
  EXPECT_TRUE(space.IsMaxLevel());
  // 29 is the first index that passes, as it is not below 30 - 1; counted from one it is level 30.
  Saved()._curLevelIndex = 29;
  EXPECT_TRUE(space.IsLevelCheck());
  // A pack without levels has no progress to divide.
  EXPECT_FLOAT_EQ(p.PlotPackageDic().at(ELevelType::Glass)->GetTrailingProgress(), 0.0f);
}

TEST_F(Packs, UnlockAdsCountForTheirPack) {
  auto& p = Start();
  struct Event {
    int kind;
    std::string id, name;
  };
  std::vector<Event> events;
  p.Hooks().unlockPlot = [&](int kind, const std::string& id, const std::string& name) {
    events.push_back({kind, id, name});
  };
  const SPlotPackageInfo& space = *p.PlotPackageDic().at(ELevelType::Space);
  // Writes any pending save first, so that IsSave below reports the request made by the unlock and
  // not one left from the start.
  ASSERT_TRUE(core.RealSaveData());
  p.UnlockPlotLevel(ELevelType::Space);
  EXPECT_TRUE(core.IsSave());
  EXPECT_EQ(Archive(ELevelType::Space)._unlockParam, 1);
  EXPECT_FALSE(space.IsUnlockParemCheck());
  p.UnlockPlotLevel(ELevelType::Space);
  EXPECT_TRUE(space.IsUnlockParemCheck());
  EXPECT_TRUE(space.CanPlay());
  // Both ads are reported, not just the one that completes the unlock.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, 2);
  EXPECT_EQ(events[0].id, "1");
  EXPECT_EQ(events[0].name, "Pack1");

  // A type without a pack has nothing to unlock.
  p.UnlockPlotLevel(ELevelType::Kill);
  EXPECT_EQ(events.size(), 2u);
  // Looking up an unknown type must not insert an entry, since it would go into the save with the
  // others.
  EXPECT_EQ(core.ArchivedData()._plotPackageArchiveInfoDic->count(ELevelType::Kill), 0u);
}

TEST_F(Packs, PlayingThroughAPackPaysItsRewardOnce) {
  auto& p = Start(3);
  core.MoneyNumber(0);
  std::vector<std::string> flows;
  p.Hooks().moneyFlow = [&](int, int change, std::string_view reason) {
    flows.push_back(std::to_string(change) + " " + std::string(reason));
  };
  int succeeded = 0;
  p.Hooks().enterSettlementSucceed = [&] { ++succeeded; };
  // The pointers are read again after the rounds, so the path strings have to outlive the hook
  // call. Null stands for no background.
  std::vector<const std::string*> backgrounds;
  p.Hooks().showPlotBackground = [&](const std::string* bg) { backgrounds.push_back(bg); };

  std::vector<int> played, maxAfter;
  // The second round replays the finished pack to show that nothing is paid twice.
  for (int round = 0; round < 2; ++round) {
    for (int level = 0; level < 3; ++level) {
      WinPackLevel(p, ELevelType::Space);
      played.push_back(p.CurLevelInfo()._id);
      maxAfter.push_back(Archive(ELevelType::Space)._maxPlayLevel);
      bool last = level == 2;
      // The flag marks the one win that pays: the third of the first round. It must be down again
      // at the next win, and stays down when the last level is won a second time.
      EXPECT_EQ(core.CurGameData()._isPlotCashing, last && round == 0) << "round " << round << " level " << level;
    }
  }
  // Winning index 2 wraps the pack back to index 0, so the second round starts at 101 again.
  EXPECT_EQ(played, (std::vector<int>{101, 102, 103, 101, 102, 103}));
  // The highest index climbs 0, 1, 2 and then holds at 2 while the replay runs from the start.
  EXPECT_EQ(maxAfter, (std::vector<int>{0, 1, 2, 2, 2, 2}));
  EXPECT_EQ(core.MoneyNumber(), 500);
  EXPECT_EQ(flows, std::vector<std::string>({"500 plotPass"}));
  EXPECT_TRUE(Archive(ELevelType::Space)._isCashing);
  EXPECT_EQ(Archive(ELevelType::Space)._curLevelIndex, 0);
  EXPECT_EQ(succeeded, 6);
  ASSERT_FALSE(backgrounds.empty());
  ASSERT_NE(backgrounds.back(), nullptr);
  EXPECT_EQ(*backgrounds.back(), "Image/Icon/PlotBG/BG1");

  // Pack levels leave the Normal progress alone.
  EXPECT_EQ(Saved()._curLevelIndex, 3);

  // Back in the menu the Normal sequence continues.
  p.SelectLevelType(ELevelType::Normal);
  p.RefreshLevelInfo();
  EXPECT_EQ(p.CurLevelInfo()._id, 4);
  EXPECT_EQ(backgrounds.back(), nullptr);
}

TEST_F(Packs, RewardGoesThroughTheRewardSystem) {
  auto& p = Start();
  std::vector<std::string> paid;
  p.Hooks().rewardSettlement = [&](const SRewardData& r, std::string_view reason) {
    paid.push_back(std::to_string(static_cast<int>(r._rewardType)) + ":" + std::to_string(r._rewardValue) + " " +
                   std::string(reason));
  };
  WinPackLevel(p, ELevelType::Mirror);
  EXPECT_TRUE(paid.empty());
  WinPackLevel(p, ELevelType::Mirror);
  EXPECT_EQ(paid, std::vector<std::string>({"1:6 plotPass"}));
  EXPECT_TRUE(Archive(ELevelType::Mirror)._isCashing);

  // Without a reward system a skin reward is not paid, yet the pack counts as cashed.
  p.Hooks().rewardSettlement = nullptr;
  // Puts the pack back on its last level and not yet cashed, so a single win completes it again.
  Archive(ELevelType::Mirror)._isCashing = false;
  Archive(ELevelType::Mirror)._curLevelIndex = 1;
  core.MoneyNumber(0);
  WinPackLevel(p, ELevelType::Mirror);
  // The 6 names a skin and is no amount, so it must not turn up as coins.
  EXPECT_EQ(core.MoneyNumber(), 0);
  EXPECT_TRUE(Archive(ELevelType::Mirror)._isCashing);
}

TEST_F(Packs, SavedIndexOutsideThePackPlaysItsFirstLevel) {
  // With three levels the valid indices are 0 to 2: 3 is just past the end, 7 is well past it and
  // -2 lies below the start.
  for (int saved : {3, 7, -2}) {
    SCOPED_TRACE("saved index " + std::to_string(saved));
    auto& p = Start();
    // Assigns into the existing entry instead of replacing the pointer, so the pack info keeps
    // sharing it while the last round's progress is wiped.
    Archive(ELevelType::Space) = SPlotPackageArchiveInfo{};
    Archive(ELevelType::Space)._curLevelIndex = saved;
    core.MoneyNumber(0);
    WinPackLevel(p, ELevelType::Space);
    EXPECT_EQ(p.CurLevelInfo()._id, 101);
    // The first level was won: the pack goes on with its second one and pays nothing yet.
    EXPECT_EQ(Archive(ELevelType::Space)._curLevelIndex, 1);
    // Index 0 was won, whatever the save said. Counting from a saved 3 would make the pack look
    // finished.
    EXPECT_EQ(Archive(ELevelType::Space)._maxPlayLevel, 0);
    EXPECT_FALSE(Archive(ELevelType::Space)._isCashing);
    EXPECT_EQ(core.MoneyNumber(), 0);
  }
}

TEST_F(Packs, PackWithoutLevelsKeepsThePreviousLevelAndPaysNothing) {
  auto& p = Start(2);
  int settings = 0;
  p.Hooks().applyLevelTypeSettings = [&](const LevelTypeSettings&) { ++settings; };
  p.RefreshLevelInfo();
  ASSERT_EQ(settings, 1);
  // Kept as a pointer, because the very same level object has to stay current, not an equal one
  // built anew.
  auto before = p.CurLevelInfoPtr();

  p.SelectLevelType(ELevelType::Glass);
  p.RefreshLevelInfo();
  EXPECT_EQ(p.CurLevelInfoPtr(), before);
  EXPECT_EQ(settings, 1);  // the level-type settings are skipped too

  int succeeded = 0;
  p.Hooks().enterSettlementSucceed = [&] { ++succeeded; };
  core.MoneyNumber(0);
  // The empty pack is still selected here, so this win settles as usual but moves no index and
  // cashes nothing.
  p.GamePass();
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(core.MoneyNumber(), 0);
  EXPECT_FALSE(Archive(ELevelType::Glass)._isCashing);
  EXPECT_EQ(Saved()._curLevelIndex, 2);
}

TEST_F(Packs, SkipInAPackAdvancesThePack) {
  auto& p = Start(1);
  int rateChecks = 0;
  p.Hooks().checkRateUs = [&] { ++rateChecks; };
  p.SelectLevelType(ELevelType::Space);
  p.RefreshLevelInfo();
  p.CB_Skip();
  // The pack goes from index 0 to 1; the Normal index was 1 from the start and stays there.
  EXPECT_EQ(Archive(ELevelType::Space)._curLevelIndex, 1);
  EXPECT_EQ(Saved()._curLevelIndex, 1);
  EXPECT_EQ(rateChecks, 1);
}

}  // namespace
}  // namespace velmora::test
