/*
 * Plays scripted fingers, mouse buttons, scrolling and keys through a headless device and checks
 * what the input state reports frame by frame. A test queues commands on the script, then runs
 * frames; each frame plays the commands that are due and refreshes the input state that the checks
 * read. Commands that cannot share a frame spill over into the next one, so the number of frames a
 * test runs is part of what it checks.
 */
#include "engine/platform/HeadlessDevice.h"
#include "engine/platform/ScriptedInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace eng {
namespace {

using P = TouchPhase;

// One frame of the headless device into `input`.
struct Rig {
  // The device must stay declared before script: members are initialised in declaration order, and
  // script binds to what device.Script() returns.
  HeadlessDevice device;
  InputState input;
  ScriptedInput& script = device.Script();
  // Starts the device's frame before polling, so commands queued since the last call take effect
  // here and not at the moment they are written.
  void Frame() {
    device.BeginFrame(40);
    device.PollEvents(input);
  }
  // Returns a copy, so a result stays usable after the next Frame() has refreshed the touches. An
  // id that is not reported gives nullopt.
  std::optional<Touch> Finger(int id) const {
    for (const Touch& t : input.Touches()) {
      if (t.fingerId == id) return t;
    }
    return std::nullopt;
  }
};

struct Expect {
  std::optional<P> phase;  // nullopt: the finger is not reported
  // Position and delta are compared only when a phase is given.
  Vec2 position{0, 0};
  Vec2 delta{0, 0};
};

// Runs one frame per entry, so entry 0 describes the first frame after the commands were queued.
// Callers must not run a frame in between, or the whole list shifts by one.
void CheckFrames(Rig& rig, int finger, const std::vector<Expect>& frames) {
  for (size_t i = 0; i < frames.size(); ++i) {
    rig.Frame();
    // The checks below sit on the same lines for every entry, so the trace adds which frame
    // failed.
    SCOPED_TRACE(testing::Message() << "frame " << i);
    const std::optional<Touch> t = rig.Finger(finger);
    // A failure here leaves only this helper; the calling test carries on.
    ASSERT_EQ(t.has_value(), frames[i].phase.has_value());
    if (!t) continue;
    EXPECT_EQ(t->phase, *frames[i].phase);
    EXPECT_EQ(t->position, frames[i].position);
    EXPECT_EQ(t->deltaPosition, frames[i].delta);
  }
}

TEST(ScriptedInput, PressHoldMoveReleaseFrameByFrame) {
  Rig rig;
  rig.Frame();
  EXPECT_EQ(rig.input.TouchCount(), 0);

  rig.script.Press(3, {100, 200}, 0.5f);
  rig.Frame();
  ASSERT_EQ(rig.input.TouchCount(), 1);
  EXPECT_EQ(rig.input.Touches()[0].phase, P::Began);
  EXPECT_EQ(rig.input.Touches()[0].position, Vec2(100, 200));
  EXPECT_FLOAT_EQ(rig.input.Touches()[0].pressure, 0.5f);

  rig.Frame();  // held still
  EXPECT_EQ(rig.Finger(3)->phase, P::Stationary);

  rig.script.MoveTo(3, {130, 180});
  rig.Frame();
  EXPECT_EQ(rig.Finger(3)->phase, P::Moved);
  // The delta is measured from the last reported position: (130 - 100, 180 - 200) = (30, -20).
  EXPECT_EQ(rig.Finger(3)->deltaPosition, Vec2(30, -20));

  rig.script.MoveTo(3, {130, 180});  // same place: no movement
  rig.Frame();
  EXPECT_EQ(rig.Finger(3)->phase, P::Stationary);
  EXPECT_EQ(rig.Finger(3)->deltaPosition, Vec2(0, 0));

  rig.script.Release(3);
  rig.Frame();
  EXPECT_EQ(rig.Finger(3)->phase, P::Ended);
  // The ending touch keeps its last position, and it is still listed for this one frame.
  EXPECT_EQ(rig.Finger(3)->position, Vec2(130, 180));

  rig.Frame();
  EXPECT_EQ(rig.input.TouchCount(), 0);
  EXPECT_TRUE(rig.script.Finished());
}

TEST(ScriptedInput, TimelineWrittenUpFrontPlaysOneCommandPerFrame) {
  Rig rig;
  // The press plays on frame 0, Hold(2) puts both moves on frame 2, and Wait() puts the release on
  // frame 3. The merged delta spans both moves: (25 - 10, 15 - 10) = (15, 5).
  rig.script.Press(0, {10, 10}).Hold(2).MoveTo(0, {20, 10}).MoveTo(0, {25, 15}).Wait().Release(0);
  CheckFrames(rig, 0,
              {{P::Began, {10, 10}, {0, 0}},
               {P::Stationary, {10, 10}, {0, 0}},
               {P::Moved, {25, 15}, {15, 5}},  // two moves on one frame merge
               {P::Ended, {25, 15}, {0, 0}},
               {std::nullopt}});
}

TEST(ScriptedInput, CommandsOnTheSameFrameEachGetTheirOwnFrame) {
  // A tap written as press + release at once, and a press followed by a move at once.
  Rig tap;
  // Began and Ended cannot share a frame, so the release waits for the next one and no tap is
  // lost.
  tap.script.Press(1, {5, 5}).Release(1);
  CheckFrames(tap, 1, {{P::Began, {5, 5}, {0, 0}}, {P::Ended, {5, 5}, {0, 0}}, {std::nullopt}});

  Rig pressMove;
  // The move cannot join the Began frame either. It waits one frame and meets the release there,
  // so Ended carries the delta (8 - 5, 9 - 5) = (3, 4).
  pressMove.script.Press(1, {5, 5}).MoveTo(1, {8, 9}).Release(1);
  CheckFrames(pressMove, 1,
              {{P::Began, {5, 5}, {0, 0}},
               {P::Ended, {8, 9}, {3, 4}},  // the move lands on the release frame
               {std::nullopt}});

  // Releasing and pressing the same finger again at once: the new press begins on the frame
  // after Ended.
  Rig again;
  // The second press starts with a zero delta: the jump from (1, 1) to (50, 50) does not count as
  // movement, because it is a new touch.
  again.script.Press(2, {1, 1}).Wait().Release(2).Press(2, {50, 50});
  CheckFrames(again, 2,
              {{P::Began, {1, 1}, {0, 0}}, {P::Ended, {1, 1}, {0, 0}}, {P::Began, {50, 50}, {0, 0}},
               {P::Stationary, {50, 50}, {0, 0}}});
}

TEST(ScriptedInput, TwoFingersKeepPressOrderAndTheirOwnPhases) {
  Rig rig;
  rig.script.Press(7, {100, 100});
  rig.Frame();
  // Only commands for the same finger hold each other back; finger 2's press and finger 7's move
  // play on one frame.
  rig.script.Press(2, {300, 300}).MoveTo(7, {110, 100});
  rig.Frame();
  ASSERT_EQ(rig.input.TouchCount(), 2);
  EXPECT_EQ(rig.input.Touches()[0].fingerId, 7);  // pressed first, listed first
  EXPECT_EQ(rig.input.Touches()[0].phase, P::Moved);
  EXPECT_EQ(rig.input.Touches()[1].fingerId, 2);
  EXPECT_EQ(rig.input.Touches()[1].phase, P::Began);

  rig.script.Release(7).MoveTo(2, {300, 320});
  rig.Frame();
  EXPECT_EQ(rig.Finger(7)->phase, P::Ended);
  EXPECT_EQ(rig.Finger(2)->phase, P::Moved);

  rig.Frame();
  ASSERT_EQ(rig.input.TouchCount(), 1);
  EXPECT_EQ(rig.input.Touches()[0].fingerId, 2);
  EXPECT_EQ(rig.input.Touches()[0].phase, P::Stationary);

  rig.script.Cancel(2);
  rig.Frame();
  // Like Ended, Canceled is reported for a single frame before the finger leaves the list.
  EXPECT_EQ(rig.Finger(2)->phase, P::Canceled);
  rig.Frame();
  EXPECT_EQ(rig.input.TouchCount(), 0);
}

TEST(ScriptedInput, ALostFingerVanishesWithoutAnEndAndOthersCarryOn) {
  Rig rig;
  rig.script.Press(3, {50, 50}).Lose(3).Press(5, {200, 200}).Lose(8);  // 8 was never down
  rig.Frame();
  EXPECT_EQ(rig.Finger(3)->phase, P::Began);
  rig.Frame();  // the loss waits for the frame after the press, like a release
  ASSERT_EQ(rig.input.TouchCount(), 1);
  EXPECT_EQ(rig.Finger(5)->phase, P::Stationary);
  EXPECT_FALSE(rig.Finger(3).has_value());
  rig.script.Press(3, {60, 60});  // the same id can come back at once
  rig.Frame();
  EXPECT_EQ(rig.Finger(3)->phase, P::Began);
  // A finger that comes back joins the end of the list, so finger 5 is now first although 3 was
  // pressed before it.
  EXPECT_EQ(rig.input.Touches()[0].fingerId, 5);
}

TEST(ScriptedInput, DragMovesEvenlyAndReleases) {
  Rig rig;
  // Four steps give (40 / 4, -80 / 4) = (10, -20) per frame. With the press before and the release
  // after, the drag takes six frames.
  rig.script.Drag(0, {0, 0}, {40, -80}, 4);
  CheckFrames(rig, 0,
              {{P::Began, {0, 0}, {0, 0}},
               {P::Moved, {10, -20}, {10, -20}},
               {P::Moved, {20, -40}, {10, -20}},
               {P::Moved, {30, -60}, {10, -20}},
               {P::Moved, {40, -80}, {10, -20}},
               {P::Ended, {40, -80}, {0, 0}},
               {std::nullopt}});
  EXPECT_TRUE(rig.script.Finished());
}

TEST(ScriptedInput, StrayCommandsAreHarmlessAndResetLiftsFingers) {
  Rig rig;
  rig.script.MoveTo(9, {1, 1}).Release(9).Cancel(9);  // finger 9 was never down
  rig.Frame();
  EXPECT_EQ(rig.input.TouchCount(), 0);
  // The stray commands are used up and not kept waiting for a later press of finger 9.
  EXPECT_EQ(rig.script.PendingCommands(), 0);

  rig.script.Press(4, {1, 1}).Wait(5).Release(4);
  rig.Frame();
  // The release is still five frames away here. Reset drops it and cancels the finger instead,
  // which shows on the next frame.
  rig.script.Reset();
  rig.Frame();
  EXPECT_EQ(rig.Finger(4)->phase, P::Canceled);
  rig.Frame();
  EXPECT_TRUE(rig.script.Finished());
  // Runs past the frame on which the dropped release was due, to show that nothing of the old
  // timeline still plays.
  for (int i = 0; i < 6; ++i) rig.Frame();
  EXPECT_EQ(rig.input.TouchCount(), 0);
}

TEST(ScriptedInput, MouseButtonsEdgesAndPositionOutsideTheWindow) {
  Rig rig;
  rig.script.SetMouse({540, 960}, 0, true);
  rig.Frame();
  EXPECT_TRUE(rig.input.GetMouseButtonDown(0));
  EXPECT_TRUE(rig.input.GetMouseButton(0));
  EXPECT_EQ(rig.input.MousePosition(), Vec2(540, 960));

  // Dragged out of the window: the position is reported as it is, the button stays held,
  // and the mouse never shows up as a touch.
  rig.script.SetMouse({-40, 2500});
  rig.Frame();
  EXPECT_FALSE(rig.input.GetMouseButtonDown(0));
  EXPECT_TRUE(rig.input.GetMouseButton(0));
  EXPECT_EQ(rig.input.MousePosition(), Vec2(-40, 2500));
  EXPECT_EQ(rig.input.TouchCount(), 0);

  rig.script.SetMouseButton(0, false);
  rig.Frame();
  // The up edge lasts one frame, like the down edge, so the following frame must report false.
  EXPECT_TRUE(rig.input.GetMouseButtonUp(0));
  EXPECT_FALSE(rig.input.GetMouseButton(0));
  rig.Frame();
  EXPECT_FALSE(rig.input.GetMouseButtonUp(0));

  // A click written at once: a down frame, then an up frame.
  rig.script.SetMouseButton(1, true).SetMouseButton(1, false).Scroll({0, 2}).Scroll({0, 1});
  rig.Frame();
  EXPECT_TRUE(rig.input.GetMouseButtonDown(1));
  EXPECT_FALSE(rig.input.GetMouseButtonUp(1));
  // Scrolls on one frame add up (2 + 1 = 3). They land on this frame although they were written
  // after the button's up, which has to wait.
  EXPECT_EQ(rig.input.MouseScrollDelta(), Vec2(0, 3));
  rig.Frame();
  EXPECT_TRUE(rig.input.GetMouseButtonUp(1));
  EXPECT_EQ(rig.input.MouseScrollDelta(), Vec2(0, 0));
}

TEST(ScriptedInput, KeysGiveADownFrameThenStayHeld) {
  Rig rig;
  // The key goes down on frame 0 and, after Wait(2), up on frame 2, which leaves frame 1 to show a
  // held key without the down edge.
  rig.script.SetKey(Key::Escape, true).Wait(2).SetKey(Key::Escape, false);
  rig.Frame();
  EXPECT_TRUE(rig.input.GetKeyDown(Key::Escape));
  rig.Frame();
  EXPECT_FALSE(rig.input.GetKeyDown(Key::Escape));
  EXPECT_TRUE(rig.input.GetKey(Key::Escape));
  rig.Frame();
  EXPECT_FALSE(rig.input.GetKey(Key::Escape));
}

}  // namespace
}  // namespace eng
