// Animator: clip sampling, state changes, loop and clamp, speeds, transitions on parameters,
// disabled animators holding their pose, unknown names, events, and controllers from files.

#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace eng {
namespace {

// The cases build a small door from the JSON controller below and check what the animator does to
// it at known times. The fixture parses that controller for every case, hangs a hinge and a mark
// under the door, and puts an event-counting component next to the animator on the root. Time
// moves either through Step, which gives exact clip times to compare against, or through
// engine.Run, which goes through the animation module frame by frame. Results are read back from
// local transforms, active flags and the counters. A few cases leave the fixture aside and test a
// bare curve or the parser alone.
constexpr float kEps = 1e-4f;

// Door: root scaled by "Door_Open"; "Hinge" moved and turned; "Mark" switched off half way.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "open", "type": "bool"},
    {"name": "go", "type": "trigger"},
    {"name": "level", "type": "int"},
    {"name": "rate", "type": "float", "default": 1}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "loop": true, "clip": {"length": 1, "curves": [
      {"path": "Hinge", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 2, 0]]}]}},
    {"name": "Door_Open", "clip": {"curves": [
      {"path": "Hinge", "property": "rotation", "keys": [[0, 0, 0, 0], [2, 0, 90, 0]]},
      {"path": "Hinge", "property": "position", "keys": [[0, 0, 0, 0], [2, 4, 0, 0]]},
      {"path": "Mark", "property": "active", "keys": [[0, true], [1, false]]},
      {"path": "", "property": "scale", "keys": [[0, 1, 1, 1], [2, 3, 3, 3]]},
      {"path": "Missing/Child", "property": "position", "keys": [[0, 1, 1, 1]]}],
      "events": [{"time": 1, "function": "OnHalf"}]}},
    {"name": "Spin", "loop": true, "speed": 2, "clip": {"curves": [
      {"path": "Hinge", "property": "quaternion",
       "keys": [[0, 0, 0, 0, 1], [1, 0, 0.70710678, 0, 0.70710678]]}]}},
    {"name": "Ticking", "loop": true, "clip": {"length": 1,
      "events": [{"time": 0, "function": "OnLoopStart"}, {"time": 0.5, "function": "OnHalf"}]}},
    {"name": "Rated", "speedParameter": "rate", "clip": {"curves": [
      {"path": "Hinge", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Door_Open", "conditions": [{"parameter": "open"}]},
    {"from": "*", "to": "Spin", "conditions": [{"parameter": "go"}]},
    {"from": "Door_Open", "to": "Idle", "exitTime": 1,
     "conditions": [{"parameter": "level", "mode": "greater", "value": 2}]}
  ]
})";

// Counts the clip event calls it receives.
class EventSink : public Component {
 public:
  // Clip events carry their target as a string, so the names registered here have to match the
  // "function" values in kController letter for letter.
  static void Reflect(Reflector& r) {
    r.method("OnHalf", &EventSink::OnHalf).method("OnLoopStart", &EventSink::OnLoopStart);
  }
  // Both Door_Open and Ticking raise OnHalf, so a case that plays them in turn has to reset this
  // counter in between.
  int calls = 0;
  int loopStarts = 0;
  void OnHalf() { ++calls; }
  void OnLoopStart() { ++loopStarts; }
};

// Members are built in declaration order and destroyed in reverse: the engine needs the device
// first, and the controller reference goes before the engine does. The raw pointers below are not
// deleted by the fixture.
class AnimatorTest : public ::testing::Test {
 protected:
  // The controller's curve paths "Hinge" and "Mark" are relative to the object that holds the
  // animator, so the children must bear exactly these names. A fatal ASSERT cannot be used in a
  // constructor, which is why a parse failure is reported with EXPECT and construction goes on.
  AnimatorTest() : engine(device, Config()) {
    engine.AddModule(std::make_unique<AnimationModule>(), module_order::Animation);
    std::string error;
    controller = AnimatorController::FromJsonText(kController, &engine.resources(), error);
    EXPECT_TRUE(controller) << error;
    door = GameObject::Create("Door");
    hinge = GameObject::Create("Hinge", door->transform())->transform();
    mark = GameObject::Create("Mark", door->transform());
    sink = door->AddComponent<EventSink>();
    anim = door->AddComponent<Animator>();
    anim->SetController(controller);
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.assetRoots = {AssetDir()};
    return c;
  }
  static std::string AssetDir() {
    // The lambda runs once per process, so the first fixture writes the files and later ones reuse
    // the path. The process id in the name keeps test processes running at the same time apart.
    // Each ofstream is a temporary that closes at the end of its statement, so the files are
    // complete before anything loads them.
    static const std::string dir = [] {
      auto d = std::filesystem::temp_directory_path() /
               ("velmora_anim_assets_" + std::to_string(::getpid()));
      std::filesystem::create_directories(d / "Anim" / "Clips");
      std::ofstream(d / "Anim" / "Door.controller.json") << kController;
      // The clip is given as a path without its suffix, and it has to resolve to Turn.clip.json,
      // written next.
      std::ofstream(d / "Anim" / "Fan.json") << R"({"states": [
        {"name": "FanOn", "loop": true, "clip": "Anim/Clips/Turn"}]})";
      std::ofstream(d / "Anim" / "Clips" / "Turn.clip.json") << R"({"length": 2, "curves": [
        {"path": "Blade", "property": "rotation", "keys": [[0, 0, 0, 0], [2, 0, 0, 360]]}]})";
      // No clip file of this name is written, so this controller is valid JSON that still has to
      // fail on loading.
      std::ofstream(d / "Anim" / "Broken.json") << R"({"states": [{"name": "A", "clip": "Anim/Clips/None"}]})";
      std::ofstream(d / "Prefab.json") << R"({"name": "Fan", "components": [
        {"type": "Animator", "_controller": "Anim/Fan", "_speed": 0.5}],
        "children": [{"name": "Blade"}]})";
      return d.string();
    }();
    return dir;
  }
  // Degrees about the local y axis, the unit the "rotation" keys use.
  static float Yaw(const Transform* t) { return math::ToEuler(t->localRotation()).y; }

  HeadlessDevice device;
  Engine engine;
  std::shared_ptr<AnimatorController> controller;
  GameObject* door = nullptr;
  GameObject* mark = nullptr;
  Transform* hinge = nullptr;
  EventSink* sink = nullptr;
  Animator* anim = nullptr;
};

