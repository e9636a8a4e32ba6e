/*
 * Prepares loaded data tables for the game in two independent passes over the same set of tables.
 * HoldTablesInRange edits rows in place, pulling each checked number back to the nearest end of
 * its range and logging the change. MissingRows changes nothing and instead collects an error for
 * rows that are absent, whether required by a fixed key or named by another table. The order
 * matters: a SkillLevel of 0 is raised to 1 by the first pass and then satisfies the second pass's
 * search for a level 1 row.
 */
#include "game/data/tables/TableRules.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/log/Log.h"
#include "game/data/tables/TextIds.h"
#include "game/core/ValueRanges.h"

namespace DataModule {
namespace {

using velmora::kInt32Max;
using velmora::kMaxChapterLevels;
using velmora::kMaxCoinAmount;
using velmora::kMaxLevelIndex;
using velmora::kMaxRewardMultiple;
using velmora::kMaxSeconds;
using velmora::kMaxSkillLevel;
using velmora::kMaxUnlockAds;

// Row appears in no parameter, so callers must name it explicitly; it serves only to supply the
// table's FileName for the log line.
template <typename Row>
void Report(int key, std::string_view field, const std::string& value, const std::string& range,
            const std::string& used) {
  eng::Log::Error("~~~data table ", Row::FileName, " row ", key, ": ", field, " ", value, " is outside ", range,
                  ", using ", used);
}

// Both ends of the range are allowed values. The overload is picked by the field's own type,
// because an int& cannot bind to a float field nor a float& to an int.
template <typename Row>
void Hold(int key, std::string_view field, int& value, int lo, int hi) {
  if (value >= lo && value <= hi) return;
  // Only values outside the range get here, so one that is not below lo must be above hi. With the
  // range 1..10, 0 gives 1 and 25 gives 10.
  const int held = value < lo ? lo : hi;
  Report<Row>(key, field, std::to_string(value), std::to_string(lo) + ".." + std::to_string(hi),
              std::to_string(held));
  // Written after the report, so that the log still shows the value as it was read.
  value = held;
}

template <typename Row>
void Hold(int key, std::string_view field, float& value, float lo, float hi) {
  if (value >= lo && value <= hi) return;  // false for NaN
  // NaN compares false with everything, so without the isnan test it would fall through to hi.
  // Infinities need no special case: minus infinity gives lo and plus infinity gives hi.
  const float held = std::isnan(value) || value < lo ? lo : hi;
  Report<Row>(key, field, std::to_string(value), std::to_string(lo) + ".." + std::to_string(hi),
              std::to_string(held));
  value = held;
}

// A reward's value: coins for gold, an id for a skin or trail (ids are not counted with).
template <typename Row>
void HoldReward(int key, int type, std::string_view field, int& value) {
  constexpr int kGold = 0;
  // For a type other than gold the upper end is the largest int, so only a negative value can be
  // changed, and it becomes 0. A large id therefore passes untouched, while the same number as
  // gold would be cut to kMaxCoinAmount.
  Hold<Row>(key, field, value, 0, type == kGold ? kMaxCoinAmount : kInt32Max);
}

// Looks a table up by its row type. std::get by type compiles only if that type occurs exactly
// once in Tables, so two tables cannot share one row type.
template <typename Row>
TableDic<Row>& Table(DataModuleManager::Tables& tables) {
  return std::get<TableDic<Row>>(tables);
}
template <typename Row>
const TableDic<Row>& Table(const DataModuleManager::Tables& tables) {
  return std::get<TableDic<Row>>(tables);
}

}  // namespace

// Each lambda takes its row by reference, so the corrections land in the row itself; the key is
// used only for the log. A number field added to a table needs its own line here, or it stays as
// it was read.
void HoldTablesInRange(DataModuleManager::Tables& tables) {
  Table<TableGlobalVariableData>(tables).EditRows([](int key, TableGlobalVariableData& r) {
    using R = TableGlobalVariableData;
    Hold<R>(key, "MoneyNumber", r.MoneyNumber, 0, kMaxCoinAmount);
    // The lower end is 1, not 0, so a multiple of 0 or less becomes 1.
    Hold<R>(key, "SettlementMultiple", r.SettlementMultiple, 1, kMaxRewardMultiple);
    Hold<R>(key, "SkinPrice1", r.SkinPrice1, 0, kMaxCoinAmount);
    Hold<R>(key, "SkinPrice2", r.SkinPrice2, 0, kMaxCoinAmount);
    Hold<R>(key, "SkinPriceAD", r.SkinPriceAD, 0, kMaxCoinAmount);
    // This field is an int while the limit also serves the float SkillParam, hence the cast.
    Hold<R>(key, "ADIntervalTime", r.ADIntervalTime, 0, static_cast<int>(kMaxSeconds));
    // A fraction of the whole: 1.5 is held to 1.0, and 15 written as a percentage would also end
    // as 1.0.
    Hold<R>(key, "SkinDiscount", r.SkinDiscount, 0.0f, 1.0f);
    Hold<R>(key, "AddSkinProgress", r.AddSkinProgress, 0.0f, 1.0f);
    Hold<R>(key, "MoneyBoxPrice", r.MoneyBoxPrice, 0, kMaxCoinAmount);
  });
  Table<TableChapterData>(tables).EditRows([](int key, TableChapterData& r) {
    Hold<TableChapterData>(key, "LevelNumber", r.LevelNumber, 1, kMaxChapterLevels);
  });
  Table<TableLevelOrderData>(tables).EditRows([](int key, TableLevelOrderData& r) {
    Hold<TableLevelOrderData>(key, "MoneyNumber", r.MoneyNumber, 0, kMaxCoinAmount);
  });
  Table<TablePlotPackageData>(tables).EditRows([](int key, TablePlotPackageData& r) {
    using R = TablePlotPackageData;
    Hold<R>(key, "UnlockLevel", r.UnlockLevel, 0, kMaxLevelIndex);
    Hold<R>(key, "UnlockParam", r.UnlockParam, 0, kMaxUnlockAds);
    // The row's own ItemType decides which range applies to RewardValue, so it is passed along
    // with it.
    HoldReward<R>(key, r.ItemType, "RewardValue", r.RewardValue);
  });
  Table<TableSkinDropData>(tables).EditRows([](int key, TableSkinDropData& r) {
    Hold<TableSkinDropData>(key, "Chance", r.Chance, 0.0f, 1.0f);
  });
  Table<TableSkillData>(tables).EditRows([](int key, TableSkillData& r) {
    Hold<TableSkillData>(key, "UnlockLevel", r.UnlockLevel, 0, kMaxLevelIndex);
  });
  Table<TableSkillInfoData>(tables).EditRows([](int key, TableSkillInfoData& r) {
    using R = TableSkillInfoData;
    Hold<R>(key, "SkillLevel", r.SkillLevel, 1, kMaxSkillLevel);
    // Seconds of a cool-down, or the fraction a passive skill adds.
    Hold<R>(key, "SkillParam", r.SkillParam, 0.0f, kMaxSeconds);
    Hold<R>(key, "UpgradeCost", r.UpgradeCost, 0, kMaxCoinAmount);
  });
  Table<TableRewardItemData>(tables).EditRows([](int key, TableRewardItemData& r) {
    HoldReward<TableRewardItemData>(key, r.ItemType, "RewardValue", r.RewardValue);
  });
  Table<TableSignInData>(tables).EditRows([](int key, TableSignInData& r) {
    HoldReward<TableSignInData>(key, r.RewardType, "RewardValue", r.RewardValue);
  });
  Table<TableTaskData>(tables).EditRows([](int key, TableTaskData& r) {
    Hold<TableTaskData>(key, "TaskTargetParam", r.TaskTargetParam, 0, kMaxLevelIndex);
    HoldReward<TableTaskData>(key, r.RewardType, "RewardValue", r.RewardValue);
  });
}

// Does not stop at the first problem, so one run lists what is missing across all the tables
// checked. The checks read SkillLevel, which HoldTablesInRange may change, so that function has to
// run first.
std::vector<TableLoadError> MissingRows(const DataModuleManager::Tables& tables) {
  std::vector<TableLoadError> out;
  auto missing = [&out](std::string_view file, const std::string& what) {
    out.push_back({std::string(file), what});
  };
  // A generic lambda, because each table passed to it has a different type.
  auto needRows = [&missing](const auto& table, std::string_view file, const char* what) {
    if (table.empty()) missing(file, std::string("no rows: the game needs ") + what);
  };

  const auto& global = Table<TableGlobalVariableData>(tables);
  // Stays null when row 1 is absent. The later checks that read its fields test for this and are
  // skipped, leaving just the one error about the row itself.
  const TableGlobalVariableData* globalRow = global.Find(1);
  if (globalRow == nullptr) missing(TableGlobalVariableData::FileName, "no row 1 (the global settings row)");

  const auto& texts = Table<TableTextData>(tables);
  for (int id : velmora::TextId::kUsedByCode)
    if (!texts.Contains(id)) missing(TableTextData::FileName, "no row " + std::to_string(id) + " (a text the game shows)");

  needRows(Table<TableChapterData>(tables), TableChapterData::FileName, "at least one chapter");
  const auto& order = Table<TableLevelOrderData>(tables);
  needRows(order, TableLevelOrderData::FileName, "at least one Normal level");
  const auto& levels = Table<TableLevelData>(tables);
  // Level ids already reported. insert().second is true only the first time, so a level absent
  // from the table but played by order rows 3 and 7 gives one error, naming whichever row is
  // visited first.
  std::set<int> namedLevels;
  for (const auto& [key, row] : order)
    if (!levels.Contains(row.LevelID) && namedLevels.insert(row.LevelID).second)
      missing(TableLevelData::FileName, "no row " + std::to_string(row.LevelID) + " (TableLevelOrder row " +
                                            std::to_string(key) + " plays it)");
  // Shares namedLevels with the loop above, so a level already reported for the Normal order is
  // not reported again for a pack.
  for (const auto& [key, pack] : Table<TablePlotPackageData>(tables))
    for (int id : pack.LevelList)
      if (!levels.Contains(id) && namedLevels.insert(id).second)
        missing(TableLevelData::FileName,
                "no row " + std::to_string(id) + " (pack " + std::to_string(key) + " plays it)");

  const auto& skins = Table<TableSkinData>(tables);
  needRows(skins, TableSkinData::FileName, "at least one skin");
  // An empty skin table has been reported just above, so the search for the starting skin is left
  // out to avoid a second error with the same cause.
  if (globalRow != nullptr && !skins.empty()) {
    bool found = false;
    // The starting skin is matched by its Uid field, not by the row key, so a lookup by key would
    // not do and the rows are scanned.
    for (const auto& [key, skin] : skins) found = found || skin.Uid == globalRow->SkinOneSkinID;
    if (!found)
      missing(TableSkinData::FileName, "no skin with Uid " + std::to_string(globalRow->SkinOneSkinID) +
                                           " (SkinOneSkinID, the skin a new player owns)");
  }
  needRows(Table<TableSkinDropData>(tables), TableSkinDropData::FileName, "at least one skin drop");

  const auto& skills = Table<TableSkillData>(tables);
  const auto& skillInfo = Table<TableSkillInfoData>(tables);
  // Both ends are included in the loop below. A new skill type needs kLastSkillType raised, or its
  // rows go unchecked.
  constexpr int kFirstSkillType = 1, kLastSkillType = 5;  // Gun .. Briefcase
  for (int type = kFirstSkillType; type <= kLastSkillType; ++type) {
    bool hasSkill = false, hasFirstLevel = false;
    for (const auto& [key, skill] : skills) hasSkill = hasSkill || skill.SkillType == type;
    for (const auto& [key, info] : skillInfo)
      hasFirstLevel = hasFirstLevel || (info.SkillType == type && info.SkillLevel == 1);
    if (!hasSkill) missing(TableSkillData::FileName, "no row of SkillType " + std::to_string(type));
    // Asked only when the skill itself exists, so a wholly absent type gives one error rather than
    // two. A type with info rows at levels 2 and 3 only is reported here.
    if (hasSkill && !hasFirstLevel)
      missing(TableSkillInfoData::FileName, "no row of SkillType " + std::to_string(type) + " at SkillLevel 1");
  }

  const auto& items = Table<TableRewardItemData>(tables);
  const auto& drops = Table<TableRewardDropData>(tables);
  const auto& chests = Table<TableRewardChestData>(tables);
  constexpr int kFallbackDrop = 100;
  if (!drops.Contains(kFallbackDrop)) missing(TableRewardDropData::FileName, "no row 100 (the fallback drop)");
  // Kept apart because item ids and drop ids are keys of different tables: item 5 and drop 5 can
  // both be missing.
  std::set<int> namedItems, namedDrops;
  for (const auto& [key, drop] : drops)
    for (int id : drop.DropList)
      if (!items.Contains(id) && namedItems.insert(id).second)
        missing(TableRewardItemData::FileName,
                "no row " + std::to_string(id) + " (TableRewardDrop row " + std::to_string(key) + " names it)");
  if (!chests.Contains(1)) missing(TableRewardChestData::FileName, "no row 1 (the first chest room)");
  // Follows the chain one step up: chests name drops, and the loop above has checked the items
  // those drops name.
  for (const auto& [key, chest] : chests)
    for (int id : chest.ChestList)
      if (!drops.Contains(id) && namedDrops.insert(id).second)
        missing(TableRewardDropData::FileName,
                "no row " + std::to_string(id) + " (TableRewardChest row " + std::to_string(key) + " names it)");

  const auto& trails = Table<TableTrailingData>(tables);
  if (globalRow != nullptr) {
    if (!trails.Contains(globalRow->SkinOneTrailID))
      missing(TableTrailingData::FileName, "no row " + std::to_string(globalRow->SkinOneTrailID) +
                                               " (SkinOneTrailID, the trail a new player owns)");
    for (int id : globalRow->TrailingTryOutList)
      if (!trails.Contains(id))
        missing(TableTrailingData::FileName, "no row " + std::to_string(id) + " (TrailingTryOutList names it)");
  }

  const auto& signIn = Table<TableSignInData>(tables);
  // The row key is the day itself, counted from 1 and including kSignInDays.
  for (int day = 1; day <= velmora::kSignInDays; ++day)
    if (!signIn.Contains(day)) missing(TableSignInData::FileName, "no row " + std::to_string(day) + " (sign-in day " +
                                                                     std::to_string(day) + ")");
  return out;
}

}  // namespace DataModule
