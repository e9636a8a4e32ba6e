#pragma once
// What the game needs of its data tables beyond well-formed JSON, checked once they are read:
// - every number the game counts with is held to the range it can use (a value outside is
//   replaced by the nearest one inside, or NaN by the lower end, with a log line naming the
//   table, the row and the field);
// - the rows the game cannot run without are there: the global row 1, the texts the code shows,
//   at least one chapter, level, skin, skin drop and chest room, the seven sign-in days, a row
//   for each of the five skills and its first level, the chest fallback drop 100, the skin and
//   trail a new player owns, and every level, reward item and drop another table names.
// A missing row is an error of the table that lacks it; the load then fails as for a broken file.

#include <vector>

#include "game/data/tables/DataModuleManager.h"

namespace DataModule {

// Holds the numbers of `tables` in range (logged); returns nothing.
void HoldTablesInRange(DataModuleManager::Tables& tables);

// One error per missing row, naming the table ("TableSignIn") and the row; empty when all are
// there.
std::vector<TableLoadError> MissingRows(const DataModuleManager::Tables& tables);

}  // namespace DataModule
