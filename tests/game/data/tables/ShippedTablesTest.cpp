// Checks the table files that ship with the game: they load, and every reference between them
// holds, so a broken data edit fails the build's tests instead of a player's game.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/tables/DataModuleManager.h"
#include "game/data/tables/TextIds.h"

namespace DataModule {
namespace {

// Enumeration values the tables hold.
constexpr int kGold = 0, kSkin = 1, kTrailing = 2;                 // ERewardType
// An item whose unlock type is kDefaultUnlock belongs to the player from the start, so
// RewardProblem refuses it as a reward. kLastUnlockType is just the upper bound for the range
// checks on skins and trails.
constexpr int kDefaultUnlock = 0, kLastUnlockType = 5;             // EUnlockType 0..5
// Skin drops accept these three unlock types, while the try-out list of trails accepts
// kSpecialUnlock alone.
constexpr int kCoinUnlock1 = 2, kCoinUnlock2 = 3, kSpecialUnlock = 4;
// The first and last values bound each row and also give the expected number of skills, 5 - 1 + 1
// = 5, so a new skill type needs kLastSkillType raised along with its row.
constexpr int kFirstSkillType = 1, kLastSkillType = 5;             // ESkillType Gun..Briefcase
// Used like the skill bounds: 8 - 1 + 1 = 8 packs are expected, one for each level type.
constexpr int kFirstPackType = 1, kLastPackType = 8;               // ELevelType Space..Small
constexpr int kSkipMatch = 0;                                      // ETaskType

// Loads the shipped tables once for the whole suite and shares them read-only between the tests,
// which keep plain pointers to rows. Those pointers stay good for a test's whole body because the
// manager is deleted after the last test.
class ShippedTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _manager = new DataModuleManager(std::make_shared<FolderTextSource>(VELMORA_ASSETS_DIR));
    _manager->LoadAllDataModule();
  }
  static void TearDownTestSuite() {
    delete _manager;
    _manager = nullptr;
  }
  // Runs before each test. A fatal failure here keeps the test body from running, so a failed load
  // is reported with its message instead of as a run of missing rows.
  void SetUp() override {
    ASSERT_TRUE(_manager->LoadResult().ok()) << _manager->LoadResult().Message();
  }

  static const DataModuleManager& M() { return *_manager; }

  // Skins are keyed by ID, but rewards, drops, bosses and the global row name them by Uid, hence
  // the scan. It returns the first match, or null when there is none;
  // SkinsAndSkinDropsAreConsistent checks that no uid occurs twice, which is what makes the first
  // match the right one.
  static const TableSkinData* SkinByUid(int uid) {
    for (const auto& [key, skin] : M().TableSkinData_Dictionary())
      if (skin.Uid == uid) return &skin;
    return nullptr;
  }
  // Precondition: row 1 exists, since the result of Find is dereferenced at once.
  // GlobalRowNamesOwnedItemsAndSaneNumbers asserts that before its own call.
  static const TableGlobalVariableData& Global() {
    return *M().TableGlobalVariableData_Dictionary().Find(1);
  }

  // Empty when (type, value) is a reward the game can pay, else why not.
  static std::string RewardProblem(int type, int value) {
    // The type decides what the value means: an amount of coins for gold, a skin's Uid for a skin,
    // a trail's ID for a trail.
    switch (type) {
      case kGold:
        return value > 0 ? "" : "gold reward of " + std::to_string(value) + " coins";
      case kSkin: {
        const TableSkinData* skin = SkinByUid(value);
        if (skin == nullptr) return "skin reward names no skin uid " + std::to_string(value);
        // An owned skin pays nothing.
        if (skin->UnlockType == kDefaultUnlock || skin->Uid == Global().SkinOneSkinID)
          return "skin reward " + std::to_string(value) + " is owned from the start";
        return "";
      }
      case kTrailing: {
        // Trails are named by their table key, so a direct lookup does here what SkinByUid does
        // for skins.
        const TableTrailingData* trail = M().TableTrailingData_Dictionary().Find(value);
        if (trail == nullptr) return "trail reward names no trail " + std::to_string(value);
        // A trail counts as owned by its unlock type or by being the one the global row names, the
        // same two conditions as for skins.
        if (trail->UnlockType == kDefaultUnlock || trail->ID == Global().SkinOneTrailID)
          return "trail reward " + std::to_string(value) + " is owned from the start";
        return "";
      }
      // An unknown type is a problem whatever its value, so a reward type added to the game needs
      // a case here before the tables may use it.
      default:
        return "reward type " + std::to_string(type) + " is not a reward type";
    }
  }

  static bool HasText(int id) { return M().TableTextData_Dictionary().Contains(id); }

  static DataModuleManager* _manager;
};

// A static data member that is not inline needs this definition outside the class. It stays null
// until SetUpTestSuite runs.
DataModuleManager* ShippedTables::_manager = nullptr;

// Works for any row type with a static FileName and an ID. An empty table is a failure of its own,
// because the loop below would pass without checking anything.
template <typename Row>
void ExpectKeysEqualIds(const TableDic<Row>& table) {
  EXPECT_FALSE(table.empty()) << Row::FileName << " has no rows";
  for (const auto& [key, row] : table)
    EXPECT_EQ(key, row.ID) << Row::FileName << ": row key " << key << " holds ID " << row.ID;
}

