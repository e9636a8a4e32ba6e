// The progression over the tables that ship with the game: a long run of won levels stays
// coherent (chapters, bosses, the repeat cycle, coins), and every pack can be played through.

#include <algorithm>
#include <set>

#include "tests/game/level/LevelFixture.h"

namespace velmora::test {
namespace {

// Swaps the small test tables for the shipped ones, then wins level after level and compares the
// running state with values worked out from the tables themselves. New levels or chapters
// therefore need no change here, as long as the sequence still fits together.
class ShippedLevels : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    tables = LevelTableData::FromGameTables();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on empty
    // tables.
    ASSERT_FALSE(tables.levelOrder.empty()) << "the shipped tables did not load";
  }
};

TEST_F(ShippedLevels, ASequenceOfWonLevelsStaysCoherent) {
  auto& p = Start();
  const int n = static_cast<int>(p.LevelList().size());
  // The repeat list starts at this position, so a sequence that is no longer than that would leave
  // it empty.
  ASSERT_GT(n, LevelProgression::kRepeatFirstPosition) << "no repeat cycle: the game would replay its first level";
  ASSERT_FALSE(p.RepeatLevelList().empty());
  for (const auto& info : p.RepeatLevelList()) {
    auto at = std::find(p.LevelList().begin(), p.LevelList().end(), info);
    ASSERT_NE(at, p.LevelList().end());
    EXPECT_GE(at - p.LevelList().begin(), LevelProgression::kRepeatFirstPosition);
  }
  // The table's chapters end where the sequence ends.
  ASSERT_GE(p.ChapterList().size(), 2u);
  EXPECT_EQ(p.ChapterList()[p.ChapterList().size() - 2]._endNumber, n);

  std::set<int> bossIndices;
  // End numbers count from one and indices from zero: a chapter that ends at 5 has its boss at
  // index 4.
  for (const SChapterInfo& c : p.ChapterList())
    if (c._bossID != -1) bossIndices.insert(c._endNumber - 1);

  core.MoneyNumber(0);
  int64_t paid = 0;
  // Runs past the end for three repeat chapters, to cover the cycle as well.
  const int run = n + 3 * LevelProgression::kRepeatChapterLength;
  for (int index = 0; index < run; ++index) {
    SCOPED_TRACE("index " + std::to_string(index));
    p.RefreshLevelInfo();
    const SLevelInfo& level = p.CurLevelInfo();
    EXPECT_EQ(level._levelType, ELevelType::Normal);
    EXPECT_GT(level._levelPrefab.size(), std::string("Level/Formal/").size());
    EXPECT_GT(level._moneyNumber, 0);
    const SCurChapterInfo& chapter = p.CurChapterInfo();
    EXPECT_GE(chapter._curLevelIndex, 1);
    EXPECT_LE(chapter._curLevelIndex, chapter._maxLevelNumber);
    // Repeated levels show no boss, even those that had one the first time.
    EXPECT_EQ(p.IsBossFloor(), index < n && bossIndices.count(index) != 0);
    // Added up before the win, because the win moves on to the next level.
    paid += p.CurrLevelMoneyNumber();
    p.GamePass();
  }
  EXPECT_EQ(Saved()._curLevelIndex, run);
  EXPECT_EQ(core.MoneyNumber(), paid);
  // The pack window opens at the next start after the default unlock level.
  EXPECT_TRUE(Restart().IsPlotUnlocked());
}

TEST_F(ShippedLevels, EveryPackPlaysThroughAndPaysOnce) {
  auto& p = Start();
  ASSERT_EQ(p.PlotPackageDic().size(), 8u);
  int rewards = 0;
  p.Hooks().rewardSettlement = [&rewards](const SRewardData&, std::string_view) { ++rewards; };
  for (const auto& [type, pack] : p.PlotPackageDic()) {
    SCOPED_TRACE(static_cast<int>(type));
    ASSERT_GT(pack->LevelCount(), 0);
    p.SelectLevelType(type);
    // The type stays selected across wins, so both rounds run without selecting it again.
    for (int round = 0; round < 2; ++round) {
      for (int level = 0; level < pack->LevelCount(); ++level) {
        p.RefreshLevelInfo();
        EXPECT_EQ(p.CurLevelInfoPtr(), pack->_levelInfoList[level]);
        EXPECT_GT(p.CurLevelInfo()._levelPrefab.size(), std::string("Level/Formal/").size());
        p.GamePass();
      }
    }
    EXPECT_TRUE(pack->IsMaxLevel());
    // The current index has wrapped to 0 while the highest one stays at the end, so the pack
    // counts as finished and shows no progress at the same time.
    EXPECT_EQ(pack->GetTrailingProgressString(), "0/" + std::to_string(pack->LevelCount()));
  }
  // Eight packs played twice still give eight rewards.
  EXPECT_EQ(rewards, 8);
  EXPECT_EQ(Saved()._curLevelIndex, 0);
}

}  // namespace
}  // namespace velmora::test
