// Guards on a real floor: levels built by GL_SceneManager from templates with a guard manager
// (found by its registered name), driven like a Playing frame, with a scripted character
// walking from the spawn towards the exit. Walking through a patrol guard's cone loses,
// walking behind it gets through, passing a sleep guard wakes it and loses.

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "game/core/GL_PoolComponents.h"
#include "game/guards/GL_Guard_Shout.h"
#include "game/guards/GL_Guard_Sleep.h"
#include "game/guards/GL_Guard_Stand.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/level/LevelFixture.h"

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
    engine->AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    engine->AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine->AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    engine->AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
    RegisterLevelComponents();
    RegisterPoolComponents();
    RegisterGuardComponents();
    Guards() = GuardHooks{};
    Guards().characterPlaying = [] { return true; };
    Guards().characterDead = [this] {
      ++deaths;
      driver->dead = true;  // the game leaves Playing: nothing is driven any more
    };
  }
  void TearDown() override {
    engine.reset();
    Guards() = GuardHooks{};
    LevelFixture::TearDown();
  }

  // A 10 x 24 floor, spawn at z = -10, exit at z = +10, and the given guards under the manager.
  void Level(const std::string& guards) {
    Levels(1);
    auto tmpl = eng::Template::Parse(
        R"({"name": "L1", "components": [{"type": "GL_FloorData", "SpwanPos": "Spawn"}], "children": [
          {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "size": [10, 1, 24]}]},
          {"name": "Spawn", "position": [0, 0, -10]},
          {"name": "Exit", "position": [0, 0, 10], "components": [{"type": "GL_EndGame"}]},
          {"name": "Guards", "components": [{"type": "GL_GuardManager"}], "children": [)" +
            guards + "]}]}",
        "Level/Formal/L1", engine->resources());
    ASSERT_NE(tmpl, nullptr);
    engine->resources().Add<eng::Template>("Level/Formal/L1", tmpl);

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
    scene->RefreshLevel();
    ASSERT_NE(scene->CurLevelData(), nullptr);
    driver = sceneObject->AddComponent<PlayDriver>();
    driver->scene = scene;
    driver->character = character->transform();
  }
  // Walks the path; true when the character got to its end without being caught.
  bool Walk(std::vector<Vec3> path) {
    driver->path = std::move(path);
    for (int frame = 0; frame < 600 && !driver->dead && driver->next < driver->path.size(); ++frame)
      engine->RunFrame();
    return !driver->dead && driver->next == driver->path.size();
  }

  // The shipped patrol guard standing at `x, z` looking along +x (its road points switched off).
  static std::string StandingPatrol(float x, float z) {
    return R"({"template": "Prefab/Guard/Patrol", "name": "Patrol", "position": [)" + std::to_string(x) + ", 0, " +
           std::to_string(z) + R"(], "overrides": {"StartPoint": {"rotation": [0, 90, 0]},
             "RoadPoint/Point0": {"active": false}, "RoadPoint/Point1": {"active": false}}})";
  }

  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  GL_SceneManager* scene = nullptr;
  PlayDriver* driver = nullptr;
  int deaths = 0;
};

TEST_F(FloorPlay, WalkingIntoAPatrolGuardsConeLoses) {
  Level(StandingPatrol(-3, 0));
  auto* manager = dynamic_cast<GL_GuardManager*>(scene->CurLevelData()->GuardManager());
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->GuardList().size(), 1u);
  EXPECT_FALSE(Walk({{0.5f, 1, -6}, {0.5f, 1, 6}, {0, 1, 10}}));
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(manager->GuardList()[0]->Anim()->IsName("Police_FindChar"));
}

TEST_F(FloorPlay, WalkingBehindAPatrolGuardGetsThrough) {
  Level(StandingPatrol(-1, 0));
  EXPECT_TRUE(Walk({{-4, 1, -6}, {-4, 1, 6}, {0, 1, 10}}));
  EXPECT_EQ(deaths, 0);
}

TEST_F(FloorPlay, WakingASleepGuardLoses) {
  Level(R"({"template": "Prefab/Guard/Sleep", "name": "Sleeper", "position": [2, 0, 0]})");
  EXPECT_FALSE(Walk({{0.5f, 1, -6}, {0.5f, 1, 6}, {0, 1, 10}}));
  EXPECT_EQ(deaths, 1);
}

TEST_F(FloorPlay, PassingFarFromASleepGuardGetsThrough) {
  Level(R"({"template": "Prefab/Guard/Sleep", "name": "Sleeper", "position": [3, 0, 0]})");
  EXPECT_TRUE(Walk({{-3.5f, 1, -6}, {-3.5f, 1, 6}, {0, 1, 10}}));
  EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace velmora::test
