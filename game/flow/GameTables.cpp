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

bool UseTableFolder(const std::string& folder) {
  return DataModule::DataModuleManager::SetDefaultTextSource(
      std::make_shared<DataModule::FolderTextSource>(folder));
}

}  // namespace velmora
