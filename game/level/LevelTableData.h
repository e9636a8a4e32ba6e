#pragma once
// What the level progression reads from the data tables, copied once at start-up: the level
// order, level templates, chapters, packs, the skills' unlock levels, the skin uids and the
// money-box price. The progression keeps its own copy and never touches the tables afterwards.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace DataModule {
class DataModuleManager;
}

namespace velmora {

struct LevelTableData {
  // A level-order row: one Normal level, in play order.
  struct LevelOrderRow {
    int32_t LevelID = 0;
    bool IsShowCard = false;
    bool IsShowMoneyBox = false;
    int32_t MoneyNumber = 0;
  };
  struct ChapterRow {
    int32_t LevelNumber = 0;
    int32_t BossSkinID = -1;
  };
  // A pack row, with its name's English text (for analytics).
  struct PlotPackageRow {
    int32_t ID = 0;
    std::vector<int32_t> LevelList;
    int32_t UnlockLevel = 0;
    int32_t UnlockParam = 0;
    int32_t NameID = 0;
    std::string Icon;
    int32_t LevelType = 0;
    bool UseGun = false;
    bool UseReducer = false;
    bool UsePotion = false;
    int32_t ItemType = 0;
    int32_t RewardValue = 0;
    std::string BG;
    std::string NameEN;
  };

  std::vector<LevelOrderRow> levelOrder;                  // document order
  std::unordered_map<int32_t, std::string> levelPrefab;  // level id -> LevelPrefab
  std::vector<ChapterRow> chapters;                       // document order
  std::vector<PlotPackageRow> plotPackages;               // document order
  std::vector<int32_t> skillUnlockLevels;                 // UnlockLevel of every skill
  std::set<int32_t> skinUids;                             // Uid of every skin
  std::unordered_map<int32_t, std::string> skinFirstPrefab;  // skin Uid -> its first SkinPrefab
  int32_t moneyBoxPrice = 0;                              // global row 1

  // Copies the tables of `manager` (which must be loaded).
  static LevelTableData From(const DataModule::DataModuleManager& manager);
  // The game's tables (DataModuleManager::instance(), loaded on first access).
  static LevelTableData FromGameTables();
};

}  // namespace velmora
