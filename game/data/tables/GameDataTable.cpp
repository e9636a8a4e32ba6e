/*
 * Gives game code row lookups by id without handling the manager itself. The row getters pass
 * their row type to one shared template, which selects the matching table; the text table can also
 * be fetched whole. All of them go through instance(), so the first call from anywhere may create
 * the manager and load every table.
 */
#include "game/data/tables/GameDataTable.h"

namespace DataModule {

namespace {
// Row alone picks the table, which works because each row type occurs once in the manager's tuple.
// The inner Find is the table's own member, not a recursive call.
template <typename Row>
const Row* Find(int id) {
  return DataModuleManager::instance().Dictionary<Row>().Find(id);
}
}  // namespace

const TableTextData* GameDataTable::GetTableTextData(int id) { return Find<TableTextData>(id); }
const TableGlobalVariableData* GameDataTable::GetTableGlobalVariableData(int id) {
  return Find<TableGlobalVariableData>(id);
}
const TableChapterData* GameDataTable::GetTableChapterData(int id) {
  return Find<TableChapterData>(id);
}
const TableLevelOrderData* GameDataTable::GetTableLevelOrderData(int id) {
  return Find<TableLevelOrderData>(id);
}
const TableSkillData* GameDataTable::GetTableSkillData(int id) { return Find<TableSkillData>(id); }
const TableSkillInfoData* GameDataTable::GetTableSkillInfoData(int id) {
  return Find<TableSkillInfoData>(id);
}
const TableLevelData* GameDataTable::GetTableLevelData(int id) { return Find<TableLevelData>(id); }
const TableSkinCostData* GameDataTable::GetTableSkinCostData(int id) {
  return Find<TableSkinCostData>(id);
}
const TablePlotPackageData* GameDataTable::GetTablePlotPackageData(int id) {
  return Find<TablePlotPackageData>(id);
}
const TableSignInData* GameDataTable::GetTableSignInData(int id) {
  return Find<TableSignInData>(id);
}
const TableDic<TableTextData>& GameDataTable::GetTableTextDic() {
  return DataModuleManager::instance().TableTextData_Dictionary();
}

}  // namespace DataModule