// The position curve starts at 0.5 s rather than 0, so a sample before its first key differs from
// one at time zero. At t = 2.0, half way between (2, 4) and (2, 0), the result is (2, 2).
TEST(ClipCurveTest, SamplesLinearlyAndStepsActiveFlags) {
  ClipCurve pos{"", ClipProperty::Position, {0.5f, 1.5f, 2.5f}, {Vec4(0), Vec4(2, 4, 0, 0), Vec4(2, 0, 0, 0)}};
  // An active flag is kept in x as 1 or 0.
  ClipCurve act{"", ClipProperty::Active, {0.0f, 1.0f}, {Vec4(1, 0, 0, 0), Vec4(0)}};
  struct Case { float t; float x, y; float active; };
  const Case cases[] = {
      {-1.0f, 0, 0, 1},  // before the first key: first value
      {0.5f, 0, 0, 1},
      {1.0f, 1, 2, 0},   // half way between keys; the flag steps exactly at its key
      {1.5f, 2, 4, 0},   // on a key
      {2.0f, 2, 2, 0},   {9.0f, 2, 0, 0},  // after the last key: last value
  };
  for (const Case& c : cases) {
    const Vec4 v = pos.Sample(c.t);
    EXPECT_NEAR(v.x, c.x, kEps) << c.t;
    EXPECT_NEAR(v.y, c.y, kEps) << c.t;
    EXPECT_EQ(act.Sample(c.t).x, c.active) << c.t;
  }
  // Just before the key the flag is still fully on; linear sampling would give about 0.001 here.
  EXPECT_EQ(act.Sample(0.999f).x, 1.0f);
}

