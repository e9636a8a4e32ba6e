// One Playing frame of a level with 40 props: every kind from the prop templates (beams, grids,
// traps with their plates, doors, pickups, glass, trigger zones), a character walking across
// the floor through some of them, and the manager's update, as the floor drives it.
// BM_PlayingFrame_Props/N is the same frame with 0 to 160 props in four columns (the frame's cost
// against the number of props; bench/compare.py plots it).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/props/GL_PropBase.h"
#include "game/props/PropHooks.h"

namespace {

using namespace velmora;

class BenchDevice final : public eng::Device {
 public:
  bool IsHeadless() const override { return true; }
  eng::AppEvent PollEvents(eng::InputState&) override { return eng::AppEvent::None; }
  float BeginFrame(int) override { return 1.0f / 40.0f; }
  void Present() override {}
};

class BenchCharacter : public eng::Component, public IPropCharacter {
 public:
  static void Reflect(eng::Reflector&) {}
  eng::GameObject* CharacterObject() const override { return gameObject(); }
  float CoinRange() const override { return 3.0f; }
  void PlayAnimUseKey() override {}
  void PlayAnimGetKey() override {}
  void PlayAnimGetCoin() override {}
  void PlayAnimGetCard() override {}
  void StartCamouflage() override {}
  void ElectricShock() override {}
};

// Walks the character up and down the floor and updates the props, as a Playing frame does.
class BenchDriver : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  eng::Ref<GL_PropManager> manager;
  eng::Ref<eng::Transform> character;
  float z = -30.0f;

 protected:
  void Update() override {
    z += 0.2f;
    if (z > 30.0f) z = -30.0f;
    character->SetPosition(eng::Vec3(0.5f, 0.5f, z));
    manager->DoUpdate(eng::Time::deltaTime());
  }
};

struct Level {
  std::unique_ptr<BenchDevice> device = std::make_unique<BenchDevice>();
  std::unique_ptr<eng::Engine> engine;
  eng::Ref<GL_PropManager> manager;
};

// 40 props on a 12 x 64 floor: the 18 kinds in a repeating order, one every 3 units along z
// in two columns. With `count` set: that many props in four columns spread over the floor.
std::unique_ptr<Level> MakeLevel(int count = -1) {
  auto level = std::make_unique<Level>();
  level->engine = std::make_unique<eng::Engine>(*level->device);
  eng::Engine& engine = *level->engine;
  engine.AddModule<eng::PhysicsModule>(eng::module_order::Physics);
  engine.AddModule<eng::AnimationModule>(eng::module_order::Animation);
  engine.AddModule<eng::ParticlesModule>(eng::module_order::Effects);
  engine.AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
  RegisterPropComponents();
  RegisterPoolComponents();
  eng::RegisterComponent<BenchCharacter>("BenchCharacter");
  eng::RegisterComponent<BenchDriver>("BenchDriver");

  eng::GameObject* ground = eng::GameObject::Create("Ground");
  ground->SetLayer(eng::layers::Ground);
  ground->transform()->SetPosition(eng::Vec3(0, -0.5f, 0));
  ground->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(12, 1, 64));

  eng::GameObject* root = eng::GameObject::Create("Props");
  level->manager = root->AddComponent<GL_PropManager>();
  const char* kinds[] = {"Infrared", "PowerGrid", "BoardTrap", "EjectionBox", "Blower", "RevolvingDoor",
                         "HouseTop", "LockingDoor", "Cage", "Coin", "MoneyBox", "RewardKey",
                         "Camouflage", "TryTrailing", "Decorate", "Glass", "GuardTrigger", "WoodenDoor"};
  const int props = count < 0 ? 40 : count;
  const int rows = (props + 3) / 4;
  for (int i = 0; i < props; ++i) {
    auto tmpl = eng::Resources::Load<eng::Template>(std::string("Prefab/Prop/") + kinds[i % 18]);
    eng::GameObject* prop = eng::Object::Instantiate(*tmpl, root->transform());
    if (count < 0) {
      prop->transform()->SetLocalPosition(eng::Vec3(i % 2 == 0 ? -3.0f : 3.0f, 0, -30.0f + 1.5f * static_cast<float>(i)));
    } else {
      const float x = -4.5f + 3.0f * static_cast<float>(i % 4);
      prop->transform()->SetLocalPosition(eng::Vec3(x, 0, -30.0f + 60.0f * static_cast<float>(i / 4) / static_cast<float>(rows)));
    }
  }

  eng::GameObject* character = eng::GameObject::Create("Character");
  character->SetLayer(eng::layers::Character);
  auto* body = character->AddComponent<eng::Rigidbody>();
  body->SetIsKinematic(true);
  character->AddComponent<eng::CapsuleCollider>();
  auto* self = character->AddComponent<BenchCharacter>();
  eng::Ref<BenchCharacter> ref(self);
  PropHooks::Get() = PropHooks{};
  PropHooks::Get().mainCharacter = [ref]() -> IPropCharacter* { return ref.Get(); };
  auto* driver = root->AddComponent<BenchDriver>();
  driver->manager = level->manager;
  driver->character = character->transform();

  level->manager->Init();
  for (int i = 0; i < 10; ++i) engine.RunFrame();  // delayed set-ups, first contacts
  return level;
}

void BM_PlayingFrame_40Props(benchmark::State& state) {
  auto level = MakeLevel();
  for (auto _ : state) level->engine->RunFrame();
  state.counters["props"] = static_cast<double>(level->manager->_propList.size());
}
BENCHMARK(BM_PlayingFrame_40Props)->Unit(benchmark::kMicrosecond);

void BM_PlayingFrame_Props(benchmark::State& state) {
  auto level = MakeLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) level->engine->RunFrame();
  state.counters["props"] = static_cast<double>(level->manager->_propList.size());
}
BENCHMARK(BM_PlayingFrame_Props)->Arg(0)->Arg(20)->Arg(40)->Arg(80)->Arg(120)->Arg(160)->Unit(benchmark::kMicrosecond);

// The manager's update alone (the props' own per-frame work).
void BM_PropManagerUpdate_40Props(benchmark::State& state) {
  auto level = MakeLevel();
  for (auto _ : state) level->manager->DoUpdate(1.0f / 40.0f);
}
BENCHMARK(BM_PropManagerUpdate_40Props)->Unit(benchmark::kMicrosecond);

}  // namespace
