/*
 * Wraps the table module in four plain functions that load the tables, read the global row,
 * describe a failed load and choose another text source.
 */
#include "game/flow/GameTables.h"

#include <memory>

#include "game/data/tables/DataModuleManager.h"
#include "game/data/tables/GameDataTable.h"
#include "game/data/tables/TextSource.h"

namespace velmora {

bool LoadGameTables() { return DataModule::DataModuleManager::instance().LoadAllDataModule().ok(); }

int32_t NewPlayerMoneyNumber() {
  const DataModule::TableGlobalVariableData* global = DataModule::GameDataTable::GetTableGlobalVariableData(1);
  return global != nullptr ? global->MoneyNumber : 0;
}

std::string GameTablesProblem() {
  std::string text = DataModule::DataModuleManager::instance().LoadResult().Message();
  // The replacement contains no newline, so searching again from the same position still ends:
  // "a\nb" becomes "a; b".
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "; ");
  return text;
}

bool UseTableFolder(const std::string& folder) {
  return DataModule::DataModuleManager::SetDefaultTextSource(
      std::make_shared<DataModule::FolderTextSource>(folder));
}

}  // namespace velmora
