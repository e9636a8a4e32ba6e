// Object-model costs: copying a 500-object template, and one frame of 2,000 updating
// components. Allocations per iteration are reported as a counter (they should be zero for
// the frame).

#include "engine/core/Core.h"
#include "engine/platform/HeadlessDevice.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace eng;

class Mover : public Component {
 public:
  float _speed = 1.0f;
  Vec3 _direction{0, 0, 1};
  // A vector gives each copied leaf a member with its own heap storage, so copying costs more than
  // plain values.
  std::vector<float> _waits;
  Ref<Transform> _target;
  float travelled = 0.0f;
  // These names are the keys the template JSON uses below; travelled is left out because it is
  // run-time state, not template data.
  static void Reflect(Reflector& r) {
    r.field("_speed", &Mover::_speed)
        .field("_direction", &Mover::_direction)
        .field("_waits", &Mover::_waits)
        .field("_target", &Mover::_target);
  }

 protected:
  // Kept to one multiply and add, so the frame benchmark measures mostly the cost of reaching
  // 2,000 components.
  void Update() override { travelled += _speed * Time::deltaTime(); }
};

class Marker : public Component {
 public:
  int _id = 0;
  static void Reflect(Reflector& r) { r.field("_id", &Marker::_id); }
};

// root -> 45 groups -> 10 leaves each (14 in the first) = 500 objects; every leaf has a Mover
// pointing at its group, every group a Marker.
Json FiveHundredObjects() {
  Json root = {{"name", "Level"}, {"children", Json::array()}};
  for (int g = 0; g < 45; ++g) {
    Json group = {{"name", "Group" + std::to_string(g)},
                  {"position", {g, 0, 0}},
                  {"components", {{{"type", "BenchMarker"}, {"_id", g}}}},
                  {"children", Json::array()}};
    // The four extra leaves in group 0 round the total: 1 root + 45 groups + 14 + 44 * 10 leaves =
    // 500.
    for (int l = 0; l < (g == 0 ? 14 : 10); ++l) {
      group["children"].push_back(
          {{"name", "Leaf" + std::to_string(l)},
           {"layer", "Prop"},
           {"components",
            {{{"type", "BenchMover"},
              {"_speed", l},
              {"_waits", {0.5, 1.0}},
              {"_target", "Group" + std::to_string(g)}}}}});
    }
    root["children"].push_back(group);
  }
  return root;
}

void BM_Instantiate500ObjectTemplate(benchmark::State& state) {
  // Registered before the template is built, since the JSON refers to both components by these
  // names.
  RegisterComponent<Mover>("BenchMover");
  RegisterComponent<Marker>("BenchMarker");
  // Declared before the engine, which takes it by reference, so it is destroyed after the engine.
  HeadlessDevice device;
  Engine engine(device);
  auto tmpl = Template::FromJson(FiveHundredObjects(), "bench", engine.resources());
  // A wrong object count stops the run, so the fixed "objects" counter below cannot disagree with
  // what was copied.
  if (!tmpl || tmpl->objectCount() != 500) {
    state.SkipWithError("template did not build");
    return;
  }
  long allocations = 0;
  for (auto _ : state) {
    // Counted around Instantiate alone, so allocations made while destroying the copy stay out of
    // the total.
    const long before = bench::Allocations();
    GameObject* copy = Object::Instantiate(*tmpl);
    allocations += bench::Allocations() - before;
    benchmark::DoNotOptimize(copy);
    // Destroying the copy is untimed, and doing it in each pass keeps the scene from growing with
    // the iteration count.
    state.PauseTiming();
    Object::DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.counters["objects"] = 500;
  // kAvgIterations divides the sum by the iteration count: 3,000 allocations over 10 iterations
  // report 300.
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Instantiate500ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_FrameWith2000UpdatingComponents(benchmark::State& state) {
  HeadlessDevice device;
  Engine engine(device);
  // 200 objects with 10 components each.
  for (int o = 0; o < 200; ++o) {
    GameObject* go = GameObject::Create("Mover");
    for (int c = 0; c < 10; ++c) go->AddComponent<Mover>();
  }
  engine.RunFrame();  // Start hooks and the first-call pruning happen here
  // A second unmeasured frame, so the loop starts after the one-time work of the first.
  engine.RunFrame();
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    engine.RunFrame();
    allocations += bench::Allocations() - before;
  }
  state.counters["components"] = 2000;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWith2000UpdatingComponents)->Unit(benchmark::kMicrosecond);

class Waiter : public Component {
 public:
  int resumes = 0;
  void Tick() { ++resumes; }
  // InvokeRepeating is given the method as the text "Tick", so it is reflected under that name.
  static void Reflect(Reflector& r) { r.method("Tick", &Waiter::Tick); }
  // Never finishes: each pass waits for a frame, then 0.05 s, then a fixed step, so all three
  // kinds of wait stay in use. The counter goes up once per pass, after the first wait, and shares
  // its total with Tick.
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      ++resumes;
      co_await Seconds{0.05f};
      co_await NextFixedStep{};
    }
  }
};

// Routines and a repeating delayed call on 500 components: the scheduler's steady state.
void BM_FrameWith500RoutinesAndDelayedCalls(benchmark::State& state) {
  HeadlessDevice device;
  Engine engine(device);
  for (int o = 0; o < 500; ++o) {
    auto* w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    // Every component carries both a routine and a repeating call, so 500 of each are pending
    // together.
    w->StartRoutine(w->Loop());
    w->InvokeRepeating("Tick", 0.0f, 0.05f);
  }
  // Ten unmeasured frames let the routines and calls get going before allocations are counted.
  for (int i = 0; i < 10; ++i) engine.RunFrame();
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    engine.RunFrame();
    allocations += bench::Allocations() - before;
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWith500RoutinesAndDelayedCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
