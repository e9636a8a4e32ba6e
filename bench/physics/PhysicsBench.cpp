// Physics costs on a level-sized world: 256-ray cones through Bullet's closest-hit test, the
// engine's general query and the flat fan path; one step with bodies in contact and triggers,
// in the bare world and through the engine's module with game objects.

#include "engine/core/Core.h"
#include "engine/physics/FlatRayScan.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace eng;
using namespace eng::physics;

constexpr int kRays = 256;
constexpr float kRange = 8.0f;
constexpr uint32_t kConeMask = (1u << 8) | 0x2200u;

// 200 static boxes on a 40 x 40 floor plus 20 capsule bodies, as a level is laid out.
struct LevelWorld {
  PhysicsWorld w;
  std::vector<Vec3> eyes;
  LevelWorld() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-20, 20), size(0.3f, 1.5f), yaw(0, 360);
    ColliderDesc ground;
    ground.shape = ShapeDesc::Box({25, 0.5f, 25});
    ground.pose.position = {0, -0.5f, 0};
    ground.layer = 11;
    w.CreateCollider(ground);
    for (int i = 0; i < 200; ++i) {
      ColliderDesc d;
      Vec3 p(pos(rng), 0, pos(rng));
      Vec3 h(size(rng), 1.0f, size(rng));
      p.y = h.y;
      d.shape = ShapeDesc::Box(h);
      d.pose = {p, math::FromEuler({0, i % 4 == 0 ? yaw(rng) : 0.0f, 0})};
      d.layer = i % 5 == 0 ? 13 : 9;
      w.CreateCollider(d);
    }
    for (int i = 0; i < 20; ++i) {
      BodyDesc bd;
      bd.constraints = RigidbodyConstraints::FreezeRotation;
      BodyId b = w.CreateBody(bd, {{pos(rng), 0.9f, pos(rng)}, Quat(1, 0, 0, 0)});
      ColliderDesc d;
      d.shape = ShapeDesc::Capsule(0.35f, 1.8f);
      d.body = b;
      d.layer = i == 0 ? 8 : 10;
      w.CreateCollider(d);
    }
    for (int i = 0; i < 10; ++i) w.Step();
    for (int i = 0; i < 64; ++i) eyes.push_back({pos(rng) * 0.8f, 1.0f, pos(rng) * 0.8f});
  }
};

LevelWorld& Level() {
  static LevelWorld level;
  return level;
}

