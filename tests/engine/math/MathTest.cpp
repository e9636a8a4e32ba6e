#include "engine/math/Math.h"

#include <gtest/gtest.h>

namespace eng::math {
namespace {

void ExpectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(WorldConventions, QuaternionTurnsFollowTheStandardAlgebra) {
  struct Case { Vec3 axis; float degrees; Vec3 input; Vec3 expected; };
  const Case cases[] = {
      {kUp, 90, kForward, kRight},     // +90 about Y: +Z -> +X
      {kRight, 90, kForward, kDown},   // +90 about X: +Z -> -Y
      {kForward, 90, kRight, kUp},     // +90 about Z: +X -> +Y
      {kUp, -90, kForward, kLeft},
  };
  for (const Case& c : cases) ExpectVec(AngleAxis(c.degrees, c.axis) * c.input, c.expected);
}

TEST(WorldConventions, SignedAngleIsNegativeFromRightToForwardAboutUp) {
  EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(kForward, kForward, kUp), 0.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(SignedAngle(kForward, kBack, kUp)), 180.0f, 1e-3f);
}

TEST(WorldConventions, EulerAppliesZThenXThenY) {
  // Z then X then Y: (0,0,1) turned 90 about X goes to -Y, then 90 about Y leaves -Y alone.
  ExpectVec(FromEuler({90, 90, 0}) * kForward, kDown);
  // +X turned 90 about Z goes to +Y; X=90 then takes +Y to +Z; Y=90 takes +Z to +X.
  ExpectVec(FromEuler({90, 90, 90}) * kRight, kRight);
  ExpectVec(FromEuler({0, 90, 0}) * kForward, kRight);
}

TEST(WorldConventions, EulerRoundTripsThroughQuaternion) {
  const Vec3 angles[] = {{10, 20, 30}, {0, 0, 0}, {350, 180, 5}, {89, 45, 12}, {90, 30, 0},
                         {270, 10, 0}, {45, 300, 200}};
  for (const Vec3& e : angles) {
    const Quat q = FromEuler(e);
    const Quat back = FromEuler(ToEuler(q));
    for (const Vec3& v : {kRight, kUp, kForward}) ExpectVec(back * v, q * v, 1e-3f);
  }
  ExpectVec(ToEuler(FromEuler({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

TEST(WorldConventions, LookRotationPointsForwardWithUpKept) {
  const Quat q = LookRotation(kRight);
  ExpectVec(q * kForward, kRight);
  ExpectVec(q * kUp, kUp);
  ExpectVec(LookRotation(kDown) * kForward, kDown);
}

TEST(WorldConventions, LeftHandedViewPutsTargetInFrontOfTheCamera) {
  const Mat4 view = LookAtLH({0, 0, -10}, {0, 0, 0}, kUp);
  const Vec4 p = view * Vec4(1, 0, 0, 1);
  EXPECT_NEAR(p.z, 10.0f, 1e-4f);  // in front: +z in view space
  EXPECT_NEAR(p.x, 1.0f, 1e-4f);   // world +X stays to the right
}

TEST(ScalarHelpers, MoveTowardsAndAngles) {
  EXPECT_FLOAT_EQ(MoveTowards(0.0f, 1.0f, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(MoveTowards(0.9f, 1.0f, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
}

TEST(ColorParsing, HexForms) {
  Color c;
  ASSERT_TRUE(Color::FromHex("#FF8000", c));
  EXPECT_EQ(c, Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
  ASSERT_TRUE(Color::FromHex("00000080", c));
  EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
  EXPECT_FALSE(Color::FromHex("12345", c));
  EXPECT_FALSE(Color::FromHex("GG0000", c));
}

}  // namespace
}  // namespace eng::math
