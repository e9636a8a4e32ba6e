// Winning and skipping Normal levels, coins, keys and money boxes, start-up from the save record,
// the pack-window gate and what a level's type changes in the scene.

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/core/ValueRanges.h"
#include "tests/game/level/LevelFixture.h"

namespace velmora::test {
namespace {

// Drives a LevelProgression against small tables and a real save record, and logs the hooks it
// calls. The usual path is Start, which puts an index into the record and initialises, then
// RefreshLevelInfo to choose the level, then GamePass to count the win and pay. The next
// RefreshLevelInfo chooses the level that follows. Tables are copied when a progression is made,
// so rows have to be added before Start or Restart. The shared setup has 12 levels in chapters of
// 5 and 7, neither with a boss skin.
class Progression : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Levels(12);
    Chapters({{5, -1}, {7, -1}});
  }
  // Records the order of the calls the progression makes outside itself.
  void RecordCalls(LevelProgression& p) {
    p.Hooks().checkAllTask = [this] { calls.push_back("tasks"); };
    p.Hooks().sdkSetLevel = [this](int i) { calls.push_back("sdk " + std::to_string(i)); };
    p.Hooks().enterSettlementSucceed = [this] { calls.push_back("succeed"); };
    // Notes the saved index at the moment of the call, which shows whether the win had been
    // counted before the prompt was asked for.
    p.Hooks().checkRateUs = [this] {
      calls.push_back("rate " + std::to_string(Saved()._curLevelIndex));
    };
    p.Hooks().moneyFlow = [this](int addOrReduce, int change, std::string_view reason) {
      calls.push_back("flow " + std::to_string(addOrReduce) + " " + std::to_string(change) + " " +
                      std::string(reason));
    };
    // This hook sits on the save data and not on the progression, so a plain MoneyNumber(x) may
    // add an entry too. The tests therefore set their starting coins before calling RecordCalls.
    core.Hooks().refreshShowMoneyText = [this](bool delay) {
      calls.push_back(std::string("coins ") + (delay ? "delayed" : "now"));
    };
  }
  std::vector<std::string> calls;
};

TEST_F(Progression, WinningALevelAdvancesSavesAndPaysItsCoins) {
  auto& p = Start(6);
  core.MoneyNumber(1000);
  RecordCalls(p);
  p.RefreshLevelInfo();
  ASSERT_EQ(p.CurLevelInfo()._id, 7);
  auto savedInfo = core.ArchivedData()._levelUnlockInfo;
  // Saves what is pending, so that IsSave below speaks for the win and not for the coins set
  // above.
  ASSERT_TRUE(core.RealSaveData());
  // Empties the slot in the save data while `savedInfo` keeps the record alive. GamePass has to
  // put back the very same object, not a fresh one.
  core.ArchivedData()._levelUnlockInfo = nullptr;  // the progression hands its record back

  p.GamePass();

  EXPECT_EQ(core.ArchivedData()._levelUnlockInfo, savedInfo);
  EXPECT_EQ(Saved()._curLevelIndex, 7);
  EXPECT_EQ(core.MoneyNumber(), 1070);
  EXPECT_TRUE(core.IsSave());
  // The order matters: the SDK gets the index already moved on (7), and the coins are refreshed
  // with a delay after the settlement opens. Level 7 pays 10 * 7 = 70.
  EXPECT_EQ(calls, (std::vector<std::string>{"tasks", "sdk 7", "succeed", "coins delayed", "flow 1 70 gamePass"}));
  // Chapter indices count from 0, places within a chapter from 1. Index 7 lies behind the first
  // chapter's five levels, so it is chapter 1, place 7 - 5 + 1 = 3.
  EXPECT_EQ(p.CurChapterInfo()._curChapterIndex, 1);
  EXPECT_EQ(p.CurChapterInfo()._curLevelIndex, 3);
  p.RefreshLevelInfo();
  EXPECT_EQ(p.CurLevelInfo()._id, 8);
}