TEST_F(ShippedTables, EveryTableLoadsWithRowsKeyedByTheirId) {
  // AllTables gives a tuple; std::apply unpacks it and the comma fold calls ExpectKeysEqualIds
  // once for each table, so a table added to that tuple is covered without a change here.
  std::apply([](const auto&... tables) { (ExpectKeysEqualIds(tables), ...); }, M().AllTables());
}

TEST_F(ShippedTables, GlobalRowNamesOwnedItemsAndSaneNumbers) {
  // Must come before Global(), which dereferences this row.
  ASSERT_NE(M().TableGlobalVariableData_Dictionary().Find(1), nullptr) << "no global row 1";
  const auto& g = Global();
  EXPECT_GE(g.MoneyNumber, 0);
  // A multiple of exactly 1 fails too, since it would leave the amount as it was.
  EXPECT_GT(g.SettlementMultiple, 1);
  EXPECT_GT(g.SkinPrice1, 0);
  EXPECT_GT(g.SkinPrice2, 0);
  EXPECT_GT(g.SkinPriceAD, 0);
  EXPECT_GT(g.ADIntervalTime, 0);
  // Both ends are excluded: 0 and 1 fail, 0.5 passes.
  EXPECT_GT(g.SkinDiscount, 0.0f);
  EXPECT_LT(g.SkinDiscount, 1.0f);
  // Unlike the discount, the upper end is allowed, so a step of 1 passes; a step of 0 fails
  // because it would add no progress.
  EXPECT_GT(g.AddSkinProgress, 0.0f);
  EXPECT_LE(g.AddSkinProgress, 1.0f);
  EXPECT_GT(g.MoneyBoxPrice, 0);
  // SkinOneSkinID is a Uid, so it goes through SkinByUid, while SkinOneTrailID below is looked up
  // as a table key.
  EXPECT_NE(SkinByUid(g.SkinOneSkinID), nullptr) << "SkinOneSkinID " << g.SkinOneSkinID;
  // A new save wears skin uid 1 until the skin system runs.
  EXPECT_NE(SkinByUid(1), nullptr) << "no skin with uid 1";
  EXPECT_TRUE(M().TableTrailingData_Dictionary().Contains(g.SkinOneTrailID))
      << "SkinOneTrailID " << g.SkinOneTrailID;
  std::set<int> seen;
  for (int id : g.TrailingTryOutList) {
    const TableTrailingData* trail = M().TableTrailingData_Dictionary().Find(id);
    // Fatal, because the unlock type is read through this pointer next.
    ASSERT_NE(trail, nullptr) << "TrailingTryOutList names no trail " << id;
    // The try-out lends locked special trails; an owned one would be offered for nothing.
    EXPECT_EQ(trail->UnlockType, kSpecialUnlock) << "try-out trail " << id;
    // insert reports false in second when the id is already in the set, which is how a repeat
    // shows.
    EXPECT_TRUE(seen.insert(id).second) << "try-out trail " << id << " listed twice";
  }
}

TEST_F(ShippedTables, LevelOrderAndChaptersFitTogether) {
  const auto& levels = M().TableLevelData_Dictionary();
  bool hasFallback = false;
  for (const auto& [key, level] : levels) {
    EXPECT_FALSE(level.LevelPrefab.empty()) << "level " << key << " names no template";
    hasFallback = hasFallback || level.LevelPrefab == "guide1";
  }
  EXPECT_TRUE(hasFallback) << "the fallback level guide1 is not in the level table";

  const auto& order = M().TableLevelOrderData_Dictionary();
  for (const auto& [key, row] : order) {
    EXPECT_TRUE(levels.Contains(row.LevelID)) << "level order row " << key << " names level "
                                              << row.LevelID << ", which does not exist";
    EXPECT_GT(row.MoneyNumber, 0) << "level order row " << key;
  }
  // Fatal, because the first entry is read next and an empty table has none.
  ASSERT_FALSE(order.empty());
  // at(0) takes the first entry by position, a pair of key and row, and not the row whose key is
  // 0.
  EXPECT_EQ(levels.Find(order.at(0).second.LevelID)->LevelPrefab, "guide1")
      << "the game starts with the guide level";

  // Chapters hold only a count of levels, so the sum is what ties them to the level order.
  // Chapters of 5, 6 and 4 levels need exactly 15 order rows; adding an order row without raising
  // a count fails the test.
  int total = 0;
  for (const auto& [key, chapter] : M().TableChapterData_Dictionary()) {
    EXPECT_GT(chapter.LevelNumber, 0) << "chapter " << key;
    total += chapter.LevelNumber;
    // A BossSkinID of -1 means the chapter has no boss; any other value must be the Uid of a skin
    // with both a model and a boss icon.
    if (chapter.BossSkinID != -1) {
      const TableSkinData* boss = SkinByUid(chapter.BossSkinID);
      ASSERT_NE(boss, nullptr) << "chapter " << key << " boss names no skin uid "
                               << chapter.BossSkinID;
      EXPECT_FALSE(boss->SkinPrefab.empty()) << "boss skin " << boss->Uid << " has no model";
      EXPECT_FALSE(boss->BossSkin.empty()) << "boss skin " << boss->Uid << " has no boss icon";
    }
  }
  EXPECT_GE(M().TableChapterData_Dictionary().size(), 3u);
  EXPECT_EQ(total, static_cast<int>(order.size()))
      << "the chapters' level counts must add up to the level order";
}