// Nothing calls Play: setting the controller already enters the default state. Idle lifts the
// hinge from 0 to 2 over 1 s, so 0.25 s gives 0.5. After 1.25 s the pose wraps back to the same
// height, while normalizedTime goes on counting whole cycles.
TEST_F(AnimatorTest, DefaultStateStartsAndLoops) {
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->Step(0.25f);
  EXPECT_NEAR(hinge->localPosition().y, 0.5f, kEps);
  anim->Step(1.0f);  // 1.25 s into a 1 s loop
  EXPECT_NEAR(hinge->localPosition().y, 0.5f, kEps);
  EXPECT_NEAR(anim->normalizedTime(), 1.25f, kEps);
  EXPECT_TRUE(anim->currentStateLoops());
}

TEST_F(AnimatorTest, PlaySamplesPositionsRotationsScaleAndFlagsThenClamps) {
  std::vector<std::string> ended;
  anim->SetStateEndListener([&](const std::string& s) { ended.push_back(s); });
  anim->Play("Door_Open");
  // Door_Open gives no "length", so it comes from the last key time, 2 s. One of its curves names
  // Missing/Child, which this door does not have; the other curves must still be applied.
  EXPECT_EQ(anim->currentClipLength(), 2.0f);
  EXPECT_TRUE(mark->activeSelf());
  // A quarter of the clip: x is 4 * 0.25 = 1, yaw 90 * 0.25 = 22.5 and scale 1 + 2 * 0.25 = 1.5.
  // The mark stays on until its key at 1 s, which the next step reaches exactly, and the event at
  // 1 s fires on that same step.
  anim->Step(0.5f);
  EXPECT_NEAR(hinge->localPosition().x, 1.0f, kEps);
  EXPECT_NEAR(Yaw(hinge), 22.5f, 1e-3f);
  EXPECT_NEAR(door->transform()->localScale().x, 1.5f, kEps);
  EXPECT_TRUE(mark->activeSelf());
  anim->Step(0.5f);
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(sink->calls, 1);
  anim->Step(5.0f);  // far past the end: the last pose holds, the end is reported once
  EXPECT_NEAR(hinge->localPosition().x, 4.0f, kEps);
  EXPECT_NEAR(Yaw(hinge), 90.0f, 1e-3f);
  EXPECT_NEAR(door->transform()->localScale().z, 3.0f, kEps);
  // A further step beyond the end must add neither a second end report nor another OnHalf call.
  anim->Step(1.0f);
  EXPECT_EQ(ended, std::vector<std::string>{"Door_Open"});
  EXPECT_EQ(sink->calls, 1);
  EXPECT_EQ(anim->currentStateName(), "Door_Open");

  // The offset is a share of the clip, not seconds: 0.25 of 2 s is 0.5 s. That lies before the
  // mark's key at 1 s, so the mark has to come back on, and Play poses the objects without waiting
  // for a step.
  anim->Play("Door_Open", 0.25f);  // Play restarts, here from a quarter of the way
  EXPECT_NEAR(hinge->localPosition().x, 1.0f, kEps);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_NEAR(anim->normalizedTime(), 0.25f, kEps);
}

// The listener swaps the controller while Step is still reporting the end. Since the animator
// holds the only reference to the old one, the swap can free it in mid-step, and Step must not
// touch the old state afterwards.
TEST_F(AnimatorTest, EndListenerMayHandOverAnotherController) {
  std::string error;
  auto once = AnimatorController::FromJsonText(
      R"({"states": [{"name": "Once", "clip": {"length": 0.5}}]})", nullptr, error);
  anim->SetController(std::move(once));  // held by the animator alone
  anim->SetStateEndListener([&](const std::string&) { anim->SetController(controller); });
  anim->Step(1.0f);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  EXPECT_EQ(anim->controller(), controller);
  // Idle starts from zero after the swap: 0.25 s gives y = 0.5. If the half second left over from
  // the long step had been carried into it, y would be 1.5.
  anim->Step(0.25f);
  EXPECT_NEAR(hinge->localPosition().y, 0.5f, kEps);
}

