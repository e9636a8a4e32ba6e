/*
 * Drives the table loader with small JSON texts held in memory and checks both the rows it yields
 * and the errors it reports. The fixture fills a memory source with an empty object per table, a
 * test overwrites or removes the entries it cares about, and only then does Load build a manager
 * that reads everything. Later assertions look at the rows, the load result, the source's read
 * counters or the captured log. The last tests leave the fixture: they read from folders, feed
 * randomly damaged text straight to the parser, and use the shared manager instance with its
 * default source.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/data/tables/DataModuleManager.h"
#include "game/data/tables/GameDataTable.h"

namespace DataModule {
namespace {

// A manager over in-memory tables: every table is an empty object unless a test sets it. These
// tests are about the file format, so the game's own rules (TableRulesTest) are not applied.
class TableLoadTest : public ::testing::Test {
 protected:
  // Walks the manager's own table list, so a table added there gets its empty text here without
  // further work. Each table needs one because an absent file counts as a load error. The table
  // objects serve only to let SetEmpty deduce the row type.
  TableLoadTest() {
    std::apply([this](const auto&... tables) { (SetEmpty(tables), ...); },
               DataModuleManager::Tables{});
  }

  template <typename Row>
  void SetEmpty(const TableDic<Row>&) {
    Set<Row>("{}");
  }
  // Must run before Load, which reads all tables in one go. Calling it again for the same row type
  // replaces the earlier text.
  template <typename Row>
  void Set(const std::string& text) {
    _source->Set("Json/" + std::string(Row::FileName), text);
  }
  // Leaves the source with no entry at all, which is reported as a missing file; setting an empty
  // text instead gives a syntax error.
  template <typename Row>
  void Remove() {
    _source->Remove("Json/" + std::string(Row::FileName));
  }

  // Loads into a fresh manager.
  DataModuleManager& Load() {
    // Replaces any earlier manager, so references obtained from a previous Load become invalid.
    // The source is carried over together with its read counters.
    _manager = std::make_unique<DataModuleManager>(_source, TableChecks::FormatOnly);
    _manager->LoadAllDataModule();
    return *_manager;
  }

  std::shared_ptr<MemoryTextSource> _source = std::make_shared<MemoryTextSource>();
  std::unique_ptr<DataModuleManager> _manager;
};

// Collects the keys in iteration order, so comparing the result with a vector checks the order as
// well as the content.
template <typename Row>
std::vector<int> Keys(const TableDic<Row>& table) {
  std::vector<int> keys;
  for (const auto& [key, row] : table) keys.push_back(key);
  return keys;
}

// ---- Rows keep the order of the document

TEST_F(TableLoadTest, RowsIterateInDocumentOrderNotKeyOrder) {
  // The order 5, 2, 10, 1 is neither ascending by number (1, 2, 5, 10) nor by text ("1", "10",
  // "2", "5"), so a container sorted either way would fail here.
  Set<TableLevelOrderData>(R"({"5": {"ID": 5, "LevelID": 50}, "2": {"ID": 2, "LevelID": 20},
                              "10": {"ID": 10, "LevelID": 100}, "1": {"ID": 1, "LevelID": 10}})");
  Set<TableChapterData>(R"({"3": {"ID": 3}, "1": {"ID": 1}, "2": {"ID": 2}})");
  auto& m = Load();
  ASSERT_TRUE(m.LoadResult().ok()) << m.LoadResult().Message();

  const auto& order = m.TableLevelOrderData_Dictionary();
  EXPECT_EQ(Keys(order), (std::vector<int>{5, 2, 10, 1}));
  std::vector<int> levels;
  for (const auto& [key, row] : order) levels.push_back(row.LevelID);
  EXPECT_EQ(levels, (std::vector<int>{50, 20, 100, 10}));
  EXPECT_EQ(Keys(m.TableChapterData_Dictionary()), (std::vector<int>{3, 1, 2}));
  // Lookups by key still work.
  ASSERT_NE(order.Find(10), nullptr);
  EXPECT_EQ(order.Find(10)->LevelID, 100);
  EXPECT_EQ(order.Find(3), nullptr);
}

// ---- Missing fields take defaults, unknown members are ignored

TEST_F(TableLoadTest, MissingFieldsKeepDefaultsAndExtraMembersAreIgnored) {
  // The nested object has to be skipped as a whole, including its array, for the second row to be
  // read properly.
  Set<TableSkinData>(R"({
    "1": {"ID": 1, "Uid": 11, "UnlockType": 2, "SkinIcon": ["a", "b"], "SkinPrefab": ["p"],
          "BossSkin": "boss", "Comment": "not a field", "Nested": {"x": [1, 2]}},
    "2": {"ID": 2}
  })");
  auto& m = Load();
  ASSERT_TRUE(m.LoadResult().ok()) << m.LoadResult().Message();

  const TableSkinData* full = m.TableSkinData_Dictionary().Find(1);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->Uid, 11);
  EXPECT_EQ(full->UnlockType, 2);
  EXPECT_EQ(full->SkinIcon, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(full->SkinPrefab, (std::vector<std::string>{"p"}));
  EXPECT_EQ(full->BossSkin, "boss");

  const TableSkinData* bare = m.TableSkinData_Dictionary().Find(2);
  ASSERT_NE(bare, nullptr);
  // The row before this one set all of these fields, so the defaults also show that no value
  // carries over from one row to the next.
  EXPECT_EQ(bare->Uid, 0);
  EXPECT_EQ(bare->UnlockType, 0);
  EXPECT_TRUE(bare->SkinIcon.empty());
  EXPECT_TRUE(bare->BossSkin.empty());
}

TEST_F(TableLoadTest, EveryFieldTypeIsRead) {
  Set<TableGlobalVariableData>(R"({"1": {"ID": 1, "MoneyNumber": 150, "SkinDiscount": 0.5,
      "AddSkinProgress": 1, "TrailingTryOutList": [3, 4, 5], "MoneyBoxPrice": -2}})");
  Set<TablePlotPackageData>(R"({"1": {"ID": 1, "UseGun": true, "UsePotion": false,
      "LevelList": [], "Icon": "Space"}})");
  auto& m = Load();
  ASSERT_TRUE(m.LoadResult().ok()) << m.LoadResult().Message();

  const auto* global = m.TableGlobalVariableData_Dictionary().Find(1);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->MoneyNumber, 150);
  EXPECT_FLOAT_EQ(global->SkinDiscount, 0.5f);
  EXPECT_FLOAT_EQ(global->AddSkinProgress, 1.0f);  // an integer is a valid float
  EXPECT_EQ(global->TrailingTryOutList, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(global->MoneyBoxPrice, -2);
  // Absent from the text, like UseReducer below, so both assertions check defaults rather than
  // parsed values.
  EXPECT_EQ(global->SkinPrice1, 0);

  const auto* pack = m.TablePlotPackageData_Dictionary().Find(1);
  ASSERT_NE(pack, nullptr);
  EXPECT_TRUE(pack->UseGun);
  EXPECT_FALSE(pack->UseReducer);
  EXPECT_TRUE(pack->LevelList.empty());
  EXPECT_EQ(pack->Icon, "Space");
}

TEST_F(TableLoadTest, TextsAreStoredAsWritten) {
  // The file holds a backslash and an n; turning them into a line break is the UI's job.
  Set<TableTextData>(R"({"16": {"ID": 16, "EN": "Level {0}\\nnext", "AR": "المستوى {0}",
                              "CN": "第{0}关"}})");
  auto& m = Load();
  ASSERT_TRUE(m.LoadResult().ok()) << m.LoadResult().Message();
  const auto* text = m.TableTextData_Dictionary().Find(16);
  ASSERT_NE(text, nullptr);
  // In the raw string the JSON escape is two backslashes and an n, which decodes to one backslash
  // and an n. The ordinary literal here spells those same two characters.
  EXPECT_EQ(text->EN, "Level {0}\\nnext");
  EXPECT_EQ(text->Text(velmora::ELanguage::AR), "المستوى {0}");
  EXPECT_EQ(text->Text(velmora::ELanguage::CN), "第{0}关");
  // The row gives no text for this language, and the answer is an empty string, not the EN text.
  EXPECT_EQ(text->Text(velmora::ELanguage::ID), "");
}

// ---- Loading twice reads nothing twice

TEST_F(TableLoadTest, SecondLoadReadsNoFile) {
  auto& m = Load();
  EXPECT_TRUE(m.IsLoaded());
  // Load has already called LoadAllDataModule once, so the count stands at one read per table
  // before the repeated calls below.
  EXPECT_EQ(_source->TotalReads(), DataModuleManager::kTableCount);
  // Keeps the address, not a copy: later calls must hand back the very same result object.
  const TableLoadResult* first = &m.LoadAllDataModule();
  m.LoadAllDataModule();
  EXPECT_EQ(_source->TotalReads(), DataModuleManager::kTableCount);
  EXPECT_EQ(_source->Reads("Json/TablePlotPackage_Foreign"), 1);
  EXPECT_EQ(&m.LoadAllDataModule(), first);
}

TEST_F(TableLoadTest, AFailedLoadIsNotRetriedEither) {
  Set<TableSkinData>("{");
  auto& m = Load();
  EXPECT_FALSE(m.LoadAllDataModule().ok());
  // The total also shows that a broken table does not keep the others from being read.
  EXPECT_EQ(_source->TotalReads(), DataModuleManager::kTableCount);
}

// ---- Broken files stop the load, named with their position

struct BrokenCase {
  // Becomes the suffix of the test name, so it must be unique and made of letters and digits.
  const char* name;
  const char* text;
  std::vector<const char*> fragments;  // all must appear in the error message
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase; otherwise failures print the parameter as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenTableTest : public TableLoadTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTableTest, IsReportedAndNoTableIsKept) {
  const auto& c = GetParam();
  Set<TableLevelData>(c.text);
  Set<TableLevelOrderData>(R"({"1": {"ID": 1, "LevelID": 1}})");  // a good table beside it
  // Created before Load because the messages checked below are written during loading.
  eng::LogCapture log;
  auto& m = Load();

  const TableLoadResult& result = m.LoadResult();
  ASSERT_FALSE(result.ok());
  // A file yields one error even if more follows the first defect. The assertion also guards the
  // indexing below.
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].file, "TableLevel");
  EXPECT_NE(result.errors[0].message.find("Json/TableLevel"), std::string::npos)
      << result.errors[0].message;
  for (const char* fragment : c.fragments)
    EXPECT_NE(result.errors[0].message.find(fragment), std::string::npos)
        << "missing \"" << fragment << "\" in: " << result.errors[0].message;
  // Nothing runs on half the data.
  EXPECT_TRUE(m.TableLevelData_Dictionary().empty());
  // This table parsed without error, yet its rows are dropped too: loading is all or nothing.
  EXPECT_TRUE(m.TableLevelOrderData_Dictionary().empty());
  EXPECT_TRUE(log.Contains("~~~data table TableLevel: "));
  EXPECT_TRUE(log.Contains("the game cannot start"));
}

// Lines and columns count from 1. In SyntaxError the column is that of the closing quote of "2",
// the end of the unexpected token; Truncated holds 15 characters, so its error sits one past them
// at column 16. 4294967296 is 2^32 and would wrap to 0 if merely cut to 32 bits. A null is a wrong
// type, not a missing field. Keys are compared as numbers, so "1" and "01" collide. WrongFieldType
// has a good first row to prove that the message names the failing one.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTableTest,
    ::testing::Values(
        BrokenCase{"SyntaxError",
                   "{\n  \"1\": {\"ID\": 1, \"LevelPrefab\": \"guide1\"}\n  \"2\": {\"ID\": 2}\n}",
                   {"syntax error", "line 3, column 5", "expected '}'"}},
        BrokenCase{"Truncated", "{\"1\": {\"ID\": 1,", {"line 1, column 16", "unexpected end of input"}},
        BrokenCase{"Empty", "", {"syntax error", "line 1, column 1"}},
        BrokenCase{"NotAnObject", "[{\"ID\": 1}]", {"one JSON object", "array"}},
        BrokenCase{"KeyNotANumber", "{\"first\": {\"ID\": 1}}", {"\"first\"", "decimal integer"}},
        BrokenCase{"KeyWithSpace", "{\" 1\": {\"ID\": 1}}", {"\" 1\"", "decimal integer"}},
        BrokenCase{"RowNotAnObject", "{\"1\": 5}", {"row \"1\"", "JSON object"}},
        BrokenCase{"WrongFieldType", "{\"1\": {\"ID\": 1}, \"2\": {\"ID\": \"2\"}}",
                   {"row \"2\"", "field \"ID\"", "expected an integer", "string"}},
        BrokenCase{"FractionForInteger", "{\"1\": {\"ID\": 1.5}}",
                   {"field \"ID\"", "expected an integer", "fraction"}},
        BrokenCase{"IntegerOutOfRange", "{\"1\": {\"ID\": 4294967296}}",
                   {"field \"ID\"", "32-bit"}},
        BrokenCase{"NullField", "{\"1\": {\"LevelPrefab\": null}}",
                   {"field \"LevelPrefab\"", "expected a string", "null"}},
        BrokenCase{"DuplicateKey", "{\"1\": {\"ID\": 1}, \"1\": {\"ID\": 2}}",
                   {"\"1\"", "occurs twice"}},
        BrokenCase{"DuplicateField",
                   "{\"1\": {\"ID\": 1, \"LevelPrefab\": \"a\", \"LevelPrefab\": \"b\"}}",
                   {"row \"1\": member \"LevelPrefab\" occurs twice"}},
        BrokenCase{"SameKeyWrittenTwoWays", "{\"1\": {\"ID\": 1}, \"01\": {\"ID\": 2}}",
                   {"1", "occurs twice"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// Entries are counted from 0, so "entry 1" is the string "2", the second element.
TEST_F(TableLoadTest, ListEntriesAreTypeChecked) {
  Set<TablePlotPackageData>(R"({"3": {"ID": 3, "LevelList": [1, "2"]}})");
  auto& m = Load();
  ASSERT_FALSE(m.LoadResult().ok());
  EXPECT_EQ(m.LoadResult().errors[0].file, "TablePlotPackage_Foreign");
  EXPECT_NE(m.LoadResult().errors[0].message.find("field \"LevelList\": entry 1"),
            std::string::npos)
      << m.LoadResult().errors[0].message;
}

TEST_F(TableLoadTest, MissingFilesAreNamedAndEveryBrokenFileIsReported) {
  Remove<TableSignInData>();
  Set<TableTaskData>("{\"1\": ");
  eng::LogCapture log;
  auto& m = Load();
  const auto& result = m.LoadResult();
  ASSERT_EQ(result.errors.size(), 2u) << result.Message();
  // In load order: sign-in before missions.
  EXPECT_EQ(result.errors[0].file, "TableSignIn");
  EXPECT_NE(result.errors[0].message.find("Json/TableSignIn: table file is missing"),
            std::string::npos)
      << result.errors[0].message;
  EXPECT_EQ(result.errors[1].file, "TableTask");
  // Message() puts each error on its own line as file name, colon, text; the leading newline in
  // the second search checks that separation.
  EXPECT_NE(result.Message().find("TableSignIn: "), std::string::npos);
  EXPECT_NE(result.Message().find("\nTableTask: "), std::string::npos);
  EXPECT_TRUE(log.Contains("~~~data table TableSignIn: "));
  EXPECT_TRUE(log.Contains("~~~data table TableTask: "));
}

TEST(FolderTextSource, ReadsJsonFilesUnderTheRootAndNamesThePath) {
  FolderTextSource folder(VELMORA_SOURCE_DIR "/tests/game/data/tables");
  EXPECT_FALSE(folder.LoadText("Json/NoSuchTable").has_value());
  // Compares the path text only: the root goes in front and .json is appended to the table name.
  EXPECT_EQ(folder.Describe("Json/TableSkin"),
            VELMORA_SOURCE_DIR "/tests/game/data/tables/Json/TableSkin.json");

  // With no such root every table fails, giving one error each. The first names TableText, which
  // is therefore loaded first, and shows the full path where the memory source gives just the
  // Json/ name.
  DataModuleManager missing(std::make_shared<FolderTextSource>("/nonexistent-velmora-root"));
  const auto& result = missing.LoadAllDataModule();
  ASSERT_EQ(result.errors.size(), static_cast<size_t>(DataModuleManager::kTableCount));
  EXPECT_NE(result.errors[0].message.find("/nonexistent-velmora-root/Json/TableText.json"),
            std::string::npos)
      << result.errors[0].message;
}

// Damaged copies of a shipped table either load or fail with a message and no rows; never more.
TEST(JsonHelper, DamagedTablesFailCleanly) {
  std::ifstream in(VELMORA_ASSETS_DIR "/Json/TablePlotPackage_Foreign.json", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string original = buffer.str();
  // With an empty original no edit would ever be made, and every run would fail for the same
  // trivial reason.
  ASSERT_FALSE(original.empty());

  // JSON punctuation, digits, the letters of true, false and null, a backslash, and two bytes that
  // are not valid UTF-8 on their own. Such characters hit the parser's decisions far more often
  // than random bytes would.
  const std::string significant = "{}[]\":,-.0123456789 truefalsn\\\x80\xff";
  // The fixed seed makes each run repeat the same damage, so a failure can be reproduced.
  std::mt19937 rng(2024);
  int failed = 0;
  for (int run = 0; run < 3000; ++run) {
    std::string text = original;
    int edits = 1 + static_cast<int>(rng() % 4);
    // Makes one to four edits. The emptiness check matters because erasing can use up the text,
    // and the modulo below would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      size_t at = rng() % text.size();
      char c = significant[rng() % significant.size()];
      // Overwrites one byte, erases one to eight, or inserts one. An erase near the end is cut
      // short by std::string, so the length needs no clamping.
      switch (rng() % 3) {
        case 0: text[at] = c; break;
        case 1: text.erase(at, 1 + rng() % 8); break;
        default: text.insert(at, 1, c); break;
      }
    }
    TableDic<TablePlotPackageData> rows;
    std::string error;
    // Success is accepted without further checks, since some edits, such as one digit replaced by
    // another, leave a valid table.
    if (!JsonHelper::DeserializeFromJsonString(text, rows, error)) {
      ++failed;
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(rows.empty());
    }
  }
  // Guards the test itself: if fewer than about a third of the runs failed, the checks in the loop
  // would prove little.
  EXPECT_GT(failed, 1000);
}

// ---- Lookups of the game's tables

TEST(GameDataTable, LooksUpShippedRowsAndAnswersNothingForAbsentKeys) {
  // Works on the process-wide instance, and has to come first: the lookups need its rows, and the
  // refusal at the end depends on the load having happened.
  ASSERT_TRUE(DataModuleManager::instance().LoadAllDataModule().ok())
      << DataModuleManager::instance().LoadResult().Message();
  EXPECT_NE(GameDataTable::GetTableGlobalVariableData(1), nullptr);
  EXPECT_NE(GameDataTable::GetTableSignInData(7), nullptr);
  EXPECT_EQ(GameDataTable::GetTableLevelData(-12345), nullptr);
  EXPECT_EQ(GameDataTable::GetTableTextData(999999), nullptr);
  EXPECT_FALSE(GameDataTable::GetTableTextDic().empty());
  // The source cannot change once the tables are loaded.
  EXPECT_FALSE(DataModuleManager::SetDefaultTextSource(std::make_shared<MemoryTextSource>()));
}

}  // namespace
}  // namespace DataModule
