// Chapters, boss levels, guide levels and the repeat cycle of the Normal sequence.

#include <algorithm>
#include <set>

#include "game/level/LevelRandom.h"
#include "tests/game/level/LevelFixture.h"

namespace velmora::test {
namespace {

// Checks how a 0-based Normal level index maps to a chapter, a position in it, a boss or guide
// level, and, past the end of the sequence, an entry of the shuffled repeat list. Each test fills
// the tables through the fixture first and then calls Start, since the chapter and repeat lists
// are built from them; SetIndex then moves the player without playing. Indices count from 0, while
// level ids, chapter bounds and positions count from 1, so index 10 is level number 11.
constexpr int kBossA = 8, kBossB = 9, kNoSkin = 77;

// One expected row. The position is index + 1 - begin + 1: index 23 is level number 24, and in the
// chapter 11 to 25 that is position 14.
struct ChapterCase {
  int index;          // 0-based Normal level index
  int chapter;        // expected chapter index
  int position;       // expected 1-based position in it
  int levelNumber;    // the chapter's level count
  int begin, end;     // the chapter's level numbers
  bool last;          // the chapter's last level
};

class ChapterRules : public LevelFixture {};

TEST_F(ChapterRules, TenAndFifteenLevelChapters) {
  Levels(25);
  Chapters({{10, kBossA}, {15, kBossB}});
  auto& p = Start();
  const ChapterCase cases[] = {
      {0, 0, 1, 10, 1, 10, false},  {8, 0, 9, 10, 1, 10, false},  {9, 0, 10, 10, 1, 10, true},
      {10, 1, 1, 15, 11, 25, false}, {23, 1, 14, 15, 11, 25, false}, {24, 1, 15, 15, 11, 25, true},
  };
  for (const ChapterCase& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    SetIndex(c.index);
    EXPECT_EQ(p.CurChapterInfo()._curChapterIndex, c.chapter);
    EXPECT_EQ(p.CurChapterInfo()._curLevelIndex, c.position);
    EXPECT_EQ(p.CurChapterInfo()._maxLevelNumber, c.levelNumber);
    EXPECT_EQ(p.CurChapterInfo().IsCurChapLastestLevel(), c.last);
    ASSERT_NE(p.GetCurChapterData(), nullptr);
    EXPECT_EQ(p.GetCurChapterData()->_beginNumber, c.begin);
    EXPECT_EQ(p.GetCurChapterData()->_endNumber, c.end);
  }
  // The table's chapters plus the open 20-level chapter after them.
  ASSERT_EQ(p.ChapterList().size(), 3u);
  // The table covers 10 + 15 = 25 levels, so the added chapter starts at 26 and its twenty levels
  // end at 45. A boss id of -1 means no boss.
  EXPECT_EQ(p.ChapterList()[2]._beginNumber, 26);
  EXPECT_EQ(p.ChapterList()[2]._endNumber, 45);
  EXPECT_EQ(p.ChapterList()[2]._bossID, -1);
}

TEST_F(ChapterRules, RepeatCycleIsCutIntoBosslessChaptersOfTwenty) {
  Levels(50);
  Chapters({{10, kBossA}, {15, kBossB}, {25, kBossA}});
  auto& p = Start();
  // Blocks are counted from number 51. Index 95 is number 96, 45 past 51, so two full blocks of 20
  // are skipped and the third begins at 91, which gives position 6. The chapter index stays 3 in
  // every block; only the begin and end numbers tell the blocks apart.
  const ChapterCase cases[] = {
      {49, 2, 25, 25, 26, 50, true},   // the sequence's last level: a boss level
      {50, 3, 1, 20, 51, 70, false},   // first level of the cycle
      {69, 3, 20, 20, 51, 70, true},   // last of a block, but no boss
      {70, 3, 1, 20, 71, 90, false},   // the next block
      {95, 3, 6, 20, 91, 110, false},
  };
  for (const ChapterCase& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    SetIndex(c.index);
    EXPECT_EQ(p.CurChapterInfo()._curChapterIndex, c.chapter);
    EXPECT_EQ(p.CurChapterInfo()._curLevelIndex, c.position);
    EXPECT_EQ(p.CurChapterInfo()._maxLevelNumber, c.levelNumber);
    EXPECT_EQ(p.GetCurChapterData()->_beginNumber, c.begin);
    EXPECT_EQ(p.GetCurChapterData()->_endNumber, c.end);
    EXPECT_EQ(p.CurChapterInfo().IsCurChapLastestLevel(), c.last);
  }
}

TEST_F(ChapterRules, WinningTheLastSequenceLevelEntersTheCycle) {
  Levels(50);
  Chapters({{25, kBossA}, {25, kBossB}});
  auto& p = Start(49);
  p.RefreshLevelInfo();
  EXPECT_EQ(p.CurLevelInfo()._id, 50);
  p.GamePass();
  // The level info is refreshed again after the pass, before it is read. The new index 50 is the
  // first past the sequence, so it takes entry 0 of the repeat list; the record is compared by
  // pointer because the shuffle makes its id unpredictable.
  p.RefreshLevelInfo();
  ASSERT_FALSE(p.RepeatLevelList().empty());
  EXPECT_EQ(p.CurLevelInfoPtr(), p.RepeatLevelList()[0]);
  EXPECT_EQ(p.CurChapterInfo()._curChapterIndex, 2);
  EXPECT_EQ(p.CurChapterInfo()._curLevelIndex, 1);
}

TEST_F(ChapterRules, BossLevelIsAChapterEndWhoseBossNamesASkin) {
  Levels(30);
  Chapters({{10, kBossA}, {10, kNoSkin}, {10, -1}});
  Skin(kBossA);
  auto& p = Start();
  // Index 8 is one short of a chapter end and 10 is just past it. Indices 19 and 29 are chapter
  // ends too, but boss 77 has no skin and -1 is no boss, so neither counts.
  struct Case {
    int index;
    bool boss;
  } cases[] = {{8, false}, {9, true}, {10, false}, {19, false}, {29, false}};
  for (const Case& c : cases) {
    SetIndex(c.index);
    EXPECT_EQ(p.IsBossFloor(), c.boss) << "index " << c.index;
  }
  // The skin system, once wired, decides which skins exist.
  p.Hooks().skinExists = [](int uid) { return uid == kNoSkin; };
  // The hook replaces the skin table instead of adding to it: boss 8 has a table skin but is now
  // refused, while boss 77 has none and is accepted.
  SetIndex(9);
  EXPECT_FALSE(p.IsBossFloor());
  SetIndex(19);
  EXPECT_TRUE(p.IsBossFloor());
}

class GuideFloors : public LevelFixture {};

TEST_F(GuideFloors, TheLevelBeforeASkillUnlocksIntroducesIt) {
  Levels(25);
  Chapters({{10, kBossA}, {15, kBossB}});
  auto& p = Start();
  std::set<ESkillType> locked = {ESkillType::Gun, ESkillType::Reducer, ESkillType::Potion};
  // Captures the set by reference, so erasing a skill below takes effect at once, without calling
  // CalculateGuide again.
  p.Hooks().isSkillLocked = [&locked](ESkillType t) { return locked.count(t) != 0; };
  // The second argument is the 0-based index where the skill unlocks. The level before it
  // introduces the skill: index 4, which is number 5.
  p.CalculateGuide(ESkillType::Gun, 5);       // number 5 of chapter 0
  p.CalculateGuide(ESkillType::Reducer, 10);  // chapter 1's first index: no guide level
  EXPECT_EQ(p.ChapterList()[0]._guideIndex, 5);
  EXPECT_EQ(p.ChapterList()[0]._skillType, ESkillType::Gun);
  // 0 means no guide level: the level before index 10 belongs to the previous chapter.
  EXPECT_EQ(p.ChapterList()[1]._guideIndex, 0);

  std::vector<int> guides;
  for (int i = 0; i < 25; ++i) {
    SetIndex(i);
    if (p.IsGuideFloor()) guides.push_back(i);
  }
  EXPECT_EQ(guides, std::vector<int>({4}));

  // Once the skill is unlocked its guide level is an ordinary level.
  locked.erase(ESkillType::Gun);
  SetIndex(4);
  EXPECT_FALSE(p.IsGuideFloor());

  // A later skill in the same chapter takes the chapter's guide level.
  p.CalculateGuide(ESkillType::Potion, 13);
  p.CalculateGuide(ESkillType::Reducer, 20);
  // The guide index counts within the chapter: unlock index 20 minus the 10 levels before the
  // chapter gives 10, which is level index 19. Potion's level at index 12 is given up although
  // Potion is still locked.
  EXPECT_EQ(p.ChapterList()[1]._guideIndex, 10);
  EXPECT_EQ(p.ChapterList()[1]._skillType, ESkillType::Reducer);
  SetIndex(12);
  EXPECT_FALSE(p.IsGuideFloor());
  SetIndex(19);
  EXPECT_TRUE(p.IsGuideFloor());
}

TEST_F(GuideFloors, NoneWithoutASkillSystem) {
  Levels(10);
  Chapters({{10, kBossA}});
  auto& p = Start(4);
  // Index 4 would be Gun's guide level, but with no isSkillLocked hook set the recorded guide
  // alone is not enough.
  p.CalculateGuide(ESkillType::Gun, 5);
  EXPECT_FALSE(p.IsGuideFloor());
}

class RepeatCycle : public LevelFixture {
 protected:
  // Copies the ids out, so an order can still be compared after a restart has rebuilt the list.
  static std::vector<int> Ids(const std::vector<std::shared_ptr<SLevelInfo>>& list) {
    std::vector<int> ids;
    for (const auto& info : list) ids.push_back(info->_id);
    return ids;
  }
};

TEST_F(RepeatCycle, LaterLevelsWithoutGuideLevelsShuffledAtEveryStart) {
  Levels(50);
  Chapters({{50, kBossA}});
  Skill(25);  // level number 25 is a guide level
  Skill(40);
  // Level 3 is among the first twenty, which the cycle leaves out anyway, so this removes nothing:
  // 30 - 2 = 28 levels remain.
  Skill(3);
  // Seeded before Start because the shuffle happens there; fixed seeds make the inequality checks
  // below repeatable.
  level_random::Seed(7);
  auto& p = Start();
  std::vector<int> first = Ids(p.RepeatLevelList());
  std::vector<int> expected;
  for (int number = 21; number <= 50; ++number)
    if (number != 25 && number != 40) expected.push_back(number);
  // Sorting a copy checks which levels are in the cycle apart from their order.
  std::vector<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, expected);
  EXPECT_NE(first, expected) << "the cycle is not shuffled";
  // The records are the sequence's own.
  EXPECT_EQ(p.RepeatLevelList()[0], p.LevelList()[first[0] - 1]);