TEST_F(Progression, CoinsOfALevelCarryTheSkillBonusTruncated) {
  // The product is cut, not rounded: 50 * 1.25 = 62.5 pays 62, and 10 * 1.99 = 19.9 pays 19. A
  // bonus of 0 pays nothing and is not taken as "no bonus".
  struct Case {
    int levelIndex;  // level n pays 10 * n
    float bonus;
    int coins;
  } cases[] = {{4, 1.0f, 50}, {4, 1.25f, 62}, {11, 1.1f, 132}, {0, 1.99f, 19}, {6, 0.0f, 0}};
  for (const Case& c : cases) {
    auto& p = Start(c.levelIndex);
    p.Hooks().goldBonus = [&c] { return c.bonus; };
    p.RefreshLevelInfo();
    core.MoneyNumber(0);
    // The amount shown and the amount paid are checked separately, as the player sees the first
    // before GamePass adds the second.
    EXPECT_EQ(p.CurrLevelMoneyNumber(), c.coins) << "index " << c.levelIndex << " bonus " << c.bonus;
    p.GamePass();
    EXPECT_EQ(core.MoneyNumber(), c.coins) << "index " << c.levelIndex << " bonus " << c.bonus;
  }
  // Without a skill system there is no bonus.
  auto& p = Start(4);
  p.RefreshLevelInfo();
  EXPECT_EQ(p.CurrLevelMoneyNumber(), 50);
}

TEST_F(Progression, SkipCountsAsAWinThenChecksTheRatingPrompt) {
  auto& p = Start(3);
  core.MoneyNumber(0);
  RecordCalls(p);
  p.RefreshLevelInfo();
  p.CB_Skip();
  EXPECT_EQ(Saved()._curLevelIndex, 4);
  EXPECT_EQ(core.MoneyNumber(), 40);
  // Guards calls.back(), which is undefined on an empty vector.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "rate 4");  // the prompt sees the level already counted
}

TEST_F(Progression, KeyAndMoneyBoxAreNotOfferedAgainInTheSameLevel) {
  auto& p = Start(2);
  core.MoneyNumber(0);
  RecordCalls(p);
  p.RefreshLevelInfo();
  ASSERT_TRUE(p.CurLevelInfo()._isShowCard);
  ASSERT_TRUE(p.CurLevelInfo()._isShowMoneyBox);

  // Taking the key or the box stores the current level index, here 2, in its own field.
  // RefreshLevelInfo stops offering the item while that index is still the current one; a new
  // record's -1 matches no level.
  p.AddCard();
  p.AddMoneyBoxPrice();
  EXPECT_EQ(Saved()._cardIndex, 2);
  EXPECT_EQ(Saved()._moneyBoxIndex, 2);
  EXPECT_EQ(core.CardNumber(), 1);
  EXPECT_EQ(core.MoneyNumber(), 100);  // the global row's money-box price
  // The money box reports its flow before the coin refresh, the reverse of a level win. The key
  // adds no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"flow 1 100 moneyBox", "coins delayed"}));

  // Dying and retrying rebuilds the same level without them.
  p.RefreshLevelInfo();
  EXPECT_FALSE(p.CurLevelInfo()._isShowCard);
  EXPECT_FALSE(p.CurLevelInfo()._isShowMoneyBox);

  // The next level offers its own.
  p.GamePass();
  p.RefreshLevelInfo();
  EXPECT_EQ(p.CurLevelInfo()._id, 4);
  EXPECT_TRUE(p.CurLevelInfo()._isShowCard);
  EXPECT_TRUE(p.CurLevelInfo()._isShowMoneyBox);

  // A restart on the same save still knows what this level gave.
  p.AddCard();
  // Restart replaces the progression, so `p` must not be used from here on. Only the key was taken
  // at index 3; the box mark still says 2, which is why the box is offered again.
  auto& again = Restart();
  again.RefreshLevelInfo();
  EXPECT_FALSE(again.CurLevelInfo()._isShowCard);
  EXPECT_TRUE(again.CurLevelInfo()._isShowMoneyBox);
}