TEST_F(AnimatorTest, SpeedsMultiply) {
  anim->Play("Spin");  // state speed 2, loops over 1 s: a quarter turn per half second
  anim->Step(0.25f);
  EXPECT_NEAR(Yaw(hinge), 45.0f, 1e-2f);
  anim->SetSpeed(0.5f);
  // Clip time advances by 0.4 * 2 * 0.5 = 0.4 to 0.9, so yaw is 81. The tolerance calls for
  // spherical interpolation: normalising a linear blend of the two quaternions would give about
  // 81.7.
  anim->Step(0.4f);
  EXPECT_NEAR(Yaw(hinge), 81.0f, 1e-2f);
  anim->Step(0.25f);  // wraps: 1.15 s of clip time
  EXPECT_NEAR(Yaw(hinge), 13.5f, 1e-2f);

  anim->SetSpeed(1.0f);
  anim->Play("Rated");
  // Set after Play, so the speed parameter has to be read while stepping: 0.1 s at rate 3 is 0.3 s
  // of clip time.
  anim->SetFloat("rate", 3.0f);
  anim->Step(0.1f);
  EXPECT_NEAR(hinge->localPosition().x, 0.3f, kEps);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPoseAndResumes) {
  anim->Play("Door_Open");
  engine.Run(20);  // 0.5 s at 40 frames a second, stepped by the module
  EXPECT_NEAR(hinge->localPosition().x, 1.0f, 1e-3f);
  anim->SetEnabled(false);
  engine.Run(40);
  anim->Step(1.0f);  // direct steps do nothing either
  EXPECT_NEAR(hinge->localPosition().x, 1.0f, 1e-3f);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_NEAR(anim->stateTime(), 0.5f, 1e-3f);
  anim->SetEnabled(true);
  // State time continues from 0.5 s to 1.0 s, where x is 2. Had the 40 disabled frames counted,
  // the clip would be at its end with x = 4.
  engine.Run(20);
  EXPECT_NEAR(hinge->localPosition().x, 2.0f, 1e-3f);
  EXPECT_EQ(anim->currentStateName(), "Door_Open");
}

// Forty frames are 1 s, which would bring x to 2 if the module stepped inactive objects. After
// reactivation the check asks only for movement, not for an exact time.
TEST_F(AnimatorTest, InactiveObjectIsNotAnimated) {
  anim->Play("Door_Open");
  door->SetActive(false);
  engine.Run(40);
  EXPECT_NEAR(hinge->localPosition().x, 0.0f, kEps);
  door->SetActive(true);
  engine.Run(1);
  EXPECT_GT(hinge->localPosition().x, 0.0f);
}

// Each bad name is used twice to show that the repeat adds no log line. The capture is created
// first so that it sees the first message too.
TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
  LogCapture log;
  anim->Play("Door_Open");
  anim->Step(0.5f);
  anim->Play("NoSuchState");
  anim->Play("NoSuchState");
  anim->SetBool("noSuchParam", true);
  anim->SetBool("noSuchParam", true);
  anim->SetInteger("open", 3);  // a bool parameter set as an int: also unknown
  EXPECT_EQ(log.Count("no state \"NoSuchState\""), 1u);
  EXPECT_FALSE(anim->HasState("NoSuchState"));
  EXPECT_TRUE(anim->HasState("Base Layer.Spin"));
  EXPECT_EQ(log.Count("\"noSuchParam\""), 1u);
  EXPECT_EQ(log.Count("\"open\""), 1u);
  // A failed Play leaves the running state and its time as they were; it neither stops nor
  // restarts it.
  EXPECT_EQ(anim->currentStateName(), "Door_Open");
  EXPECT_NEAR(anim->stateTime(), 0.5f, kEps);
  EXPECT_FALSE(anim->GetBool("open"));

  Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  bare->Play("Idle");  // no controller: logged, nothing happens
  bare->Step(1.0f);
  EXPECT_EQ(bare->currentStateName(), "");
  EXPECT_EQ(log.Count("without a controller"), 1u);
}

