#pragma once
// Owns the 17 data tables, loaded once per process before any system starts.
//
//   auto& tables = DataModule::DataModuleManager::instance();   // first access loads
//   const auto& result = tables.LoadAllDataModule();            // the controller checks this
//   if (!result.ok()) { /* stop start-up: result.Message() names every broken file */ }
//   for (const auto& [key, row] : tables.TableLevelOrderData_Dictionary()) { ... }
//
// Tables come from a text source ("Json/<FileName>"); by default the files under the shipped
// assets folder. A build with a missing or malformed table, or one that lacks rows the game needs,
// must not start: the load then keeps no table at all, logs one error line per problem and
// reports them in the result. Numbers outside the range the game can use are held to it (logged).

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/data/tables/GL_ConstData.h"
#include "game/data/tables/JsonHelper.h"
#include "game/data/tables/TableDic.h"
#include "game/data/tables/TableRows.h"
#include "game/data/tables/TextSource.h"

namespace DataModule {

struct TableLoadError {
  std::string file;     // table file name, e.g. "TableSkin"
  std::string message;  // where and what, e.g. "JSON syntax error at line 3, column 7 ..."
};

// What a load checks beyond the file format: the game's own rules (numbers held to the ranges
// the game can use, the rows it cannot run without; TableRules.h), or the format alone (for
// tests of the reader on tables that are not the game's).
enum class TableChecks { Game, FormatOnly };

struct TableLoadResult {
  std::vector<TableLoadError> errors;
  bool ok() const { return errors.empty(); }
  // Every error on its own line: "<file>: <message>".
  std::string Message() const;
};

class DataModuleManager {
 public:
  // All tables, in load order.
  using Tables = std::tuple<TableDic<TableTextData>, TableDic<TableGlobalVariableData>,
                            TableDic<TableChapterData>, TableDic<TableLevelOrderData>,
                            TableDic<TableLevelData>, TableDic<TableSkinData>,
                            TableDic<TableSkinDropData>, TableDic<TableSkinCostData>,
                            TableDic<TableSkillData>, TableDic<TableSkillInfoData>,
                            TableDic<TableRewardItemData>, TableDic<TableRewardDropData>,
                            TableDic<TableRewardChestData>, TableDic<TablePlotPackageData>,
                            TableDic<TableTrailingData>, TableDic<TableSignInData>,
                            TableDic<TableTaskData>>;
  static constexpr int kTableCount = static_cast<int>(std::tuple_size_v<Tables>);

  // A manager reading from `source`; nothing is loaded until LoadAllDataModule().
  explicit DataModuleManager(std::shared_ptr<ITextSource> source, TableChecks checks = TableChecks::Game);
  DataModuleManager(const DataModuleManager&) = delete;
  DataModuleManager& operator=(const DataModuleManager&) = delete;

  // The game's manager. The first access creates it with the default text source and loads.
  static DataModuleManager& instance();
  // Replaces the text source the game's manager will use. Only before the first instance();
  // returns false (and changes nothing) afterwards.
  static bool SetDefaultTextSource(std::shared_ptr<ITextSource> source);

  // Loads every table; after the first call it reads nothing and returns the first result.
  const TableLoadResult& LoadAllDataModule();
  bool IsLoaded() const { return _isLoad; }
  const TableLoadResult& LoadResult() const { return _result; }

  // Every table, in load order (for checks that walk all of them).
  const Tables& AllTables() const { return _tables; }

  template <typename Row>
  const TableDic<Row>& Dictionary() const {
    return std::get<TableDic<Row>>(_tables);
  }

  const TableDic<TableTextData>& TableTextData_Dictionary() const { return Dictionary<TableTextData>(); }
  const TableDic<TableGlobalVariableData>& TableGlobalVariableData_Dictionary() const { return Dictionary<TableGlobalVariableData>(); }
  const TableDic<TableChapterData>& TableChapterData_Dictionary() const { return Dictionary<TableChapterData>(); }
  const TableDic<TableLevelOrderData>& TableLevelOrderData_Dictionary() const { return Dictionary<TableLevelOrderData>(); }
  const TableDic<TableLevelData>& TableLevelData_Dictionary() const { return Dictionary<TableLevelData>(); }
  const TableDic<TableSkinData>& TableSkinData_Dictionary() const { return Dictionary<TableSkinData>(); }
  const TableDic<TableSkinDropData>& TableSkinDropData_Dictionary() const { return Dictionary<TableSkinDropData>(); }
  const TableDic<TableSkinCostData>& TableSkinCostData_Dictionary() const { return Dictionary<TableSkinCostData>(); }
  const TableDic<TableSkillData>& TableSkillData_Dictionary() const { return Dictionary<TableSkillData>(); }
  const TableDic<TableSkillInfoData>& TableSkillInfoData_Dictionary() const { return Dictionary<TableSkillInfoData>(); }
  const TableDic<TableRewardItemData>& TableRewardItemData_Dictionary() const { return Dictionary<TableRewardItemData>(); }
  const TableDic<TableRewardDropData>& TableRewardDropData_Dictionary() const { return Dictionary<TableRewardDropData>(); }
  const TableDic<TableRewardChestData>& TableRewardChestData_Dictionary() const { return Dictionary<TableRewardChestData>(); }
  const TableDic<TablePlotPackageData>& TablePlotPackageData_Dictionary() const { return Dictionary<TablePlotPackageData>(); }
  const TableDic<TableTrailingData>& TableTrailingData_Dictionary() const { return Dictionary<TableTrailingData>(); }
  const TableDic<TableSignInData>& TableSignInData_Dictionary() const { return Dictionary<TableSignInData>(); }
  const TableDic<TableTaskData>& TableTaskData_Dictionary() const { return Dictionary<TableTaskData>(); }

  // The per-table loader: reads "Json/" + Row::FileName from `source` into `out`. On failure
  // returns false with `error` set and `out` empty.
  template <typename Row>
  static bool loadAllData(ITextSource& source, TableDic<Row>& out, TableLoadError& error);

 private:
  // Reads the text of one table; false with `error` when the resource is missing.
  static bool ReadTableText(ITextSource& source, std::string_view fileName, std::string& text,
                            TableLoadError& error);

  std::shared_ptr<ITextSource> _source;
  TableChecks _checks;
  bool _isLoad = false;
  TableLoadResult _result;
  Tables _tables;
};

template <typename Row>
bool DataModuleManager::loadAllData(ITextSource& source, TableDic<Row>& out,
                                    TableLoadError& error) {
  out.Clear();
  std::string text;
  if (!ReadTableText(source, Row::FileName, text, error)) return false;
  std::string why;
  if (!JsonHelper::DeserializeFromJsonString(text, out, why)) {
    error.file = std::string(Row::FileName);
    error.message = source.Describe(std::string(velmora::JsonPath::JSON_PATH) +
                                    std::string(Row::FileName)) +
                    ": " + why;
    return false;
  }
  return true;
}

}  // namespace DataModule
