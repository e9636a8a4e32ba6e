// The order of one frame across components, routines, delayed calls and engine modules, and
// contact delivery for the physics module.

#include "engine/core/Collision.h"
#include "tests/engine/core/TestSupport.h"

namespace eng::test {
namespace {

// The tests here run whole frames on a fixed-time device and compare what was written to a shared
// journal, so the order of its lines is the order of the calls. Probe writes one line per engine
// module hook, while Timed adds lines from a routine and a delayed call to those of its Recorder
// base. Toucher stands apart: it counts contacts sent straight to an object, with no frame run.
// The journal carries over between steps of a test, so it is cleared before each stretch that is
// compared.
class Probe : public EngineModule {
 public:
  explicit Probe(std::string name) : _name(std::move(name)) {}
  std::string_view name() const override { return _name; }
  void OnAttach(Engine&) override { Journal::Add(_name + ".Attach"); }
  void OnDetach(Engine&) override { Journal::Add(_name + ".Detach"); }
  void OnFrameStart(float) override { Journal::Add(_name + ".FrameStart"); }
  void FixedStep(float dt) override {
    Journal::Add(_name + ".FixedStep");
    // The step length stays 0.02 s whatever the frame time is; longer frames bring more steps, not
    // longer ones.
    EXPECT_FLOAT_EQ(dt, 0.02f);
  }
  void PostUpdate(float) override { Journal::Add(_name + ".PostUpdate"); }
  void Render() override { Journal::Add(_name + ".Render"); }
  void RenderUI() override { Journal::Add(_name + ".RenderUI"); }
  void OnFrameEnd() override { Journal::Add(_name + ".FrameEnd"); }

 private:
  std::string _name;
};

class Timed : public Recorder {
 public:
  void Call() { Journal::Add("call"); }
  static void Reflect(Reflector& r) { r.method("Call", &Timed::Call); }
  // Waits for a fixed step and a frame in turn, so it logs at most one of each per frame: a second
  // fixed step in the same frame finds it waiting for the frame. The loop has no end of its own
  // and goes with its owner.
  Routine Each() {
    for (;;) {
      co_await NextFixedStep{};
      Journal::Add("fixedRoutine");
      co_await NextFrame{};
      Journal::Add("frameRoutine");
    }
  }
};

class FrameTest : public EngineTest {};

TEST_F(FrameTest, OneFrameRunsInTheDocumentedOrder) {
  engine->AddModule(std::make_unique<Probe>("ui"), module_order::UI);
  engine->AddModule(std::make_unique<Probe>("physics"), module_order::Physics);
  EXPECT_EQ(engine->GetModule<Probe>()->name(), "physics");  // sorted by order
  GameObject* o = GameObject::Create("o");
  auto* t = o->AddComponent<Timed>();
  t->onDestroy = nullptr;
  // Runs at once up to its first wait, which comes before any journal line, so the clear below
  // loses nothing of it.
  t->StartRoutine(t->Each());
  t->Invoke("Call", 0.0f);
  // Destroy is deferred, so the object's OnDisable and OnDestroy land after RenderUI but before
  // the modules' FrameEnd.
  t->onLateUpdate = [](Recorder& r) { Object::Destroy(r.gameObject()); };
  Journal::Clear();
  Frames(1);
  EXPECT_EQ(Journal::Lines(),
            (std::vector<std::string>{
                "physics.FrameStart", "ui.FrameStart",
                "o.Start", "o.FixedUpdate", "fixedRoutine", "physics.FixedStep", "ui.FixedStep",
                "o.Update", "frameRoutine", "call",
                "o.LateUpdate",
                "physics.PostUpdate", "ui.PostUpdate", "physics.Render", "ui.Render",
                "physics.RenderUI", "ui.RenderUI",
                "o.OnDisable", "o.OnDestroy",
                "physics.FrameEnd", "ui.FrameEnd"}));
  Journal::Clear();
  engine.reset();
  // Modules detach in reverse order. The object is already gone, so it adds no lines.
  EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"ui.Detach", "physics.Detach"}));
  engine = std::make_unique<Engine>(device);
}

