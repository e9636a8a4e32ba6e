// Hook order and the rules around activation, enabling and destruction.

#include "engine/core/World.h"
#include "tests/engine/core/TestSupport.h"

namespace eng::test {
namespace {

using Lines = std::vector<std::string>;

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, HooksRunInOrderOverFramesAndDestruction) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  EXPECT_EQ(Journal::Lines(), (Lines{"a.Awake", "a.OnEnable"}));  // at once, not at frame start
  Journal::Clear();
  // 1/40 s frames against 0.02 s steps: one fixed step in each of the first three frames.
  Frames(1);
  EXPECT_EQ(Journal::Lines(), (Lines{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  Journal::Clear();
  Object::Destroy(a);
  EXPECT_EQ(Journal::Lines(), Lines{});  // deferred
  Frames(1);
  // Once destroyed is requested, no more frame hooks; destruction at the end of the frame.
  EXPECT_EQ(Journal::Lines(), (Lines{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, FixedStepsFollowOwedTimeAndCatchUpIsCapped) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  Frames(4);  // 0.1 s of frames = 5 fixed steps of 0.02 s
  EXPECT_EQ(Journal::With("a.FixedUpdate").size(), 5u);
  Journal::Clear();
  device.SetFrameTime(1.0f);  // a stall: capped to maximumDeltaTime (0.1 s) = 5 steps
  Frames(1);
  EXPECT_EQ(Journal::With("a.FixedUpdate").size(), 5u);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
}

TEST_F(LifecycleTest, InactiveObjectsWakeOnlyWhenActivated) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>();
  parent->AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(Journal::Lines().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());

  parent->SetActive(true);  // top-down, Awake then OnEnable per component
  EXPECT_EQ(Journal::Lines(), (Lines{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  Journal::Clear();
  parent->SetActive(false);
  EXPECT_EQ(Journal::Lines(), (Lines{"p.OnDisable", "c.OnDisable"}));
  Journal::Clear();
  parent->SetActive(true);  // Awake only once; Start has not run yet, so it is still owed
  EXPECT_EQ(Journal::Lines(), (Lines{"p.OnEnable", "c.OnEnable"}));
  Journal::Clear();
  Frames(1);
  EXPECT_EQ(Journal::With("p.Start").size(), 1u);
  EXPECT_EQ(Journal::With("c.Start").size(), 1u);
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrUpdated) {
  GameObject* o = GameObject::Create("o");
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->SetEnabled(false);
  o->SetActive(true);
  EXPECT_EQ(Journal::Lines(), Lines{"o.Awake"});
  Frames(2);
  EXPECT_EQ(Journal::Lines(), Lines{"o.Awake"});
  EXPECT_FALSE(r->isActiveAndEnabled());
  r->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Journal::Lines(),
            (Lines{"o.Awake", "o.OnEnable", "o.Start", "o.FixedUpdate", "o.Update", "o.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartBeforeTheirFirstHook) {
  GameObject* spawner = GameObject::Create("s");
  auto* r = spawner->AddComponent<Recorder>();
  Frames(1);
  Journal::Clear();
  r->onUpdate = [](Recorder& self) {
    GameObject* n = GameObject::Create("n");
    n->AddComponent<Recorder>();
    self.onUpdate = nullptr;
  };
  Frames(1);
  // The new one wakes at once, starts before LateUpdate, and gets no Update this frame.
  EXPECT_EQ(Journal::Lines(), (Lines{"s.FixedUpdate", "s.Update", "n.Awake", "n.OnEnable",
                                     "n.Start", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringFrameStopsHooksAtOnceAndDestroysAtFrameEnd) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ra = a->AddComponent<Recorder>();
  b->AddComponent<Recorder>();
  GameObject* bChild = GameObject::Create("bc", b->transform());
  bChild->AddComponent<Recorder>();
  Frames(1);
  Journal::Clear();
  Ref<GameObject> refB(b), refChild(bChild);
  ra->onUpdate = [b](Recorder&) { Object::Destroy(b); };
  Frames(1);
  // b's Update and both LateUpdates are skipped; OnDisable for the tree, then OnDestroy.
  EXPECT_EQ(Journal::Lines(),
            (Lines{"a.FixedUpdate", "b.FixedUpdate", "bc.FixedUpdate", "a.Update", "a.LateUpdate",
                   "b.OnDisable", "bc.OnDisable", "b.OnDestroy", "bc.OnDestroy"}));
  EXPECT_FALSE(refB);
  EXPECT_FALSE(refChild);
  EXPECT_TRUE(refB.IsDestroyed());
}

TEST_F(LifecycleTest, DeactivationDuringUpdateSkipsLaterHooksOfThatObject) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ra = a->AddComponent<Recorder>();
  b->AddComponent<Recorder>();
  Frames(1);
  Journal::Clear();
  ra->onUpdate = [b](Recorder& self) {
    b->SetActive(false);
    self.onUpdate = nullptr;
  };
  Frames(1);
  EXPECT_EQ(Journal::Lines(), (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.OnDisable",
                                     "a.LateUpdate"}));
  Journal::Clear();
  b->SetActive(true);
  Frames(1);  // no second Start
  EXPECT_EQ(Journal::Lines(), (Lines{"b.OnEnable", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                                     "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyBeforeStartSkipsStartAndNeverAwokenSkipsOnDestroy) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  Object::Destroy(a);
  GameObject* sleeping = GameObject::Create("z");
  sleeping->SetActive(false);
  sleeping->AddComponent<Recorder>();
  Object::Destroy(sleeping);
  Frames(1);
  EXPECT_EQ(Journal::Lines(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  GameObject* a = GameObject::Create("a");
  auto* r = a->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  Frames(1);
  Journal::Clear();
  Object::Destroy(r);
  Object::Destroy(r);  // twice is harmless
  Frames(1);
  EXPECT_EQ(Journal::Lines(), (Lines{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(a->components().size(), 1u);  // the Transform stays
}

TEST_F(LifecycleTest, DestroyImmediateInsideHooksWaitsForTheFrameEnd) {
  // Freeing an object from inside its own hooks would pull it from under the engine.
  for (const char* hook : {"Awake", "Start", "Update"}) {
    Journal::Clear();
    GameObject* o = GameObject::Create(hook);
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    auto kill = [](Recorder& self) { Object::DestroyImmediate(self.gameObject()); };
    if (std::string(hook) == "Awake") r->onAwake = kill;
    if (std::string(hook) == "Start") r->onStart = kill;
    if (std::string(hook) == "Update") r->onUpdate = kill;
    Ref<GameObject> ref(o);
    o->SetActive(true);
    Frames(1);
    EXPECT_FALSE(ref) << hook;
    EXPECT_EQ(Journal::With(std::string(hook) + ".OnDestroy").size(), 1u) << hook;
  }
}

TEST_F(LifecycleTest, TimedDestroyWaitsForGameTime) {
  GameObject* a = GameObject::Create("a");
  Ref<GameObject> ref(a);
  Object::Destroy(a, 0.1f);
  Frames(3);  // 0.075 s
  EXPECT_TRUE(ref);
  Frames(1);  // 0.1 s
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, HandlesReadEmptyOnlyAfterDestruction) {
  GameObject* a = GameObject::Create("a");
  auto* r = a->AddComponent<Recorder>();
  Ref<GameObject> go(a);
  Ref<Recorder> comp(r);
  Ref<Component> base(comp);
  Ref<Transform> tr(a->transform());
  Ref<GameObject> copy = go;
  Ref<GameObject> never;
  EXPECT_FALSE(never);
  EXPECT_FALSE(never.IsDestroyed());
  Object::Destroy(a);
  EXPECT_TRUE(go);  // still readable until the end of the frame
  EXPECT_TRUE(a->IsDestroying());
  Frames(1);
  for (bool alive : {static_cast<bool>(go), static_cast<bool>(comp), static_cast<bool>(base),
                     static_cast<bool>(tr), static_cast<bool>(copy)}) {
    EXPECT_FALSE(alive);
  }
  EXPECT_EQ(go.Get(), nullptr);
  EXPECT_TRUE(go == nullptr);
  // Reassigning and dropping handles of dead targets is fine.
  go = GameObject::Create("b");
  EXPECT_TRUE(go);
  copy.Reset();
}

TEST_F(LifecycleTest, HandlesOutliveTheEngine) {
  Ref<GameObject> ref(GameObject::Create("a"));
  engine.reset();  // destroys everything
  EXPECT_FALSE(ref);
  engine = std::make_unique<Engine>(device);
}

TEST_F(LifecycleTest, TearDownCopesWithHooksThatMakeObjects) {
  auto* r = GameObject::Create("maker")->AddComponent<Recorder>();
  r->onDestroy = [](Recorder&) { GameObject::Create("late")->AddComponent<Recorder>(); };
  engine->scenes().LoadScene("Nowhere");  // a pending load is dropped too
  engine.reset();
  // Objects made while everything goes never wake; they are freed with the rest.
  EXPECT_EQ(Journal::With("maker.OnDestroy").size(), 1u);
  EXPECT_TRUE(Journal::With("late.").empty());
  engine = std::make_unique<Engine>(device);
}

TEST_F(LifecycleTest, EnginesComeAndGoInOneProcess) {
  for (int i = 0; i < 3; ++i) {
    engine.reset();
    Journal::Clear();
    engine = std::make_unique<Engine>(device);
    GameObject::Create("x")->AddComponent<Recorder>();
    Frames(2);
    EXPECT_EQ(Time::frameCount(), 2);
    engine.reset();  // tear-down runs OnDisable/OnDestroy
    EXPECT_EQ(Journal::With("x.OnDestroy").size(), 1u);
    EXPECT_EQ(Engine::Current(), nullptr);
    engine = std::make_unique<Engine>(device);
  }
}

TEST_F(LifecycleTest, PauseEventsReachActiveComponents) {
  GameObject::Create("on")->AddComponent<Recorder>();
  GameObject* off = GameObject::Create("off");
  off->AddComponent<Recorder>();
  off->SetActive(false);
  for (AppEvent e : {AppEvent::Pause, AppEvent::None, AppEvent::Resume}) device.QueueEvent(e);
  Frames(3);
  EXPECT_EQ(Journal::With("on.P"), Lines{"on.Pause"});
  EXPECT_EQ(Journal::With("on.R"), Lines{"on.Resume"});
  EXPECT_TRUE(Journal::With("off.P").empty());
}

TEST_F(LifecycleTest, QuitEventStopsTheLoop) {
  // Quit is asked for during the first frame and stops the loop at the next one.
  auto* quitter = GameObject::Create("quitter")->AddComponent<Recorder>();
  quitter->onUpdate = [this](Recorder&) { device.QueueEvent(AppEvent::Quit); };
  EXPECT_EQ(engine->Run(10), 1);
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(LifecycleTest, HookListsDropComponentsWithoutTheHook) {
  class Quiet : public Component {};
  for (int i = 0; i < 10; ++i) GameObject::Create("q")->AddComponent<Quiet>();
  Frames(2);
  EXPECT_EQ(engine->world().listSize(ObjectWorld::kUpdate), 0u);
  EXPECT_EQ(engine->world().listSize(ObjectWorld::kFixed), 0u);
}

}  // namespace
}  // namespace eng::test