TEST_F(Progression, StartUpTakesOrCreatesTheSavedProgress) {
  // A save without level progress gets a new record, handed back for saving.
  core.ArchivedData()._levelUnlockInfo = nullptr;
  core.ArchivedData()._plotPackageArchiveInfoDic = nullptr;
  Pack({ELevelType::Space, {101}});
  Pack({ELevelType::Dark, {601, 602}});
  std::vector<int> sdk;
  // Made directly and not through Start, because Start runs Init itself and the SDK hook has to be
  // set before that.
  LevelProgression fresh(core, Tables());
  fresh.Hooks().sdkSetLevel = [&sdk](int i) { sdk.push_back(i); };
  fresh.Init();
  ASSERT_NE(core.ArchivedData()._levelUnlockInfo, nullptr);
  EXPECT_EQ(core.ArchivedData()._levelUnlockInfo->_curLevelIndex, 0);
  EXPECT_EQ(core.ArchivedData()._levelUnlockInfo->_cardIndex, -1);
  EXPECT_EQ(core.ArchivedData()._levelUnlockInfo->_moneyBoxIndex, -1);
  ASSERT_NE(core.ArchivedData()._plotPackageArchiveInfoDic, nullptr);
  EXPECT_EQ(core.ArchivedData()._plotPackageArchiveInfoDic->size(), 2u);
  EXPECT_TRUE(core.IsSave());
  // Init reports the starting index once, so the SDK knows the level before the first win.
  EXPECT_EQ(sdk, std::vector<int>({0}));

  // Saved progress is kept as it is, pack entries of the file stay and new packs are added.
  auto saved = std::make_shared<SLevelUnlockInfo>();
  saved->_curLevelIndex = 9;
  saved->_cardIndex = 8;
  core.ArchivedData()._levelUnlockInfo = saved;
  auto packs = std::make_shared<PlotPackageDic>();
  auto dark = std::make_shared<SPlotPackageArchiveInfo>();
  dark->_curLevelIndex = 1;
  (*packs)[ELevelType::Dark] = dark;
  (*packs)[ELevelType::Space] = nullptr;  // a null entry in the file
  core.ArchivedData()._plotPackageArchiveInfoDic = packs;
  // The Small pack joins the tables only now. `fresh` worked on its own copy, while `later` finds
  // a pack that the saved dictionary does not know yet.
  Pack({ELevelType::Small, {801}});
  sdk.clear();
  LevelProgression later(core, Tables());
  later.Hooks().sdkSetLevel = [&sdk](int i) { sdk.push_back(i); };
  later.Init();
  // Compares pointers, not contents: Init has to work on the record and the dictionary it is
  // given, as others may hold them too.
  EXPECT_EQ(core.ArchivedData()._levelUnlockInfo, saved);
  EXPECT_EQ(saved->_curLevelIndex, 9);
  EXPECT_EQ(core.ArchivedData()._plotPackageArchiveInfoDic, packs);
  EXPECT_EQ(packs->at(ELevelType::Dark), dark);
  // A null entry is replaced with a new record, so code that follows a pack's entry does not meet
  // a null pointer.
  ASSERT_NE(packs->at(ELevelType::Space), nullptr);
  EXPECT_EQ(packs->count(ELevelType::Small), 1u);
  EXPECT_EQ(sdk, std::vector<int>({9}));
  // The running pack and the save data share one archive object, so progress made in the pack
  // reaches the save without copying.
  EXPECT_EQ(later.PlotPackageDic().at(ELevelType::Dark)->_archiveInfo, dark);
}

TEST_F(Progression, NegativeSavedIndexStartsAtTheFirstLevel) {
  // The capture has to exist before Start, because the warning is logged while the progression
  // starts up.
  eng::LogCapture log;
  auto& p = Start(-3);
  p.RefreshLevelInfo();
  // The correction is written into the record itself, so the next save holds 0 and not -3.
  EXPECT_EQ(Saved()._curLevelIndex, 0);
  EXPECT_EQ(p.CurLevelInfo()._id, 1);
  EXPECT_EQ(p.CurChapterInfo()._curLevelIndex, 1);
  EXPECT_TRUE(log.Contains("negative"));
}

