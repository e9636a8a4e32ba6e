#pragma once
// What the meta systems (skins, trails, chests, sign-in, missions) read from the data tables,
// copied at their Init. Tests build one from the shipped tables and change a few values.
//
//   MetaTableData tables = MetaTableData::FromGameTables();
//   tables.global.SkinPrice1 = 200;
//   GL_SkinSystem::instance().Init(core, tables);

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/data/tables/TableRows.h"

namespace DataModule {
class DataModuleManager;
}

namespace velmora {

struct MetaTableData {
  DataModule::TableGlobalVariableData global;                  // row 1
  std::vector<DataModule::TableSkinData> skins;                // document order
  std::map<int32_t, DataModule::TableSkinDropData> skinDrops;  // by row key (1..n)
  std::vector<DataModule::TableTrailingData> trails;           // document order
  std::map<int32_t, DataModule::TableRewardItemData> rewardItems;
  std::map<int32_t, std::vector<int32_t>> rewardDrops;   // drop key -> reward-item keys
  std::map<int32_t, std::vector<int32_t>> rewardChests;  // room number -> drop keys
  std::map<int32_t, DataModule::TableSignInData> signIn;  // day 1..7
  std::vector<DataModule::TableTaskData> tasks;           // document order
  std::unordered_map<int32_t, std::string> textEN;        // text id -> English text

  // Copies the tables of `manager` (which must be loaded).
  static MetaTableData From(const DataModule::DataModuleManager& manager);
  // The game's tables (DataModuleManager::instance(), loaded on first access).
  static MetaTableData FromGameTables();
};

}  // namespace velmora
