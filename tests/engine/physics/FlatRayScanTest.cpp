// The flat fan scan against the general ray query, on level-sized worlds of every shape kind.

#include "engine/physics/FlatRayScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace eng::physics {
namespace {

struct Level {
  PhysicsWorld w;
  std::vector<ColliderId> ids;

  ColliderId Static(const ShapeDesc& shape, const Vec3& pos, const Quat& rot = Quat(1, 0, 0, 0), int layer = 0,
                    bool trigger = false) {
    ColliderDesc d;
    d.shape = shape;
    d.pose = {pos, rot};
    d.layer = layer;
    d.isTrigger = trigger;
    ids.push_back(w.CreateCollider(d));
    return ids.back();
  }
};

// A floor-sized level: boxes (upright, turned, tilted), spheres, capsules upright and tilted,
// bodies, a mesh wall, triggers and colliders on a layer the scan leaves out.
void BuildLevel(Level& level, unsigned seed, const Quat& floor) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pos(-12, 12), size(0.2f, 1.5f), unit(0, 1), angle(0, 360);
  auto place = [&](Vec3 local) { return floor * local; };
  for (int i = 0; i < 200; ++i) {
    Vec3 p(pos(rng), 0, pos(rng));
    p.y = unit(rng) * 1.5f - 0.5f;
    Vec3 h(size(rng), size(rng), size(rng));
    float yaw = angle(rng);
    float tilt = unit(rng) < 0.2f ? angle(rng) * 0.1f : 0.0f;
    int layer = unit(rng) < 0.1f ? 5 : 9;
    bool trigger = unit(rng) < 0.05f;
    level.Static(ShapeDesc::Box(h), place(p), floor * math::FromEuler({tilt, yaw, 0}), layer, trigger);
  }
  for (int i = 0; i < 15; ++i) {
    Vec3 p(pos(rng), unit(rng) - 0.3f, pos(rng));
    level.Static(ShapeDesc::Sphere(size(rng) * 0.7f), place(p), floor, 13);
  }
  for (int i = 0; i < 10; ++i) {
    Vec3 p(pos(rng), 0.5f, pos(rng));
    Quat rot = i % 2 ? floor : floor * math::FromEuler({40, angle(rng), 0});
    level.Static(ShapeDesc::Capsule(0.4f, 1.8f, 1), place(p), rot, 13);
  }
  // Twenty bodies, as guards and the character.
  for (int i = 0; i < 20; ++i) {
    BodyDesc bd;
    bd.useGravity = false;
    BodyId b = level.w.CreateBody(bd, {place(Vec3(pos(rng), 0.5f, pos(rng))), floor});
    ColliderDesc d;
    d.body = b;
    d.layer = 8;
    d.shape = i % 3 ? ShapeDesc::Capsule(0.35f, 1.6f) : ShapeDesc::Box(Vec3(0.3f));
    level.ids.push_back(level.w.CreateCollider(d));
  }
  // A wall mesh, front faces towards -z of its frame, and a closed mesh box.
  auto mesh = std::make_shared<MeshData>();
  mesh->vertices = {{-3, -1, 0}, {-3, 2, 0}, {3, 2, 0}, {3, -1, 0}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  level.Static(ShapeDesc::Mesh(mesh), place({2, 0, 4}), floor * math::FromEuler({0, 30, 0}), 9);
  auto cube = std::make_shared<MeshData>();
  for (int k = 0; k < 8; ++k) cube->vertices.push_back({k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f});
  // Outward-facing: cross(b - a, c - a) points out of the cube.
  cube->indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  level.Static(ShapeDesc::Mesh(cube, Vec3(0.8f)), place({-5, 0.3f, -5}), floor * math::FromEuler({0, 20, 0}), 9);
  level.w.Step();
}

struct Comparison {
  int rays = 0, hits = 0, mismatches = 0;
};

Comparison CompareFan(const PhysicsWorld& w, FlatRayScan& scan, const Vec3& eye, const Quat& floor, float start,
                      float step, int n, float range, uint32_t mask) {
  scan.Build(w, eye, floor, range, mask);
  std::vector<float> distances(static_cast<size_t>(n));
  std::vector<ColliderId> ids(static_cast<size_t>(n));
  scan.CastFan(start, step, n, range, distances.data(), ids.data());
  Comparison c;
  for (int i = 0; i < n; ++i) {
    float a = start + static_cast<float>(i) * step;
    Vec3 d = scan.Direction(a);
    RayHit hit;
    bool h = w.Raycast(eye, d, range, mask, hit);
    ++c.rays;
    c.hits += h;
    bool same = h == (distances[static_cast<size_t>(i)] >= 0.0f);
    if (same && h) same = ids[static_cast<size_t>(i)] == hit.collider && std::fabs(distances[static_cast<size_t>(i)] - hit.distance) < 1e-3f;
    if (!same) {
      // Two colliders within rounding of each other at a corner may swap; both must be there.
      if (h && distances[static_cast<size_t>(i)] >= 0.0f && std::fabs(distances[static_cast<size_t>(i)] - hit.distance) < 1e-3f) continue;
      ++c.mismatches;
      ADD_FAILURE() << "ray " << i << " general " << h << " " << hit.collider.index << " " << hit.distance << " flat "
                    << ids[static_cast<size_t>(i)].index << " " << distances[static_cast<size_t>(i)];
    }
    // The single-ray form of the scan agrees with its fan.
    FlatHit fh;
    bool single = scan.Cast(a, range, fh);
    EXPECT_EQ(single, distances[static_cast<size_t>(i)] >= 0.0f) << i;
    if (single) {
      EXPECT_NEAR(fh.distance, distances[static_cast<size_t>(i)], 1e-4f) << i;
    }
  }
  return c;
}

TEST(FlatRayScan, AgreesWithTheGeneralQueryOnFlatAndTiltedFloors) {
  struct Case {
    unsigned seed;
    Vec3 floorEuler;
  };
  // Flat, and tilted the way Space levels tilt their floor.
  const Case cases[] = {{1, {0, 0, 0}}, {2, {0, 0, 0}}, {3, {15, 0, -12}}, {4, {-20, 0, 20}}};
  for (const Case& k : cases) {
    Level level;
    Quat floor = math::FromEuler(k.floorEuler);
    BuildLevel(level, k.seed, floor);
    FlatRayScan scan;
    std::mt19937 rng(k.seed * 31);
    std::uniform_real_distribution<float> pos(-10, 10), angle(-3.14f, 3.14f);
    Comparison total;
    const uint32_t mask = (1u << 8) | 0x2200u;  // the cone's mask
    for (int cone = 0; cone < 20; ++cone) {
      Vec3 eye = floor * Vec3(pos(rng), 0.5f, pos(rng));
      float start = angle(rng);
      int n = 256;
      float step = (cone % 2 ? 1.0f : -1.0f) * (cone % 4 < 2 ? 1.6f : 6.2f) / n;  // either way, narrow or all round
      Comparison c = CompareFan(level.w, scan, eye, floor, start, step, n, 8.0f, mask);
      total.rays += c.rays;
      total.hits += c.hits;
      total.mismatches += c.mismatches;
    }
    EXPECT_EQ(total.mismatches, 0) << "seed " << k.seed;
    EXPECT_GT(total.hits, total.rays / 4) << "seed " << k.seed;  // the level is not empty
  }
}

TEST(FlatRayScan, SkipsTriggersOtherLayersAndTheColliderAroundTheEye) {
  Level level;
  ColliderId wall = level.Static(ShapeDesc::Box({3, 2, 0.5f}), {0, 0, 5}, Quat(1, 0, 0, 0), 9);
  level.Static(ShapeDesc::Box({3, 2, 0.1f}), {0, 0, 2}, Quat(1, 0, 0, 0), 9, true);   // trigger
  level.Static(ShapeDesc::Box({3, 2, 0.1f}), {0, 0, 3}, Quat(1, 0, 0, 0), 2);        // not in the mask
  level.Static(ShapeDesc::Capsule(0.5f, 2.0f), {0, 0, 0}, Quat(1, 0, 0, 0), 9);      // the guard's own body
  ColliderId behind = level.Static(ShapeDesc::Sphere(0.5f), {0, 0, -4}, Quat(1, 0, 0, 0), 9);
  FlatRayScan scan;
  scan.Build(level.w, {0, 0, 0}, Quat(1, 0, 0, 0), 8.0f, 1u << 9);
  FlatHit hit;
  ASSERT_TRUE(scan.Cast(math::kPi / 2, 8.0f, hit));  // +z
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-5f);
  ASSERT_TRUE(scan.Cast(-math::kPi / 2, 8.0f, hit));  // -z
  EXPECT_EQ(hit.collider, behind);
  EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
  EXPECT_FALSE(scan.Cast(0.0f, 8.0f, hit));           // +x: nothing
  EXPECT_FALSE(scan.Cast(math::kPi / 2, 4.0f, hit));  // shorter than the wall
  // An empty floor gives -1 everywhere.
  Level empty;
  scan.Build(empty.w, {0, 0, 0}, Quat(1, 0, 0, 0), 8.0f, ~0u);
  std::vector<float> d(256);
  scan.CastFan(0.0f, 0.01f, 256, 8.0f, d.data());
  for (float v : d) EXPECT_EQ(v, -1.0f);
}