TEST_F(FrameTest, TimeAdvancesByTheDeviceFrame) {
  Frames(4);
  EXPECT_EQ(Time::frameCount(), 4);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.025f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.025f);
  EXPECT_NEAR(Time::time(), 0.1f, 1e-6f);
  // 0.1 s of frames holds five steps of 0.02 s, so fixed time has caught up with game time here.
  EXPECT_NEAR(Time::fixedTime(), 0.1f, 1e-6f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(Time::targetFrameRate(), 40);
  Time::SetTargetFrameRate(60);
  EXPECT_EQ(Time::targetFrameRate(), 60);
  Time::SetTimeScale(2.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.025f);
  EXPECT_NEAR(Time::unscaledTime(), 0.125f, 1e-6f);
}

// A window's frames vary; with the override every frame counts the same time, and with the
// fixed-step time owed reset the fixed steps fall on the same frames as in a fresh run.
TEST_F(FrameTest, AFrameTimeOverrideReplacesTheDeviceTime) {
  engine->AddModule(std::make_unique<Probe>("physics"));
  device.SetFrameTime(0.031f);
  Frames(1);  // 0.011 of a step owed
  engine->SetFrameTimeOverride(0.025f);
  // Without this the 0.011 s left over would count: 0.036, 0.041, 0.026 and 0.031 s owed would
  // give 1, 2, 1, 1 steps.
  engine->ResetFixedAccumulator();
  std::vector<int> steps;
  for (int i = 0; i < 4; ++i) {
    Journal::Clear();
    Frames(1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.025f);
    int n = 0;
    for (const std::string& line : Journal::Lines()) n += line == "physics.FixedStep";
    steps.push_back(n);
  }
  // From zero, 0.025, 0.030, 0.035 and 0.040 s are owed in turn, so the fourth frame is the first
  // to hold two steps.
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 2}));
  // Zero turns the override off, and the device's 0.031 s counts again.
  engine->SetFrameTimeOverride(0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.031f);
}

class Toucher : public Component {
 public:
  int enters = 0, exits = 0, triggers = 0;
  Vec3 point{0};
  GameObject* other = nullptr;
  bool destroyOnEnter = false;

 protected:
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    point = c.point;
    other = c.gameObject;
    if (destroyOnEnter) Object::DestroyImmediate(gameObject());
  }
  void OnCollisionExit(const Collision&) override { ++exits; }
  void OnTriggerEnter(Collider&) override { ++triggers; }
};

TEST_F(FrameTest, ContactsReachEveryComponentOfTheObject) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* t1 = a->AddComponent<Toucher>();
  auto* t2 = a->AddComponent<Toucher>();
  t2->SetEnabled(false);  // disabled components hear contacts too
  Collision c;
  c.gameObject = b;
  c.point = {1, 2, 3};
  a->SendCollisionEnter(c);
  a->SendCollisionExit(c);
  a->SendTriggerEnter(*reinterpret_cast<Collider*>(b));  // only passed through, never read
  EXPECT_EQ(t1->enters, 1);
  EXPECT_EQ(t2->enters, 1);
  EXPECT_EQ(t1->exits, 1);
  EXPECT_EQ(t2->triggers, 1);
  EXPECT_EQ(t1->point, Vec3(1, 2, 3));
  EXPECT_EQ(t1->other, b);
  // A handler that destroys its object at once ends the delivery safely.
  t1->destroyOnEnter = true;
  // The handle can be asked after the object is gone; a, t1 and t2 must not be used past the next
  // call.
  Ref<GameObject> ref(a);
  a->SendCollisionEnter(c);
  EXPECT_FALSE(ref);
  // Objects waiting for destruction hear nothing.
  auto* t3 = b->AddComponent<Toucher>();
  // No frame runs after this, so b and t3 still exist and the count can be read.
  Object::Destroy(b);
  b->SendCollisionEnter(c);
  EXPECT_EQ(t3->enters, 0);
}

}  // namespace
}  // namespace eng::test
