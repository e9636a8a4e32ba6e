// One Playing frame of a level with ten patrol guards (the shipped template: figure, animator,
// physics body, a 90-degree 5-unit cone of 256 slices each, 2,560 rays per frame) walking
// lanes between 200 wall and prop boxes on a 30 x 40 floor, a character standing out of sight.
// Variants split the frame: cones only (guards not updated), guard logic only (cones hidden),
// the ten cone scans alone, and the engine frame without guards. BM_PlayingFrame_PatrolGuards/N
// is the same frame with 0 to 10 guards (the frame's cost against the number of guards;
// bench/compare.py plots it).

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/guards/GL_Guard_Patrol.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"

namespace {

using namespace velmora;
using eng::Vec3;

class BenchDevice final : public eng::Device {
 public:
  bool IsHeadless() const override { return true; }
  eng::AppEvent PollEvents(eng::InputState&) override { return eng::AppEvent::None; }
  float BeginFrame(int) override { return 1.0f / 40.0f; }
  void Present() override {}
};

// What the floor does each Playing frame: the guard manager's update.
class Driver : public eng::Component {
 public:
  GL_GuardManager* manager = nullptr;
  bool playing = true;

 protected:
  void Update() override {
    if (playing && manager) manager->DoUpdate(eng::Time::deltaTime());
  }
};

struct Level {
  std::unique_ptr<BenchDevice> device = std::make_unique<BenchDevice>();
  std::unique_ptr<eng::Engine> engine;
  GL_GuardManager* manager = nullptr;
  Driver* driver = nullptr;
  eng::Transform* character = nullptr;
  int deaths = 0;

  explicit Level(int guards) {
    engine = std::make_unique<eng::Engine>(*device);
    engine->AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    engine->AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine->AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    engine->AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
    RegisterGuardComponents();
    RegisterPoolComponents();
    RegisterLevelComponents();
    GuardHooks::Get() = GuardHooks{};
    GuardHooks::Get().character = [this] { return character; };
    GuardHooks::Get().characterPlaying = [] { return true; };
    GuardHooks::Get().characterDead = [this] { ++deaths; };

    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(eng::layers::Ground);
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vec3(30, 1, 40));
    for (int i = 0; i < 200; ++i) {
      eng::GameObject* box = eng::GameObject::Create("Box");
      box->SetLayer(i % 3 == 0 ? eng::layers::Prop : eng::layers::Wall);
      box->transform()->SetPosition(Vec3(-14.0f + static_cast<float>(i % 20) * 1.45f, 0.75f,
                                         -18.0f + static_cast<float>(i / 20) * 3.8f));
      box->AddComponent<eng::BoxCollider>()->SetSize(Vec3(0.8f, 1.5f, 0.8f));
    }
    eng::GameObject* character = eng::GameObject::Create("Character");
    character->SetLayer(eng::layers::Character);
    character->transform()->SetPosition(Vec3(14, 0, 19.5f));
    auto* body = character->AddComponent<eng::Rigidbody>();
    body->SetIsKinematic(true);
    auto* capsule = character->AddComponent<eng::CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetCenter(Vec3(0, 1, 0));
    this->character = character->transform();

    eng::GameObject* root = eng::GameObject::Create("Guards");
    manager = root->AddComponent<GL_GuardManager>();
    driver = root->AddComponent<Driver>();
    driver->manager = manager;
    auto patrol = eng::Resources::Load<eng::Template>("Prefab/Guard/Patrol");
    for (int i = 0; i < guards; ++i) {
      // Lanes between the rows of boxes; each guard walks 4 units along x and back.
      eng::GameObject* guard = eng::Object::Instantiate(*patrol, root->transform());
      guard->transform()->SetLocalPositionAndRotation(
          Vec3(-8.0f + static_cast<float>(i % 2) * 8.0f, 0, -16.1f + static_cast<float>(i) * 3.8f),
          eng::math::FromEuler(Vec3(0, i % 2 ? -90.0f : 90.0f, 0)));
    }
    manager->Init();
    engine->RunFrame();
    engine->RunFrame();
  }
  ~Level() {
    engine.reset();
    GuardHooks::Get() = GuardHooks{};
  }
  void ShowCones(bool show) {
    for (auto& g : manager->GuardList())
      if (auto* patrol = dynamic_cast<GL_Guard_Patrol*>(g.Get())) patrol->Cone()->gameObject()->SetActive(show);
  }
};

void BM_PlayingFrame_TenPatrolGuards(benchmark::State& state) {
  Level level(10);
  for (auto _ : state) level.engine->RunFrame();
  state.counters["deaths"] = level.deaths;
  state.counters["rays/frame"] = 2560;
}
BENCHMARK(BM_PlayingFrame_TenPatrolGuards)->Unit(benchmark::kMicrosecond);

void BM_PlayingFrame_PatrolGuards(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  for (auto _ : state) level.engine->RunFrame();
  state.counters["guards"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PlayingFrame_PatrolGuards)->DenseRange(0, 10, 2)->Unit(benchmark::kMicrosecond);

void BM_Frame_ConesOnly(benchmark::State& state) {
  Level level(10);
  level.driver->playing = false;
  for (auto _ : state) level.engine->RunFrame();
}
BENCHMARK(BM_Frame_ConesOnly)->Unit(benchmark::kMicrosecond);

void BM_PlayingFrame_GuardsWithoutCones(benchmark::State& state) {
  Level level(10);
  level.ShowCones(false);
  for (auto _ : state) level.engine->RunFrame();
}
BENCHMARK(BM_PlayingFrame_GuardsWithoutCones)->Unit(benchmark::kMicrosecond);

void BM_Frame_NoGuards(benchmark::State& state) {
  Level level(0);
  for (auto _ : state) level.engine->RunFrame();
}
BENCHMARK(BM_Frame_NoGuards)->Unit(benchmark::kMicrosecond);

// One scan of a cone. bench/compare.py builds these sources into older trees too, where the
// scan ran in the cone's update under another name.
template <class Cone>
void ScanCone(Cone* cone) {
  if constexpr (requires { cone->Scan(); }) cone->Scan();
  else cone->UpdateViewDepthBuffer();
}

// The ten scans alone (2,560 slices through the flat fan), outside the frame.
void BM_TenConeScans(benchmark::State& state) {
  Level level(10);
  std::vector<GL_ConeOfSight*> cones;
  for (auto& g : level.manager->GuardList())
    if (auto* patrol = dynamic_cast<GL_Guard_Patrol*>(g.Get())) cones.push_back(patrol->Cone());
  eng::Physics::SyncTransforms();
  for (auto _ : state)
    for (GL_ConeOfSight* cone : cones) ScanCone(cone);
  state.SetItemsProcessed(state.iterations() * 2560);
}
BENCHMARK(BM_TenConeScans)->Unit(benchmark::kMicrosecond);

// The guards' own update (walk, turn, sight tests with their ray casts), outside the frame.
void BM_TenGuardUpdates(benchmark::State& state) {
  Level level(10);
  for (auto _ : state) level.manager->DoUpdate(1.0f / 40.0f);
}
BENCHMARK(BM_TenGuardUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