TEST_F(ShippedTables, SkinsAndSkinDropsAreConsistent) {
  std::set<int> uids;
  for (const auto& [key, skin] : M().TableSkinData_Dictionary()) {
    // A repeated uid would make SkinByUid return the earlier skin for both, and references to the
    // later one would be checked against the wrong row.
    EXPECT_TRUE(uids.insert(skin.Uid).second) << "skin uid " << skin.Uid << " used twice";
    EXPECT_GE(skin.UnlockType, 0) << "skin " << key;
    EXPECT_LE(skin.UnlockType, kLastUnlockType) << "skin " << key;
    EXPECT_FALSE(skin.SkinIcon.empty()) << "skin " << key << " has no icon";
    EXPECT_FALSE(skin.SkinPrefab.empty()) << "skin " << key << " has no model";
    // A list can have entries and still hold an empty name, which the checks on the list itself
    // let through.
    for (const auto& name : skin.SkinIcon) EXPECT_FALSE(name.empty()) << "skin " << key;
    for (const auto& name : skin.SkinPrefab) EXPECT_FALSE(name.empty()) << "skin " << key;
  }
  // Drop rows are used by number 1..n.
  const auto& drops = M().TableSkinDropData_Dictionary();
  // Counting up to the number of rows finds gaps without knowing n beforehand: three rows keyed 1,
  // 2 and 4 fail at n = 3.
  for (int n = 1; n <= static_cast<int>(drops.size()); ++n)
    EXPECT_TRUE(drops.Contains(n)) << "skin drop row " << n << " is missing";
  for (const auto& [key, drop] : drops) {
    EXPECT_GE(drop.Chance, 0.0f) << "skin drop " << key;
    EXPECT_LE(drop.Chance, 1.0f) << "skin drop " << key;
    // One of the two lists may be empty, but not both, or the drop would have nothing to offer.
    EXPECT_FALSE(drop.DropSkinIDList1.empty() && drop.DropSkinIDList2.empty())
        << "skin drop " << key;
    // Goes over the addresses of the two lists, so both get the same checks without being copied.
    for (const auto* list : {&drop.DropSkinIDList1, &drop.DropSkinIDList2}) {
      for (int uid : *list) {
        const TableSkinData* skin = SkinByUid(uid);
        ASSERT_NE(skin, nullptr) << "skin drop " << key << " names no skin uid " << uid;
        // The full progress bar offers a coin skin at a discount or a special skin by ad.
        EXPECT_TRUE(skin->UnlockType == kCoinUnlock1 || skin->UnlockType == kCoinUnlock2 ||
                    skin->UnlockType == kSpecialUnlock)
            << "skin drop " << key << " offers skin " << uid << " of unlock type "
            << skin->UnlockType;
      }
    }
  }
}

TEST_F(ShippedTables, OneSkillPerTypeWithNumberedLevels) {
  // Maps a skill type to its row in the manager's table. The level rows below refer to a skill by
  // type and not by key, so they are matched through this map.
  std::map<int, const TableSkillData*> byType;
  for (const auto& [key, skill] : M().TableSkillData_Dictionary()) {
    EXPECT_GE(skill.SkillType, kFirstSkillType) << "skill " << key;
    EXPECT_LE(skill.SkillType, kLastSkillType) << "skill " << key;
    // emplace keeps the first skill of a type and reports false for a second one.
    EXPECT_TRUE(byType.emplace(skill.SkillType, &skill).second)
        << "skill type " << skill.SkillType << " occurs twice";
    EXPECT_FALSE(skill.SkillIcon.empty()) << "skill " << key;
    EXPECT_GE(skill.UnlockLevel, 1) << "skill " << key;
    for (int text : {skill.SkillName, skill.Describe1, skill.Describe2})
      EXPECT_TRUE(HasText(text)) << "skill " << key << " names text " << text;
  }
  // With each type inside the range and none repeated, a count of 5 leaves no type out.
  EXPECT_EQ(byType.size(), static_cast<size_t>(kLastSkillType - kFirstSkillType + 1));

  std::map<int, std::set<int>> levelsOf;
  for (const auto& [key, info] : M().TableSkillInfoData_Dictionary()) {
    auto skill = byType.find(info.SkillType);
    // Fatal, because the skill is read through this iterator to choose the rule for SkillParam.
    ASSERT_NE(skill, byType.end()) << "skill level row " << key << " has no skill";
    EXPECT_TRUE(levelsOf[info.SkillType].insert(info.SkillLevel).second)
        << "skill type " << info.SkillType << " level " << info.SkillLevel << " occurs twice";
    // SkillParam is a cool-down for an active skill and must be above 0; for the others it is a
    // bonus, and 0 is allowed.
    if (skill->second->IsActiveSkill) {
      EXPECT_GT(info.SkillParam, 0.0f) << "cool-down of skill level row " << key;
    } else {
      EXPECT_GE(info.SkillParam, 0.0f) << "bonus of skill level row " << key;
    }
    EXPECT_GE(info.UpgradeCost, 0) << "skill level row " << key;
  }
  for (const auto& [type, skill] : byType) {
    // Indexing creates an empty set for a type without level rows, and the assertion below then
    // reports it. It also keeps begin and rbegin from being read on an empty set.
    const auto& levels = levelsOf[type];
    ASSERT_FALSE(levels.empty()) << "skill type " << type << " has no levels";
    // Levels are numbered 1..n without gaps.
    EXPECT_EQ(*levels.begin(), 1) << "skill type " << type;
    // The set is sorted and its values are distinct, so starting at 1 and ending at its own size
    // rules out gaps: levels 1, 2 and 4 have size 3 but end at 4.
    EXPECT_EQ(*levels.rbegin(), static_cast<int>(levels.size())) << "skill type " << type;
  }
}

