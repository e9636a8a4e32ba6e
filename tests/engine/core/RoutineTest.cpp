// Routines and delayed calls across frames and fixed steps, and when their owner is disabled,
// deactivated or destroyed.

#include "engine/core/World.h"
#include "tests/engine/core/TestSupport.h"

namespace eng::test {
namespace {

class Walker : public Component {
 public:
  std::vector<std::string> log;
  int hits = 0;
  int ticks = 0;
  bool flag = false;

  void HitBoss() {
    ++hits;
    log.push_back("HitBoss@" + std::to_string(Time::frameCount()));
  }
  void Tick() { ++ticks; }
  void CancelSelf() { CancelInvoke("Tick"); }

  static void Reflect(Reflector& r) {
    r.method("HitBoss", &Walker::HitBoss).method("Tick", &Walker::Tick).method("CancelSelf", &Walker::CancelSelf);
  }

  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
      co_await NextFrame{};
    }
    log.push_back("end@" + std::to_string(Time::frameCount()));
  }
  Routine Fixed(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFixedStep{};
      log.push_back(std::string(Time::inFixedTimeStep() ? "fixed" : "notfixed") + "@" +
                    std::to_string(Time::frameCount()));
    }
  }
  Routine Wait(float seconds) {
    co_await Seconds{seconds};
    log.push_back("waited@" + std::to_string(Time::frameCount()));
  }
  Routine Outer() {
    log.push_back("outer start");
    co_await Frames(2);
    log.push_back("outer end@" + std::to_string(Time::frameCount()));
  }
  Routine Until() {
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("until@" + std::to_string(Time::frameCount()));
  }
  Routine StopsItself() {
    log.push_back("before");
    StopAllRoutines();
    co_await NextFrame{};
    log.push_back("after");  // never
  }
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }

 protected:
  void Update() override { log.push_back("Update@" + std::to_string(Time::frameCount())); }
};

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterComponent<Walker>("Walker");
    object = GameObject::Create("w");
    w = object->AddComponent<Walker>();
  }
  std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : w->log) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  GameObject* object = nullptr;
  Walker* w = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(RoutineTest, RunsAtOnceThenResumesAfterUpdateEachFrame) {
  Frames(1);  // frame 1
  w->log.clear();
  RoutineHandle h = w->StartRoutine(w->Frames(2));
  EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(w->runningRoutineCount(), 1);
  Frames(3);
  EXPECT_EQ(w->log, (Lines{"frame0@1", "Update@2", "frame1@2", "Update@3", "end@3", "Update@4"}));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(w->runningRoutineCount(), 0);
}

TEST_F(RoutineTest, FixedStepRoutinesResumeInsideFixedSteps) {
  w->StartRoutine(w->Fixed(5));
  Frames(4);  // 5 fixed steps over 4 frames: the fourth frame has two
  EXPECT_EQ(Only("fixed"), (Lines{"fixed@1", "fixed@2", "fixed@3", "fixed@4", "fixed@4"}));
}

TEST_F(RoutineTest, SecondsCountGameTimeAndScale) {
  w->StartRoutine(w->Wait(0.1f));  // 4 frames of 1/40 s
  Frames(5);
  EXPECT_EQ(Only("waited"), Lines{"waited@4"});
  w->log.clear();
  Time::SetTimeScale(0.5f);  // game time runs at half speed: 8 frames
  w->StartRoutine(w->Wait(0.1f));
  Frames(9);
  EXPECT_EQ(Only("waited"), Lines{"waited@13"});
  Time::SetTimeScale(0.0f);  // frozen: never, and no fixed steps
  w->StartRoutine(w->Wait(0.1f));
  w->log.clear();
  Frames(10);
  EXPECT_TRUE(Only("waited").empty());
}

TEST_F(RoutineTest, AwaitingRoutinesConditionsAndHandles) {
  w->StartRoutine(w->Outer());
  Frames(3);
  EXPECT_EQ(w->log[0], "outer start");
  EXPECT_EQ(Only("outer end"), Lines{"outer end@2"});
  w->log.clear();
  w->StartRoutine(w->Until());
  Frames(2);
  EXPECT_TRUE(Only("until").empty());
  w->flag = true;
  Frames(1);
  EXPECT_EQ(Only("until").size(), 1u);
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
  RoutineHandle a = w->StartRoutine(w->Frames(10));
  RoutineHandle b = w->StartRoutine(w->Frames(10));
  w->StopRoutine(a);
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(b.IsRunning());
  w->StopRoutine(a);  // again: nothing
  w->StopAllRoutines();
  EXPECT_FALSE(b.IsRunning());
  EXPECT_EQ(w->runningRoutineCount(), 0);
  w->log.clear();
  w->StartRoutine(w->StopsItself());  // stopping from inside ends it at its next suspension
  Frames(2);
  EXPECT_EQ(Only("before").size(), 1u);
  EXPECT_TRUE(Only("after").empty());
  EXPECT_EQ(w->runningRoutineCount(), 0);
}

