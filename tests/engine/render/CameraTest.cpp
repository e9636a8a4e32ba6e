/*
 * Checks the camera's projection maths in both directions, from world point to pixel and from
 * pixel back to a ray or point. It covers perspective, orthographic and pixel-mapped views. The
 * tests work on plain CameraView values and pass the screen size in, so they need no engine or
 * backend. A screen point holds pixels in x and y and the distance along the view axis in z.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

constexpr Vec2 kScreen{540, 960};

CameraView LookingForward() {
  CameraView cam;
  cam.position = {0, 0, 0};
  // The identity rotation, with w first, so the camera looks along +Z.
  cam.rotation = Quat(1, 0, 0, 0);
  cam.fieldOfView = 60;
  return cam;
}

TEST(CameraTest, WorldToScreenFollowsTheWorldAxes) {
  const CameraView cam = LookingForward();
  struct Case {
    Vec3 world;
    int side;  // -1 left/below, 0 centre, +1 right/above
    int up;
  };
  // Left-handed, Y up, Z forward: +x is right on screen and +y is up; origin bottom-left.
  const Case cases[] = {{{0, 0, 10}, 0, 0}, {{3, 0, 10}, 1, 0}, {{-3, 0, 10}, -1, 0},
                        {{0, 3, 10}, 0, 1}, {{0, -3, 10}, 0, -1}};
  for (const Case& c : cases) {
    const Vec3 s = cam.WorldToScreenPoint(c.world, kScreen);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    // Less than half a pixel from the centre counts as centred, so rounding cannot pick a side.
    auto sign = [](float v) { return std::abs(v) < 0.5f ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(sign(s.x - kScreen.x / 2), c.side) << s.x;
    EXPECT_EQ(sign(s.y - kScreen.y / 2), c.up) << s.y;
  }
  // The top edge of the view at distance d is d * tan(fov / 2) up.
  const float top = 10 * std::tan(30 * math::kDeg2Rad);
  // With a field of view of 60 degrees, the half angle is 30, so top is about 5.77 and must land
  // on y = 960.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, top, 10}, kScreen).y, kScreen.y, 0.01f);
  EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}, kScreen).z, 0.0f);  // behind
}

TEST(CameraTest, TurnedCameraAndRayRoundTrip) {
  CameraView cam;
  cam.position = {0, 10, -8};
  // Points from the camera at (0, 10, -8) to the world origin.
  cam.rotation = math::LookRotation(Vec3(0, -10, 8));
  for (const Vec3 world : {Vec3(0, 0, 0), Vec3(2, 0, 3), Vec3(-1, 1, -2)}) {
    const Vec3 s = cam.WorldToScreenPoint(world, kScreen);
    const ViewRay ray = cam.ScreenPointToRay({s.x, s.y}, kScreen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray passes through the point.
    const Vec3 toPoint = world - ray.origin;
    // The dot product is a distance along the ray only because the direction has unit length, as
    // checked above.
    const float along = glm::dot(toPoint, ray.direction);
    EXPECT_NEAR(glm::length(ray.GetPoint(along) - world), 0.0f, 1e-3f);
    // Going back to a world point needs the depth in s.z; x and y alone give only a ray.
    const Vec3 back = cam.ScreenToWorldPoint(s, kScreen);
    EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);
  }
  // The screen centre looks along the camera's forward axis.
  const ViewRay centre = cam.ScreenPointToRay(kScreen * 0.5f, kScreen);
  EXPECT_NEAR(glm::dot(centre.direction, cam.Forward()), 1.0f, 1e-5f);
}

TEST(CameraTest, OrthographicKeepsSizeWithDistance) {
  CameraView cam = LookingForward();
  cam.orthographic = true;
  // The size is half the view's height, so a point 4 up touches the top edge at distance 5 and at
  // 50 alike.
  cam.orthographicSize = 4;
  const Vec3 near = cam.WorldToScreenPoint({0, 4, 5}, kScreen);
  const Vec3 far = cam.WorldToScreenPoint({0, 4, 50}, kScreen);
  EXPECT_NEAR(near.y, kScreen.y, 0.01f);
  EXPECT_NEAR(far.y, kScreen.y, 0.01f);
  const ViewRay a = cam.ScreenPointToRay({0, 0}, kScreen);
  const ViewRay b = cam.ScreenPointToRay({540, 960}, kScreen);
  EXPECT_NEAR(glm::dot(a.direction, b.direction), 1.0f, 1e-5f);  // parallel rays
}

TEST(CameraTest, ScreenSpaceViewMapsPixelsToPixels) {
  const CameraView v = ScreenSpaceView(540, 960);
  for (const Vec2 p : {Vec2(0, 0), Vec2(540, 960), Vec2(100, 700)}) {
    const Vec3 s = v.WorldToScreenPoint({p.x, p.y, 5}, kScreen);
    EXPECT_NEAR(s.x, p.x, 1e-3f);
    EXPECT_NEAR(s.y, p.y, 1e-3f);
  }
  // The colour stays, so this view draws over the picture already there, while fresh depth keeps
  // that picture from hiding it.
  EXPECT_FALSE(v.clearColor);
  EXPECT_TRUE(v.clearDepth);
}

}  // namespace
}  // namespace eng
