// The shipped registry and form templates on the booted game: every entry loads as a form of its
// own name and shows, and every fixed label names a text the table has in all 14 languages.

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/data/tables/GameDataTable.h"
#include "game/ui/SUIFW/Widget_LocalizationTextByID.h"
#include "tests/game/screens/BootedGame.h"

namespace velmora {
namespace {

using ShippedForms = testing::BootedGame;

TEST_F(ShippedForms, EveryRegistryEntryLoadsAsAFormOfItsNameAndShows) {
  SUIFW::UIManager& ui = UI();
  ASSERT_GT(ui.FormsPaths().size(), 1u);
  for (const auto& [name, path] : ui.FormsPaths()) {
    SCOPED_TRACE(name);
    ui.ShowUIForms(name);
    Frames(1);
    ASSERT_NE(ui.GetUI(name), nullptr);
    EXPECT_TRUE(ui.GetUI(name)->IsShow());
    EXPECT_EQ(ui.GetUI(name)->UIFormName(), name);
  }
}

// The text ids of the fixed labels in one template file and the kit templates it nests.
void CollectIds(const nlohmann::json& node, std::vector<int>& ids) {
  if (node.is_object()) {
    if (node.value("type", "") == "Widget_LocalizationTextByID" && node.contains("_id")) ids.push_back(node["_id"].get<int>());
    for (const auto& [key, value] : node.items()) CollectIds(value, ids);
  } else if (node.is_array()) {
    for (const auto& value : node) CollectIds(value, ids);
  }
}

TEST_F(ShippedForms, EveryFixedLabelNamesATextOfTheTableInEveryLanguage) {
  std::vector<int> ids;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VELMORA_ASSETS_DIR) / "UIForms")) {
    std::ifstream in(entry.path());
    CollectIds(nlohmann::json::parse(in), ids);
  }
  ASSERT_FALSE(ids.empty());
  for (int id : ids) {
    SCOPED_TRACE(id);
    const auto* row = DataModule::GameDataTable::GetTableTextData(id);
    ASSERT_NE(row, nullptr);
    for (int language = 0; language <= static_cast<int>(ELanguage::AR); ++language)
      EXPECT_FALSE(row->Text(static_cast<ELanguage>(language)).empty()) << "language " << language;
  }
}

}  // namespace
}  // namespace velmora