TEST_F(ShippedTables, EveryActiveSkillGetsItsOwnGuideLevel) {
  // The guide level of a skill unlocking at index U is level number U of the chapter whose
  // range holds U; a second skill in the same chapter takes that chapter's guide away, and a
  // skill unlocking at a chapter's first index has none.
  struct Range {
    int begin, end;
  };
  std::vector<Range> chapters;
  int first = 1;
  for (const auto& [key, chapter] : M().TableChapterData_Dictionary()) {
    // Ranges hold level numbers counted from 1, both ends included. Chapters of 5 and 6 levels
    // give 1 to 5 and 6 to 11, and first moves on to 12.
    chapters.push_back({first, first + chapter.LevelNumber - 1});
    first += chapter.LevelNumber;
  }
  // Always the last entry, twenty levels long. It lets chapterOf place a skill that unlocks after
  // the table's chapters, so the check on c below can name that problem.
  chapters.push_back({first, first + 19});  // the open-ended chapter after the table's
  auto chapterOf = [&chapters](int unlock) {
    // Unlock indices count from 0 and level numbers from 1, so the range moves down by one: the
    // chapter with levels 6 to 11 holds indices 5 to 10.
    for (size_t c = 0; c < chapters.size(); ++c)
      if (chapters[c].begin - 1 <= unlock && unlock <= chapters[c].end - 1) return int(c);
    // Reached for a negative index or one beyond the twenty open-ended levels.
    return -1;
  };
  for (const auto& [key, skill] : M().TableSkillData_Dictionary()) {
    if (!skill.IsActiveSkill) continue;
    int c = chapterOf(skill.UnlockLevel);
    ASSERT_GE(c, 0) << "skill " << key;
    // The last entry is the open-ended chapter, so an active skill must land in one before it.
    EXPECT_LT(c, static_cast<int>(chapters.size()) - 1)
        << "active skill " << key << " unlocks after the last chapter of the table";
    // The left side is the guide's place in its chapter, counted from 0. For levels 6 to 11, an
    // unlock at index 5 gives 5 - 6 + 1 = 0 and fails, while index 6 gives 1 and passes.
    EXPECT_GE(skill.UnlockLevel - chapters[c].begin + 1, 1)
        << "active skill " << key << " unlocks at the first level of a chapter: no guide level";
    // Skills mark guide levels in unlock order, so a skill unlocking later in the chapter
    // would take the guide level away.
    for (const auto& [otherKey, other] : M().TableSkillData_Dictionary()) {
      // Skills that are not active count as rivals too, since the inner loop does not filter them
      // out.
      if (otherKey == key || chapterOf(other.UnlockLevel) != c) continue;
      // Equal indices fail as well. With active skills at 6 and 8 in one chapter, the failure is
      // reported for the one at 6, which loses its guide level, and not for the one at 8.
      EXPECT_LT(other.UnlockLevel, skill.UnlockLevel)
          << "active skill " << key << " shares chapter " << c << " with the later skill " << otherKey;
    }
  }
}

TEST_F(ShippedTables, ChestRoomsDrawFromExistingDrops) {
  const auto& items = M().TableRewardItemData_Dictionary();
  for (const auto& [key, item] : items) {
    // Comparing with an empty string, rather than testing a bool, makes a failure print the reason
    // RewardProblem gives.
    EXPECT_EQ(RewardProblem(item.ItemType, item.RewardValue), "") << "reward item " << key;
    EXPECT_GT(item.Weight, 0) << "reward item " << key;
  }
  const auto& drops = M().TableRewardDropData_Dictionary();
  // Fatal, because the loop over drop 100 below dereferences the same lookup.
  ASSERT_TRUE(drops.Contains(100)) << "the fallback drop 100 is missing";
  for (const auto& [key, drop] : drops) {
    EXPECT_FALSE(drop.DropList.empty()) << "reward drop " << key << " is empty";
    for (int item : drop.DropList)
      EXPECT_TRUE(items.Contains(item)) << "reward drop " << key << " names no item " << item;
  }
  for (int item : drops.Find(100)->DropList) {
    // The fallback pays when every skin of a skin drop is owned; it must not be a skin drop.
    if (items.Contains(item)) {
      // Gold and trails may stand in the fallback. An item that does not exist is passed over
      // here, as the loop over the drops has already reported it.
      EXPECT_NE(items.Find(item)->ItemType, kSkin) << "drop 100";
    }
  }
  const auto& rooms = M().TableRewardChestData_Dictionary();
  for (int n = 1; n <= static_cast<int>(rooms.size()); ++n)
    EXPECT_TRUE(rooms.Contains(n)) << "chest room " << n << " is missing";
  for (const auto& [key, room] : rooms) {
    EXPECT_FALSE(room.ChestList.empty()) << "chest room " << key;
    for (int drop : room.ChestList)
      EXPECT_TRUE(drops.Contains(drop)) << "chest room " << key << " names no drop " << drop;
  }
}

