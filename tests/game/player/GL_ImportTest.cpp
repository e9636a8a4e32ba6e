// Touch input: finger life cycle, over-UI presses, order, the mouse fallback and the helpers.
#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

// Each test writes touches, mouse buttons or keys into the engine's input state, calls Sample to
// turn them into finger records, then reads the records back. Whole engine frames are not run
// here, so one Sample stands for one frame and the written input stays until the test changes it.
class ImportTest : public PlayerFixture {
 protected:
  void Sample() { GL_Import::instance().DoUpdate(); }
  // Searches the records of lifted fingers too, so null means the id has no record at all. The
  // pointer is borrowed from the list.
  const Finger* Find(int index) {
    for (const auto& f : GL_Import::AllFingers()) {
      if (f->Index == index) return f.get();
    }
    return nullptr;
  }
  // Keeps the order GetFingers returns, which the order tests depend on. By default, fingers that
  // started over the UI are left out.
  std::vector<int> Held(bool ignoreOverGui = true) {
    std::vector<int> ids;
    for (Finger* f : GL_Import::GetFingers(ignoreOverGui)) ids.push_back(f->Index);
    return ids;
  }
  void Mouse(eng::Vec2 p, bool held, int button = 0) {
    engine->input().SetMousePosition(p);
    engine->input().SetMouseButton(button, held);
  }
};

TEST_F(ImportTest, FingerLifeCycleFrameByFrame) {
  struct Row {
    const char* frame;
    bool touching;
    eng::Vec2 position;
    bool down, set, up, listed;
    eng::Vec2 screen;
  };
  // The rows are one continuous sequence on finger 4, so their order matters. A release takes two
  // samples: in the first the finger is still Set and listed with Up true, and in the second all
  // three flags clear while the record keeps its last position.
  const Row rows[] = {
      {"pressed", true, {100, 200}, true, true, false, true, {100, 200}},
      {"held and moved", true, {130, 200}, false, true, false, true, {130, 200}},
      {"first frame without", false, {}, false, true, true, true, {130, 200}},
      {"next frame", false, {}, false, false, false, false, {130, 200}},
      {"pressed again", true, {400, 400}, true, true, false, true, {400, 400}},
  };
  for (const Row& row : rows) {
    if (row.touching) {
      Touch(row.position, 4);
    } else {
      Lift(4);
    }
    Sample();
    const Finger* f = Find(4);
    ASSERT_NE(f, nullptr) << row.frame;
    EXPECT_EQ(f->Down, row.down) << row.frame;
    EXPECT_EQ(f->Set, row.set) << row.frame;
    EXPECT_EQ(f->Up, row.up) << row.frame;
    EXPECT_EQ(Held().size(), row.listed ? 1u : 0u) << row.frame;
    EXPECT_EQ(f->ScreenPosition, row.screen) << row.frame;
  }
  const Finger* f = Find(4);
  // The second press restarts the history: neither start nor last position keeps (130, 200) from
  // the first one, so no false jump is seen.
  EXPECT_EQ(f->StartScreenPosition, eng::Vec2(400, 400));
  EXPECT_EQ(f->LastScreenPosition, eng::Vec2(400, 400));
  EXPECT_EQ(GL_Import::AllFingers().size(), 1u) << "a returning id reuses its record";
}

TEST_F(ImportTest, EndedAndCanceledTouchesCountAsLifted) {
  Touch({10, 10}, 1);
  Touch({20, 20}, 2);
  Sample();
  // Only the phase changes and both touches stay in the list, so the lift must come from the phase
  // and not from a missing entry.
  engine->input().MutableTouches()[0].phase = eng::TouchPhase::Ended;
  engine->input().MutableTouches()[1].phase = eng::TouchPhase::Canceled;
  Sample();
  EXPECT_TRUE(Find(1)->Up);
  EXPECT_TRUE(Find(2)->Up);
  Sample();
  EXPECT_TRUE(Held().empty());
}

// The steps bracket the threshold: (15, 10) is about 18 px and sets only Move, while (0, 21) also
// sets Moved. Move describes the current frame, Moved the whole press.
TEST_F(ImportTest, MovedLatchesOnOneFrameAboveTwentyPixels) {
  Touch({100, 100});
  Sample();
  Touch({115, 110});  // 18 px
  Sample();
  EXPECT_TRUE(Find(0)->Move);
  EXPECT_FALSE(Find(0)->Moved);
  Touch({115, 131});  // 21 px
  Sample();
  EXPECT_TRUE(Find(0)->Moved);
  Touch({115, 131});
  Sample();
  EXPECT_FALSE(Find(0)->Move) << "stationary this frame";
  EXPECT_TRUE(Find(0)->Moved) << "latched";
}

