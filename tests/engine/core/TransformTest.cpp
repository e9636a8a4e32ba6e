// Transform math against the world conventions: left-handed, Y up, Z forward, Euler Z-X-Y.

#include "tests/engine/core/TestSupport.h"

namespace eng::test {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << "x";
  EXPECT_NEAR(a.y, b.y, eps) << "y";
  EXPECT_NEAR(a.z, b.z, eps) << "z";
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, AxesFollowTheWorldConventions) {
  struct Case {
    Vec3 euler, forward, right, up;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // +90 about Y: +Z to +X
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // +90 about X: +Z to -Y
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
  };
  Transform* t = GameObject::Create("t")->transform();
  for (const Case& c : cases) {
    t->SetLocalEulerAngles(c.euler);
    ExpectNear(t->forward(), c.forward);
    ExpectNear(t->right(), c.right);
    ExpectNear(t->up(), c.up);
  }
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  Transform* p = GameObject::Create("p")->transform();
  Transform* c = GameObject::Create("c", p)->transform();
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({0, 0, 1});  // one unit forward of the parent, scaled by 2
  ExpectNear(c->position(), {12, 0, 0});
  ExpectNear(c->forward(), {1, 0, 0});
  ExpectNear(c->lossyScale(), {2, 2, 2});
  // Changing the parent moves the child (cached world values are refreshed).
  p->SetLocalPosition({0, 5, 0});
  ExpectNear(c->position(), {2, 5, 0});
  // Setting world values goes back through the parent.
  c->SetPosition({0, 5, 4});
  ExpectNear(c->localPosition(), {-2, 0, 0});
  c->SetRotation(Quat(1, 0, 0, 0));
  ExpectNear(c->forward(), {0, 0, 1});
  ExpectNear(c->localEulerAngles(), {0, 270, 0});
}

TEST_F(TransformTest, PointsDirectionsAndVectorsRoundTrip) {
  Transform* t = GameObject::Create("t")->transform();
  t->SetLocalPosition({1, 2, 3});
  t->SetLocalEulerAngles({30, 45, 10});
  t->SetLocalScale({2, 3, 4});
  const Vec3 v{0.5f, -1, 2};
  ExpectNear(t->InverseTransformPoint(t->TransformPoint(v)), v);
  ExpectNear(t->InverseTransformDirection(t->TransformDirection(v)), v);
  ExpectNear(t->InverseTransformVector(t->TransformVector(v)), v);
  EXPECT_NEAR(glm::length(t->TransformDirection({0, 0, 1})), 1.0f, 1e-5f);  // no scale
  ExpectNear(t->TransformPoint({0, 0, 0}), {1, 2, 3});
  ExpectNear(t->TransformDirection({0, 0, 1}), t->forward());
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPose) {
  Transform* p = GameObject::Create("p")->transform();
  p->SetLocalPosition({5, 0, 0});
  p->SetLocalEulerAngles({0, 90, 0});
  Transform* a = GameObject::Create("a")->transform();
  a->SetLocalPosition({1, 1, 1});
  Transform* b = GameObject::Create("b")->transform();
  b->SetLocalPosition({1, 1, 1});

  a->SetParent(p, true);
  ExpectNear(a->position(), {1, 1, 1});
  ExpectNear(a->forward(), {0, 0, 1});
  b->SetParent(p, false);
  ExpectNear(b->localPosition(), {1, 1, 1});
  ExpectNear(b->position(), {6, 1, -1});

  a->SetParent(nullptr, true);  // back to a root, world pose kept
  ExpectNear(a->position(), {1, 1, 1});
  EXPECT_EQ(a->gameObject()->scene()->rootCount(), 2);  // p and a; b stays under p

  p->SetParent(b, true);  // a parent inside its own subtree is refused
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(TransformTest, RotateAboutSelfAndWorld) {
  Transform* t = GameObject::Create("t")->transform();
  t->SetLocalEulerAngles({0, 90, 0});  // facing +X
  t->Rotate({90, 0, 0}, Space::Self);  // pitch about its own right axis (world -Z)
  ExpectNear(t->forward(), {0, -1, 0});
  t->SetLocalEulerAngles({0, 90, 0});
  t->Rotate({1, 0, 0}, 90, Space::World);  // about world +X
  ExpectNear(t->forward(), {1, 0, 0});
  ExpectNear(t->up(), {0, 0, 1});
  t->SetLocalRotation(Quat(1, 0, 0, 0));
  t->SetLocalPosition({1, 0, 0});
  t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  ExpectNear(t->position(), {0, 0, -1});
}

TEST_F(TransformTest, FindsChildrenByNameAndPathInChildOrder) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* a = GameObject::Create("a", root)->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  GameObject::Create("a", root);  // a second "a": the first in child order wins
  b->gameObject()->SetActive(false);  // inactive children are found too
  EXPECT_EQ(root->Find("a"), a);
  EXPECT_EQ(root->Find("a/b"), b);
  EXPECT_EQ(root->Find("b"), nullptr);  // direct children only
  EXPECT_EQ(root->Find("a/x"), nullptr);
  EXPECT_EQ(root->Find(""), nullptr);
  EXPECT_EQ(root->FindDeep("b"), b);
  EXPECT_EQ(b->root(), root);
  EXPECT_EQ(b->GetSiblingIndex(), 0);
  EXPECT_EQ(root->GetChild(1)->GetSiblingIndex(), 1);
  a->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(1), a);
}

class ParentWatcher : public Component {
 public:
  int changes = 0;

 protected:
  void OnTransformParentChanged() override { ++changes; }
};

TEST_F(TransformTest, ReparentingTellsTheMovedSubtree) {
  Transform* p = GameObject::Create("p")->transform();
  Transform* a = GameObject::Create("a")->transform();
  Transform* c = GameObject::Create("c", a)->transform();
  auto* wa = a->gameObject()->AddComponent<ParentWatcher>();
  auto* wc = c->gameObject()->AddComponent<ParentWatcher>();
  auto* wp = p->gameObject()->AddComponent<ParentWatcher>();
  a->SetParent(p);
  EXPECT_EQ(wa->changes, 1);
  EXPECT_EQ(wc->changes, 1);
  EXPECT_EQ(wp->changes, 0);
  a->SetParent(p);  // same parent: nothing
  EXPECT_EQ(wa->changes, 1);
}

TEST_F(TransformTest, HasChangedIsRaisedThroughParents) {
  Transform* p = GameObject::Create("p")->transform();
  Transform* c = GameObject::Create("c", p)->transform();
  (void)c->position();
  p->SetHasChanged(false);
  c->SetHasChanged(false);
  p->SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(p->hasChanged());
  EXPECT_TRUE(c->hasChanged());
}

}  // namespace
}  // namespace eng::test