TEST_F(ShippedTables, OnePlayablePackPerSpecialLevelType) {
  std::set<int> types;
  for (const auto& [key, pack] : M().TablePlotPackageData_Dictionary()) {
    EXPECT_GE(pack.LevelType, kFirstPackType) << "pack " << key;
    EXPECT_LE(pack.LevelType, kLastPackType) << "pack " << key;
    // One pack for each type, together with the range above and the count after the loop, means
    // that each of the eight level types has its pack.
    EXPECT_TRUE(types.insert(pack.LevelType).second)
        << "level type " << pack.LevelType << " has two packs";
    EXPECT_FALSE(pack.LevelList.empty()) << "pack " << key << " has no levels";
    for (int level : pack.LevelList)
      EXPECT_TRUE(M().TableLevelData_Dictionary().Contains(level))
          << "pack " << key << " names level " << level << ", which does not exist";
    EXPECT_GE(pack.UnlockParam, 0) << "pack " << key;
    EXPECT_TRUE(HasText(pack.NameID)) << "pack " << key << " names text " << pack.NameID;
    EXPECT_FALSE(pack.Icon.empty()) << "pack " << key;
    EXPECT_FALSE(pack.BG.empty()) << "pack " << key;
    EXPECT_EQ(RewardProblem(pack.ItemType, pack.RewardValue), "") << "pack " << key;
  }
  EXPECT_EQ(types.size(), static_cast<size_t>(kLastPackType - kFirstPackType + 1));
}

TEST_F(ShippedTables, TrailsSignInAndMissions) {
  for (const auto& [key, trail] : M().TableTrailingData_Dictionary()) {
    EXPECT_FALSE(trail.TrailingIcon.empty()) << "trail " << key;
    EXPECT_FALSE(trail.TrailingPrefab.empty()) << "trail " << key;
    EXPECT_TRUE(HasText(trail.Name)) << "trail " << key << " names text " << trail.Name;
    EXPECT_GE(trail.UnlockType, 0) << "trail " << key;
    EXPECT_LE(trail.UnlockType, kLastUnlockType) << "trail " << key;
  }

  const auto& days = M().TableSignInData_Dictionary();
  // The count rules out extra rows, and the loop then looks up days 1 to 7, so together they
  // demand exactly those keys.
  EXPECT_EQ(days.size(), 7u);
  for (int day = 1; day <= 7; ++day) {
    const TableSignInData* row = days.Find(day);
    ASSERT_NE(row, nullptr) << "sign-in day " << day << " is missing";
    EXPECT_EQ(RewardProblem(row->RewardType, row->RewardValue), "") << "sign-in day " << day;
  }

  std::set<int> uids;
  for (const auto& [key, task] : M().TableTaskData_Dictionary()) {
    // A mission's uid is a field apart from its key, so the check of keys against IDs does not
    // cover it.
    EXPECT_TRUE(uids.insert(task.Uid).second) << "mission uid " << task.Uid << " used twice";
    // Skip-match is the only mission type accepted, so a row of another type fails until this
    // check is widened.
    EXPECT_EQ(task.TaskType, kSkipMatch) << "mission " << key;
    EXPECT_GT(task.TaskTargetParam, 0) << "mission " << key;
    EXPECT_TRUE(HasText(task.TaskDescription))
        << "mission " << key << " names text " << task.TaskDescription;
    EXPECT_EQ(RewardProblem(task.RewardType, task.RewardValue), "") << "mission " << key;
  }
}

