// Guards on a real floor: the guard test levels (tests/game/guards/levels, a resource root)
// built by GL_SceneManager, their guard manager found by its registered name and driven like a
// Playing frame, with a stand-in character walking the `goto` points of a replay file from the
// spawn to the exit. Walking through a patrol guard's cone loses, walking behind it gets
// through, brushing past a sleep guard wakes it and loses, keeping away from it gets through.

#include <fstream>
#include <sstream>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/guards/GL_Guard_Shout.h"
#include "game/guards/GL_Guard_Sleep.h"
#include "game/guards/GL_Guard_Stand.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/LevelModules.h"

namespace velmora::test {
namespace {

using eng::Vec3;

// The game's Playing frame as far as the floor goes: GL_SceneManager.DoUpdate, then the
// character's scripted step (straight lines between waypoints at 3 units per second).
class PlayDriver : public eng::Component {
 public:
  GL_SceneManager* scene = nullptr;
  eng::Transform* character = nullptr;
  std::vector<Vec3> path;
  size_t next = 0;
  bool dead = false;

 protected:
  void Update() override {
    if (dead) return;
    scene->DoUpdate(eng::Time::deltaTime());
    if (next >= path.size()) return;
    const Vec3 to = path[next] - character->position();
    const float step = 3.0f * eng::Time::deltaTime();
    if (glm::length(to) <= step) {
      character->SetPosition(path[next++]);
    } else {
      character->SetPosition(character->position() + glm::normalize(to) * step);
    }
  }
};

class FloorPlay : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    device.frameTime = 0.025f;
    engine = std::make_unique<eng::Engine>(device);
    testing::AddLevelModules(*engine);
    RegisterLevelComponents();
    RegisterPoolComponents();
    RegisterGuardComponents();
    GuardHooks::Get() = GuardHooks{};
    GuardHooks::Get().characterPlaying = [] { return true; };
    GuardHooks::Get().characterDead = [this] {
      ++deaths;
      driver->dead = true;  // the game leaves Playing: nothing is driven any more
    };
    // The scene manager's figure and floor, as the game's wiring gives them.
    GuardHooks::Get().character = [this] { return scene ? scene->_character.Get() : nullptr; };
    GuardHooks::Get().levelType = [this] { return scene && scene->IsInitialised() ? scene->CurLevelType() : ELevelType::Normal; };
    GuardHooks::Get().floor = [this]() -> eng::Transform* {
      GL_FloorData* data = scene ? scene->CurLevelData() : nullptr;
      return data ? data->transform() : nullptr;
    };
  }
  void TearDown() override {
    engine.reset();
    GuardHooks::Get() = GuardHooks{};
    LevelFixture::TearDown();
  }

  // Builds "Level/Formal/<name>" from the guard test levels.
  void Level(const std::string& name) {
    engine->resources().AddSearchRoot(std::string(VELMORA_SOURCE_DIR) + "/tests/game/guards/levels", true);
    Levels(1);
    tables.levelPrefab[1] = name;

    core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    eng::GameObject* sceneObject = eng::GameObject::Create("GL_SceneManager");
    scene = sceneObject->AddComponent<GL_SceneManager>();
    scene->_rotateRoot = eng::GameObject::Create("RotateRoot")->transform();
    eng::GameObject* character = eng::GameObject::Create("Character");
    character->SetLayer(eng::layers::Character);
    auto* body = character->AddComponent<eng::Rigidbody>();
    body->SetIsKinematic(true);
    character->AddComponent<eng::CapsuleCollider>()->SetRadius(0.4f);
    scene->_character = character->transform();
    scene->Init(core, Tables());
    scene->InitRepeatLevel();
    eng::LogCapture log;
    scene->RefreshLevel();
    ASSERT_NE(scene->CurLevelData(), nullptr);
    ASSERT_EQ(scene->CurLevelData()->gameObject()->name(), name)
        << (log.Lines().empty() ? std::string() : log.Lines().front().text);
    driver = sceneObject->AddComponent<PlayDriver>();
    driver->scene = scene;
    driver->character = character->transform();
  }
  // The `goto X Z` points of a replay file (its other commands only wait).
  static std::vector<Vec3> GotoPoints(const std::string& replay) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/game/guards/levels/Replay/" + replay + ".replay");
    EXPECT_TRUE(in.good()) << replay;
    std::vector<Vec3> points;
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string command;
      float x = 0, z = 0;
      if (words >> command && command == "goto" && words >> x >> z) points.emplace_back(x, 1.0f, z);
    }
    return points;
  }
  // Walks the path; true when the character got to its end without being caught.
  bool Walk(std::vector<Vec3> path) {
    driver->path = std::move(path);
    for (int frame = 0; frame < 600 && !driver->dead && driver->next < driver->path.size(); ++frame)
      engine->RunFrame();
    return !driver->dead && driver->next == driver->path.size();
  }

  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  GL_SceneManager* scene = nullptr;
  PlayDriver* driver = nullptr;
  int deaths = 0;
};

TEST_F(FloorPlay, WalkingIntoAPatrolGuardsConeLoses) {
  Level("guard_patrol");
  auto* manager = dynamic_cast<GL_GuardManager*>(scene->CurLevelData()->GuardManager());
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->GuardList().size(), 1u);
  EXPECT_FALSE(Walk(GotoPoints("guard_patrol_lose")));
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(manager->GuardList()[0]->Anim()->IsName("Police_FindChar"));
}

TEST_F(FloorPlay, WalkingBehindAPatrolGuardGetsThrough) {
  Level("guard_patrol");
  EXPECT_TRUE(Walk(GotoPoints("guard_patrol_win")));
  EXPECT_EQ(deaths, 0);
}

TEST_F(FloorPlay, WakingASleepGuardLoses) {
  Level("guard_sleep");
  EXPECT_FALSE(Walk(GotoPoints("guard_sleep_lose")));
  EXPECT_EQ(deaths, 1);
}

TEST_F(FloorPlay, PassingFarFromASleepGuardGetsThrough) {
  Level("guard_sleep");
  EXPECT_TRUE(Walk(GotoPoints("guard_sleep_win")));
  EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace velmora::test
