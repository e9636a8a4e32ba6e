// The game's own rules on its tables, on a copy of the shipped tables with one change each: a
// table without the rows the game needs stops the load naming that table, and figures outside
// what the game can count with are held to their range with a log line.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/log/Log.h"
#include "game/data/tables/DataModuleManager.h"
#include "game/core/ValueRanges.h"

namespace DataModule {
namespace {

// The shipped table files held in memory, to change one at a time.
class ShippedCopy {
 public:
  ShippedCopy() {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMORA_ASSETS_DIR) + "/Json")) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      _source->Set("Json/" + entry.path().stem().string(), text.str());
    }
  }
  void Set(const std::string& file, std::string text) { _source->Set("Json/" + file, std::move(text)); }
  DataModuleManager& Load() {
    _manager = std::make_unique<DataModuleManager>(_source);
    _manager->LoadAllDataModule();
    return *_manager;
  }

  std::shared_ptr<MemoryTextSource> _source = std::make_shared<MemoryTextSource>();
  std::unique_ptr<DataModuleManager> _manager;
};

class TableRulesTest : public ::testing::Test, protected ShippedCopy {};

TEST_F(TableRulesTest, TheShippedTablesPass) {
  eng::LogCapture log;
  EXPECT_TRUE(Load().LoadResult().ok()) << Load().LoadResult().Message();
  EXPECT_FALSE(log.Contains("is outside"));
}

// An empty table, one at a time: the load fails naming the table that lacks rows the game needs,
// or passes where the game runs without any (no packs, no missions, the unread skin costs).
TEST_F(TableRulesTest, AnEmptyTableStopsTheLoadWhereTheGameNeedsRows) {
  struct Row {
    const char* file;
    const char* lacking;  // the table named in the first error; nullptr: the load passes
    const char* what;     // part of that error
  };
  const Row rows[] = {
      {"TableGlobalVariable", "TableGlobalVariable", "no row 1 (the global settings row)"},
      {"TableText", "TableText", "no row 16 (a text the game shows)"},
      {"TableChapter", "TableChapter", "no rows: the game needs at least one chapter"},
      {"TableLevelOrder", "TableLevelOrder", "no rows: the game needs at least one Normal level"},
      {"TableLevel", "TableLevel", "(TableLevelOrder row 1 plays it)"},
      {"TableSkin", "TableSkin", "no rows: the game needs at least one skin"},
      {"TableSkinDrop", "TableSkinDrop", "at least one skin drop"},
      {"TableSkill", "TableSkill", "no row of SkillType 1"},
      {"TableSkillInfo", "TableSkillInfo", "no row of SkillType 1 at SkillLevel 1"},
      {"TableRewardItem", "TableRewardItem", "(TableRewardDrop row 1 names it)"},
      {"TableRewardDrop", "TableRewardDrop", "no row 100 (the fallback drop)"},
      {"TableRewardChest", "TableRewardChest", "no row 1 (the first chest room)"},
      {"TableTrailing", "TableTrailing", "(SkinOneTrailID, the trail a new player owns)"},
      {"TableSignIn", "TableSignIn", "no row 1 (sign-in day 1)"},
      {"TableSkinCost", nullptr, ""},
      {"TablePlotPackage_Foreign", nullptr, ""},
      {"TableTask", nullptr, ""},
  };
  for (const Row& row : rows) {
    ShippedCopy fresh;
    fresh.Set(row.file, "{}");
    eng::LogCapture log;
    const TableLoadResult& result = fresh.Load().LoadResult();
    if (row.lacking == nullptr) {
      EXPECT_TRUE(result.ok()) << row.file << ": " << result.Message();
      continue;
    }
    ASSERT_FALSE(result.ok()) << row.file;
    EXPECT_EQ(result.errors[0].file, row.lacking) << row.file;
    EXPECT_NE(result.errors[0].message.find(std::string("Json/") + row.lacking), std::string::npos)
        << result.errors[0].message;
    EXPECT_NE(result.errors[0].message.find(row.what), std::string::npos) << result.errors[0].message;
    EXPECT_TRUE(fresh._manager->TableLevelData_Dictionary().empty()) << row.file;  // nothing kept
    EXPECT_TRUE(log.Contains("the game cannot start")) << row.file;
  }
}