TEST_F(ShippedTables, TextsHaveEveryLanguageAndTheIdsCodeUses) {
  const auto& texts = M().TableTextData_Dictionary();
  for (int id : velmora::TextId::kUsedByCode)
    EXPECT_TRUE(texts.Contains(id)) << "text " << id << " is used by code but missing";

  // "{0}", "{1}", ... in the order they appear.
  auto placeholders = [](const std::string& text) {
    // A multiset compares what occurs and how often, not where: "{1} / {0}" matches "{0} / {1}",
    // so a translation may reorder its placeholders, but "{0} {0}" does not match "{0}".
    std::multiset<std::string> found;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
      // Steps over the digits after the brace. For "{12}" at position 0, end stops at 3 and the
      // piece taken is 3 - 0 + 1 = 4 bytes long.
      size_t end = open + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      // Needs at least one digit and a closing brace inside the text, so "{}", "{name}" and an
      // unclosed "{0" are not counted.
      if (end > open + 1 && end < text.size() && text[end] == '}')
        found.insert(text.substr(open, end - open + 1));
    }
    return found;
  };
  // Column names by ELanguage value.
  const char* const kColumn[velmora::kLanguageCount] = {
      "EN", "CN", "HK", "JA", "KO", "FR", "DE", "IT", "PT", "ES", "RU", "Indonesian", "TR", "AR"};
  for (const auto& [key, text] : texts) {
    // English is the reference that each column is held to, itself included, so a wrong
    // placeholder in the English text shows up as failures in the other languages.
    const auto expected = placeholders(text.EN);
    for (int l = 0; l < velmora::kLanguageCount; ++l) {
      auto language = static_cast<velmora::ELanguage>(l);
      const std::string& column = text.Text(language);
      EXPECT_FALSE(column.empty()) << "text " << key << " has no " << kColumn[l] << " text";
      // A translation that drops or adds a placeholder shows the wrong thing.
      EXPECT_EQ(placeholders(column), expected)
          << "text " << key << " " << kColumn[l] << ": \"" << column << "\" has other placeholders";
    }
  }
}

// Codepoints of a UTF-8 text (what a notification counts).
size_t CodePoints(const std::string& text) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, which the mask turns into 0x80. Counting the
  // other bytes counts characters: "é" is C3 A9 and adds 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Every "_id" of a localised label in a template under `root`, with the file that names it.
void CollectTemplateTextIds(const nlohmann::json& node, const std::string& file,
                            std::vector<std::pair<int, std::string>>& out) {
  if (node.is_object()) {
    auto type = node.find("type");
    auto id = node.find("_id");
    // The checks on kind come before the values are used, so an object whose type is not a string,
    // or whose id is not an integer, is passed over without an exception.
    if (type != node.end() && type->is_string() && *type == "Widget_LocalizationTextByID" &&
        id != node.end() && id->is_number_integer())
      out.emplace_back(id->get<int>(), file);
    // Goes on into the children even after a match, so labels nested inside a label are found too.
    // Strings, numbers and other plain values end the recursion.
    for (const auto& [key, value] : node.items()) CollectTemplateTextIds(value, file, out);
  } else if (node.is_array()) {
    for (const auto& value : node) CollectTemplateTextIds(value, file, out);
  }
}

TEST_F(ShippedTables, TextsNamedByTemplatesExist) {
  const auto& texts = M().TableTextData_Dictionary();
  std::vector<std::pair<int, std::string>> ids;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMORA_ASSETS_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions off, text that does not parse gives a discarded value, neither object nor
    // array, so CollectTemplateTextIds adds nothing for it.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    CollectTemplateTextIds(doc, entry.path().string(), ids);
  }
  for (const auto& [id, file] : ids)
    EXPECT_TRUE(texts.Contains(id)) << file << " shows text " << id << ", which does not exist";
}

// --- How each language writes ---------------------------------------------------------------

// French sets "!", "?", ":" and ";" off from the word before with a no-break space (U+00A0 or
// the narrow U+202F), so the mark never starts a line of its own. Empty when `text` does, else
// the first mark that does not.
std::string FrenchSpacingProblem(const std::string& text) {
  // Going byte by byte is sound here: the four marks are ASCII, and an ASCII byte does not occur
  // inside a longer UTF-8 sequence.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '!' && c != '?' && c != ':' && c != ';') continue;
    // The no-break space is two bytes and the narrow one three. The tests on i come first because
    // i - 2 or i - 3 would wrap around near the start of the text.
    const bool afterNbsp = i >= 2 && text.compare(i - 2, 2, "\xC2\xA0") == 0;
    const bool afterNarrow = i >= 3 && text.compare(i - 3, 3, "\xE2\x80\xAF") == 0;
    // Lets "?!" through with a space before the first mark only. A colon or semicolon before the
    // mark does not count.
    const bool afterMark = i >= 1 && (text[i - 1] == '!' || text[i - 1] == '?');
    // A mark that opens the text has no word before it and passes.
    if (i > 0 && !afterNbsp && !afterNarrow && !afterMark)
      return std::string("\"") + c + "\" at byte " + std::to_string(i) + " has no no-break space before it";
  }
  return "";
}

// The words of a UTF-8 text: spaces, digits, ASCII and Latin-1 punctuation ("¿", "«", the
// no-break space), general punctuation ("…", "—") and CJK punctuation end a word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length of the sequence: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask drops the length bits of the lead byte: for two bytes 0xFF >> 3 leaves 0x1F, for
    // three 0x0F and for four 0x07.
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    // Each further byte adds six bits. "é" is C3 A9: 0x03 shifted left by six, joined with 0x29,
    // gives 0xE9. The bound on i + k stops a sequence cut off by the end of the text.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    // The ASCII test comes before isalpha, which then sees only values it is defined for.
    // Apostrophes, hyphens and braces end a word as well, so "l'eau" gives "l" and "eau".
    const bool ends = (cp < 0x80 && !std::isalpha(static_cast<int>(cp))) || (cp >= 0xA0 && cp <= 0xBF) ||
                      (cp >= 0x2000 && cp <= 0x206F) || (cp >= 0x3000 && cp <= 0x303F) ||
                      (cp >= 0xFF01 && cp <= 0xFF0F);
    if (ends) {
      // Separators in a row leave the word empty, and no empty words are stored.
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.append(text, i, length);
    }
    i += length;
  }
  // The last word has no separator after it when the text ends in a letter.
  if (!word.empty()) words.push_back(word);
  return words;
}

