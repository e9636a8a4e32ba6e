// The colliders' shapes as the world holds them (for debug drawing), and their edges as lines.

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "tests/engine/core/TestSupport.h"

namespace eng::test {
namespace {

class ShapeList : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    module = engine->AddModule<PhysicsModule>(module_order::Physics);
  }
  const ColliderShapeView* Find(const std::vector<ColliderShapeView>& views, const char* name) {
    for (const ColliderShapeView& v : views)
      if (v.collider->gameObject()->name() == name) return &v;
    return nullptr;
  }
  PhysicsModule* module = nullptr;
};

TEST_F(ShapeList, ListsCollidersInTheWorldWithScalePoseAndKind) {
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({1, 2, 3});
  wall->transform()->SetLocalScale({2, 1, 4});
  wall->transform()->SetRotation(Quat(glm::radians(Vec3(0, 90, 0))));
  auto* box = wall->AddComponent<BoxCollider>();
  box->SetSize({1, 2, 1});
  box->SetCenter({0, 0.5f, 0});
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetLocalScale({1, 3, 2});
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  ball->AddComponent<Rigidbody>();
  GameObject* exit = GameObject::Create("Exit");
  exit->AddComponent<BoxCollider>()->SetIsTrigger(true);
  exit->SetLayer(layers::EndGame);
  GameObject::Create("Off")->AddComponent<BoxCollider>()->SetEnabled(false);
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<SphereCollider>();
  hidden->SetActive(false);

  // A move by code since the last step shows at once.
  engine->Run(1);
  wall->transform()->SetPosition({1, 2, 5});
  const std::vector<ColliderShapeView> views = module->ColliderShapes();
  ASSERT_EQ(views.size(), 3u);
  const ColliderShapeView* w = Find(views, "Wall");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->shape.type, ShapeType::Box);
  EXPECT_EQ(w->shape.halfExtents, Vec3(1, 1, 2));
  EXPECT_EQ(w->pose.position, Vec3(1, 2, 5));
  EXPECT_TRUE(w->isStatic);
  EXPECT_FALSE(w->isTrigger);
  const ColliderShapeView* b = Find(views, "Ball");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->shape.type, ShapeType::Sphere);
  EXPECT_FLOAT_EQ(b->shape.radius, 1.5f);  // the largest axis of the scale
  EXPECT_FALSE(b->isStatic);
  const ColliderShapeView* e = Find(views, "Exit");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isTrigger);
  EXPECT_EQ(e->layer, layers::EndGame);
}

// Every wire point lies on the shape's surface, and the box has its 12 edges between its corners.
TEST_F(ShapeList, WireframesLieOnTheShapes) {
  const Pose pose{{1, 2, 3}, Quat(glm::radians(Vec3(30, 45, 10)))};
  const Quat inv = glm::inverse(pose.rotation);
  auto local = [&](const Vec3& p, const Vec3& center) { return inv * (p - pose.position) - center; };

  std::vector<Vec3> box;
  const ShapeDesc boxShape = ShapeDesc::Box({1, 2, 3}, {0, 1, 0});
  AppendShapeWireframe(boxShape, pose, box);
  ASSERT_EQ(box.size(), 24u);
  for (size_t i = 0; i < box.size(); i += 2) {
    const Vec3 a = local(box[i], boxShape.center), b = local(box[i + 1], boxShape.center);
    for (const Vec3& p : {a, b}) EXPECT_NEAR(glm::length(glm::abs(p) - Vec3(1, 2, 3)), 0.0f, 1e-4f);
    // An edge changes exactly one coordinate.
    const Vec3 d = glm::abs(a - b);
    EXPECT_EQ((d.x > 1e-4f) + (d.y > 1e-4f) + (d.z > 1e-4f), 1);
  }

  std::vector<Vec3> sphere;
  AppendShapeWireframe(ShapeDesc::Sphere(1.5f, {0, 0, 1}), pose, sphere, 16);
  EXPECT_EQ(sphere.size(), 3u * 16u * 2u);
  for (const Vec3& p : sphere) EXPECT_NEAR(glm::length(local(p, {0, 0, 1})), 1.5f, 1e-4f);

  // A capsule along z: each point is its radius away from the axis segment.
  std::vector<Vec3> capsule;
  AppendShapeWireframe(ShapeDesc::Capsule(0.5f, 3.0f, 2), pose, capsule, 16);
  ASSERT_FALSE(capsule.empty());
  float lowest = 0, highest = 0;
  for (const Vec3& p : capsule) {
    const Vec3 q = local(p, Vec3(0.0f));
    const float z = std::clamp(q.z, -1.0f, 1.0f);
    EXPECT_NEAR(glm::length(q - Vec3(0, 0, z)), 0.5f, 1e-4f);
    lowest = std::min(lowest, q.z);
    highest = std::max(highest, q.z);
  }
  EXPECT_NEAR(lowest, -1.5f, 1e-4f);  // the caps reach the full height
  EXPECT_NEAR(highest, 1.5f, 1e-4f);

  auto tri = std::make_shared<MeshData>();
  tri->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  tri->indices = {0, 2, 1, 0, 9, 1};  // the second triangle points outside the vertices
  std::vector<Vec3> mesh;
  AppendShapeWireframe(ShapeDesc::Mesh(tri, {2, 2, 2}), Pose{}, mesh);
  ASSERT_EQ(mesh.size(), 6u);
  EXPECT_EQ(mesh[1], Vec3(0, 0, 2));
}

}  // namespace
}  // namespace eng::test