TEST_F(AnimatorTest, TransitionsFollowParametersTriggersAndExitTime) {
  anim->Step(0.1f);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetBool("open", true);
  anim->Step(0.1f);
  EXPECT_EQ(anim->currentStateName(), "Door_Open");
  EXPECT_TRUE(anim->IsName("Base Layer.Door_Open"));
  EXPECT_TRUE(anim->IsName("Door_Open"));
  EXPECT_FALSE(anim->IsName("Base Layer.Idle"));
  EXPECT_EQ(anim->currentStateFullPath(), "Base Layer.Door_Open");
  // Idle leaves for Door_Open as long as this is true, so it is cleared before the door returns to
  // Idle; otherwise the last Idle check would fail.
  anim->SetBool("open", false);

  // The way back needs both parts: level above 2, which 5 meets at once, and normalised time 1.
  // The first 1 s step therefore changes nothing, and the second completes the 2 s clip.
  anim->SetInteger("level", 5);
  anim->Step(1.0f);  // normalised time 0.55 < exit time 1: stays
  EXPECT_EQ(anim->currentStateName(), "Door_Open");
  anim->Step(1.0f);
  EXPECT_EQ(anim->currentStateName(), "Idle");

  anim->SetTrigger("go");  // from any state; the trigger is used up
  anim->Step(0.1f);
  EXPECT_EQ(anim->currentStateName(), "Spin");
  // The transition to Spin applies from every state, so staying in Idle over the next step proves
  // that the trigger was cleared when it was used.
  anim->Play("Base Layer.Idle");
  anim->Step(0.1f);
  EXPECT_EQ(anim->currentStateName(), "Idle");
}

// The long step of 2.6 s passes starts at 0, 1 and 2 and halves at 0.5, 1.5 and 2.5, three of
// each, so a step must walk through every cycle it covers and not just compare wrapped times.
TEST_F(AnimatorTest, LoopingEventsFireOncePerCycleWhateverTheStep) {
  struct Case { float step; int steps; int starts, halves; };
  const Case cases[] = {
      {0.1f, 4, 1, 0},   // 0.4 s: the start of the first cycle only
      {0.1f, 6, 1, 1},   // 0.6 s
      {0.25f, 4, 1, 1},  // lands exactly on 1.0: the next cycle's start is not yet passed
      {0.25f, 5, 2, 1},  // 1.25 s: the second cycle has started
      {2.6f, 1, 3, 3},   // one long step over three cycles
  };
  for (const Case& c : cases) {
    // The counters are zeroed before Play, so an event raised by Play itself would count as well.
    // Play restarts the state at time 0, which keeps the rows independent.
    sink->loopStarts = sink->calls = 0;
    anim->Play("Ticking");
    for (int i = 0; i < c.steps; ++i) anim->Step(c.step);
    EXPECT_EQ(sink->loopStarts, c.starts) << c.step << " x " << c.steps;
    EXPECT_EQ(sink->calls, c.halves) << c.step << " x " << c.steps;
  }
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldStatesPose) {
  anim->Step(0.5f);  // Idle: hinge at y = 1
  // The fade length is in seconds, and both states keep running meanwhile. After 0.25 s of 0.5 s
  // each pose weighs one half, so (0, 1.5, 0) and (0.5, 0, 0) blend to (0.25, 0.75, 0).
  anim->CrossFade("Door_Open", 0.5f);
  EXPECT_EQ(anim->currentStateName(), "Door_Open");
  EXPECT_TRUE(anim->isFading());
  EXPECT_NEAR(hinge->localPosition().y, 1.0f, kEps);  // no jump at the start
  anim->Step(0.25f);  // Idle at 0.75 gives (0, 1.5, 0), Door_Open at 0.25 gives (0.5, 0, 0)
  EXPECT_NEAR(hinge->localPosition().x, 0.25f, kEps);
  EXPECT_NEAR(hinge->localPosition().y, 0.75f, kEps);
  // The new state's clock has run since the fade began: it stands at 0.5 s, so x is 1.
  anim->Step(0.25f);  // fade over: the new state alone
  EXPECT_FALSE(anim->isFading());
  EXPECT_NEAR(hinge->localPosition().x, 1.0f, kEps);
  EXPECT_NEAR(hinge->localPosition().y, 0.0f, kEps);
  anim->CrossFade("Spin", 0.0f);  // no fade time: a plain Play
  EXPECT_FALSE(anim->isFading());
  EXPECT_EQ(anim->currentStateName(), "Spin");
}