// Each language addresses the player one way throughout; these are the words of the other way
// (and, for Japanese and Korean, the pronoun that reads as translated).
struct Register {
  velmora::ELanguage language;
  // The column and the description below are used in failure messages only; the language field
  // chooses the text to check.
  const char* column;
  const char* how;
  // Compared exactly, case included, so a word that may open a sentence is listed in both
  // spellings.
  std::vector<std::string> avoided;
  bool inside = false;  // matched inside longer words (no spaces between a word and its particles)
};
const std::vector<Register>& Registers() {
  using velmora::ELanguage;
  // Built on the first call and kept for the rest of the run, so the reference handed out stays
  // valid.
  static const std::vector<Register> registers = {
      {ELanguage::RU, "RU", "formal \"вы\"",
       {"ты", "Ты", "тебя", "Тебя", "тебе", "Тебе", "тобой", "твой", "Твой", "твоя", "Твоя", "твоё", "Твоё",
        "твои", "Твои", "твою", "Твою", "твоего", "твоей", "твоих"}},
      {ELanguage::FR, "FR", "informal \"tu\"", {"vous", "Vous", "votre", "Votre", "vos", "Vos"}},
      {ELanguage::ES, "ES", "informal \"tú\"", {"usted", "Usted", "ustedes", "Ustedes"}},
      {ELanguage::ID, "Indonesian", "informal \"-mu\"", {"Anda", "anda"}},
      {ELanguage::KO, "KO", "no \"당신\"", {"당신"}, true},
      {ELanguage::JA, "JA", "no \"あなた\"", {"あなた"}, true},
  };
  return registers;
}

// Empty when `text` keeps the register, else the first word of the other one.
std::string RegisterProblem(const Register& reg, const std::string& text) {
  // Korean and Japanese attach particles directly: "당신은" is one word to Words and would not equal
  // "당신", so these languages are searched for the piece itself.
  if (reg.inside) {
    for (const std::string& word : reg.avoided)
      if (text.find(word) != std::string::npos) return "\"" + word + "\" (" + reg.how + ")";
    return "";
  }
  // Whole words are compared here, so a Russian word such as "цветы" passes although it ends in
  // "ты".
  for (const std::string& word : Words(text))
    for (const std::string& avoided : reg.avoided)
      if (word == avoided) return "\"" + word + "\" (" + reg.how + ")";
  return "";
}

// Characters that differ between the two Chinese scripts, simplified then traditional, each of
// which belongs to one script only. A simplified text with a traditional one, or the reverse,
// mixes the variants.
const std::vector<std::pair<std::string, std::string>>& ChinesePairs() {
  static const std::vector<std::pair<std::string, std::string>> pairs = {
      {"关", "關"}, {"门", "門"}, {"设", "設"}, {"语", "語"}, {"择", "擇"}, {"选", "選"}, {"认", "認"},
      {"确", "確"}, {"隐", "隱"}, {"条", "條"}, {"龄", "齡"}, {"岁", "歲"}, {"戏", "戲"}, {"发", "發"},
      {"动", "動"}, {"乐", "樂"}, {"开", "開"}, {"级", "級"}, {"过", "過"}, {"币", "幣"}, {"卫", "衛"},
      {"击", "擊"}, {"枪", "槍"}, {"装", "裝"}, {"弹", "彈"}, {"时", "時"}, {"间", "間"}, {"缩", "縮"},
      {"务", "務"}, {"让", "讓"}, {"这", "這"}, {"个", "個"}, {"会", "會"}, {"为", "為"}, {"们", "們"},
      {"请", "請"}, {"输", "輸"}, {"锁", "鎖"}, {"领", "領"}, {"奖", "獎"}, {"宝", "寶"}, {"见", "見"},
      {"现", "現"}, {"视", "視"}, {"图", "圖"}, {"满", "滿"}, {"适", "適"}, {"欢", "歡"}, {"评", "評"},
      {"帮", "幫"}, {"镜", "鏡"}, {"尘", "塵"}, {"无", "無"}, {"库", "庫"}, {"说", "說"}, {"体", "體"},
      {"变", "變"}, {"飞", "飛"}, {"机", "機"}, {"长", "長"}, {"车", "車"}, {"东", "東"}, {"钥", "鑰"},
  };
  return pairs;
}

// Empty when `text` uses one script (simplified when `simplified`), else the first character
// of the other.
std::string ChineseScriptProblem(const std::string& text, bool simplified) {
  // Goes by the order of the pairs, not of the text: for "通过第{0}关" checked as traditional it names
  // "关", the first pair, although "过" stands earlier.
  for (const auto& [simple, traditional] : ChinesePairs()) {
    const std::string& wrong = simplified ? traditional : simple;
    if (text.find(wrong) != std::string::npos)
      return "\"" + wrong + "\" is " + (simplified ? "traditional" : "simplified");
  }
  return "";
}

