// Rebuilding the floor: GL_SceneManager::RefreshLevel (effects cleared, old floor off the root,
// level chosen, template instantiated and initialised, colours drawn) on the shipped guide level
// and on a level the size of the largest the game plans: 200 wall and prop boxes, 20 guard
// bodies, moving and turning items, pickups, managers' objects, an exit with three triggers,
// plus the boss figure of a chapter's last level. The frame that destroys the old floor runs
// outside the timing.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/level/GL_SceneManager.h"

namespace {

using namespace velmora;

std::string Box(const std::string& name, const char* layer, float x, float z, float sx, float sz) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "layer": ")" << layer << R"(", "position": [)" << x << ", 0.75, " << z
    << R"(], "scale": [)" << sx << ", 1.5, " << sz
    << R"(], "components": [{"type": "MeshRenderer", "_mesh": "Primitive/Cube", "_materials": ["Material/Level/Wall"]},)"
    << R"({"type": "BoxCollider"}]})";
  return o.str();
}

// The largest level: 200 boxes on a 30 x 40 floor, 20 guard capsules, 10 turning and 10 moving
// items, 3 keys and 2 money boxes (registered by the real prop system; here plain objects).
std::string LargestLevel() {
  // The stream collects only the contents of the root's children array, which is wrapped at the
  // return. Ground goes in first without a comma, so each later sibling has to start with one.
  std::ostringstream c;
  c << R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [30, 1, 40], "components": [)"
    << R"({"type": "MeshRenderer", "_mesh": "Primitive/Cube", "_materials": ["Material/Level/Ground"]}, {"type": "BoxCollider"}]})";
  for (int i = 0; i < 200; ++i) {
    // The index becomes a grid of 20 columns by 10 rows. Box 199 gives column 19 and row 9, so x
    // is 13.55 and z is 16.2, which is still inside the 30 x 40 floor.
    const float x = -14.0f + static_cast<float>(i % 20) * 1.45f;
    const float z = -18.0f + static_cast<float>(i / 20) * 3.8f;
    c << "," << Box("Box" + std::to_string(i), i % 3 == 0 ? "Prop" : "Wall", x, z, 0.8f, 0.8f);
  }
  c << R"(,{"name": "Guards", "children": [)";
  for (int i = 0; i < 20; ++i) {
    // Inside this nested array the first element takes no comma. The guards stand one unit apart
    // from x -12 to 7 at z 0, between the box rows at z -2.8 and z 1.
    c << (i ? "," : "") << R"({"name": "Guard)" << i << R"(", "layer": "Guard", "position": [)"
      << (-12 + i) << R"(, 1, 0], "components": [{"type": "Rigidbody", "constraints": 112},)"
      << R"({"type": "CapsuleCollider", "radius": 0.4, "height": 2},)"
      << R"({"type": "MeshRenderer", "_mesh": "Primitive/Capsule", "_materials": ["Material/Level/Wall"]}]})";
  }
  c << "]}";
  for (int i = 0; i < 10; ++i) {
    c << R"(,{"name": "Fan)" << i << R"(", "position": [)" << i << R"(, 1, 15], "components": [)"
      << R"({"type": "LevelItemRotate", "RotateVector": [0, 4, 0]}, {"type": "BoxCollider"}]})";
    c << R"(,{"name": "Mover)" << i << R"(", "position": [)" << i << R"(, 1, -15], "components": [)"
      << R"({"type": "LevelItemMove", "startDelay": 0.2, "listLevelItemData": [{"moveDir": [2, 0, 0], "timer": 1},)"
      << R"({"moveDir": [-2, 0, 0], "timer": 1}]}, {"type": "BoxCollider"}]})";
  }
  for (int i = 0; i < 5; ++i) c << R"(,{"name": "Pickup)" << i << R"(", "position": [)" << i << R"(, 0.5, 8]})";
  c << R"(,{"name": "SpawnPoint", "position": [0, 0, -19]})";
  c << R"(,{"name": "EndGame", "position": [0, 0, 19], "components": [{"type": "GL_EndGame"}], "children": [)";
  const char* exits[] = {"Forward", "Right", "Left"};
  // The offsets are -3, 0 and 3 from EndGame, and each trigger is 3 wide, so the three meet edge
  // to edge from x -4.5 to 4.5.
  for (int i = 0; i < 3; ++i) {
    c << (i ? "," : "") << R"({"name": ")" << exits[i] << R"(", "layer": "EndGame", "position": [)" << (i - 1) * 3
      << R"(, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 1]}]})";
  }
  c << "]}";
  // SpwanPos refers to the SpawnPoint child by name, so the two strings must change together.
  // Counting this root, the text describes 253 objects.
  return R"({"name": "Largest", "components": [{"type": "GL_FloorData", "SpwanPos": "SpawnPoint"}], "children": [)" +
         c.str() + "]}";
}

