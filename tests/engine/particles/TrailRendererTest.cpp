// Trails: points added by distance and dropped by age, widths and colours along the strip,
// emitting off, Clear, stepping after animators, and drawing as a strip.

#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/platform/HeadlessDevice.h"
#include "tests/engine/render/RecordingBackend.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

class TrailTest : public ::testing::Test {
 protected:
  TrailTest() : engine(device) {
    engine.AddModule<AnimationModule>(module_order::Animation);
    engine.AddModule<ParticlesModule>(module_order::Effects);
    engine.AddModule(std::make_unique<RenderModule>(nullptr), module_order::Render);
    object = GameObject::Create("Trail");
    trail = object->AddComponent<TrailRenderer>();
    trail->SetTime(1.0f);
    trail->SetMinVertexDistance(0.5f);
    trail->SetWidth(2.0f, 0.0f);
  }
  // Moves by `step` along x and steps the trail by `dt`, `n` times.
  void Move(float step, float dt, int n) {
    for (int i = 0; i < n; ++i) {
      object->transform()->Translate({step, 0, 0}, Space::World);
      trail->Step(dt);
    }
  }

  HeadlessDevice device;
  Engine engine;
  GameObject* object = nullptr;
  TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, PointsAreAddedByDistanceAndDroppedByAge) {
  trail->Step(0.1f);
  EXPECT_EQ(trail->positionCount(), 1);  // the starting point
  Move(0.2f, 0.1f, 2);                   // 0.4 from it: too close
  EXPECT_EQ(trail->positionCount(), 1);
  Move(0.2f, 0.1f, 1);                   // 0.6: added
  EXPECT_EQ(trail->positionCount(), 2);
  EXPECT_NEAR(trail->GetPosition(1).x, 0.6f, 1e-5f);
  Move(0.6f, 0.1f, 4);  // clock 0.8
  EXPECT_EQ(trail->positionCount(), 6);
  // Standing still: no new points; the old ones go once older than the trail's time.
  Move(0.0f, 0.1f, 2);  // clock 1.0: the first point (born at 0.1) is 0.9 old, kept
  EXPECT_EQ(trail->positionCount(), 6);
  Move(0.0f, 0.15f, 1);
  EXPECT_EQ(trail->positionCount(), 5);
  Move(0.0f, 0.1f, 10);  // all expired; the trail restarts where the object stands
  EXPECT_EQ(trail->positionCount(), 1);
  EXPECT_NEAR(trail->GetPosition(0).x, 3.0f, 1e-4f);
  trail->SetEmitting(false);
  Move(0.0f, 1.5f, 1);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->SetEmitting(true);
  trail->Step(0.1f);  // a point again where it stands
  EXPECT_EQ(trail->positionCount(), 1);
}

TEST_F(TrailTest, StripRunsFromTheTailToTheHeadWithWidthAndColourByAge) {
  trail->SetColorGradient(Gradient(Color(1, 0, 0, 1), Color(0, 0, 1, 0)));
  trail->Step(0.0f);
  Move(1.0f, 0.25f, 2);
  object->transform()->Translate({0.2f, 0, 0}, Space::World);  // head past the last point
  std::vector<Vec3> p;
  std::vector<float> w;
  std::vector<Color> c;
  trail->BuildVertices(p, w, c);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NEAR(p[0].x, 0.0f, 1e-5f);
  EXPECT_NEAR(p[3].x, 2.2f, 1e-5f);
  EXPECT_NEAR(w[0], 1.0f, 1e-5f);   // 0.5 s old of 1 s
  EXPECT_NEAR(w[2], 2.0f, 1e-5f);   // just added
  EXPECT_NEAR(w[3], 2.0f, 1e-5f);   // the head
  EXPECT_NEAR(c[0].r, 0.5f, 1e-5f);
  EXPECT_NEAR(c[0].a, 0.5f, 1e-5f);
  EXPECT_EQ(c[3], Color(1, 0, 0, 1));
}

TEST_F(TrailTest, NotEmittingAddsNothingAndClearForgetsTheTrail) {
  trail->Step(0.1f);
  Move(1.0f, 0.1f, 3);
  EXPECT_EQ(trail->positionCount(), 4);
  trail->SetEmitting(false);
  Move(1.0f, 0.1f, 3);
  EXPECT_EQ(trail->positionCount(), 4);
  std::vector<Vec3> p;
  std::vector<float> w;
  std::vector<Color> c;
  trail->BuildVertices(p, w, c);
  EXPECT_EQ(p.size(), 4u);  // no head while not emitting
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  trail->SetEmitting(true);
  trail->Step(0.1f);
  EXPECT_EQ(trail->positionCount(), 1);
  EXPECT_NEAR(trail->GetPosition(0).x, 6.0f, 1e-5f);
}

TEST_F(TrailTest, TrailFollowsAnAnimatedParentInTheSameFrame) {
  std::string error;
  auto controller = AnimatorController::FromJsonText(R"({"states": [{"name": "Run", "clip": {
      "curves": [{"path": "", "property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, 0]]}]}}]})",
                                                     nullptr, error);
  ASSERT_TRUE(controller) << error;
  GameObject* runner = GameObject::Create("Runner");
  object->transform()->SetParent(runner->transform());
  runner->AddComponent<Animator>()->SetController(controller);
  trail->SetMinVertexDistance(0.1f);
  engine.Run(4);  // each frame the animator moves the runner before the trail looks
  ASSERT_GE(trail->positionCount(), 2);
  const float x = runner->transform()->position().x;
  EXPECT_GT(x, 0.5f);
  EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, x, 1e-5f);
}

TEST(TrailDrawTest, TrailIsQueuedAsAStrip) {
  HeadlessDevice device;
  test::RecordingBackend backend;
  Engine engine(device);
  engine.AddModule<ParticlesModule>(module_order::Effects);
  engine.AddModule(std::make_unique<RenderModule>(&backend), module_order::Render);
  GameObject::Create("Cam")->AddComponent<Camera>()->transform()->SetPosition({0, 5, -10});
  GameObject* o = GameObject::Create("Trail");
  auto* trail = o->AddComponent<TrailRenderer>();
  engine.Run(1);
  EXPECT_TRUE(backend.frames.back().items.empty());  // one point: nothing to draw
  for (int i = 0; i < 5; ++i) {
    o->transform()->Translate({1, 0, 0}, Space::World);
    engine.Run(1);
  }
  ASSERT_EQ(backend.frames.back().items.size(), 1u);
  EXPECT_EQ(backend.frames.back().items[0].mesh, &trail->builtMesh());
  EXPECT_EQ(trail->builtMesh().VertexCount(), 12u);  // two per point
}

}  // namespace
}  // namespace eng