// A win at the last index the game counts to keeps the player there: the index never wraps into
// the negative (which the next start would read as a new player's level 1), and nothing is lost.
TEST_F(Progression, AWinAtTheTopIndexKeepsTheProgress) {
  // The first value is the top index itself, the second lies at the end of the 32-bit range, where
  // adding one would overflow. Both have to end at kMaxLevelIndex.
  for (const int index : {kMaxLevelIndex, kInt32Max}) {
    auto& p = Start(index);
    p.RefreshLevelInfo();
    p.GamePass();
    EXPECT_EQ(Saved()._curLevelIndex, kMaxLevelIndex) << index;
    // So far past the 12 table levels the chapters repeat with a fixed length, and the place
    // within one still has to run from 1 to that length.
    EXPECT_GE(p.CurChapterInfo()._curLevelIndex, 1) << index;
    EXPECT_LE(p.CurChapterInfo()._curLevelIndex, LevelProgression::kRepeatChapterLength) << index;
    ASSERT_TRUE(core.RealSaveData());
    // Restart works on the record in memory and does not read the file again; the save just before
    // only proves that such an index can be written.
    Restart().RefreshLevelInfo();
    EXPECT_EQ(Saved()._curLevelIndex, kMaxLevelIndex) << index;
  }
}

// Chapter rows as long as a 32-bit count allows: the chapter numbers saturate, none goes negative.
TEST_F(Progression, ChapterNumbersDoNotWrap) {
  // Drops the two chapters from SetUp. The first new row alone already ends at the 32-bit limit,
  // so the second would start beyond it if the sum were not held back.
  tables.chapters.clear();
  Chapters({{kInt32Max, 5}, {kInt32Max, 6}, {10, 7}});
  auto& p = Start(5);
  for (const SChapterInfo& c : p.ChapterList()) {
    EXPECT_GE(c._beginNumber, 1) << c._id;
    EXPECT_GE(c._endNumber, c._beginNumber) << c._id;
  }
  // The oversized rows must not disturb the lookup: index 5 is in the first chapter, at place 6.
  EXPECT_EQ(p.CurChapterInfo()._curChapterIndex, 0);
  EXPECT_EQ(p.CurChapterInfo()._curLevelIndex, 6);
}

TEST_F(Progression, ProgressSurvivesTheSaveFile) {
  Pack({ELevelType::Mirror, {301, 302}});
  auto& p = Start(4);
  p.RefreshLevelInfo();
  p.AddCard();
  p.GamePass();
  // Unlocking, selecting and refreshing come before the win, so that GamePass counts for the
  // Mirror pack and leaves the Normal index at 5.
  p.UnlockPlotLevel(ELevelType::Mirror);
  p.SelectLevelType(ELevelType::Mirror);
  p.RefreshLevelInfo();
  p.GamePass();

  ASSERT_TRUE(core.RealSaveData());

  // The next start of the game reads it back.
  GL_CoreData next;
  // A second data object on the same folder, so the values below can only come from the file and
  // not from memory.
  next.Configure(Settings());
  next.LoadArchivedData();
  ASSERT_FALSE(next.IsFirstGame());
  const ArchivedData_Character& read = next.ArchivedData();
  ASSERT_NE(read._levelUnlockInfo, nullptr);
  EXPECT_EQ(read._levelUnlockInfo->_curLevelIndex, 5);
  EXPECT_EQ(read._levelUnlockInfo->_cardIndex, 4);
  EXPECT_EQ(read._keyNumber, 1);
  // The 50 coins are those of level 5; the Mirror win added none.
  EXPECT_EQ(read._moneyNumber, 50);
  ASSERT_NE(read._plotPackageArchiveInfoDic, nullptr);
  const auto& mirror = read._plotPackageArchiveInfoDic->at(ELevelType::Mirror);
  EXPECT_EQ(mirror->_unlockParam, 1);
  EXPECT_EQ(mirror->_curLevelIndex, 1);
  EXPECT_EQ(mirror->_maxPlayLevel, 0);
  LevelProgression restarted(next, Tables());
  restarted.Init();
  restarted.RefreshLevelInfo();
  // Level 6 is the Normal level at index 5. Mirror was selected when the game was saved, but a new
  // start goes back to the Normal sequence.
  EXPECT_EQ(restarted.CurLevelInfo()._id, 6);
}

