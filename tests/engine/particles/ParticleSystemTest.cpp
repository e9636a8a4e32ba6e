// Particle systems: bursts and rate, lifetimes, the end of a cycle, looping, stop / clear /
// pause, children, start delay, seeds, shapes, spaces, over-lifetime values, templates and
// drawing through the render module.

#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/render/RenderModule.h"
#include "engine/platform/HeadlessDevice.h"
#include "tests/engine/render/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// 0.025 s, the same step an engine frame takes in the template test, where 12 frames make 0.3 s.
constexpr float kDt = 1.0f / 40.0f;

// Run steps a single system by hand, so a test picks the time step and which systems advance;
// engine.Run goes through whole frames instead. The device is declared ahead of the engine because
// the engine is built from it, and members are destroyed in reverse order.
class ParticleTest : public ::testing::Test {
 protected:
  ParticleTest() : engine(device) {
    module = engine.AddModule<ParticlesModule>(module_order::Effects);
    engine.AddModule(std::make_unique<RenderModule>(nullptr), module_order::Render);
  }
  // A system that does not start by itself and emits nothing unless a test says so.
  ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Stop(false, ParticleStopBehavior::StopEmittingAndClear);  // it played on awake
    ps->SetPlayOnAwake(false);
    ps->SetRateOverTime(0.0f);
    ps->SetLooping(false);
    ps->SetDuration(1.0f);
    // Longer than the 1 s cycle, so in tests that keep these defaults no particle dies early and
    // particleCount equals the number emitted.
    ps->SetStartLifetime(5.0f);
    return ps;
  }
  // Rounds to the nearest whole number of steps, so a float quotient just under 19 for 0.475 s
  // still gives 19 steps. Child systems are not stepped along; a test has to run them itself.
  static void Run(ParticleSystem* ps, float seconds, float dt = kDt) {
    const int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) ps->Step(dt);
  }

  HeadlessDevice device;
  Engine engine;
  ParticlesModule* module = nullptr;
};

TEST_F(ParticleTest, BurstsFireOnceEachAtTheirTimes) {
  ParticleSystem* ps = Make();
  // Fields are time, count, cycles and interval. The second burst fires 3 particles at 0.5 s and 3
  // more at 0.6 s, which takes the count from 10 to 13 and then 16.
  ps->SetBursts({{0.0f, 10.0f, 1, 0.01f}, {0.5f, 3.0f, 2, 0.1f}, {2.0f, 50.0f, 1, 0.01f}});
  ps->Play();
  struct Step { float until; int count; };
  // The burst past the 1 s duration never fires.
  const Step steps[] = {{0.025f, 10}, {0.475f, 10}, {0.55f, 13}, {0.65f, 16}, {3.0f, 16}};
  float t = 0.0f;
  for (const Step& s : steps) {
    // The table holds absolute times, so only the difference from the last checkpoint is run.
    Run(ps, s.until - t);
    t = s.until;
    EXPECT_EQ(ps->particleCount(), s.count) << "at " << t;
  }
}

TEST_F(ParticleTest, RateEmitsTheSameCountWhateverTheFrameTime) {
  // At 20 per second, 1 s gives 20 particles whether it is cut into 40 steps of 0.025 s or 2 steps
  // of 0.5 s. The 10 s lifetime keeps deaths out of the count.
  for (float dt : {kDt, 0.1f, 0.5f}) {
    ParticleSystem* ps = Make();
    ps->SetRateOverTime(20.0f);
    ps->SetDuration(2.0f);
    ps->SetStartLifetime(10.0f);
    ps->Play();
    Run(ps, 1.0f, dt);
    EXPECT_EQ(ps->particleCount(), 20) << dt;
    Run(ps, 2.0f, dt);  // the cycle ended at 2 s: no more
    EXPECT_EQ(ps->particleCount(), 40) << dt;
    // Emission ends with the cycle, but the system counts as playing until its last particle is
    // gone.
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // particles still alive
  }
}