TEST_F(RoutineTest, OwnerStatesEndOrKeepRoutines) {
  // Disabling the component keeps its routines; deactivating the object ends them.
  RoutineHandle h = w->StartRoutine(w->Frames(10));
  w->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(h.IsRunning());
  object->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  // Starting on an inactive object is refused.
  {
    LogCapture log;
    EXPECT_FALSE(w->StartRoutine(w->Frames(1)).IsRunning());
    EXPECT_TRUE(log.Contains("inactive"));
  }
  object->SetActive(true);
  w->SetEnabled(true);
  // Destroying the owner ends them at the end of the frame, and they do not resume before.
  h = w->StartRoutine(w->Frames(10));
  Object::Destroy(object);
  Frames(1);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, RoutinesOfAParentDieWithItsDeactivation) {
  GameObject* child = GameObject::Create("child", object->transform());
  auto* cw = child->AddComponent<Walker>();
  RoutineHandle h = cw->StartRoutine(cw->Frames(10));
  object->SetActive(false);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineWithALogLine) {
  LogCapture log;
  RoutineHandle h = w->StartRoutine(w->Throws());
  Frames(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(RoutineTest, DelayedCallsFallDueByGameTime) {
  w->Invoke("HitBoss", 0.05f);  // two frames
  EXPECT_TRUE(w->IsInvoking("HitBoss"));
  EXPECT_TRUE(w->IsInvoking());
  Frames(3);
  EXPECT_EQ(Only("HitBoss"), Lines{"HitBoss@2"});
  EXPECT_FALSE(w->IsInvoking("HitBoss"));
  // After the frame's Update hooks.
  w->log.clear();
  w->Invoke("HitBoss", 0.0f);
  Frames(1);
  EXPECT_EQ(w->log, (Lines{"Update@4", "HitBoss@4"}));
}

TEST_F(RoutineTest, CancelAndRepeat) {
  w->Invoke("HitBoss", 0.05f);
  w->Invoke("Tick", 0.05f);
  w->CancelInvoke("HitBoss");
  EXPECT_FALSE(w->IsInvoking("HitBoss"));
  EXPECT_TRUE(w->IsInvoking("Tick"));
  Frames(3);
  EXPECT_EQ(w->hits, 0);
  EXPECT_EQ(w->ticks, 1);

  // Due now (0.075 s, between frames): fires in the next frame, then every 0.05 s of game time:
  // frames at 0.1, 0.125, 0.175 and 0.225 s.
  w->InvokeRepeating("Tick", 0.0f, 0.05f);
  Frames(6);
  EXPECT_EQ(w->ticks, 1 + 4);
  w->CancelInvoke();
  Frames(4);
  EXPECT_EQ(w->ticks, 5);
  EXPECT_FALSE(w->IsInvoking());
  // A call may cancel another's repetition; calls run in due order. Ticks due at 0.325, 0.35,
  // 0.375 (fired in frames 0.35, 0.375, 0.4); the cancel is due at 0.385, after the last one.
  w->InvokeRepeating("Tick", 0.0f, 0.025f);
  w->Invoke("CancelSelf", 0.06f);
  Frames(5);
  EXPECT_EQ(w->ticks, 5 + 3);
}

TEST_F(RoutineTest, DelayedCallsSurviveDisablingButNotDestruction) {
  w->Invoke("HitBoss", 0.05f);
  w->SetEnabled(false);
  object->SetActive(false);
  Frames(2);
  EXPECT_EQ(w->hits, 1);
  object->SetActive(true);
  w->Invoke("HitBoss", 0.05f);
  Object::Destroy(object);
  Frames(3);  // destroyed at the end of frame 3; nothing fired before
  EXPECT_EQ(Object::FindObjectOfType<Walker>(), nullptr);
}

TEST_F(RoutineTest, UnknownMethodsAreReportedOnce) {
  LogCapture log;
  w->Invoke("Nope", 0.0f);
  w->Invoke("Nope", 0.0f);
  EXPECT_EQ(log.Count("no method \"Nope\""), 1u);
  EXPECT_FALSE(w->IsInvoking());
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

class Looper : public Component {
 public:
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      co_await Seconds{0.05f};
      co_await NextFixedStep{};
    }
  }
};

TEST_F(EngineTest, WaitListsHoldOneEntryPerRoutine) {
  for (int k = 0; k < 3; ++k) {
    auto* l = GameObject::Create("l")->AddComponent<Looper>();
    l->StartRoutine(l->Loop());
  }
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    ASSERT_EQ(engine->routines().waitingCount(), 3u) << "frame " << i;
  }
}

}  // namespace
}  // namespace eng::test