TEST(TextWriting, TheRulesFindWhatTheyAreFor) {
  struct Case {
    const char* text;
    bool french, simplified, traditional;  // passes the French spacing, simplified and traditional checks
  };
  const Case cases[] = {
      {"Reviens jouer\xC2\xA0!", true, true, true},
      {"Reviens jouer !", false, true, true},           // a plain space
      {"Reviens jouer!", false, true, true},            // none
      {"Prêt\xE2\x80\xAF?", true, true, true},          // the narrow no-break space
      {"Quoi\xC2\xA0?!", true, true, true},             // a mark after a mark
      {"Niveau {0}", true, true, true},
      {"通过第{0}关", true, true, false},
      {"通過第{0}關", true, false, true},
      {"通过第{0}關", true, false, false},              // both scripts in one text
  };
  // Each text goes through all three checks whatever its language, which also shows that a rule
  // leaves text of other languages alone.
  for (const Case& c : cases) {
    EXPECT_EQ(FrenchSpacingProblem(c.text).empty(), c.french) << c.text;
    EXPECT_EQ(ChineseScriptProblem(c.text, true).empty(), c.simplified) << c.text;
    EXPECT_EQ(ChineseScriptProblem(c.text, false).empty(), c.traditional) << c.text;
  }

  struct RegisterCase {
    velmora::ELanguage language;
    const char* text;
    bool keeps;
  };
  using velmora::ELanguage;
  const RegisterCase registers[] = {
      {ELanguage::RU, "Сколько вам лет?", true},
      {ELanguage::RU, "Сколько тебе лет?", false},
      {ELanguage::RU, "Ты готов?", false},
      {ELanguage::RU, "Пройдите уровень {0}, чтобы открыть", true},  // "открыть" holds no "ты" word
      {ELanguage::FR, "Le jeu te plaît\xC2\xA0?", true},
      {ELanguage::FR, "Le jeu vous plaît\xC2\xA0?", false},
      {ELanguage::FR, "Vos pièces", false},
      {ELanguage::FR, "Nouveaux niveaux", true},
      {ELanguage::ES, "¿Usted juega?", false},
      {ELanguage::ID, "Suka game ini?", true},
      {ELanguage::ID, "Apakah Anda suka?", false},
      {ELanguage::KO, "당신은 보이지 않습니다.", false},
      {ELanguage::KO, "잠시 동안 경비원에게 보이지 않습니다.", true},
      {ELanguage::JA, "あなたは何歳ですか？", false},
      {ELanguage::JA, "何歳ですか？", true},
  };
  for (const RegisterCase& c : registers) {
    // Goes through the registers to find the one for the case's language, so a case for a language
    // without a register would check nothing.
    for (const Register& reg : Registers())
      if (reg.language == c.language) {
        EXPECT_EQ(RegisterProblem(reg, c.text).empty(), c.keeps) << c.text;
      }
  }
}

TEST_F(ShippedTables, TextsFollowHowEachLanguageWrites) {
  for (const auto& [key, text] : M().TableTextData_Dictionary()) {
    EXPECT_EQ(FrenchSpacingProblem(text.FR), "") << "text " << key << " FR: \"" << text.FR << "\"";
    for (const Register& reg : Registers()) {
      const std::string& column = text.Text(reg.language);
      EXPECT_EQ(RegisterProblem(reg, column), "") << "text " << key << " " << reg.column << ": \"" << column << "\"";
    }
    // A name written the same in every language (a language's own name) keeps its own script.
    if (text.CN != text.EN) {
      // The flag names the script the column must use: true for CN, which may hold no traditional
      // character of the pairs, and false for HK, which may hold no simplified one.
      EXPECT_EQ(ChineseScriptProblem(text.CN, true), "") << "text " << key << " CN: \"" << text.CN << "\"";
    }
    if (text.HK != text.EN) {
      EXPECT_EQ(ChineseScriptProblem(text.HK, false), "") << "text " << key << " HK: \"" << text.HK << "\"";
    }
  }
}

TEST_F(ShippedTables, ReminderTitlesFitACollapsedNotification) {
  // A collapsed notification shows about 45 characters of its title; longer ones are cut.
  constexpr size_t kMaxTitle = 45;
  const auto& texts = M().TableTextData_Dictionary();
  // The titles take up PushTitleCount ids in a row from PushTitleFirst, and each must exist in the
  // table.
  for (int id = velmora::TextId::PushTitleFirst;
       id < velmora::TextId::PushTitleFirst + velmora::TextId::PushTitleCount; ++id) {
    const auto* text = texts.Find(id);
    ASSERT_NE(text, nullptr) << "reminder title " << id;
    for (int l = 0; l < velmora::kLanguageCount; ++l) {
      const std::string& title = text->Text(static_cast<velmora::ELanguage>(l));
      // The limit counts characters, not bytes: a Russian title of 45 Cyrillic letters takes 90
      // bytes and still fits.
      EXPECT_LE(CodePoints(title), kMaxTitle) << "reminder " << id << " language " << l << ": \""
                                              << title << "\" is cut in a notification";
    }
  }
}

}  // namespace
}  // namespace DataModule