TEST_F(ParticleTest, ParticlesDieAtTheirLifetimeAndANonLoopingSystemFinishes) {
  ParticleSystem* ps = Make();
  ps->SetDuration(0.5f);
  ps->SetStartLifetime(1.0f);
  ps->SetBursts({{0.0f, 5.0f, 1, 0.01f}});
  ps->Play();
  Run(ps, 0.95f);
  EXPECT_EQ(ps->particleCount(), 5);
  // The burst at time 0 ages through the whole first step, so after 38 steps the age is the full
  // 0.95 s.
  EXPECT_NEAR(ps->particles()[0].age, 0.95f, 1e-4f);
  EXPECT_TRUE(ps->isPlaying());
  // Now at 1.05 s, past the 1 s lifetime. The cycle itself ended at 0.5 s, so the last death is
  // what finishes the system.
  Run(ps, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->isStopped());
  // Cycle length plus longest lifetime: 0.5 + 1.0.
  EXPECT_NEAR(ps->totalDuration(), 1.5f, 1e-6f);
  EXPECT_EQ(ps->startLifetimeMax(), 1.0f);
}

TEST_F(ParticleTest, LoopingSystemRepeatsItsBurstsAndNeverEnds) {
  ParticleSystem* ps = Make();
  ps->SetLooping(true);
  ps->SetDuration(0.5f);
  ps->SetStartLifetime(0.2f);
  ps->SetBursts({{0.0f, 3.0f, 1, 0.01f}});
  ps->Play();
  // Each pass covers exactly one 0.5 s cycle as 4 + 12 + 4 steps. It looks at 0.1 s, when the
  // burst is alive, and at 0.4 s, after its 0.2 s lifetime. Repeating this 20 times would show any
  // drift in the loop time.
  for (int cycle = 0; cycle < 20; ++cycle) {
    Run(ps, 0.1f);
    EXPECT_EQ(ps->particleCount(), 3) << cycle;
    Run(ps, 0.3f);
    EXPECT_EQ(ps->particleCount(), 0) << cycle;
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    Run(ps, 0.1f);
  }
  EXPECT_TRUE(std::isinf(ps->totalDuration()));
}

