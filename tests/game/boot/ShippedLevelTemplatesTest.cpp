// Every level template shipped under assets/Level/Formal, read with all game components
// registered: the floor contract (spawn, exit triggers), every guard and prop below its manager
// (anything outside one is never initialised or updated), and the key and money box that the
// level order shows for a Normal level actually being in its template.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/boot/GameBoot.h"
#include "game/guards/GL_GuardBase.h"
#include "game/level/GL_FloorData.h"
#include "game/level/LevelTableData.h"
#include "game/props/GL_PropBase.h"
#include "game/props/Pickups.h"
#include "tests/engine/core/FakeDevice.h"

namespace velmora::test {
namespace {

// The checks run on the loaded templates themselves, without instantiating them, so a failure
// points at the asset and not at runtime behaviour. The device is declared before the engine
// because the engine is built on it and has to go first.
class ShippedLevelTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<eng::Engine>(device);
    InstallGameModules(*engine, nullptr, true);  // the resource loaders the templates name
    RegisterGameComponents();
  }
  void TearDown() override { engine.reset(); }

  // The template names found in assets/Level/Formal, without ".json".
  static std::vector<std::string> LevelFiles() {
    // Only files directly in the folder count, so "A.json" gives "A" and subfolders are not
    // entered. The directory order is unspecified, and a missing folder throws instead of giving
    // an empty list.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_ASSETS_DIR "/Level/Formal"))
      if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    return names;
  }

  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
};

// EXPECT instead of ASSERT lets one run report all the stray parts of a template. The "template"
// keyword is required because the type of part depends on Part.
template <typename Part, typename Manager>
void ExpectAllBelowTheirManager(const eng::GameObject& root, const char* what) {
  for (const Part* part : root.GetComponentsInChildren<Part>(true))
    EXPECT_NE(part->template GetComponentInParent<Manager>(true), nullptr)
        << what << " \"" << part->gameObject()->name() << "\" is not below its manager";
}

TEST_F(ShippedLevelTemplates, EveryTemplateMeetsTheFloorContract) {
  const std::vector<std::string> names = LevelFiles();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    // Adds the level name to any failure below, since the same checks repeat for each template.
    SCOPED_TRACE(name);
    auto level = eng::Resources::Load<eng::Template>("Level/Formal/" + name);
    // An ASSERT leaves the whole test, so the templates after a failing one are not examined in
    // that run.
    ASSERT_NE(level, nullptr) << "the template does not load";
    const eng::GameObject& root = level->root();
    const GL_FloorData* floor = root.GetComponent<GL_FloorData>();
    ASSERT_NE(floor, nullptr);
    EXPECT_TRUE(floor->SpwanPos) << "no spawn point";

    const std::vector<GL_EndGame*> exits = root.GetComponentsInChildren<GL_EndGame>(true);
    ASSERT_FALSE(exits.empty()) << "no exit";
    // Only the direct children of the first exit are examined. Children with other names are
    // passed over, while one with a trigger name must have a trigger collider on the EndGame
    // layer.
    int triggers = 0;
    for (eng::Transform* child : exits.front()->transform()->children()) {
      const std::string& trigger = child->gameObject()->name();
      if (trigger != "Forward" && trigger != "Right" && trigger != "Left") continue;
      const auto* box = child->gameObject()->GetComponent<eng::Collider>();
      ASSERT_NE(box, nullptr) << trigger;
      EXPECT_TRUE(box->isTrigger()) << trigger;
      EXPECT_EQ(child->gameObject()->layer(), eng::layers::EndGame) << trigger;
      ++triggers;
    }
    EXPECT_GE(triggers, 1) << "the exit has no Forward, Right or Left trigger";

    ExpectAllBelowTheirManager<GL_GuardBase, GL_GuardManager>(root, "guard");
    ExpectAllBelowTheirManager<GL_PropBase, GL_PropManager>(root, "prop");
  }
}

TEST_F(ShippedLevelTemplates, NormalLevelsHoldTheKeyAndMoneyBoxTheyShow) {
  const LevelTableData tables = LevelTableData::FromGameTables();
  ASSERT_FALSE(tables.levelOrder.empty()) << "the shipped tables did not load";
  // Serves as a set of the templates on disk, looked up by name in the loop below.
  std::map<std::string, bool> present;
  for (const std::string& name : LevelFiles()) present[name] = true;
  int checked = 0;
  for (const LevelTableData::LevelOrderRow& row : tables.levelOrder) {
    // Each row leads from level id to template name to file. An id without a template name fails,
    // but a name without a file is skipped.
    const auto prefab = tables.levelPrefab.find(row.LevelID);
    ASSERT_NE(prefab, tables.levelPrefab.end()) << "level id " << row.LevelID;
    if (!present.count(prefab->second)) continue;  // not made yet
    SCOPED_TRACE(prefab->second);
    auto level = eng::Resources::Load<eng::Template>("Level/Formal/" + prefab->second);
    ASSERT_NE(level, nullptr);
    const bool hasKey = !level->root().GetComponentsInChildren<GL_Prop_RewardKey>(true).empty();
    const bool hasMoneyBox = !level->root().GetComponentsInChildren<MC_Prop_MoneyBox>(true).empty();
    // Fails only when the row shows a key and the template has none. A key that is present but not
    // shown passes, and the money box follows the same rule.
    EXPECT_TRUE(hasKey || !row.IsShowCard) << "the level shows a key it does not hold";
    EXPECT_TRUE(hasMoneyBox || !row.IsShowMoneyBox) << "the level shows a money box it does not hold";
    ++checked;
  }
  // If every row were skipped the loop would pass without testing anything.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace velmora::test
