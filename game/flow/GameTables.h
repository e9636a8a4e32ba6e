#pragma once
// Loads the data tables for the controller's start-up. A separate unit so that the controller
// does not see the table headers' own enumerations next to the save record's.
#include <cstdint>
#include <string>

namespace velmora {

// Reads every data table (once per process). False when any table is missing or broken; the
// table loader has logged each of them.
bool LoadGameTables();
// What is wrong with the tables after a failed load: every broken file and why, "; " between.
std::string GameTablesProblem();

// The coins of a new player: `MoneyNumber` of the global settings row (key 1), 0 without it.
int32_t NewPlayerMoneyNumber();

// Reads the tables from `<folder>/Json/<Table>.json` instead of the shipped assets. Only before
// the tables are first loaded; false (nothing changes) afterwards.
bool UseTableFolder(const std::string& folder);

}  // namespace velmora