TEST_F(ParticleTest, StopLetsParticlesDieAndStopWithClearRemovesThem) {
  ParticleSystem* ps = Make();
  ps->SetLooping(true);
  ps->SetRateOverTime(10.0f);
  ps->SetStartLifetime(1.0f);
  ps->Play();
  Run(ps, 1.0f);
  const int before = ps->particleCount();
  // About ten are alive at 10 per second with a 1 s lifetime; the bound leaves room for one right
  // at the edge of its life.
  EXPECT_GE(before, 9);
  ps->Stop();
  // A plain Stop ends playing at once while the remaining particles keep the system alive. They go
  // on ageing, so some are left after 0.5 s and none after 1.1 s.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  Run(ps, 0.5f);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), before);
  Run(ps, 0.6f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  Run(ps, 0.5f);
  EXPECT_GT(ps->particleCount(), 0);
  // With the clear, the particles are gone at once, without another step.
  ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, ClearKeepsEmittingAndPauseFreezes) {
  ParticleSystem* ps = Make();
  ps->SetLooping(true);
  ps->SetRateOverTime(10.0f);
  ps->Play();
  Run(ps, 0.5f);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  Run(ps, 0.5f);
  // Clear leaves the emission running, so the next 0.5 s at 10 per second adds five.
  EXPECT_EQ(ps->particleCount(), 5);

  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  EXPECT_FALSE(ps->isPlaying());
  const float age = ps->particles()[0].age;
  const float time = ps->time();
  // Steps on a paused system must change nothing, so the age and time below are compared exactly,
  // without a tolerance.
  Run(ps, 1.0f);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_EQ(ps->particles()[0].age, age);
  ps->Play();  // resumes where it was
  EXPECT_EQ(ps->time(), time);
  Run(ps, 0.5f);
  // Five from before the pause and five new ones; a restart or a lost particle would give another
  // number.
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleTest, ChildrenPlayAndStopWithTheParent) {
  ParticleSystem* parent = Make("Parent");
  ParticleSystem* child = Make("Child", parent->transform());
  parent->SetBursts({{0.0f, 1.0f, 1, 0.01f}});
  parent->SetStartLifetime(0.5f);
  child->SetBursts({{0.0f, 2.0f, 1, 0.01f}});
  child->SetStartLifetime(2.0f);
  // Play reaches child systems by default, which is why the child is playing without a call of its
  // own.
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  // At 1.1 s the parent's 1 s cycle is over and its 0.5 s particle is dead, while the child's two
  // particles live for 2 s. IsAlive(false) asks about the parent alone; IsAlive() includes the
  // children.
  Run(parent, 1.1f);
  Run(child, 1.1f);
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_FALSE(parent->IsAlive(false));
  EXPECT_TRUE(parent->IsAlive());  // the child still has particles
  parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(parent->IsAlive());
  parent->Play(false);
  EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleTest, StartDelayHoldsTheCycleBack) {
  ParticleSystem* ps = Make();
  ps->SetStartDelay(0.5f);
  ps->SetBursts({{0.0f, 4.0f, 1, 0.01f}});
  ps->Play();
  // One step short of the delay: nothing has been emitted, yet the system already counts as
  // playing.
  Run(ps, 0.475f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  Run(ps, 0.05f);
  EXPECT_EQ(ps->particleCount(), 4);
  // Burst times count from the end of the delay. At 0.525 s the particles are 0.025 s old, so the
  // delay is not part of their age.
  EXPECT_NEAR(ps->particles()[0].age, 0.025f, 1e-4f);
  EXPECT_NEAR(ps->totalDuration(), 0.5f + 1.0f + 5.0f, 1e-5f);
}

TEST_F(ParticleTest, SameSeedSameParticlesAndAutomaticSeedsDiffer) {
  // Plays one burst and returns the x positions. The sphere and the speed range make these depend
  // on random draws, so equal lists mean equal random sequences.
  auto positions = [&](ParticleSystem* ps) {
    ps->SetShape(ParticleShape::Sphere);
    ps->SetStartSpeed(MinMaxFloat(1.0f, 3.0f));
    ps->SetBursts({{0.0f, 8.0f, 1, 0.01f}});
    ps->Play();
    Run(ps, 0.1f);
    std::vector<float> out;
    for (const auto& p : ps->particles()) out.push_back(p.position.x);
    return out;
  };
  ParticleSystem* a = Make("A");
  ParticleSystem* b = Make("B");
  a->SetRandomSeed(42);
  b->SetRandomSeed(42);
  const auto pa = positions(a);
  EXPECT_EQ(pa, positions(b));
  // The first eight particles live for 5 s; without the clear they would still be in the list and
  // the replay could not match.
  a->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(pa, positions(a));  // a fixed seed replays the same particles

  ParticleSystem* c = Make("C");
  ParticleSystem* d = Make("D");
  // The second argument turns on automatic seeding, so both systems get different seeds although
  // the same 0 is passed.
  c->SetRandomSeed(0, true);
  d->SetRandomSeed(0, true);
  const auto pc = positions(c);
  EXPECT_NE(pc, positions(d));
  // A new engine hands out the same automatic seeds again.
  ParticlesModule fresh;
  ParticlesModule again;
  // Equal first seeds from two separate modules show that the sequence starts anew in each module
  // and is not shared between them.
  EXPECT_EQ(fresh.NextSeed(), again.NextSeed());
}

TEST_F(ParticleTest, ShapesEmitFromTheirVolumesInTheirDirections) {
  // One row per shape, with a predicate that every emitted particle must satisfy. Thickness 1
  // fills the shape and 0 keeps particles on its surface, as the two sphere rows show.
  struct Case {
    ParticleShape shape;
    float thickness;
    std::function<bool(const ParticleSystem::State&)> ok;
    const char* what;
  };
  const float r = 2.0f;
  const float tan30 = std::tan(30.0f * math::kDeg2Rad);
  const Case cases[] = {
      {ParticleShape::None, 1, [](const auto& p) { return glm::length(p.position) < 1e-5f && p.velocity.z > 0.99f; }, "none"},
      {ParticleShape::Sphere, 1, [&](const auto& p) { return glm::length(p.position) <= r + 1e-4f; }, "sphere"},
      {ParticleShape::Sphere, 0, [&](const auto& p) { return std::abs(glm::length(p.position) - r) < 1e-3f; }, "sphere surface"},
      {ParticleShape::Hemisphere, 1, [&](const auto& p) { return p.position.z >= 0 && p.velocity.z >= 0 && glm::length(p.position) <= r + 1e-4f; }, "hemisphere"},
      {ParticleShape::Cone, 1, [&](const auto& p) {
         // The sideways speed over the forward speed is the tangent of the angle to the axis, so a
         // 30 degree cone allows up to about 0.577. Particles start on a flat disc at z = 0.
         const float radial = glm::length(Vec2(p.velocity.x, p.velocity.y));
         return std::abs(p.position.z) < 1e-5f && glm::length(Vec2(p.position)) <= r + 1e-4f &&
                p.velocity.z > 0 && radial / p.velocity.z <= tan30 + 1e-4f;
       }, "cone"},
      {ParticleShape::Box, 1, [](const auto& p) { return std::abs(p.position.x) <= 0.5f && std::abs(p.position.y) <= 1.0f && std::abs(p.position.z) <= 1.5f && p.velocity.z > 0.99f; }, "box"},
      {ParticleShape::Circle, 1, [&](const auto& p) {
         // The circle lies in the XZ plane, and its directions stay in that plane at unit speed.
         return std::abs(p.position.y) < 1e-5f && glm::length(p.position) <= r + 1e-4f &&
                std::abs(p.velocity.y) < 1e-5f && std::abs(glm::length(p.velocity) - 1.0f) < 1e-4f;
       }, "circle"},
  };
  for (const Case& c : cases) {
    ParticleSystem* ps = Make(c.what);
    ps->SetShape(c.shape);
    ps->SetShapeRadius(r);
    ps->SetShapeAngle(30.0f);
    ps->SetShapeRadiusThickness(c.thickness);
    // Full sizes: the box predicate checks the halves 0.5, 1 and 1.5.
    ps->SetShapeBoxSize({1, 2, 3});
    // Speed 1 makes the velocity equal to the direction, which the predicates rely on.
    ps->SetStartSpeed(1.0f);
    // Emit works without Play, and no step follows, so positions are still the spawn points.
    ps->Emit(300);
    ASSERT_EQ(ps->particleCount(), 300) << c.what;
    float spread = 0.0f;
    for (const auto& p : ps->particles()) {
      ASSERT_TRUE(c.ok(p)) << c.what << " at " << p.position.x << "," << p.position.y << "," << p.position.z;
      spread = std::max(spread, glm::length(p.position - ps->particles()[0].position));
    }
    if (c.shape != ParticleShape::None) {
      EXPECT_GT(spread, 0.5f) << c.what;  // not all in one spot
    }
  }
}

TEST_F(ParticleTest, WorldParticlesStayBehindAndLocalOnesFollow) {
  for (auto space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
    ParticleSystem* ps = Make();
    ps->SetShape(ParticleShape::None);
    ps->SetStartSpeed(0.0f);
    ps->SetSimulationSpace(space);
    // Emitted at x = 1, then the object moves to x = 5. With no speed and no step in between, only
    // the simulation space decides where the particle is drawn.
    ps->transform()->SetPosition({1, 0, 0});
    ps->Emit(1);
    ps->transform()->SetPosition({5, 0, 0});
    std::vector<Particle> drawn;
    ps->GetRenderParticles(drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].position.x, space == ParticleSimulationSpace::World ? 1.0f : 5.0f, 1e-5f);
  }
}

TEST_F(ParticleTest, GravityColourAndSizeOverLifetime) {
  ParticleSystem* ps = Make();
  ps->SetShape(ParticleShape::None);
  ps->SetStartSpeed(0.0f);
  ps->SetGravityModifier(1.0f);
  ps->SetStartLifetime(2.0f);
  ps->SetStartSize(2.0f);
  ps->SetStartColor(Color(1, 0.5f, 1, 1));
  ps->SetColorOverLifetime(Gradient(Color(1, 1, 1, 1), Color(0, 1, 1, 0)));
  Curve shrink;
  shrink.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
  ps->SetSizeOverLifetime(shrink);
  ps->transform()->SetEulerAngles({0, 0, 90});  // gravity stays world-down in local space
  ps->Emit(1);
  // Half of the 2 s lifetime: size is 2 * 0.5 = 1, and the start colour times the gradient
  // midpoint (0.5, 1, 1, 0.5) gives r, g and a of 0.5 each.
  Run(ps, 1.0f);
  std::vector<Particle> drawn;
  ps->GetRenderParticles(drawn);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NEAR(drawn[0].size, 1.0f, 1e-3f);
  EXPECT_NEAR(drawn[0].color.r, 0.5f, 1e-3f);
  EXPECT_NEAR(drawn[0].color.g, 0.5f, 1e-3f);
  EXPECT_NEAR(drawn[0].color.a, 0.5f, 1e-3f);
  // A free fall of 1 s at 9.81 covers about 4.9 units. If gravity turned with the object, the
  // particle would move along world X instead, which the next check rules out.
  EXPECT_LT(drawn[0].position.y, -4.8f);
  EXPECT_NEAR(drawn[0].position.x, 0.0f, 1e-3f);
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
  ParticleSystem* ps = Make();
  ps->SetMaxParticles(7);
  ps->SetBursts({{0.0f, 20.0f, 1, 0.01f}, {0.05f, 2e9f, 1, 0.01f}});  // the huge one is dropped
  // One 0.025 s step asks for 2.5e10 particles, more than a 32-bit int can hold, so this also
  // covers the cap on very large requests.
  ps->SetRateOverTime(1e12f);
  ps->Play();
  Run(ps, 0.1f);
  EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleTest, TemplatesSetTheFieldsAndTheModuleStepsPlayOnAwakeSystems) {
  // A two-element value such as the lifetime is a random range from low to high. The over-lifetime
  // lists hold keys, each starting with its time: [0, 1, 1, 1, 1] is opaque white at birth.
  auto tpl = Template::Parse(R"({"name": "Eff", "components": [
      {"type": "ParticleSystem", "_duration": 0.5, "_looping": false, "_startLifetime": [0.5, 0.75],
       "_startColor": ["#FF0000", "#00FF00"], "_rateOverTime": 0, "_shape": "Sphere",
       "_bursts": [{"time": 0, "count": 6}, {"time": 0.1, "count": [2, 2], "cycles": 2, "interval": 0.1}],
       "_colorOverLifetime": [[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]], "_sizeOverLifetime": [[0, 1], [1, 2]],
       "_simulationSpace": "World", "_randomSeed": 3, "_autoRandomSeed": false}],
      "children": [{"name": "Sparks", "components": [
        {"type": "ParticleSystem", "_looping": true, "_playOnAwake": false}]}]})",
                             "test", engine.resources());
  ASSERT_TRUE(tpl);
  GameObject* eff = Object::Instantiate(*tpl);
  auto* ps = eff->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->duration(), 0.5f);
  EXPECT_FALSE(ps->looping());
  EXPECT_EQ(ps->startLifetimeMax(), 0.75f);
  EXPECT_EQ(ps->simulationSpace(), ParticleSimulationSpace::World);
  EXPECT_TRUE(ps->isPlaying());  // played on awake
  auto* sparks = eff->transform()->Find("Sparks")->gameObject()->GetComponent<ParticleSystem>();
  EXPECT_TRUE(sparks->looping());
  // Playing on awake does not spread from Eff to this child, which has its own _playOnAwake set to
  // false.
  EXPECT_FALSE(sparks->isPlaying());
  // The second burst fires at 0.1 s and 0.2 s. The shortest lifetime is 0.5 s, so nothing has died
  // yet.
  engine.Run(12);  // 0.3 s: 6 + 2 + 2
  EXPECT_EQ(ps->particleCount(), 10);
  // Now at 1.3 s; the last particles came at 0.2 s and live at most 0.75 s, so all are gone by
  // 0.95 s.
  engine.Run(40);
  EXPECT_FALSE(ps->IsAlive(false));
  // Both systems are counted, though neither Eff nor Sparks is alive by itself at this point.
  EXPECT_EQ(module->systemCount(), 2u);

  // Deactivating ends the system; coming back plays it afresh.
  ps->Play();
  engine.Run(2);
  EXPECT_GT(ps->particleCount(), 0);
  eff->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  eff->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());

  // In turn: a negative burst time, a range with three values, size keys whose times run
  // backwards, and an unknown shape name. Each must fail the whole parse.
  const char* bad[] = {
      R"({"name": "E", "components": [{"type": "ParticleSystem", "_bursts": [{"time": -1}]}]})",
      R"({"name": "E", "components": [{"type": "ParticleSystem", "_startSize": [1, 2, 3]}]})",
      R"({"name": "E", "components": [{"type": "ParticleSystem", "_sizeOverLifetime": [[1, 0], [0, 1]]}]})",
      R"({"name": "E", "components": [{"type": "ParticleSystem", "_shape": "Torus"}]})",
  };
  LogCapture log;
  for (const char* json : bad) {
    EXPECT_FALSE(Template::Parse(json, "bad", engine.resources())) << json;
  }
}

