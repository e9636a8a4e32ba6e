#pragma once
// Row lookups on the game's tables (DataModuleManager::instance()). Each returns the row, or
// nullptr when the table has no row with that key; the caller decides what that means.

#include "game/data/tables/DataModuleManager.h"

namespace DataModule {

class GameDataTable {
 public:
  static const TableTextData* GetTableTextData(int id);
  static const TableGlobalVariableData* GetTableGlobalVariableData(int id);
  static const TableChapterData* GetTableChapterData(int id);
  static const TableLevelOrderData* GetTableLevelOrderData(int id);
  static const TableSkillData* GetTableSkillData(int id);
  static const TableSkillInfoData* GetTableSkillInfoData(int id);
  static const TableLevelData* GetTableLevelData(int id);
  static const TableSkinCostData* GetTableSkinCostData(int id);
  static const TablePlotPackageData* GetTablePlotPackageData(int id);
  static const TableSignInData* GetTableSignInData(int id);
  // The whole text table.
  static const TableDic<TableTextData>& GetTableTextDic();
};

}  // namespace DataModule
