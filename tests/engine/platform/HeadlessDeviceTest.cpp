/*
 * Checks that HeadlessDevice gives repeatable frames without a display: BeginFrame returns a fixed
 * step, while PollEvents passes the screen and scripted input to an InputState and returns a
 * queued event.
 */
#include "engine/platform/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(HeadlessDevice, FixedFrameTimeWhateverTheTargetRate) {
  HeadlessDevice device;
  EXPECT_TRUE(device.IsHeadless());
  EXPECT_FLOAT_EQ(device.BeginFrame(40), 1.0f / 40.0f);
  EXPECT_FLOAT_EQ(device.BeginFrame(0), 1.0f / 40.0f);
  EXPECT_FLOAT_EQ(device.BeginFrame(1000), 1.0f / 40.0f);

  device.SetFrameTime(0.01f);
  EXPECT_FLOAT_EQ(device.BeginFrame(40), 0.01f);
  device.SetFrameTime(-1.0f);  // nonsense falls back to the default step
  EXPECT_FLOAT_EQ(device.BeginFrame(40), 1.0f / 40.0f);
  device.Present();
  // Three calls at the default step, one at 0.01 and one after the negative value make five; only
  // one frame was presented.
  EXPECT_EQ(device.FramesBegun(), 5);
  EXPECT_EQ(device.FramesPresented(), 1);
}

TEST(HeadlessDevice, ScreenReachesInputState) {
  InputState input;
  HeadlessDevice portrait;
  EXPECT_EQ(portrait.Screen().width, 1080);
  EXPECT_EQ(portrait.Screen().height, 1920);

  HeadlessDevice small({540, 960, 160.0f}, 0.05f);
  EXPECT_FLOAT_EQ(small.BeginFrame(40), 0.05f);
  // The screen size and dpi reach the input state through this call.
  small.PollEvents(input);
  EXPECT_EQ(input.ScreenWidth(), 540);
  EXPECT_EQ(input.ScreenHeight(), 960);
  EXPECT_FLOAT_EQ(input.Dpi(), 160.0f);
}

TEST(HeadlessDevice, QueuedEventsQuitWinsOthersOnePerFrame) {
  InputState input;
  HeadlessDevice device;
  EXPECT_EQ(device.PollEvents(input), AppEvent::None);
  device.QueueEvent(AppEvent::Pause);
  device.QueueEvent(AppEvent::Resume);
  EXPECT_EQ(device.PollEvents(input), AppEvent::Pause);
  EXPECT_EQ(device.PollEvents(input), AppEvent::Resume);
  EXPECT_EQ(device.PollEvents(input), AppEvent::None);

  device.QueueEvent(AppEvent::Pause);
  device.QueueEvent(AppEvent::Quit);
  // Quit overtakes the Pause queued before it, and that Pause is dropped: the next poll returns
  // None.
  EXPECT_EQ(device.PollEvents(input), AppEvent::Quit);
  EXPECT_EQ(device.PollEvents(input), AppEvent::None);
}

TEST(HeadlessDevice, PollClearsLastFramesEdges) {
  InputState input;
  HeadlessDevice device;
  device.Script().SetMouseButton(0, true).Scroll({0, 1});
  device.PollEvents(input);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // Nothing new is scripted, so the press edge and the scroll end after one frame while the button
  // stays held.
  device.PollEvents(input);
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_EQ(input.MouseScrollDelta(), Vec2(0, 0));
}

}  // namespace
}  // namespace eng