TEST(FlatRayScan, AgreesAtTheEdgesOfAWallWhoseTopIsAtEyeHeight) {
  // Designers' round numbers: walls 1 high on the floor, eyes at 1.
  Level level;
  for (int i = 0; i < 8; ++i)
    level.Static(ShapeDesc::Box({1, 0.5f, 0.25f}), {static_cast<float>(i) - 4.0f, 0.5f, 3.0f + static_cast<float>(i % 3)},
                 math::FromEuler({0, 15.0f * static_cast<float>(i), 0}), 9);
  level.w.Step();
  FlatRayScan scan;
  Comparison c = CompareFan(level.w, scan, {0, 1, 0}, Quat(1, 0, 0, 0), 0.3f, 2.5f / 256, 256, 8.0f, ~0u);
  EXPECT_EQ(c.mismatches, 0);
  EXPECT_GT(c.hits, 100);
}

// A fan remembered by its caller answers from its memo only while the fan and every solid shape
// within its reach are exactly as they were; each change below must make it cast again, and
// every answer, remembered or not, is the one a fresh scan gives.
TEST(FlatRayScan, ARememberedFanAnswersFromItsMemoOnlyWhileNothingInReachChanged) {
  enum class Change { None, FarWallMoves, WallMovesATouch, WallResized, WallDisabled, WallLeavesTheMask,
                      ColliderAppears, WallRemadeInItsPlace, EyeMoves, FanTurns };
  struct Case {
    Change change;
    bool remembered;
  };
  const Case cases[] = {{Change::None, true},           {Change::FarWallMoves, true},
                        {Change::WallMovesATouch, false}, {Change::WallResized, false},
                        {Change::WallDisabled, false},  {Change::WallLeavesTheMask, false},
                        {Change::ColliderAppears, false}, {Change::WallRemadeInItsPlace, false},
                        {Change::EyeMoves, false},      {Change::FanTurns, false}};
  const uint32_t mask = 1u << 9;
  const int n = 256;
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.change));
    Level level;
    const ShapeDesc wallShape = ShapeDesc::Box({2, 1, 0.25f});
    ColliderId wall = level.Static(wallShape, {0, 0.5f, 3}, Quat(1, 0, 0, 0), 9);
    level.Static(ShapeDesc::Sphere(0.5f), {2, 0.5f, 1.5f}, Quat(1, 0, 0, 0), 9);
    ColliderId far = level.Static(ShapeDesc::Box({1, 1, 1}), {30, 0.5f, 0}, Quat(1, 0, 0, 0), 9);
    level.w.Step();
    Vec3 eye(0, 0.5f, 0);
    float start = 0.3f;
    const float step = 2.5f / n;
    FlatRayScan scan;
    FanMemo memo;
    std::vector<float> distances(n), fresh(n);
    std::vector<ColliderId> ids(n), freshIds(n);
    EXPECT_FALSE(scan.CastFanRemembered(level.w, eye, Quat(1, 0, 0, 0), 8.0f, mask, start, step, n, 8.0f,
                                        distances.data(), ids.data(), memo));
    switch (k.change) {
      case Change::None: break;
      case Change::FarWallMoves: level.w.SetColliderPose(far, {{30, 0.5f, 1}, Quat(1, 0, 0, 0)}); break;
      case Change::WallMovesATouch: level.w.SetColliderPose(wall, {{0, 0.5f, 3.0001f}, Quat(1, 0, 0, 0)}); break;
      case Change::WallResized: level.w.SetColliderShape(wall, ShapeDesc::Box({2, 1, 0.5f})); break;
      case Change::WallDisabled: level.w.SetColliderEnabled(wall, false); break;
      case Change::WallLeavesTheMask: level.w.SetColliderLayer(wall, 5); break;
      case Change::ColliderAppears: level.Static(ShapeDesc::Sphere(0.3f), {-1, 0.5f, 1}, Quat(1, 0, 0, 0), 9); break;
      case Change::WallRemadeInItsPlace:
        level.w.DestroyCollider(wall);
        level.Static(wallShape, {0, 0.5f, 3}, Quat(1, 0, 0, 0), 9);
        break;
      case Change::EyeMoves: eye.x += 0.001f; break;
      case Change::FanTurns: start += 0.001f; break;
    }
    level.w.Step();
    EXPECT_EQ(scan.CastFanRemembered(level.w, eye, Quat(1, 0, 0, 0), 8.0f, mask, start, step, n, 8.0f,
                                     distances.data(), ids.data(), memo),
              k.remembered);
    FlatRayScan other;
    other.Build(level.w, eye, Quat(1, 0, 0, 0), 8.0f, mask);
    other.CastFan(start, step, n, 8.0f, fresh.data(), freshIds.data());
    int hits = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(distances[i], fresh[i]) << i;
      EXPECT_EQ(ids[i], freshIds[i]) << i;
      hits += fresh[i] >= 0.0f;
    }
    EXPECT_GT(hits, 20);
  }
}

}  // namespace
}  // namespace eng::physics