// The device is declared before the engine that is built on it, so the engine is destroyed first.
struct LevelWorld {
  eng::HeadlessDevice device;
  std::unique_ptr<eng::Engine> engine;
  GL_CoreData core;
  GL_SceneManager* manager = nullptr;

  explicit LevelWorld(const std::string& levelPrefab, bool bossLevel) {
    engine = std::make_unique<eng::Engine>(device);
    engine->AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    engine->AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine->AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    engine->AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
    // Component types are registered before the templates whose JSON names them, such as
    // GL_FloorData and LevelItemMove, are parsed.
    RegisterLevelComponents();
    RegisterPoolComponents();
    engine->resources().Add<eng::Template>(
        "Level/Formal/Largest", eng::Template::Parse(LargestLevel(), "Level/Formal/Largest", engine->resources()));
    engine->resources().Add<eng::Template>(
        "Prefab/Character/BenchBoss",
        eng::Template::Parse(R"({"name": "Boss", "children": [{"name": "Body"}, {"name": "Head"}]})", "boss",
                             engine->resources()));

    // Level 1 is the only entry in the order list, so levelPrefab decides which floor gets built.
    // For "Largest" it matches the last part of the template key added above.
    LevelTableData tables;
    tables.levelPrefab[1] = levelPrefab;
    tables.levelOrder.push_back({1, true, true, 10});
    // The id 7 ties the chapter entry to the skin set and to the prefab name, and BenchBoss must
    // match the end of the key under Prefab/Character. All of them have to change together.
    if (bossLevel) {
      tables.chapters.push_back({1, 7});
      tables.skinUids.insert(7);
      tables.skinFirstPrefab[7] = "BenchBoss";
    }
    core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    eng::GameObject* object = eng::GameObject::Create("GL_SceneManager");
    manager = object->AddComponent<GL_SceneManager>();
    // The roots and colour lists are filled in before Init and the first refresh run.
    manager->_rotateRoot = eng::GameObject::Create("RotateRoot")->transform();
    manager->_character = eng::GameObject::Create("Character")->transform();
    manager->_bgColorList = {eng::Color(1, 0, 0, 1), eng::Color(0, 1, 0, 1)};
    manager->_uiColorList = manager->_bgColorList;
    manager->Init(core, tables);
    manager->InitRepeatLevel();
    // This first build has no earlier floor to remove. Doing it here, followed by a frame, means
    // that even the first timed refresh replaces an existing floor.
    manager->RefreshLevel();
    engine->RunFrame();
  }
};

// World set-up stays outside the loop, so an iteration times one RefreshLevel call on a world that
// already holds a floor.
void RefreshLevel(benchmark::State& state, const std::string& level, bool boss) {
  LevelWorld world(level, boss);
  for (auto _ : state) {
    world.manager->RefreshLevel();
    benchmark::DoNotOptimize(world.manager->CurLevelData());
    // Without a frame between refreshes, the discarded floors would pile up from one iteration to
    // the next.
    state.PauseTiming();
    world.engine->RunFrame();  // the old floor is destroyed at the frame's end
    state.ResumeTiming();
  }
  // Counted once after the loop on the last floor built, using the fact that a game object has one
  // transform.
  state.counters["objects"] = static_cast<double>(
      world.manager->CurLevelData()->GetComponentsInChildren<eng::Transform>(true).size());
}

// The constructor adds no template for guide1, so this case depends on the game's own resources
// being found at run time.
void BM_RefreshLevel_Guide1(benchmark::State& state) { RefreshLevel(state, "guide1", false); }
void BM_RefreshLevel_Largest(benchmark::State& state) { RefreshLevel(state, "Largest", false); }
// Uses the same floor as the case above, so the difference between the two times is the cost of
// the boss tables and figure.
void BM_RefreshLevel_LargestBoss(benchmark::State& state) { RefreshLevel(state, "Largest", true); }

BENCHMARK(BM_RefreshLevel_Guide1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshLevel_Largest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshLevel_LargestBoss)->Unit(benchmark::kMicrosecond);

}  // namespace
