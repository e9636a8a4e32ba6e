/*
 * Copies the loaded game tables into plain containers, so that the meta systems can work on their
 * own data and a caller can alter values without touching the manager. FromGameTables loads first
 * and then passes the manager to From.
 */
#include "game/meta/MetaTableData.h"

#include "game/data/tables/DataModuleManager.h"

namespace velmora {

MetaTableData MetaTableData::From(const DataModule::DataModuleManager& manager) {
  MetaTableData data;
  // Without row 1 the global values keep their defaults.
  if (const auto* global = manager.TableGlobalVariableData_Dictionary().Find(1)) data.global = *global;
  // Vectors keep the dictionary's iteration order and drop the key; the maps below are looked up
  // by it.
  for (const auto& [key, row] : manager.TableSkinData_Dictionary()) data.skins.push_back(row);
  for (const auto& [key, row] : manager.TableSkinDropData_Dictionary()) data.skinDrops[key] = row;
  for (const auto& [key, row] : manager.TableTrailingData_Dictionary()) data.trails.push_back(row);
  for (const auto& [key, row] : manager.TableRewardItemData_Dictionary()) data.rewardItems[key] = row;
  for (const auto& [key, row] : manager.TableRewardDropData_Dictionary()) data.rewardDrops[key] = row.DropList;
  for (const auto& [key, row] : manager.TableRewardChestData_Dictionary()) data.rewardChests[key] = row.ChestList;
  for (const auto& [key, row] : manager.TableSignInData_Dictionary()) data.signIn[key] = row;
  for (const auto& [key, row] : manager.TableTaskData_Dictionary()) data.tasks.push_back(row);
  for (const auto& [key, row] : manager.TableTextData_Dictionary()) data.textEN[key] = row.EN;
  return data;
}

MetaTableData MetaTableData::FromGameTables() {
  auto& manager = DataModule::DataModuleManager::instance();
  // Must come before From, which only reads what is already loaded.
  manager.LoadAllDataModule();
  return From(manager);
}

}  // namespace velmora