TEST_F(AnimatorTest, ControllersAndClipsLoadFromFilesAndTemplates) {
  LogCapture log;
  auto fan = Resources::Load<AnimatorController>("Anim/Fan");
  ASSERT_TRUE(fan);
  ASSERT_EQ(fan->states.size(), 1u);
  EXPECT_EQ(fan->states[0].clip->length(), 2.0f);
  EXPECT_TRUE(Resources::Load<AnimatorController>("Anim/Door"));  // .controller.json
  // A missing clip fails the whole controller instead of leaving a state without one, and the log
  // has to name the clip path.
  EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Broken"));
  EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Nothing"));
  EXPECT_TRUE(log.Contains("Anim/Clips/None"));

  auto prefab = Resources::Load<Template>("Prefab");
  ASSERT_TRUE(prefab);
  GameObject* copy = Object::Instantiate(*prefab);
  auto* a = copy->GetComponent<Animator>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->currentStateName(), "FanOn");
  engine.Run(40);  // 1 s at half speed: a quarter of the 2 s turn
  EXPECT_NEAR(a->stateTime(), 0.5f, 1e-3f);
  // The keys run from 0 to 360 degrees, which are the same orientation as quaternions. Reaching 90
  // shows that the angles are interpolated before they become a rotation; otherwise the blade
  // would stand still.
  EXPECT_NEAR(math::ToEuler(copy->transform()->Find("Blade")->localRotation()).z, 90.0f, 0.05f);
}

// Each row breaks a rule and gives a fragment that the error text must contain, so messages can be
// reworded around it. The transition to the undeclared state "B" has an exitTime, so that its
// target is the only thing wrong with it.
TEST(AnimatorControllerTest, MalformedControllersAreRejectedWithTheReason) {
  struct Case { const char* json; const char* fragment; };
  const Case cases[] = {
      {R"({"states": 3})", "\"states\" must be a list"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "given twice"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState"},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "colour", "keys": [[0, 1]]}]}}]})",
       "\"property\""},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "position", "keys": [[1, 0, 0, 0], [0, 1, 1, 1]]}]}}]})",
       "ascending"},
      {R"({"states": [{"name": "A", "clip": {"curves": [{"property": "position", "keys": [[0, 1]]}]}}]})",
       "key 0"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
       "\"to\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
       "conditions or an exitTime"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "x"}]}]})",
       "no parameter"},
      {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "n"}]}]})",
       "\"mode\""},
      {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "n", "mode": "if"}]}]})",
       "number parameter"},
      {R"({"states": [{"name": "A", "clip": "Anim/X"}]})", "clip paths need resources"},
      {R"({"states": [], "extra": 1})", "unknown key"},
      {"{", "not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The null resources matter to the row whose clip is a path: without resources the path cannot
    // be looked up, and that must be an error, not a crash.
    EXPECT_FALSE(AnimatorController::FromJsonText(c.json, nullptr, error)) << c.json;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
  }
}

}  // namespace
}  // namespace eng
