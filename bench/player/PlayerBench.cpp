// One frame of the player: GL_Import.DoUpdate plus both characters' updates, with a finger
// dragging. Variants: Normal level (drag), Mirror level (both figures), Space level (tilt), and
// the knife skin with guards around (the stab test's casts). "allocs" counts heap allocations
// per frame; the steady state makes none.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/player/GL_Character.h"
#include "game/player/GL_Import.h"
#include "game/player/MC_Knife.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerHooks.h"
#include "game/guards/GL_GuardBase.h"
#include "bench/support/AllocationCounter.h"

namespace velmora {
namespace {

// Measures the cost of one player update by calling the input and figure updates directly, so the
// engine's own frame loop stays out of the timing. A World builds the scene on a silent device,
// installs hooks that answer from its own fields, spawns the figures and runs three engine frames.
// Run then warms it with 200 calls of Frame, times further calls and reports heap allocations per
// frame. The hooks and finger state are global, so World resets them both when it is built and
// when it is destroyed.
class QuietDevice final : public eng::Device {
 public:
  bool IsHeadless() const override { return true; }
  // Leaves the input state untouched, so the touch list changes only where Frame writes to it.
  eng::AppEvent PollEvents(eng::InputState&) override { return eng::AppEvent::None; }
  float BeginFrame(int) override { return 0.025f; }
  void Present() override {}
};

// The hook lambdas capture `this`, so a World has to stay at one address while they are installed.
struct World {
  explicit World(ELevelType type, int guardCount) : levelType(type) {
    engine = std::make_unique<eng::Engine>(device);
    engine->AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    engine->AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine->AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    engine->AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
    RegisterPlayerComponents();
    RegisterPoolComponents();
    GL_Import::ForgetFingers();
    root = eng::GameObject::Create("RotateRoot")->transform();
    PlayerHooks::Get() = PlayerHooks{};
    PlayerHooks::Get().gameState = [] { return EGameState::Playing; };
    PlayerHooks::Get().levelType = [this] { return levelType; };
    PlayerHooks::Get().rotateRoot = [this] { return root; };
    // Tied to the guard count, so only the variant with guards reports the skin as owned.
    PlayerHooks::Get().skinIsOwnedUnlock = [guardCount] { return guardCount > 0; };
    PlayerHooks::Get().guardList = [this](std::vector<GL_GuardBase*>& out) {
      for (auto& g : guards) out.push_back(g.Get());
    };
    eng::GameObject* ground = eng::GameObject::Create("M_SA_ground_01", root);
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->SetSize({200, 1, 200});
    // Guards in reach in front of and behind the figure, each row behind a wall: as the figure
    // turns, every frame measures all of them and casts a ray at those inside the sector.
    for (float z : {2.0f, -1.5f}) {
      // Without guards neither wall is built, which leaves the other variants with just the
      // ground.
      if (guardCount == 0) break;
      eng::GameObject* wall = eng::GameObject::Create("Wall", root);
      wall->SetLayer(eng::layers::Wall);
      wall->transform()->SetPosition({0, 2, z});
      wall->AddComponent<eng::BoxCollider>()->SetSize({30, 4, 0.3f});
    }
    for (int i = 0; i < guardCount; ++i) {
      eng::GameObject* g = eng::GameObject::Create("Guard", root);
      const bool front = i % 2 == 0;
      // Guards come in pairs sharing an x: i = 6 and i = 7 both get 3 * 0.4 - 2.0 = -0.8, one at z
      // = 4 and the other at z = -3. Twenty guards span x from -2.0 to 1.6.
      g->transform()->SetPosition({static_cast<float>(i / 2) * 0.4f - 2.0f, 1, front ? 4.0f : -3.0f});
      eng::GameObject* body = eng::GameObject::Create("Guard", g->transform());
      body->SetLayer(eng::layers::Guard);
      body->AddComponent<eng::BoxCollider>()->SetSize({0.3f, 2, 0.3f});
      // `_guard` points at the child that carries the collider and the Guard layer, not at the
      // parent holding the component.
      g->AddComponent<GL_GuardBase>()->_guard = body->transform();
      guards.emplace_back(g->GetComponent<GL_GuardBase>());
    }
    first = Spawn<GL_Character>("Prefab/Character/Player", {0, 1, 0});
    if (type == ELevelType::Mirror) second = Spawn<GL_Character2>("Prefab/Character/Player2", {20, 1, 0});
    // Tilting after the spawns turns the ground and the figures together, since all of them hang
    // under root.
    if (type == ELevelType::Space) root->SetEulerAngles({12, 0, -7});
    engine->Run(3);
  }
  ~World() {
    // The engine goes first, while the hooks can still answer; clearing them afterwards drops the
    // lambdas that point into this World.
    engine.reset();
    PlayerHooks::Get() = PlayerHooks{};
    GL_Import::ForgetFingers();
  }
  template <typename C>
  C* Spawn(const char* path, eng::Vec3 position) {
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    eng::GameObject* o = eng::Object::Instantiate(*tmpl, root);
    o->transform()->SetPosition(position);
    C* c = o->GetComponent<C>();
    c->Init();
    c->SetCharacterState(ECharacterState::Spawn);
    c->SetCharacterState(ECharacterState::Playing);
    return c;
  }
  // One frame of the player: a finger circling its press point, sampled, both figures updated.
  void Frame(int i) {
    auto& touches = engine->input().MutableTouches();
    // The first call only presses the finger down; later calls move it on a circle of radius 60
    // around that point, one turn in about 126 frames.
    if (touches.empty()) {
      eng::Touch t;
      t.position = {540, 600};
      touches.push_back(t);
    } else {
      touches[0].phase = eng::TouchPhase::Moved;
      touches[0].position = eng::Vec2(540, 600) + 60.0f * eng::Vec2(std::cos(i * 0.05f), std::sin(i * 0.05f));
    }
    GL_Import::instance().DoUpdate();
    first->DoUpdate(0.025f);
    if (second) second->DoUpdate(0.025f);
    // Keep the figures in place: only the update is measured, not where it walks to.
    first->transform()->SetPosition({0, 1, 0});
    if (second) second->transform()->SetPosition({20, 1, 0});
  }