  level_random::Seed(8);
  EXPECT_NE(Ids(Restart().RepeatLevelList()), first) << "two starts gave the same order";
}

TEST_F(RepeatCycle, LevelsBeyondTheSequenceCycleThroughTheShuffledList) {
  Levels(30);
  Chapters({{30, kBossA}});
  auto& p = Start();
  const auto& repeat = p.RepeatLevelList();
  ASSERT_EQ(repeat.size(), 10u);
  for (int index : {30, 31, 39, 40, 45, 1000}) {
    SetIndex(index);
    // Levels 21 to 30 form the list of ten. Index 45 is 15 past the sequence and takes entry 5;
    // index 1000 is 970 past it and takes entry 0.
    EXPECT_EQ(p.CurLevelInfoPtr(), repeat[(index - 30) % 10]) << "index " << index;
  }
}

TEST_F(RepeatCycle, TwentyLevelsOrFewerReplayTheFirstLevel) {
  Levels(20);
  Chapters({{20, kBossA}});
  auto& p = Start();
  EXPECT_TRUE(p.RepeatLevelList().empty());
  // With nothing after level 20 to repeat, the index does not wrap through the sequence: 57 gives
  // level 1, as 20 does.
  for (int index : {20, 21, 57}) {
    SetIndex(index);
    EXPECT_EQ(p.CurLevelInfo()._id, 1) << "index " << index;
  }
}

}  // namespace
}  // namespace velmora::test
