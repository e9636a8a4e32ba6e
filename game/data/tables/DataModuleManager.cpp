/*
 * Loads the game's tables in one pass and keeps either all of them or none. The shared manager
 * fixes its text source when it is created and loads at once; each table then goes through the
 * header's loadAllData, which comes back here for the text and passes it to JsonHelper. Problems
 * gather in one stored result, and the game's own rules run only when every table could be read.
 */
#include "game/data/tables/DataModuleManager.h"

#include <utility>

#include "engine/log/Log.h"
#include "game/data/tables/TableRules.h"

namespace DataModule {

namespace {

// Null until a source is chosen; instance() then falls back to the shipped assets folder.
std::shared_ptr<ITextSource>& DefaultSource() {
  static std::shared_ptr<ITextSource> source;
  return source;
}

bool& InstanceCreated() {
  static bool created = false;
  return created;
}

}  // namespace

std::string TableLoadResult::Message() const {
  std::string text;
  for (const auto& e : errors) {
    if (!text.empty()) text += '\n';
    text += e.file + ": " + e.message;
  }
  return text;
}

DataModuleManager::DataModuleManager(std::shared_ptr<ITextSource> source, TableChecks checks)
    : _source(std::move(source)), _checks(checks) {}

DataModuleManager& DataModuleManager::instance() {
  // Created with new and never deleted, so references to its tables stay valid while other statics
  // are destroyed at exit.
  static DataModuleManager* manager = [] {
    // Set before the source is picked, so a source offered during the load is refused rather than
    // silently ignored.
    InstanceCreated() = true;
    auto source = DefaultSource();
    if (!source) source = std::make_shared<FolderTextSource>(DefaultAssetsRoot());
    auto* created = new DataModuleManager(std::move(source));
    created->LoadAllDataModule();
    return created;
  }();
  return *manager;
}

bool DataModuleManager::SetDefaultTextSource(std::shared_ptr<ITextSource> source) {
  if (InstanceCreated()) {
    eng::Log::Error("~~~data tables: the text source must be set before the tables are loaded");
    return false;
  }
  DefaultSource() = std::move(source);
  return true;
}

bool DataModuleManager::ReadTableText(ITextSource& source, std::string_view fileName,
                                      std::string& text, TableLoadError& error) {
  std::string path = std::string(velmora::JsonPath::JSON_PATH) + std::string(fileName);
  auto loaded = source.LoadText(path);
  if (!loaded) {
    error.file = std::string(fileName);
    error.message = source.Describe(path) + ": " + source.LastProblem();
    return false;
  }
  text = std::move(*loaded);
  return true;
}

const TableLoadResult& DataModuleManager::LoadAllDataModule() {
  if (_isLoad) return _result;
  // Set before any work, so a failed load is not retried and IsLoaded() is true after a failure
  // too; only ok() tells success.
  _isLoad = true;
  _result = {};
  if (!_source) {
    _result.errors.push_back({"", "no text source to read the tables from"});
  } else {
    // Every table is read even after a failure, so one run names every broken file.
    std::apply(
        [this](auto&... tables) {
          auto loadOne = [this](auto& table) {
            TableLoadError error;
            if (!loadAllData(*_source, table, error)) _result.errors.push_back(std::move(error));
          };
          (loadOne(tables), ...);
        },
        _tables);
  }

  // A table that failed to read is empty and would be reported again for missing rows, so the
  // rules wait for an error-free read. That also means _source is not null here.
  if (_result.ok() && _checks == TableChecks::Game) {
    HoldTablesInRange(_tables);
    for (TableLoadError& e : MissingRows(_tables)) {
      e.message = _source->Describe(std::string(velmora::JsonPath::JSON_PATH) + e.file) + ": " + e.message;
      _result.errors.push_back(std::move(e));
    }
  }
  // Asked again because the row check may have added errors.
  if (_result.ok()) {
    size_t rows = 0;
    std::apply([&rows](const auto&... tables) { ((rows += tables.size()), ...); }, _tables);
    eng::Log::Info("~~~data tables loaded: ", kTableCount, " tables, ", rows, " rows");
    return _result;
  }
  // Half the data is worse than none: systems would run on tables that do not fit together.
  std::apply([](auto&... tables) { (tables.Clear(), ...); }, _tables);
  for (const auto& e : _result.errors) eng::Log::Error("~~~data table ", e.file, ": ", e.message);
  eng::Log::Error("~~~data tables failed to load (", _result.errors.size(),
                  " broken); the game cannot start");
  return _result;
}

}  // namespace DataModule