// StartedOverGui is decided at the press. The button covers x 440 to 640 and y 1600 to 1800, so
// finger 1 starts on it and finger 2 does not, and swapping places later changes neither.
TEST_F(ImportTest, PressOverUiIsIgnoredForItsWholeLife) {
  Button();
  Touch({540, 1700}, 1);  // on the button
  Touch({540, 500}, 2);   // in the play area
  Sample();
  EXPECT_TRUE(Find(1)->StartedOverGui);
  EXPECT_EQ(Held(), std::vector<int>{2});
  EXPECT_EQ(Held(false), (std::vector<int>{1, 2}));
  Touch({540, 800}, 1);   // slides off the button
  Touch({540, 1700}, 2);  // slides onto it
  Sample();
  EXPECT_EQ(Held(), std::vector<int>{2});
  EXPECT_TRUE(GL_Import::PointOverGui({540, 1700}));
  EXPECT_FALSE(GL_Import::PointOverGui({540, 500}));
  // The button is on the UI layer, so a mask holding only Default removes the hit that
  // PointOverGui finds at the same point.
  EXPECT_TRUE(GL_Import::RaycastGui({540, 1700}, 1u << eng::layers::Default).empty()) << "other layers filtered";
}

TEST_F(ImportTest, NoEventSystemMeansNothingIsOverTheUi) {
  EXPECT_FALSE(GL_Import::PointOverGui({540, 1700}));
  EXPECT_TRUE(GL_Import::RaycastGui({0, 0}).empty());
}

// Finger 3 keeps its early place in the list after being lifted. The two samples after Lift let
// its Up frame pass, so its return is a new press, yet it still comes before 7.
TEST_F(ImportTest, FingersInOrderOfFirstAppearanceNotOfPressing) {
  Touch({10, 10}, 3);
  Sample();
  Lift(3);
  Sample();
  Sample();
  Touch({20, 20}, 7);  // pressed first this time
  Sample();
  Touch({20, 20}, 7);
  Touch({30, 30}, 3);
  Sample();
  EXPECT_EQ(Held(), (std::vector<int>{3, 7}));
  EXPECT_TRUE(Find(3)->Down);
  EXPECT_FALSE(Find(7)->Down);
}

// Button n becomes finger -1 - n, so button 0 is -1 and button 2 is -3.
TEST_F(ImportTest, MouseButtonsAreFingersUntilTheMouseLeavesTheWindow) {
  Mouse({300, 300}, true, 0);
  Mouse({300, 300}, true, 2);
  Sample();
  EXPECT_EQ(Held(), (std::vector<int>{-1, -3}));
  EXPECT_EQ(Find(-1)->Pressure, 1.0f);
  EXPECT_TRUE(GL_Import::AnyMouseButtonSet());
  // Both buttons share one mouse position, so leaving the window also ends the finger of button 2,
  // which is still held.
  Mouse({-5, 300}, true, 0);  // outside, still held
  Sample();
  EXPECT_TRUE(Find(-1)->Up);
  EXPECT_TRUE(Find(-3)->Up);
  Sample();
  EXPECT_TRUE(Held().empty());
  // On a 1080 pixel wide screen x = 1080 is already outside, so the held button starts no new
  // finger.
  Mouse({1080, 300}, true, 0);  // the right edge is outside too
  Sample();
  EXPECT_TRUE(Held().empty());
}

TEST_F(ImportTest, TouchesTakePrecedenceOverTheMouse) {
  Mouse({300, 300}, true, 0);
  Touch({50, 60}, 9);
  Sample();
  EXPECT_EQ(Held(), std::vector<int>{9});
}

TEST_F(ImportTest, LeftControlAddsASecondFingerMirroredThroughTheCentre) {
  engine->input().SetKey(eng::Key::LeftControl, true);
  Mouse({340, 1160}, true, 0);
  Sample();
  ASSERT_EQ(Held(), (std::vector<int>{-1, GL_Import::kMirrorFingerIndex}));
  // The mirrored point is twice the centre minus the mouse: 1080 - 340 = 740 and 1920 - 1160 =
  // 760.
  EXPECT_EQ(Find(-5)->ScreenPosition, eng::Vec2(740, 760));  // centre (540, 960)
  engine->input().SetKey(eng::Key::LeftControl, false);
  Sample();
  EXPECT_TRUE(Find(-5)->Up);
  EXPECT_FALSE(Find(-1)->Up);
}

