#pragma once
// Small in-memory tables and a fresh save record for progression tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/save/GL_CoreData.h"
#include "game/level/LevelProgression.h"

namespace velmora::test {

// prefix + number ("L12"), built by appending (GCC 12 at -O3 warns wrongly on "L" + text).
inline std::string Named(const char* prefix, int number) {
  std::string name(prefix);
  name += std::to_string(number);
  return name;
}

struct ChapterRow {
  int levelNumber;
  int bossUid;
};

struct PackRow {
  ELevelType type;
  std::vector<int> levels;  // level ids
  int unlockParam = 1;
  int rewardType = 0;
  int rewardValue = 500;
  int unlockLevel = 30;
};

class LevelFixture : public ::testing::Test {
 protected:
  // The save lives in a temporary persistent data folder, as a new player's.
  void SetUp() override {
    char pattern[] = "/tmp/velmora-level-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    core.Configure(Settings());
    core.LoadArchivedData();
    core.RealSaveData();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  CoreDataSettings Settings() const {
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    settings.systemLanguage = "English";
    return settings;
  }

  // Normal levels 1..count (level id = number, template "L<number>"); level n pays 10 * n coins;
  // every level shows a key and a money box unless told otherwise.
  void Levels(int count, bool keys = true, bool moneyBoxes = true) {
    for (int n = 1; n <= count; ++n) {
      tables.levelPrefab[n] = Named("L", n);
      tables.levelOrder.push_back({n, keys, moneyBoxes, 10 * n});
    }
  }
  void Chapters(const std::vector<ChapterRow>& rows) {
    for (const ChapterRow& c : rows) tables.chapters.push_back({c.levelNumber, c.bossUid});
  }
  void Skin(int uid) { tables.skinUids.insert(uid); }
  void Skill(int unlockLevel) { tables.skillUnlockLevels.push_back(unlockLevel); }
  void Pack(const PackRow& p) {
    LevelTableData::PlotPackageRow row;
    row.ID = static_cast<int>(p.type);
    row.LevelType = static_cast<int>(p.type);
    for (int id : p.levels) {
      if (tables.levelPrefab.count(id) == 0) tables.levelPrefab[id] = Named("P", id);
      row.LevelList.push_back(id);
    }
    row.UnlockParam = p.unlockParam;
    row.UnlockLevel = p.unlockLevel;
    row.NameID = 300 + row.ID;
    row.NameEN = Named("Pack", row.ID);
    row.Icon = Named("Icon", row.ID);
    row.BG = Named("BG", row.ID);
    row.ItemType = p.rewardType;
    row.RewardValue = p.rewardValue;
    tables.plotPackages.push_back(row);
  }

  LevelTableData Tables() const { return tables; }

  // A progression over the tables, on a save whose Normal index is `levelIndex`.
  LevelProgression& Start(int levelIndex = 0) {
    core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    core.ArchivedData()._levelUnlockInfo->_curLevelIndex = levelIndex;
    return Restart();
  }
  // A new start on the current save record (as after a restart of the game).
  LevelProgression& Restart() {
    progression = std::make_unique<LevelProgression>(core, Tables());
    progression->Init();
    progression->InitRepeatLevel();
    return *progression;
  }
  // Moves the saved Normal index and recomputes the chapter, as a start at that index would.
  void SetIndex(int index) {
    core.ArchivedData()._levelUnlockInfo->_curLevelIndex = index;
    progression->CalculateCurChapterInfo();
    progression->RefreshLevelInfo();
  }
  SLevelUnlockInfo& Saved() { return *core.ArchivedData()._levelUnlockInfo; }

  LevelTableData tables = [] {
    LevelTableData t;
    t.moneyBoxPrice = 100;
    return t;
  }();
  std::filesystem::path dir;
  GL_CoreData core;
  std::unique_ptr<LevelProgression> progression;
};

}  // namespace velmora::test