TEST_F(Progression, PackWindowOpensAtStartUpFromTheABLevel) {
  // The window opens once the index reaches the answer. "0" and "abc" fall back to 30; "12x" is
  // refused as a whole and not read as 12; spaces and a plus sign are accepted; "-5" counts as a
  // real level and is open from index 0.
  struct Case {
    std::optional<std::string> answer;  // the A/B value "mystery_unlock_level"
    int levelIndex;
    bool open;
  } cases[] = {
      {std::nullopt, 29, false}, {std::nullopt, 30, true}, {"12", 11, false}, {"12", 12, true},
      {"0", 29, false},          {"0", 30, true},          {"abc", 29, false}, {"abc", 30, true},
      {"12x", 12, false},        {"-5", 0, true},          {" +12 ", 12, true}, {"", 29, false},
      {"99999999999", 29, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer " + c.answer.value_or("none") + ", index " + std::to_string(c.levelIndex));
    std::vector<std::string> asked;
    core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    Saved()._curLevelIndex = c.levelIndex;
    LevelProgression p(core, Tables());
    p.Hooks().plotUnlockLevel = [&] {
      asked.emplace_back(kPlotUnlockLevelKey);
      return PlotUnlockLevelFromAB(c.answer);
    };
    p.Init();
    EXPECT_EQ(p.IsPlotUnlocked(), c.open);
    // One entry proves that Init asks for the A/B value exactly once.
    EXPECT_EQ(asked, std::vector<std::string>({"mystery_unlock_level"}));
  }
  // Without an A/B answer the packs open at 30.
  EXPECT_FALSE(Start(29).IsPlotUnlocked());
  EXPECT_TRUE(Start(30).IsPlotUnlocked());
}

TEST_F(Progression, PackWindowStaysAsItWasUntilTheNextStart) {
  auto& p = Start(29);
  EXPECT_FALSE(p.IsPlotUnlocked());
  p.GamePass();  // index 30, but the window opens at start-up only
  EXPECT_FALSE(p.IsPlotUnlocked());
  // Same save, now at index 30: only a new Init looks at the level again. `p` is gone after this
  // call.
  EXPECT_TRUE(Restart().IsPlotUnlocked());

  // Closing the pack hint opens it whatever the level; a later Init keeps it open.
  auto& q = Start(0);
  // With an argument the function sets the window instead of reading it. Index 0 alone would keep
  // it closed, so the second Init must not overwrite what was set.
  q.IsPlotUnlocked(true);
  q.Init();
  EXPECT_TRUE(q.IsPlotUnlocked());
}

TEST_F(Progression, LevelTypeSettings) {
  // Four types differ from Normal: Space shows the space man, Mirror the second character, Small
  // moves the camera and drops the small wall, and Dark sets the dark flag. Football and Kill get
  // the Normal values. The camera column is an offset, not a position.
  struct Case {
    ELevelType type;
    bool spaceMan, second, smallWall, dark;
    eng::Vec3 camera;
  } cases[] = {
      {ELevelType::Normal, false, false, true, false, {0, 0, 0}},
      {ELevelType::Space, true, false, true, false, {0, 0, 0}},
      {ELevelType::Mirror, false, true, true, false, {0, 0, 0}},
      {ELevelType::Small, false, false, false, false, {0, 48, -28}},
      {ELevelType::Dark, false, false, true, true, {0, 0, 0}},
      {ELevelType::Football, false, false, true, false, {0, 0, 0}},
      {ELevelType::Kill, false, false, true, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    LevelTypeSettings s = LevelTypeSettings::For(c.type);
    EXPECT_EQ(s._levelType, c.type);
    EXPECT_EQ(s._showSpaceMan, c.spaceMan);
    EXPECT_EQ(s._secondCharacterActive, c.second);
    EXPECT_EQ(s._smallDeadWall, c.smallWall);
    EXPECT_EQ(s._dark, c.dark);
    EXPECT_EQ(s._cameraOffset, c.camera);
  }
}

TEST_F(Progression, RefreshLevelChoosesThenBuildsTheFloor) {
  Pack({ELevelType::Small, {801, 802}});
  auto& p = Start(1);
  std::vector<std::string> order;
  // The hooks are set after Start, so nothing from start-up enters the list, only the two
  // rebuilds.
  p.Hooks().clearFloor = [&] { order.push_back("clear"); };
  // A null pointer means that the level has no pack background, as for Normal levels; the hook is
  // still called, so an old picture can be hidden.
  p.Hooks().showPlotBackground = [&](const std::string* bg) { order.push_back(bg ? "bg " + *bg : "no bg"); };
  p.Hooks().applyLevelTypeSettings = [&](const LevelTypeSettings& s) {
    order.push_back("type " + std::to_string(static_cast<int>(s._levelType)));
  };
  p.Hooks().buildFloor = [&](const SLevelInfo& info) { order.push_back("build " + info._levelPrefab); };
  p.RefreshLevel();
  // Adds no entry of its own: choosing a type touches nothing in the scene until RefreshLevel
  // clears the floor, applies the look and builds last.
  p.SelectLevelType(ELevelType::Small);
  p.RefreshLevel();
  EXPECT_EQ(order, (std::vector<std::string>{"clear", "no bg", "type 0", "build Level/Formal/L2", "clear",
                                             "bg Image/Icon/PlotBG/BG8", "type 8", "build Level/Formal/P801"}));
}

TEST_F(Progression, AJumpMovesThePlaceInTheSequenceOrThePackAndIsSaved) {
  tables.chapters.clear();
  Chapters({{10, 8}});  // levels 1-10, the boss of skin 8 on the last
  Skin(8);
  Pack({ELevelType::Dark, {601, 602, 603}});
  auto& p = Start(0);
  // The rows run in order on one progression, so a refused jump has to leave the previous choice,
  // P603, in place. Refused are index 12 of 12 levels, index 3 of 3 pack levels, a negative index,
  // and Kill, which has no pack in the tables.
  const struct {
    ELevelType type;
    int index;
    bool ok;
    const char* prefab;  // chosen by the next level choice
  } rows[] = {
      {ELevelType::Normal, 9, true, "Level/Formal/L10"},  {ELevelType::Dark, 2, true, "Level/Formal/P603"},
      {ELevelType::Normal, 12, false, "Level/Formal/P603"}, {ELevelType::Dark, 3, false, "Level/Formal/P603"},
      {ELevelType::Normal, -1, false, "Level/Formal/P603"}, {ELevelType::Kill, 0, false, "Level/Formal/P603"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(row.type) << " " << row.index);
    EXPECT_EQ(p.JumpTo(row.type, row.index), row.ok);
    if (row.ok) {
      EXPECT_EQ(p.CurLevelType(), row.type);
    }
    // Choosing again after a refused jump shows that neither the type nor the saved place was
    // changed on the way.
    p.RefreshLevelInfo();
    EXPECT_EQ(p.CurLevelInfo()._levelPrefab, row.prefab);
  }
  // The Normal jump reached the chapter's boss level; both places are in the save record.
  p.SelectLevelType(ELevelType::Normal);
  // Index 9 is the tenth level, the end of the ten-level chapter. It survived the jumps into the
  // Dark pack, since the two places are stored apart.
  EXPECT_TRUE(p.IsBossFloor());
  EXPECT_EQ(Saved()._curLevelIndex, 9);
  EXPECT_EQ(core.ArchivedData()._plotPackageArchiveInfoDic->at(ELevelType::Dark)->_curLevelIndex, 2);
}

TEST_F(Progression, LevelMissingFromTheLevelTableKeepsTheBarePath) {
  // Adds a thirteenth level to the order without a template in levelPrefab. Start(12) then points
  // straight at it.
  tables.levelOrder.push_back({999, false, false, 5});
  eng::LogCapture log;
  auto& p = Start(12);
  p.RefreshLevelInfo();
  EXPECT_EQ(p.CurLevelInfo()._id, 999);
  // The level is still chosen, with the folder prefix and no template name, and the log names the
  // id so the missing row can be found.
  EXPECT_EQ(p.CurLevelInfo()._levelPrefab, "Level/Formal/");
  EXPECT_TRUE(log.Contains("999"));
}

}  // namespace
}  // namespace velmora::test
