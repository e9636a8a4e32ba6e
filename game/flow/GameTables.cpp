#include "game/flow/GameTables.h"

#include <memory>

#include "game/data/tables/DataModuleManager.h"
#include "game/data/tables/TextSource.h"

namespace velmora {

bool LoadGameTables() { return DataModule::DataModuleManager::instance().LoadAllDataModule().ok(); }

bool UseTableFolder(const std::string& folder) {
  return DataModule::DataModuleManager::SetDefaultTextSource(
      std::make_shared<DataModule::FolderTextSource>(folder));
}

}  // namespace velmora
