// Where the drawn cone stops beyond the scan: the floor's edge along a slice (single slabs,
// touching and overlapping slabs, hairline gaps, pits, turned and lower slabs) and the joint leaks between
// touching blocks (one- and two-slice spikes repaired, wider openings and buffer ends kept).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/guards/ConeOutline.h"

namespace velmora::test {
namespace {

using cone_outline::FloorBox;
using eng::Vec3;

// A slab of `size` centred at `centre`, turned `yaw` degrees about the vertical.
FloorBox Slab(Vec3 centre, Vec3 size, float yaw = 0.0f) {
  const eng::Mat4 world = eng::math::TRS(centre, eng::math::FromEuler(Vec3(0, yaw, 0)), size);
  return {glm::inverse(world)};
}

TEST(ConeOutline, TheFloorReachEndsAtTheFloorsEdge) {
  // Floor tops at y = 0; the cone lies 0.1 above them.
  const Vec3 origin(0, 0.1f, 0);
  const FloorBox main = Slab(Vec3(0, -0.5f, 0), Vec3(4, 1, 4));  // x and z from -2 to 2
  struct Case {
    const char* what;
    std::vector<FloorBox> boxes;
    Vec3 direction;
    float range, reach;
  };
  const Case cases[] = {
      {"one slab, along +x", {main}, Vec3(1, 0, 0), 5, 2},
      {"one slab, diagonally", {main}, glm::normalize(Vec3(1, 0, 1)), 5, 2.0f * 1.41421356f},
      {"the range ends first", {main}, Vec3(0, 0, -1), 1.5f, 1.5f},
      {"a touching slab carries on", {main, Slab(Vec3(3, -0.5f, 0), Vec3(2, 1, 4))}, Vec3(1, 0, 0), 6, 4},
      {"an overlapping slab carries on", {main, Slab(Vec3(2.5f, -0.5f, 0), Vec3(3, 1, 1))}, Vec3(1, 0, 0), 6, 4},
      {"a hairline gap is crossed", {main, Slab(Vec3(3.02f, -0.5f, 0), Vec3(2, 1, 4))}, Vec3(1, 0, 0), 6, 4.02f},
      // The guard sees across a pit, so the cone is drawn on to the floor beyond it.
      {"a pit is drawn across", {main, Slab(Vec3(3.5f, -0.5f, 0), Vec3(2, 1, 4))}, Vec3(1, 0, 0), 6, 4.5f},
      {"the range ends over the floor beyond a pit", {main, Slab(Vec3(3.5f, -0.5f, 0), Vec3(2, 1, 4))}, Vec3(1, 0, 0), 3, 3},
      {"a floor beyond the range is not reached", {main, Slab(Vec3(4.5f, -0.5f, 0), Vec3(2, 1, 4))}, Vec3(1, 0, 0), 3, 2},
      {"a slab beside the ray is no floor", {main, Slab(Vec3(4, -0.5f, 3), Vec3(2, 1, 1))}, Vec3(1, 0, 0), 6, 2},
      {"a floor behind the guard is no floor", {main, Slab(Vec3(-4, -0.5f, 0), Vec3(2, 1, 4))}, Vec3(1, 0, 0), 6, 2},
      {"a slab far below is no floor", {main, Slab(Vec3(3, -3.5f, 0), Vec3(2, 1, 4))}, Vec3(1, 0, 0), 6, 2},
      {"a turned slab", {Slab(Vec3(0, -0.5f, 0), Vec3(4, 1, 4), 45)}, Vec3(1, 0, 0), 5, 2.0f * 1.41421356f},
      {"standing on no slab: no limit", {Slab(Vec3(10, -0.5f, 0), Vec3(2, 1, 2))}, Vec3(1, 0, 0), 5, 5},
      {"no slabs at all", {}, Vec3(1, 0, 0), 5, 5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(cone_outline::FloorReach(origin, c.direction, c.range, c.boxes), c.reach, 1e-3f) << c.what;
  }
}

TEST(ConeOutline, SpikesOfOneOrTwoSlicesAreLimitedToTheirNeighbours) {
  struct Case {
    const char* what;
    std::vector<float> reach;
    std::vector<float> limitBefore;
    std::vector<float> limitAfter;
  };
  const std::vector<float> none(7, -1.0f);
  const Case cases[] = {
      {"one open slice between cut ones", {0.5f, 0.5f, 0.5f, -1, 0.5f, 0.5f, 0.5f}, none,
       {-1, -1, -1, 0.5f, -1, -1, -1}},
      {"two long slices; the longer neighbour wins", {0.5f, 0.5f, 0.4f, 0.9f, 0.95f, 0.5f, 0.5f}, none,
       {-1, -1, -1, 0.5f, 0.5f, -1, -1}},
      {"three open slices are an opening", {0.5f, 0.5f, -1, -1, -1, 0.5f, 0.5f}, none, none},
      {"a step is no spike", {0.3f, 0.3f, 0.3f, 0.9f, 0.9f, 0.9f, 0.9f}, none, none},
      {"within the margin", {0.5f, 0.5f, 0.5f, 0.53f, 0.5f, 0.5f, 0.5f}, none, none},
      {"at the buffer's end", {-1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -1}, none, none},
      {"a nearer limit stays", {0.5f, 0.5f, 0.5f, -1, 0.5f, 0.5f, 0.5f}, {-1, -1, -1, 0.2f, -1, -1, -1},
       {-1, -1, -1, 0.2f, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    std::vector<float> limit = c.limitBefore;
    cone_outline::LimitJointLeaks(c.reach, limit);
    EXPECT_EQ(limit, c.limitAfter) << c.what;
  }
}

}  // namespace
}  // namespace velmora::test