TEST(ParticleDrawTest, ParticlesAreQueuedAsCameraFacingQuads) {
  HeadlessDevice device;
  // The engine gets a plain pointer to the backend, so the backend is declared first and outlives
  // it.
  test::RecordingBackend backend;
  Engine engine(device);
  engine.AddModule<ParticlesModule>(module_order::Effects);
  engine.AddModule(std::make_unique<RenderModule>(&backend), module_order::Render);
  GameObject* cam = GameObject::Create("Cam");
  cam->AddComponent<Camera>();
  // The camera looks along +Z, which puts the system at the origin in front of it.
  cam->transform()->SetPosition({0, 0, -10});
  auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
  ps->SetRateOverTime(0.0f);
  ps->SetBursts({{0.0f, 5.0f, 1, 0.01f}});
  // The system already started when it was added, before the burst was set, so it is stopped and
  // played again.
  ps->Stop();
  ps->Play();
  // A single frame must both emit and draw, so particles have to be updated before rendering.
  engine.Run(1);
  ASSERT_EQ(backend.frames.size(), 1u);
  // All five particles share one draw item, whose mesh has 5 * 4 vertices.
  ASSERT_EQ(backend.frames[0].items.size(), 1u);
  const DrawItem& item = backend.frames[0].items[0];
  EXPECT_EQ(item.mesh->VertexCount(), 20u);  // four corners each
  EXPECT_EQ(item.material->GetShader()->name, "Particle");
  EXPECT_FALSE(item.castShadows);
}

}  // namespace
}  // namespace eng