void RayCounter(benchmark::State& state) {
  state.counters["rays/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRays, benchmark::Counter::kIsRate);
}

Vec3 ConeDirection(int i) {
  float a = -0.8f + 1.6f * static_cast<float>(i) / kRays;
  return {std::cos(a), 0.0f, std::sin(a)};
}

void BM_Cone256_BulletClosestHit(benchmark::State& state) {
  LevelWorld& level = Level();
  size_t e = 0;
  for (auto _ : state) {
    const Vec3& eye = level.eyes[e++ % level.eyes.size()];
    for (int i = 0; i < kRays; ++i) {
      RayHit hit;
      benchmark::DoNotOptimize(level.w.RaycastBullet(eye, ConeDirection(i), kRange, kConeMask, hit));
    }
  }
  RayCounter(state);
}
BENCHMARK(BM_Cone256_BulletClosestHit)->Unit(benchmark::kMicrosecond);

void BM_Cone256_GeneralRaycast(benchmark::State& state) {
  LevelWorld& level = Level();
  size_t e = 0;
  for (auto _ : state) {
    const Vec3& eye = level.eyes[e++ % level.eyes.size()];
    for (int i = 0; i < kRays; ++i) {
      RayHit hit;
      benchmark::DoNotOptimize(level.w.Raycast(eye, ConeDirection(i), kRange, kConeMask, hit));
    }
  }
  RayCounter(state);
}
BENCHMARK(BM_Cone256_GeneralRaycast)->Unit(benchmark::kMicrosecond);

// The cone's path: gather the cross-sections once, then the 256-slice fan.
void BM_Cone256_FlatFan(benchmark::State& state) {
  LevelWorld& level = Level();
  FlatRayScan scan;
  float distances[kRays];
  size_t e = 0;
  for (auto _ : state) {
    const Vec3& eye = level.eyes[e++ % level.eyes.size()];
    scan.Build(level.w, eye, Quat(1, 0, 0, 0), kRange, kConeMask);
    scan.CastFan(-0.8f, 1.6f / kRays, kRays, kRange, distances);
    benchmark::DoNotOptimize(distances);
  }
  RayCounter(state);
}
BENCHMARK(BM_Cone256_FlatFan)->Unit(benchmark::kMicrosecond);

// Where the fan's time goes: building the pieces, and casting over them.
void BM_Cone256_FlatFan_BuildOnly(benchmark::State& state) {
  LevelWorld& level = Level();
  FlatRayScan scan;
  size_t e = 0;
  size_t pieces = 0;
  for (auto _ : state) {
    const Vec3& eye = level.eyes[e++ % level.eyes.size()];
    scan.Build(level.w, eye, Quat(1, 0, 0, 0), kRange, kConeMask);
    pieces += scan.PieceCount();
  }
  state.counters["pieces"] = static_cast<double>(pieces) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Cone256_FlatFan_BuildOnly)->Unit(benchmark::kMicrosecond);

void BM_Cone256_FlatFan_CastOnly(benchmark::State& state) {
  LevelWorld& level = Level();
  std::vector<FlatRayScan> scans(level.eyes.size());
  for (size_t i = 0; i < scans.size(); ++i) scans[i].Build(level.w, level.eyes[i], Quat(1, 0, 0, 0), kRange, kConeMask);
  float distances[kRays];
  size_t e = 0;
  for (auto _ : state) {
    scans[e++ % scans.size()].CastFan(-0.8f, 1.6f / kRays, kRays, kRange, distances);
    benchmark::DoNotOptimize(distances);
  }
  RayCounter(state);
}
BENCHMARK(BM_Cone256_FlatFan_CastOnly)->Unit(benchmark::kMicrosecond);

// One step: 30 dynamic bodies piled in contact on a floor, 40 triggers (half of them around
// the pile, half elsewhere).
struct StepWorld {
  PhysicsWorld w;
  StepWorld() {
    ColliderDesc ground;
    ground.shape = ShapeDesc::Box({20, 0.5f, 20});
    ground.pose.position = {0, -0.5f, 0};
    w.CreateCollider(ground);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f), pos(-15, 15);
    for (int i = 0; i < 30; ++i) {
      BodyId b = w.CreateBody({}, {{(i % 5) * 0.9f - 1.8f + jitter(rng), 0.5f + (i / 10) * 1.0f, ((i / 5) % 2) * 0.9f + jitter(rng)},
                                   Quat(1, 0, 0, 0)});
      ColliderDesc d;
      d.body = b;
      d.shape = i % 2 ? ShapeDesc::Box(Vec3(0.4f)) : ShapeDesc::Capsule(0.35f, 1.0f, 0);
      w.CreateCollider(d);
    }
    for (int i = 0; i < 40; ++i) {
      ColliderDesc d;
      d.isTrigger = true;
      d.shape = ShapeDesc::Box({1, 1, 1});
      d.pose.position = i < 20 ? Vec3((i % 5) * 1.0f - 2.0f, 0.5f, (i / 5) * 1.0f - 1.5f) : Vec3(pos(rng), 0.5f, pos(rng));
      w.CreateCollider(d);
    }
    for (int i = 0; i < 200; ++i) w.Step();
  }
};

void BM_Step_30Bodies_40Triggers(benchmark::State& state) {
  static StepWorld world;
  for (auto _ : state) world.w.Step();
  state.counters["pairs"] = static_cast<double>(world.w.touchingPairCount());
}
BENCHMARK(BM_Step_30Bodies_40Triggers)->Unit(benchmark::kMicrosecond);

// The same scene as game objects: the module's transform sync, write-back and delivery of the
// stay events to a listener on every trigger.
class StayCounter : public Component {
 public:
  int stays = 0;

 protected:
  void OnTriggerStay(Collider&) override { ++stays; }
};

