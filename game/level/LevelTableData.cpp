/*
 * Copies the table rows the progression needs into plain structs and maps. From reads one table
 * after another from a manager that must already be loaded, and FromGameTables runs it on the
 * shared instance. Row order is kept in the vectors, since a level's or chapter's position carries
 * its number.
 */
#include "game/level/LevelTableData.h"

#include "game/data/tables/DataModuleManager.h"

namespace velmora {

LevelTableData LevelTableData::From(const DataModule::DataModuleManager& manager) {
  LevelTableData data;
  for (const auto& [key, row] : manager.TableLevelOrderData_Dictionary())
    data.levelOrder.push_back({row.LevelID, row.IsShowCard, row.IsShowMoneyBox, row.MoneyNumber});
  // Keyed by the row's ID; a repeated ID would keep the later prefab.
  for (const auto& [key, row] : manager.TableLevelData_Dictionary()) data.levelPrefab[row.ID] = row.LevelPrefab;
  for (const auto& [key, row] : manager.TableChapterData_Dictionary())
    data.chapters.push_back({row.LevelNumber, row.BossSkinID});
  const auto& texts = manager.TableTextData_Dictionary();
  for (const auto& [key, row] : manager.TablePlotPackageData_Dictionary()) {
    PlotPackageRow pack;
    pack.ID = row.ID;
    pack.LevelList = row.LevelList;
    pack.UnlockLevel = row.UnlockLevel;
    pack.UnlockParam = row.UnlockParam;
    pack.NameID = row.NameID;
    pack.Icon = row.Icon;
    pack.LevelType = row.LevelType;
    pack.UseGun = row.UseGun;
    pack.UseReducer = row.UseReducer;
    pack.UsePotion = row.UsePotion;
    pack.ItemType = row.ItemType;
    pack.RewardValue = row.RewardValue;
    pack.BG = row.BG;
    // Without a text row for the name, NameEN stays empty.
    if (const auto* name = texts.Find(row.NameID)) pack.NameEN = name->EN;
    data.plotPackages.push_back(std::move(pack));
  }
  for (const auto& [key, row] : manager.TableSkillData_Dictionary()) data.skillUnlockLevels.push_back(row.UnlockLevel);
  for (const auto& [key, row] : manager.TableSkinData_Dictionary()) {
    data.skinUids.insert(row.Uid);
    // A skin without prefabs still counts as a known uid but gets no entry here; front() needs a
    // non-empty list.
    if (!row.SkinPrefab.empty()) data.skinFirstPrefab[row.Uid] = row.SkinPrefab.front();
  }
  // Without row 1 the price stays 0.
  if (const auto* global = manager.TableGlobalVariableData_Dictionary().Find(1)) data.moneyBoxPrice = global->MoneyBoxPrice;
  return data;
}

LevelTableData LevelTableData::FromGameTables() { return From(DataModule::DataModuleManager::instance()); }

}  // namespace velmora