TEST_F(ImportTest, ScaleFactorAndDeltas) {
  struct Row {
    float dpi, scale;
  };
  // The scale is 200 / dpi, so 400 gives 0.5. A dpi of zero or below gives 1 instead of a division
  // by zero or a negative scale.
  for (const Row row : {Row{400, 0.5f}, Row{200, 1}, Row{0, 1}, Row{-3, 1}}) {
    engine->input().SetScreen(1080, 1920, row.dpi);
    EXPECT_FLOAT_EQ(GL_Import::ScaleFactor(), row.scale) << row.dpi;
  }
  // The loop ends with a dpi of -3, so 400 is set again for the 0.5 scale expected below.
  engine->input().SetScreen(1080, 1920, 400);
  Touch({100, 100}, 1);
  Touch({300, 100}, 2);
  Sample();
  Touch({110, 100}, 1);
  Touch({330, 100}, 2);
  Sample();
  const auto& fingers = GL_Import::GetFingers(true);
  EXPECT_EQ(GL_Import::GetScaledDelta(fingers), eng::Vec2(10, 0));  // mean 20 px x 0.5
  EXPECT_EQ(GL_Import::GetScreenCenter(fingers), eng::Vec2(220, 100));
  EXPECT_EQ(GL_Import::GetLastScreenCenter(fingers), eng::Vec2(200, 100));
  // The pinch compares mean distances from the centre: 110 px now (110 and 330 around 220) against
  // 100 px before (100 and 300 around 200).
  EXPECT_FLOAT_EQ(GL_Import::GetPinchScale(fingers), 110.0f / 100.0f);
  EXPECT_EQ(GL_Import::GetScaledDelta({}), eng::Vec2(0, 0));
  EXPECT_EQ(GL_Import::GetScreenDistance({}, {0, 0}), 0.0f);
}

TEST_F(ImportTest, PinchFallsBackToTheWheel) {
  Touch({100, 100});
  Sample();
  const std::vector<Finger*> one = GL_Import::GetFingers(true);
  EXPECT_EQ(GL_Import::GetPinchScale(one), 1.0f) << "one still finger";
  EXPECT_EQ(GL_Import::GetPinchScale(one, 0.0f), 1.0f);
  // The 7 is a marker: a failed call must leave the caller's value untouched.
  float scale = 7.0f;
  EXPECT_FALSE(GL_Import::TryGetPinchScale(one, {100, 100}, {100, 100}, scale, 0.1f)) << "no scroll";
  EXPECT_EQ(scale, 7.0f);
  engine->input().AddScroll({0, 1});
  EXPECT_FLOAT_EQ(GL_Import::GetPinchScale(one, 0.1f), 0.9f);
  engine->input().BeginFrame();
  engine->input().AddScroll({0, -2});
  // Only the direction of the scroll counts: -2 adds a single 0.1 step, not 0.2, just as +1 above
  // takes one away.
  EXPECT_FLOAT_EQ(GL_Import::GetPinchScale(one, 0.1f), 1.1f);
}

TEST_F(ImportTest, QueriesAndTheInstance) {
  EXPECT_TRUE(GL_Import::GetFingers(true).empty());
  EXPECT_NE(GL_Import::existing(), nullptr);
  Touch({5, 5});
  Sample();
  EXPECT_TRUE(GL_Import::AnyFingersDown());
  EXPECT_TRUE(GL_Import::AnyFingersSet());
  EXPECT_TRUE(GL_Import::instance().GetTouchDown());
  // Only the current instance samples: a newer copy takes over, the old one's update is idle.
  GL_Import* first = GL_Import::existing();
  auto* other = eng::GameObject::Create("Other")->AddComponent<GL_Import>();
  ASSERT_EQ(GL_Import::existing(), other);
  Lift();
  first->DoUpdate();
  // The touch is already gone, but the record changes only when the newer instance updates. Both
  // instances work on the same shared finger list.
  EXPECT_FALSE(Find(0)->Up);
  other->DoUpdate();
  EXPECT_TRUE(Find(0)->Up);
}

}  // namespace
}  // namespace velmora::test
