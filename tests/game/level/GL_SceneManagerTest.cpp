// The level manager component in a running engine: made by name, initialised with the hooks set
// beforehand, and driving the save record through its progression.

#include "game/level/GL_SceneManager.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/level/LevelFixture.h"

namespace velmora::test {
namespace {

class SceneManagerComponent : public LevelFixture {};

TEST_F(SceneManagerComponent, MadeByNameAndDrivesTheProgression) {
  Levels(12);
  Chapters({{5, -1}, {7, -1}});
  core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
  Saved()._curLevelIndex = 4;

  eng::test::FakeDevice device;
  eng::Engine engine(device);
  RegisterLevelComponents();
  eng::GameObject* object = eng::GameObject::Create("GL_SceneManager");
  auto* manager = dynamic_cast<GL_SceneManager*>(object->AddComponent(GL_SceneManager::kTypeName));
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->IsInitialised());

  std::vector<int> sdk;
  std::vector<std::string> floors;
  manager->Hooks().sdkSetLevel = [&sdk](int i) { sdk.push_back(i); };
  manager->Hooks().buildFloor = [&floors](const SLevelInfo& info) { floors.push_back(info._levelPrefab); };
  manager->Init(core, Tables());
  ASSERT_TRUE(manager->IsInitialised());
  EXPECT_EQ(sdk, std::vector<int>({4}));  // Init already reported the level

  manager->InitRepeatLevel();
  manager->RefreshLevel();
  engine.Run(2);
  EXPECT_EQ(manager->Progression().CurChapterInfo()._curLevelIndex, 5);
  EXPECT_FALSE(manager->IsBossFloor());  // a chapter end, but its boss names no skin
  manager->GamePass();
  manager->RefreshLevel();
  EXPECT_EQ(Saved()._curLevelIndex, 5);
  EXPECT_EQ(sdk, std::vector<int>({4, 5}));
  EXPECT_EQ(floors, std::vector<std::string>({"Level/Formal/L5", "Level/Formal/L6"}));
}

}  // namespace
}  // namespace velmora::test
