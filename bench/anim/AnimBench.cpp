// Post-update costs of the presentation modules: 50 animators (a looping 1 s clip moving and
// turning four child transforms and switching one child on and off, like a walking guard) and
// 20 particle systems (looping, 20 particles a second plus a 30-particle burst each cycle,
// 1-2 s lifetimes, gravity: about 1,200 live particles in all), stepped once per frame as the
// engine does after LateUpdate. Also the CPU side of turning those particles into
// camera-facing quads, and a whole headless engine frame with both. Allocations per
// iteration are reported as a counter (none in a steady engine frame).

#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderModule.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace eng;

constexpr float kDt = 1.0f / 40.0f;

constexpr const char* kWalk = R"({
  "parameters": [{"name": "isRun", "type": "bool"}],
  "states": [
    {"name": "GuardIdle", "loop": true, "clip": {"length": 1, "curves": [
      {"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, 0.1, 0], [1, 0, 0, 0]]},
      {"path": "Body/Head", "property": "rotation", "keys": [[0, 0, -20, 0], [0.5, 0, 20, 0], [1, 0, -20, 0]]},
      {"path": "Body/ArmL", "property": "rotation", "keys": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0, 0]]},
      {"path": "Body/ArmR", "property": "rotation", "keys": [[0, -30, 0, 0], [0.5, 30, 0, 0], [1, -30, 0, 0]]},
      {"path": "Body/Mark", "property": "active", "keys": [[0, 1], [0.5, 0]]}]}},
    {"name": "Police_FindChar", "clip": {"length": 0.5}}
  ],
  "transitions": [{"from": "GuardIdle", "to": "Police_FindChar", "conditions": [{"parameter": "isRun"}]}]
})";

struct Scene {
  explicit Scene(bool render) : engine(device) {
    engine.AddModule<AnimationModule>(module_order::Animation);
    particles = engine.AddModule<ParticlesModule>(module_order::Effects);
    engine.AddModule(std::make_unique<RenderModule>(nullptr), module_order::Render);
    (void)render;
    std::string error;
    controller = AnimatorController::FromJsonText(kWalk, nullptr, error);
    for (int i = 0; i < 50; ++i) {
      GameObject* guard = GameObject::Create("Guard");
      guard->transform()->SetPosition({static_cast<float>(i % 10) * 2.0f, 0, static_cast<float>(i / 10) * 2.0f});
      Transform* body = GameObject::Create("Body", guard->transform())->transform();
      for (const char* part : {"Head", "ArmL", "ArmR", "Mark"}) GameObject::Create(part, body);
      Animator* a = guard->AddComponent<Animator>();
      a->SetController(controller);
      a->Play("GuardIdle", static_cast<float>(i) / 50.0f);
      animators.push_back(a);
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* fx = GameObject::Create("Effect");
      fx->transform()->SetPosition({static_cast<float>(i), 1, 0});
      auto* ps = fx->AddComponent<ParticleSystem>();
      ps->SetDuration(1.0f);
      ps->SetLooping(true);
      ps->SetStartLifetime(MinMaxFloat(1.0f, 2.0f));
      ps->SetStartSpeed(MinMaxFloat(1.0f, 3.0f));
      ps->SetStartSize(MinMaxFloat(0.2f, 0.4f));
      ps->SetGravityModifier(0.3f);
      ps->SetRateOverTime(20.0f);
      ps->SetBursts({{0.0f, 30.0f, 1, 0.01f}});
      ps->SetShape(ParticleShape::Cone);
      ps->SetSimulationSpace(i % 2 ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local);
      ps->SetColorOverLifetime(Gradient(Color(1, 1, 1, 1), Color(1, 0.5f, 0, 0)));
      Curve shrink;
      shrink.keys = {{0.0f, 1.0f}, {1.0f, 0.2f}};
      ps->SetSizeOverLifetime(shrink);
      ps->SetMaxParticles(200);
      ps->Stop(false, ParticleStopBehavior::StopEmittingAndClear);
      ps->SetRandomSeed(static_cast<uint32_t>(i + 1));
      ps->Play();
      systems.push_back(ps);
    }
    // Warm up to a steady particle count (and grown buffers).
    for (int f = 0; f < 120; ++f) Step();
  }
  void Step() {
    for (Animator* a : animators) a->Step(kDt);
    for (ParticleSystem* p : systems) p->Step(kDt);
  }
  int LiveParticles() const {
    int n = 0;
    for (const ParticleSystem* p : systems) n += p->particleCount();
    return n;
  }

  HeadlessDevice device;
  Engine engine;
  ParticlesModule* particles = nullptr;
  std::shared_ptr<AnimatorController> controller;
  std::vector<Animator*> animators;
  std::vector<ParticleSystem*> systems;
};

void BM_Animators50(benchmark::State& state) {
  Scene s(false);
  const long before = bench::Allocations();
  for (auto _ : state) {
    for (Animator* a : s.animators) a->Step(kDt);
  }
  state.counters["allocs/iter"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Animators50)->Unit(benchmark::kMicrosecond);

void BM_ParticleSystems20(benchmark::State& state) {
  Scene s(false);
  const long before = bench::Allocations();
  for (auto _ : state) {
    for (ParticleSystem* p : s.systems) p->Step(kDt);
  }
  state.counters["allocs/iter"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["particles"] = s.LiveParticles();
}
BENCHMARK(BM_ParticleSystems20)->Unit(benchmark::kMicrosecond);

// Both, as one frame's post-update stage.
void BM_AnimatorsAndParticlesFrame(benchmark::State& state) {
  Scene s(false);
  const long before = bench::Allocations();
  for (auto _ : state) s.Step();
  state.counters["allocs/iter"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  state.counters["particles"] = s.LiveParticles();
}
BENCHMARK(BM_AnimatorsAndParticlesFrame)->Unit(benchmark::kMicrosecond);

// The CPU side of drawing the 20 systems: world-space particles and their quads.
void BM_ParticleQuads20(benchmark::State& state) {
  Scene s(false);
  std::vector<ParticleBatch> batches(s.systems.size());
  const Quat camera = math::LookRotation({0, -1, 1});
  for (auto _ : state) {
    for (size_t i = 0; i < s.systems.size(); ++i) {
      s.systems[i]->GetRenderParticles(batches[i].particles);
      batches[i].Build(camera);
    }
    benchmark::DoNotOptimize(batches.back().GetMesh().VertexCount());
  }
  state.counters["particles"] = s.LiveParticles();
}
BENCHMARK(BM_ParticleQuads20)->Unit(benchmark::kMicrosecond);

// A whole headless engine frame over the same objects (the modules step them).
void BM_EngineFrameAnimAndParticles(benchmark::State& state) {
  Scene s(false);
  s.engine.Run(5);
  const long before = bench::Allocations();
  for (auto _ : state) s.engine.RunFrame();
  state.counters["allocs/iter"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineFrameAnimAndParticles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
