#pragma once
// Checks a set of level templates against the level contract (docs/levels.md) and the level
// tables: each problem names the file and what is wrong, so a designer can fix it at once.
//
//   LevelCheckInput input{LevelTableData::FromGameTables(), ListLevelTemplates(assetsDir)};
//   for (const LevelProblem& p : CheckLevels(input, engine.resources())) std::cout << p << "\n";
//
// The component registries must be filled first (RegisterGameComponents or the engine's boot):
// the guard, road-point and prop kinds the levels must cover are read from them.

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "game/data/tables/DataModuleManager.h"
#include "game/level/LevelTableData.h"

namespace velmora {

struct LevelProblem {
  std::string file;  // "assets/Level/Formal/Level02.json", "assets/Json/TableLevel.json", ...
  std::string what;
};
std::ostream& operator<<(std::ostream& out, const LevelProblem& problem);

struct LevelCheckInput {
  LevelTableData tables;
  std::vector<std::string> templates;  // every template name under Level/Formal/ ("Level02")
  bool checkCoverage = true;           // all kinds used by the levels the tables reach
  // Templates checked on their own (a designer's new levels in an extra folder): no table needs
  // to play them, and they are held to the level type their GL_FloorData `_levelType` names.
  std::set<std::string> untabled;
};

// The kinds the game registers: component type names of every registered guard, road point and
// prop class (a new kind shows up here by itself once registered).
struct LevelKinds {
  std::set<std::string> guards, roadPoints, props;
};
LevelKinds RegisteredLevelKinds();

// The template names (file names without ".json") in <assetsDir>/Level/Formal, sorted.
std::vector<std::string> ListLevelTemplates(const std::string& assetsDir);

// Every problem found, in a stable order: templates (sorted by name), tables, coverage.
std::vector<LevelProblem> CheckLevels(const LevelCheckInput& input, eng::Resources& resources);

// The problems of a table load that failed (a broken file, rows the game needs that are
// missing), one per table error, under the table's file. Checking levels against such tables
// says nothing, so a check stops at these.
std::vector<LevelProblem> TableLoadProblems(const DataModule::TableLoadResult& result);

}  // namespace velmora