void BM_EngineStep_30Bodies_40Triggers(benchmark::State& state) {
  HeadlessDevice device;
  device.SetFrameTime(0.02f);  // one fixed step per frame
  auto engine = std::make_unique<Engine>(device);
  engine->AddModule<PhysicsModule>(module_order::Physics);
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> jitter(-0.05f, 0.05f), pos(-15, 15);
  for (int i = 0; i < 30; ++i) {
    GameObject* o = GameObject::Create("Body");
    o->transform()->SetPosition({(i % 5) * 0.9f - 1.8f + jitter(rng), 0.5f + (i / 10) * 1.0f, ((i / 5) % 2) * 0.9f + jitter(rng)});
    o->AddComponent<BoxCollider>()->SetSize(Vec3(0.8f));
    o->AddComponent<Rigidbody>();
  }
  for (int i = 0; i < 40; ++i) {
    GameObject* o = GameObject::Create("Trigger");
    o->transform()->SetPosition(i < 20 ? Vec3((i % 5) * 1.0f - 2.0f, 0.5f, (i / 5) * 1.0f - 1.5f) : Vec3(pos(rng), 0.5f, pos(rng)));
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(Vec3(2.0f));
    box->SetIsTrigger(true);
    o->AddComponent<StayCounter>();
  }
  engine->Run(200);
  for (auto _ : state) engine->RunFrame();
  engine.reset();
}
BENCHMARK(BM_EngineStep_30Bodies_40Triggers)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A single ray through the facade on a level of game objects: includes the sync of moved
// transforms that every query does first.
void BM_FacadeRaycast_LevelObjects(benchmark::State& state) {
  HeadlessDevice device;
  auto engine = std::make_unique<Engine>(device);
  engine->AddModule<PhysicsModule>(module_order::Physics);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-20, 20), size(0.3f, 1.5f);
  for (int i = 0; i < 200; ++i) {
    GameObject* o = GameObject::Create("Wall");
    o->transform()->SetPosition({pos(rng), 1, pos(rng)});
    o->AddComponent<BoxCollider>()->SetSize({size(rng) * 2, 2, size(rng) * 2});
    o->SetLayer(layers::Wall);
  }
  for (int i = 0; i < 20; ++i) {
    GameObject* o = GameObject::Create("Guard");
    o->transform()->SetPosition({pos(rng), 1, pos(rng)});
    o->AddComponent<CapsuleCollider>();
    o->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
  }
  engine->Run(5);
  int i = 0;
  for (auto _ : state) {
    float a = static_cast<float>(i++ % 256) * 0.0245f;
    benchmark::DoNotOptimize(Physics::Raycast({0, 1, 0}, {std::cos(a), 0, std::sin(a)}, 8.0f, kConeMask));
  }
  engine.reset();
}
BENCHMARK(BM_FacadeRaycast_LevelObjects);

}  // namespace

namespace {

// A frame of a heavy level as physics sees it: 200 walls and the floor under a root the level
// tilts every frame (as Space levels do; tilting:0 keeps it still), 11 bodies (the character and ten guards) on the floor,
// and ten cones of sight of 256 slices each. Frames of 1/40 s (one or two steps).
void BM_EngineFrame_TiltedLevel_TenCones(benchmark::State& state) {
  HeadlessDevice device;
  auto engine = std::make_unique<Engine>(device);
  engine->AddModule<PhysicsModule>(module_order::Physics);
  GameObject* root = GameObject::Create("RotateRoot");
  GameObject* floor = GameObject::Create("Floor", root->transform());
  floor->transform()->SetLocalPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-20, 20), size(0.3f, 1.5f);
  for (int i = 0; i < 200; ++i) {
    GameObject* o = GameObject::Create("Wall", root->transform());
    o->transform()->SetLocalPosition({pos(rng), 1, pos(rng)});
    o->AddComponent<BoxCollider>()->SetSize({size(rng) * 2, 2, size(rng) * 2});
    o->SetLayer(layers::Wall);
  }
  std::vector<GameObject*> guards;
  for (int i = 0; i < 11; ++i) {
    GameObject* o = GameObject::Create(i == 0 ? "Character" : "Guard");
    o->transform()->SetPosition({pos(rng), 1, pos(rng)});
    o->AddComponent<CapsuleCollider>();
    o->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    o->SetLayer(i == 0 ? layers::Character : layers::Guard);
    if (i > 0) guards.push_back(o);
  }
  engine->Run(10);
  float distances[kRays];
  int frame = 0;
  for (auto _ : state) {
    if (state.range(0)) {
      float tilt = 10.0f * std::sin(static_cast<float>(frame++) * 0.05f);
      root->transform()->SetLocalRotation(math::FromEuler({tilt, 0, -tilt}));
    }
    engine->RunFrame();
    Quat plane = root->transform()->rotation();
    for (GameObject* g : guards) {
      Physics::RaycastFan(g->transform()->position(), plane, -0.8f, 1.6f / kRays, kRays, kRange, kConeMask, distances);
      benchmark::DoNotOptimize(distances);
    }
  }
  engine.reset();
}
BENCHMARK(BM_EngineFrame_TiltedLevel_TenCones)->Arg(0)->Arg(1)->ArgName("tilting")->Unit(benchmark::kMicrosecond);

}  // namespace