  // Declared before the engine that refers to it, so it is destroyed after it.
  QuietDevice device;
  std::unique_ptr<eng::Engine> engine;
  ELevelType levelType;
  eng::Transform* root = nullptr;
  GL_Character* first = nullptr;
  GL_Character2* second = nullptr;
  std::vector<eng::Ref<GL_GuardBase>> guards;
};

void Run(benchmark::State& state, ELevelType type, int guards) {
  World world(type, guards);
  // 200 frames at 0.05 rad make 10 rad, over one and a half turns, so the finger has pointed in
  // every direction before allocations are counted.
  for (int i = 0; i < 200; ++i) world.Frame(i);  // settle buffers
  int i = 0;
  const long before = bench::Allocations();
  for (auto _ : state) world.Frame(i++);
  // Testing `guards > 0` first keeps the knife pointer from being followed in variants without
  // guards. Only the state after the last frame is checked.
  if (MC_Knife* knife = world.first->_knife.Get(); guards > 0 && (knife->isAttacking || !knife->gameObject()->activeSelf())) {
    state.SkipWithError("the knife should be testing, not stabbing");
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_PlayerFrame_Normal(benchmark::State& state) { Run(state, ELevelType::Normal, 0); }
void BM_PlayerFrame_Mirror(benchmark::State& state) { Run(state, ELevelType::Mirror, 0); }
void BM_PlayerFrame_Space(benchmark::State& state) { Run(state, ELevelType::Space, 0); }
void BM_PlayerFrame_Knife20Guards(benchmark::State& state) { Run(state, ELevelType::Normal, 20); }

BENCHMARK(BM_PlayerFrame_Normal);
BENCHMARK(BM_PlayerFrame_Mirror);
BENCHMARK(BM_PlayerFrame_Space);
BENCHMARK(BM_PlayerFrame_Knife20Guards);

}  // namespace
}  // namespace velmora