TEST_F(TableRulesTest, ASignInTableWithSixDaysLacksTheSeventh) {
  Set("TableSignIn", R"({"1": {"ID": 1}, "2": {"ID": 2}, "3": {"ID": 3}, "4": {"ID": 4}, "5": {"ID": 5},
                         "6": {"ID": 6}})");
  const TableLoadResult& result = Load().LoadResult();
  ASSERT_EQ(result.errors.size(), 1u) << result.Message();
  EXPECT_NE(result.errors[0].message.find("no row 7 (sign-in day 7)"), std::string::npos);
}

// Figures past what the game counts with are held to the nearest value it can use.
TEST_F(TableRulesTest, FiguresOutsideTheirRangeAreHeldToIt) {
  Set("TableChapter", R"({"1": {"ID": 1, "LevelNumber": 2147483647, "BossSkinID": 8},
                          "2": {"ID": 2, "LevelNumber": -3, "BossSkinID": 9}})");
  Set("TableSkinDrop", R"({"1": {"ID": 1, "DropSkinIDList1": [2], "DropSkinIDList2": [8], "Chance": 7.5}})");
  std::string global = _source->LoadText("Json/TableGlobalVariable").value();
  global.replace(global.find("\"SettlementMultiple\": 3"), 23, "\"SettlementMultiple\": 2000000000");
  Set("TableGlobalVariable", global);
  eng::LogCapture log;
  DataModuleManager& m = Load();
  ASSERT_TRUE(m.LoadResult().ok()) << m.LoadResult().Message();
  EXPECT_EQ(m.TableChapterData_Dictionary().Find(1)->LevelNumber, velmora::kMaxChapterLevels);
  EXPECT_EQ(m.TableChapterData_Dictionary().Find(2)->LevelNumber, 1);
  EXPECT_FLOAT_EQ(m.TableSkinDropData_Dictionary().Find(1)->Chance, 1.0f);
  EXPECT_EQ(m.TableGlobalVariableData_Dictionary().Find(1)->SettlementMultiple, velmora::kMaxRewardMultiple);
  EXPECT_TRUE(log.Contains("~~~data table TableChapter row 1: LevelNumber 2147483647 is outside 1..10000, using 10000"));
  EXPECT_TRUE(log.Contains("~~~data table TableChapter row 2: LevelNumber -3 is outside 1..10000, using 1"));
  EXPECT_TRUE(log.Contains("~~~data table TableGlobalVariable row 1: SettlementMultiple 2000000000"));
  EXPECT_TRUE(log.Contains("~~~data table TableSkinDrop row 1: Chance"));
}

// A named pipe where a table file belongs is reported at once instead of waited on.
TEST(TableFiles, ATableThatIsNoRegularFileIsReportedNotWaitedOn) {
  char pattern[] = "/tmp/velmora-tables-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  std::filesystem::copy(std::string(VELMORA_ASSETS_DIR) + "/Json", root / "Json");
  std::filesystem::remove(root / "Json/TableSkin.json");
  ASSERT_EQ(::mkfifo((root / "Json/TableSkin.json").c_str(), 0644), 0);
  DataModuleManager manager(std::make_shared<FolderTextSource>(root.string()));
  eng::LogCapture log;
  const TableLoadResult& result = manager.LoadAllDataModule();
  std::filesystem::remove_all(root);
  ASSERT_EQ(result.errors.size(), 1u) << result.Message();
  EXPECT_EQ(result.errors[0].file, "TableSkin");
  EXPECT_NE(result.errors[0].message.find("TableSkin.json: not a regular file (a named pipe)"), std::string::npos)
      << result.errors[0].message;
}

}  // namespace
}  // namespace DataModule
