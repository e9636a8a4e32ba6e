#include "engine/render/Geometry.h"

#include <gtest/gtest.h>

#include <array>

namespace eng {
namespace {

TEST(LineMeshTest, StripFacesTheCameraWithWidthAndColourAlongIt) {
  const std::array<Vec3, 3> points = {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(8, 0, 0)};
  LineStyle style{0.2f, 1.0f, Color(1, 0, 0, 1), Color(0, 0, 1, 1), false};
  Mesh m;
  const Vec3 camera(4, 10, 0);  // straight above
  BuildLineMesh(points, style, camera, m);
  ASSERT_EQ(m.VertexCount(), 6u);
  EXPECT_EQ(m.indices.size(), 12u);
  EXPECT_TRUE(m.dynamic);
  EXPECT_EQ(m.Validate(), "");
  // Seen from above, the strip spreads along z, by the width interpolated along the length.
  EXPECT_NEAR(glm::length(m.positions[1] - m.positions[0]), 0.2f, 1e-5f);
  EXPECT_NEAR(glm::length(m.positions[3] - m.positions[2]), 0.6f, 1e-5f);
  EXPECT_NEAR(glm::length(m.positions[5] - m.positions[4]), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(m.positions[1].z - m.positions[0].z), 0.2f, 1e-5f);
  EXPECT_EQ(m.colors[0], Color(1, 0, 0, 1));
  EXPECT_EQ(m.colors[2], Color(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(m.colors[5], Color(0, 0, 1, 1));
  EXPECT_NEAR(m.uvs[4].x, 1.0f, 1e-6f);

  const std::array<Vec3, 1> one = {Vec3(0)};
  BuildLineMesh(one, style, camera, m);
  EXPECT_EQ(m.VertexCount(), 0u);
}

TEST(LineMeshTest, LoopClosesAndViewAlongTheLineStaysFinite) {
  const std::array<Vec3, 3> tri = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
  Mesh m;
  LineStyle loop;
  loop.loop = true;
  BuildLineMesh(tri, loop, {0, 5, 0}, m);
  EXPECT_EQ(m.VertexCount(), 8u);
  // A camera on the line's own axis: the side vector falls back instead of turning NaN.
  const std::array<Vec3, 2> seg = {Vec3(0, 0, 1), Vec3(0, 0, 2)};
  BuildLineMesh(seg, LineStyle{}, {0, 0, 0}, m);
  for (const Vec3& p : m.positions) EXPECT_FALSE(glm::any(glm::isnan(p)));
}

TEST(ParticleBatchTest, QuadsFaceTheCamera) {
  ParticleBatch batch;
  batch.particles.push_back({{1, 2, 3}, 2.0f, 0.0f, Color(1, 0, 0, 1), {0, 0, 1, 1}});
  batch.particles.push_back({{0, 0, 0}, 1.0f, 90.0f, Color(0, 1, 0, 1), {0.5f, 0.5f, 1, 1}});
  const Quat cam = math::LookRotation(Vec3(0, -1, 1));
  batch.Build(cam);
  const Mesh& m = batch.GetMesh();
  ASSERT_EQ(m.VertexCount(), 8u);
  ASSERT_EQ(m.indices.size(), 12u);
  const Vec3 forward = cam * math::kForward;
  for (int i = 0; i < 4; ++i) {
    // Flat across the view axis, centred on the particle, size 2.
    EXPECT_NEAR(glm::dot(m.positions[i] - Vec3(1, 2, 3), forward), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(m.positions[i] - Vec3(1, 2, 3)), std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(m.colors[i], Color(1, 0, 0, 1));
  }
  // 90 degrees of roll turns the first corner from bottom-left to bottom-right.
  const Vec3 right = cam * math::kRight, up = cam * math::kUp;
  EXPECT_NEAR(glm::dot(m.positions[4], right), 0.5f, 1e-5f);
  EXPECT_NEAR(glm::dot(m.positions[4], up), -0.5f, 1e-5f);
  EXPECT_EQ(m.uvs[6], Vec2(1, 1));
  batch.particles.clear();
  batch.Build(cam);
  EXPECT_EQ(batch.GetMesh().VertexCount(), 0u);
}

TEST(SpriteMeshTest, SizePivotAndUvRect) {
  Sprite sprite{std::make_shared<Texture>(64, 32), {0, 0, 32, 32}, {0, 0}, 16};
  Mesh m;
  BuildSpriteMesh(sprite, m);
  EXPECT_EQ(m.Validate(), "");
  EXPECT_EQ(m.GetBounds().min, Vec3(0, 0, 0));  // pivot bottom-left
  EXPECT_EQ(m.GetBounds().max, Vec3(2, 2, 0));
  EXPECT_EQ(m.uvs[2], Vec2(0.5f, 1));
  BuildSpriteMesh(sprite, m, true, false);
  EXPECT_EQ(m.uvs[0], Vec2(0.5f, 0));  // mirrored
  sprite.pivot = {0.5f, 0.5f};
  BuildSpriteMesh(sprite, m);
  EXPECT_EQ(m.GetBounds().Center(), Vec3(0));
  // Faces a camera looking along +Z: counter-clockwise seen from -z.
  const Vec3 facing = -glm::cross(m.positions[m.indices[1]] - m.positions[m.indices[0]],
                                  m.positions[m.indices[2]] - m.positions[m.indices[0]]);
  EXPECT_LT(facing.z, 0.0f);
}

}  // namespace
}  // namespace eng
