// The physics components on real game objects: bodies and colliders joining and leaving the
// world, contact and trigger delivery, transforms both ways, templates, and the query facade.

#include "engine/core/Collision.h"
#include "engine/physics/Physics.h"
#include "tests/engine/core/TestSupport.h"

#include <cmath>
#include <map>

namespace eng::test {
namespace {

// Counts what physics delivers to its object, like the game's switches do.
class ContactLog : public Component {
 public:
  int collisionEnters = 0, collisionExits = 0, collisionStays = 0;
  int triggerEnters = 0, triggerExits = 0, triggerStays = 0;
  // Works like a pressure plate's counter: three parts entering give 3, and a lost exit leaves it
  // above zero while a repeated one pushes it too low.
  int Inside() const { return triggerEnters - triggerExits; }
  // Written on enter alone, so it keeps the values of the latest impact however many stays or
  // exits follow.
  Collision lastCollision;
  // One list for collisions and triggers in order of arrival, "+name" for an enter and "-name" for
  // an exit. Stays are counted but not listed.
  std::vector<std::string> others;
  std::function<void(Collider&)> onTriggerEnter;

 protected:
  void OnCollisionEnter(const Collision& c) override {
    ++collisionEnters;
    lastCollision = c;
    others.push_back("+" + c.gameObject->name());
  }
  void OnCollisionStay(const Collision&) override { ++collisionStays; }
  void OnCollisionExit(const Collision& c) override {
    ++collisionExits;
    others.push_back("-" + c.gameObject->name());
  }
  void OnTriggerEnter(Collider& other) override {
    ++triggerEnters;
    others.push_back("+" + other.gameObject()->name());
    // Calling an empty std::function throws, hence the check. The hook runs last, so it sees the
    // counter and the list already updated.
    if (onTriggerEnter) onTriggerEnter(other);
  }
  void OnTriggerStay(Collider&) override { ++triggerStays; }
  void OnTriggerExit(Collider& other) override {
    ++triggerExits;
    others.push_back("-" + other.gameObject()->name());
  }
};

// Gives the tests an engine with physics and short builders for static boxes and dynamic balls.
// Time passes only through Frames or Seconds, so whatever a test checks without calling either
// must have happened inside the call before it.
class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine->AddModule<PhysicsModule>(module_order::Physics);
  }

  // Makes a static collider, since no Rigidbody is added. The position is a world position even
  // under a parent, and the size goes to the collider while the transform's scale stays as it is.
  GameObject* Box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false,
                  Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return o;
  }
  // One unit thick and centred at -0.5, so its top is the plane y = 0 and a resting ball's height
  // equals its radius.
  GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
  // The body comes with gravity on; tests that need the ball to hover switch it off themselves.
  GameObject* Ball(const std::string& name, const Vec3& pos, float radius = 0.5f) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(pos);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    o->AddComponent<Rigidbody>();
    return o;
  }
  // Frames of 1/40 s; 0.02 s steps.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 40))); }
};

TEST_F(PhysicsTest, ADroppedBallLandsAndBothSidesHearTheContact) {
  GameObject* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 5, 0});
  auto* ballLog = ball->AddComponent<ContactLog>();
  // 0.5 s is 20 frames, or 25 steps. Velocity is updated before position, so the drops are 1, 2,
  // ... 25 times g * dt * dt, 325 of them in all. That gives y of about 3.725, where the closed
  // formula would give 3.774.
  Seconds(0.5f);
  // 25 steps of free fall.
  EXPECT_NEAR(ball->transform()->position().y, 5.0f - 9.81f * 0.02f * 0.02f * 25 * 26 / 2, 1e-3f);
  // The 4.5 units down to contact take a little under one second, so the rest of the time lets the
  // ball settle and collect stays.
  Seconds(2.5f);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  // One enter and no exit means the contact holds while the ball settles; a pair dropped and found
  // again between steps would count twice.
  EXPECT_EQ(ballLog->collisionEnters, 1);
  EXPECT_EQ(groundLog->collisionEnters, 1);
  EXPECT_EQ(ballLog->collisionExits, 0);
  EXPECT_GT(ballLog->collisionStays, 10);
  // The ball hears about the ground: normal up at it, relative velocity that of the ground.
  EXPECT_EQ(ballLog->lastCollision.gameObject, ground);
  // The ground has no Rigidbody, so the ball is given null here and code handling a collision must
  // allow for it. The ground's own report, checked below, does carry the ball's body.
  EXPECT_EQ(ballLog->lastCollision.rigidbody, nullptr);
  EXPECT_NEAR(ballLog->lastCollision.normal.y, 1.0f, 1e-3f);
  EXPECT_GT(ballLog->lastCollision.relativeVelocity.y, 5.0f);  // ground minus the falling ball, at impact
  EXPECT_NEAR(ballLog->lastCollision.point.y, 0.0f, 0.05f);
  EXPECT_EQ(groundLog->lastCollision.rigidbody, ball->GetComponent<Rigidbody>());
  // Both sides hear of the same contact, with the normal turned round for each receiver.
  EXPECT_NEAR(groundLog->lastCollision.normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, EveryColliderOfACompoundBodyCountsInATriggerAndLeavesWhenItGoes) {
  enum class Leave { Walk, Deactivate, Destroy, DisableColliders, DestroyBody };
  // All the ways of leaving run in one world at the same place, so each pass must remove its own
  // objects before the next one counts.
  for (Leave how : {Leave::Walk, Leave::Deactivate, Leave::Destroy, Leave::DisableColliders, Leave::DestroyBody}) {
    Journal::Clear();
    GameObject* plate = Box("Plate", {0, 0.5f, 0}, {2, 1, 2}, true);
    auto* plateLog = plate->AddComponent<ContactLog>();
    // A figure made of three parts below its body object.
    GameObject* figure = GameObject::Create("Figure");
    // The plate covers x from -1 to 1. At 4 units per second the figure goes from x = -4 to the
    // plate's centre in one second.
    figure->transform()->SetPosition({-4, 0.5f, 0});
    auto* rb = figure->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* figureLog = figure->AddComponent<ContactLog>();
    std::vector<GameObject*> parts;
    for (int i = 0; i < 3; ++i) {
      GameObject* part = GameObject::Create("Part" + std::to_string(i), figure->transform());
      // The parts sit at -0.3, 0 and 0.3 about the body, so at heights 0.2, 0.5 and 0.8, all
      // between the plate's bottom at 0 and its top at 1.
      part->transform()->SetLocalPosition({0, 0.3f * static_cast<float>(i - 1), 0});
      part->AddComponent<SphereCollider>()->SetRadius(0.15f);
      parts.push_back(part);
    }
    // The parts have no body of their own and belong to the one on their parent.
    for (GameObject* part : parts) EXPECT_EQ(part->GetComponent<Collider>()->attachedRigidbody(), rb);
    rb->SetVelocity({4, 0, 0});
    Seconds(1.0f);  // now on the plate
    ASSERT_EQ(plateLog->Inside(), 3) << static_cast<int>(how);
    EXPECT_EQ(figureLog->triggerEnters, 3);  // the body's object hears for each part
    switch (how) {
      // Another 1.5 s takes the figure to x = 6, well past the plate's edge.
      case Leave::Walk: Seconds(1.5f); break;
      // No frame runs after this, so the exits have to be delivered before SetActive returns.
      // Disabling the colliders below is held to the same rule.
      case Leave::Deactivate: figure->SetActive(false); break;
      // Destroy is deferred, so a frame must pass before the exits can be checked.
      case Leave::Destroy: Object::Destroy(figure); Frames(1); break;
      case Leave::DisableColliders:
        for (GameObject* part : parts) part->GetComponent<Collider>()->SetEnabled(false);
        break;
      case Leave::DestroyBody:
        // Without the body the parts become static colliders: static never meets static.
        Object::Destroy(rb);
        Frames(2);
        break;
    }
    EXPECT_EQ(plateLog->Inside(), 0) << static_cast<int>(how);
    EXPECT_EQ(plateLog->triggerExits, 3) << static_cast<int>(how);
    // Extra frames would show an exit sent once by the removal and again by a later step.
    Frames(5);
    EXPECT_EQ(plateLog->triggerExits, 3) << static_cast<int>(how);  // never twice
    if (how == Leave::Deactivate) {
      figure->SetActive(true);  // back where it was: on the plate again
      Frames(2);
      EXPECT_EQ(plateLog->Inside(), 3);
    }
    if (how == Leave::DisableColliders) {
      for (GameObject* part : parts) part->GetComponent<Collider>()->SetEnabled(true);
      Frames(2);
      EXPECT_EQ(plateLog->Inside(), 3);
    }
    // Immediate removal clears the spot for the next pass. In the Destroy case the figure is
    // already gone and its pointer must not be used again.
    Object::DestroyImmediate(plate);
    if (how != Leave::Destroy) Object::DestroyImmediate(figure);
    Frames(1);
  }
}

TEST_F(PhysicsTest, ACollidersExitReachesAHandlerThatCountsOnlyWhenTheOtherSideIsAlive) {
  // The trigger itself is deactivated while a body sits in it: the body hears the exit.
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* ball = Ball("Ball", {0, 0, 0}, 0.3f);
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* log = ball->AddComponent<ContactLog>();
  Frames(2);
  ASSERT_EQ(log->Inside(), 1);
  zone->SetActive(false);
  // Checked without a frame in between: the exit reaches the ball during SetActive, although it is
  // the other object that went away.
  EXPECT_EQ(log->Inside(), 0);
  zone->SetActive(true);
  Frames(2);
  EXPECT_EQ(log->Inside(), 1);
}

TEST_F(PhysicsTest, ARigidbodyAddedAtRunTimeTakesItsCollidersAlong) {
  Ground();
  GameObject* guard = GameObject::Create("Guard");
  guard->transform()->SetPosition({0, 3, 0});
  GameObject* body = GameObject::Create("Body", guard->transform());
  auto* capsule = body->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.4f);
  capsule->SetHeight(2.0f);
  Seconds(0.5f);
  // Without a body above it the capsule is a static collider, so half a second of gravity leaves
  // the guard at y = 3.
  EXPECT_EQ(capsule->attachedRigidbody(), nullptr);
  EXPECT_FLOAT_EQ(guard->transform()->position().y, 3.0f);
  auto* rb = guard->AddComponent<Rigidbody>();
  // With rotation frozen the capsule can't tip over, so it comes to rest at half its height of 2,
  // which is the 1.0 expected below.
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  // No frame has run since the body was added: the child's collider changes owner as part of
  // AddComponent.
  EXPECT_EQ(capsule->attachedRigidbody(), rb);
  EXPECT_EQ(rb->attachedColliders().size(), 1u);
  Seconds(2.0f);
  EXPECT_NEAR(guard->transform()->position().y, 1.0f, 0.03f);  // the capsule stands on the ground
  EXPECT_NEAR(body->transform()->position().y, 1.0f, 0.03f);
}

TEST_F(PhysicsTest, MovedTransformsArePushedAndBodyPosesWrittenBack) {
  GameObject* wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  // The box is 1 thick and centred at z = 10, so its near face is at 9.5. The later distances
  // follow the same way from centres at 5 and 7.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  // Moved by code: the next frame's queries (and its step) see it...
  wall->transform()->SetPosition({0, 0, 5});
  Frames(1);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_EQ(hit.gameObject(), wall);
  // ...and within the same stretch once synced.
  wall->transform()->SetPosition({0, 0, 7});
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);

  GameObject* ball = Ball("Ball", {0, 2, 0});
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  ball->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  Seconds(1.0f);
  EXPECT_NEAR(ball->transform()->position().x, 1.0f, 1e-3f);
  ball->transform()->SetPosition({-3, 2, 0});  // a teleport keeps the velocity
  Frames(1);
  // The frame after the teleport runs a single step of 0.02 s, which at speed 1 adds 0.02 to the
  // new position.
  EXPECT_NEAR(ball->transform()->position().x, -3.0f + 0.02f, 1e-4f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, EveryColliderOfAMovedObjectFollowsIt) {
  // Two boxes side by side at z = 10 on one object; rays along z at x = -1 and x = +1 hit one each.
  struct Case {
    const char* name;
    bool body;        // the colliders belong to a kinematic body on the moved object
    bool onChildren;  // the colliders sit on two children of the moved object (or on a child of a child)
  };
  for (const Case& c : {Case{"static, one object", false, false}, Case{"static, children", false, true},
                        Case{"body, one object", true, false}, Case{"body, children", true, true}}) {
    GameObject* root = GameObject::Create(c.name);
    root->transform()->SetPosition({0, 0, 10});
    // Kinematic, so gravity can't pull the body away from the rays while frames run, and any
    // movement comes from the transforms.
    if (c.body) root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The colliders' own object, under the root when on children; it holds both boxes.
    GameObject* holder = c.onChildren ? GameObject::Create("Holder", root->transform()) : root;
    for (float x : {-1.0f, 1.0f}) {
      GameObject* owner = holder;
      // In the cases with children the right box sits one level below the left one, so a move has
      // to reach colliders at two depths.
      if (c.onChildren && x > 0) owner = GameObject::Create("Right", holder->transform());
      auto* box = owner->AddComponent<BoxCollider>();
      box->SetSize({1, 1, 1});
      // A box on the shared object gets its offset from its centre, one on its own object from its
      // local position. Either way the pair ends up at x = -1 and x = 1.
      box->SetCenter(owner == holder ? Vec3(x, 0, 0) : Vec3(0.0f));
      if (owner != holder) owner->transform()->SetLocalPosition({x, 0, 0});
    }
    Frames(1);
    for (float x : {-1.0f, 1.0f}) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 30)) << c.name << " x " << x;
      EXPECT_NEAR(hit.distance, 9.5f, 1e-4f) << c.name << " x " << x;
    }
    // Moved by code (the children's transforms change with their parent): both boxes follow.
    root->transform()->SetPosition({0, 0, 5});
    Frames(1);
    for (float x : {-1.0f, 1.0f}) {
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 30)) << c.name << " x " << x;
      EXPECT_NEAR(hit.distance, 4.5f, 1e-4f) << c.name << " x " << x;
    }
    // A child holding both boxes moved on its own (its local position): both follow.
    if (c.onChildren) {
      // The root is at z = 5, so the holder comes to 7 and the near faces to 6.5. With a body on
      // the root, this moves the colliders relative to a body that stays where it is.
      holder->transform()->SetLocalPosition({0, 0, 2});
      Frames(1);
      for (float x : {-1.0f, 1.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0, 0}, {0, 0, 1}, hit, 30)) << c.name << " x " << x;
        EXPECT_NEAR(hit.distance, 6.5f, 1e-4f) << c.name << " x " << x;
      }
    }
    // Removed at once, because the next case puts its boxes in the path of the same rays.
    GameObject::DestroyImmediate(root);
  }
}

TEST_F(PhysicsTest, BodiesUnderATiltedMovingRootRestOnItsFloor) {
  // A level root tilted 10 degrees about z carries the floor; the figure is its child too.
  GameObject* root = GameObject::Create("RotateRoot");
  // The floor's top passes through the root's origin, and a tilt about that origin keeps it so.
  // The ball's height above the floor is therefore its offset from the root measured along the
  // root's up vector.
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, false, root->transform());
  GameObject* ball = Ball("Ball", {0, 2, 0});
  ball->transform()->SetParent(root->transform(), true);
  root->transform()->SetLocalRotation(math::FromEuler({0, 0, 10}));
  Seconds(1.5f);
  // The ball sits on the tilted plane (one radius above it) and rolls down the slope.
  Vec3 up = root->transform()->up();
  float height = glm::dot(ball->transform()->position() - root->transform()->position(), up);
  EXPECT_NEAR(height, 0.5f, 0.03f);
  float downhill = ball->transform()->position().x;
  EXPECT_LT(downhill, -0.05f);  // +10 about z raises the +x side
  // Tilting back each step like the Space levels do: the ball stays on the floor.
  for (int i = 0; i < 40; ++i) {
    // The angle goes from 10 degrees down through level to -9.5, half a degree a frame, so the
    // floor moves under the ball and its slope changes sides.
    root->transform()->SetLocalRotation(math::FromEuler({0, 0, 10.0f - i * 0.5f}));
    Frames(1);
  }
  Seconds(0.5f);
  // Read again because the root has turned since the first measurement; the old vector would give
  // a wrong height.
  up = root->transform()->up();
  height = glm::dot(ball->transform()->position() - root->transform()->position(), up);
  EXPECT_NEAR(height, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ABeamResizedEveryFrameSweepsThroughABody) {
  // An infrared beam: a thin trigger box along the emitter's z, its length set each frame.
  GameObject* emitter = Box("Beam", {0, 0.5f, 0}, {0.1f, 0.1f, 0.0f}, true);
  auto* beam = emitter->GetComponent<BoxCollider>();
  GameObject* ball = Ball("Guard", {0, 0.5f, 5}, 0.3f);
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* log = emitter->AddComponent<ContactLog>();
  std::vector<int> inside;
  for (int frame = 0; frame <= 40; ++frame) {
    // Grows by 0.5 a frame and then shrinks at the same rate: 4 at frame 8, 6 at frame 12, 10 at
    // frame 20, 4 again at frame 32 and 0 at frame 40. The ball's near side is at 4.7.
    float length = frame <= 20 ? frame * 0.5f : (40 - frame) * 0.5f;
    beam->SetSize({0.1f, 0.1f, length});
    // Half the length as centre keeps the near end at the emitter; with a fixed centre the beam
    // would grow both ways.
    beam->SetCenter({0, 0, length / 2});
    // The world sees the new size at once.
    bool rayHitsBall = Physics::Raycast({0.3f, 0.5f, 4.0f}, {-1, 0, 0}, 1.0f, Physics::kAllLayers);
    EXPECT_FALSE(rayHitsBall);  // triggers never stop rays
    Frames(1);
    inside.push_back(log->Inside());
  }
  // One enter and one exit over the whole sweep: resizing the box must keep an existing pair and
  // not end and restart it each frame.
  EXPECT_EQ(log->triggerEnters, 1);
  EXPECT_EQ(log->triggerExits, 1);
  EXPECT_EQ(inside[8], 0);   // 4.5 long: short of the ball at 4.7
  EXPECT_EQ(inside[12], 1);  // 6 long
  EXPECT_EQ(inside[32], 0);  // back to 4
}

TEST_F(PhysicsTest, LayersAndTheCollisionMatrix) {
  GameObject* ground = Ground();
  ground->SetLayer(layers::Ground);
  GameObject* a = Ball("Character", {0, 2, 0});
  a->SetLayer(layers::Character);
  GameObject* b = Ball("Guard", {3, 2, 0});
  b->SetLayer(layers::Guard);
  Physics::IgnoreLayerCollision(layers::Guard, layers::Ground);
  // Asked with the layers the other way round from the call above, since the setting belongs to
  // the pair and not to an order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(layers::Ground, layers::Guard));
  Seconds(1.5f);
  // The character meets the same ground and stays up, so the ignored pair affects just the guard's
  // layer.
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(b->transform()->position().y, -1.0f);  // fell through
  // A layer changed at run time is followed.
  a->SetLayer(layers::Guard);
  Seconds(1.0f);
  // The ball was at rest on the ground, so the layer change must also end a standing contact and
  // set the body falling again.
  EXPECT_LT(a->transform()->position().y, -1.0f);
}

TEST_F(PhysicsTest, RaysFollowMasksSkipTriggersAndLookOutOfTheirOwnBody) {
  GameObject* wall = Box("Wall", {0, 1, 6}, {4, 4, 1});
  wall->SetLayer(layers::Wall);
  GameObject* ignored = Box("Glass", {0, 1, 3}, {4, 4, 0.2f});
  // The call without a mask looks past this layer, while kAllLayers below includes it. The same
  // ray therefore finds the wall first and the glass later.
  ignored->SetLayer(layers::IgnoreRaycast);
  Box("Zone", {0, 1, 2}, {4, 4, 1}, true);
  // A guard: body object with a capsule on a child; the ray starts inside that capsule.
  GameObject* guard = GameObject::Create("Guard");
  guard->transform()->SetPosition({0, 1, 0});
  auto* rb = guard->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  GameObject* body = GameObject::Create("Body", guard->transform());
  body->AddComponent<CapsuleCollider>();
  RaycastHit hit;
  // The ray starts inside the guard's capsule, and that collider is not reported. This lets a
  // figure look out from its own centre without masking itself.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.gameObject(), wall);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::Bit(layers::Character)));
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20, Physics::kAllLayers));
  EXPECT_EQ(hit.gameObject(), ignored);
  // From outside, the guard's body is hit and reports its rigid body.
  ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.gameObject(), body);
  EXPECT_EQ(hit.rigidbody(), rb);
  // The hits come back ordered by distance. The zone lies on the path too but is left out, as
  // triggers are for single rays.
  std::vector<RaycastHit> all = Physics::RaycastAll({0, 1, -5}, {0, 0, 1}, 20, Physics::kAllLayers);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].gameObject(), body);
  EXPECT_EQ(all[1].gameObject(), ignored);
  EXPECT_EQ(all[2].gameObject(), wall);
  // The last argument lets triggers in. The sphere reaches z = 2.5 and the glass starts at 2.9, so
  // the zone is the one result.
  auto overlaps = Physics::OverlapSphere({0, 1, 2}, 0.5f, Physics::kAllLayers, true);
  ASSERT_EQ(overlaps.size(), 1u);
  EXPECT_EQ(overlaps[0]->gameObject()->name(), "Zone");
}

TEST_F(PhysicsTest, TheFanScanAnswersAsSingleRaysDo) {
  for (int i = 0; i < 12; ++i) {
    float a = i * 0.5f;
    // The walls stand 0.5 radians apart at distances cycling through 3, 4, 5 and 6, and each is
    // turned differently, so the fan meets near and far faces at many angles.
    GameObject* o = Box("Wall" + std::to_string(i), {std::cos(a) * (3 + i % 4), 1, std::sin(a) * (3 + i % 4)},
                        {1, 2, 0.5f});
    o->transform()->SetRotation(math::FromEuler({0, i * 25.0f, 0}));
    o->SetLayer(i % 3 == 0 ? layers::Prop : layers::Wall);
  }
  GameObject* figure = Ball("Character", {0, 1, -2}, 0.4f);
  figure->SetLayer(layers::Character);
  figure->GetComponent<Rigidbody>()->SetUseGravity(false);
  // The rotations and layers were set after the colliders were created; a frame brings them into
  // the world before the two queries are compared.
  Frames(1);
  const uint32_t mask = LayerMask::Bit(layers::Character) | 0x2200u;
  const int n = 256;
  const float range = 8.0f, start = -1.2f, step = 2.4f / n;
  std::vector<float> distances(n);
  std::vector<Collider*> colliders(n);
  Vec3 eye{0, 1, 0};
  // With an unturned floor, angle 0 looks along +x and angles grow towards +z, which the single
  // rays below copy with cos and sin. A negative distance marks a miss.
  Physics::RaycastFan(eye, Quat(1, 0, 0, 0), start, step, n, range, mask, distances.data(), colliders.data());
  int hits = 0;
  for (int i = 0; i < n; ++i) {
    float a = start + i * step;
    RaycastHit hit;
    bool h = Physics::Raycast(eye, {std::cos(a), 0, std::sin(a)}, hit, range, mask);
    ASSERT_EQ(h, distances[i] >= 0) << i;
    if (!h) continue;
    ++hits;
    EXPECT_NEAR(distances[i], hit.distance, 1e-4f) << i;
    EXPECT_EQ(colliders[i], hit.collider) << i;
  }
  // If both queries missed everywhere the loop would agree without proving anything, so a fair
  // number of hits is required.
  EXPECT_GT(hits, 50);
}

TEST_F(PhysicsTest, TemplatesSetTheComponentsFields) {
  // Registered before the template is parsed, because the crate's collider names the material by
  // this path.
  engine->resources().Add<PhysicMaterial>("PhysicMaterial/Ice",
                                          std::make_shared<PhysicMaterial>(PhysicMaterialData{0.05f, 0.05f, 0.0f}));
  auto t = Template::Parse(R"({
    "name": "Crate", "position": [0, 5, 0],
    "components": [
      {"type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": false, "constraints": 112},
      {"type": "BoxCollider", "size": [2, 1, 2], "center": [0, 0.5, 0], "material": "PhysicMaterial/Ice"}
    ],
    "children": [{"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true}]},
                 {"name": "Handle", "components": [{"type": "CapsuleCollider", "radius": 0.1, "height": 1, "direction": 0}]}]
  })",
                           "test", engine->resources());
  ASSERT_TRUE(t);
  GameObject* crate = Object::Instantiate(*t);
  auto* rb = crate->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  EXPECT_FALSE(rb->useGravity());
  // The template gives the constraints as the plain number 112, which has to equal the
  // FreezeRotation flags.
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  auto* box = crate->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size(), Vec3(2, 1, 2));
  ASSERT_TRUE(box->material());
  EXPECT_FLOAT_EQ(box->material()->data.dynamicFriction, 0.05f);
  auto* sensor = crate->transform()->Find("Sensor")->gameObject()->GetComponent<SphereCollider>();
  EXPECT_TRUE(sensor->isTrigger());
  EXPECT_FLOAT_EQ(sensor->radius(), 3.0f);
  EXPECT_EQ(sensor->attachedRigidbody(), rb);
  auto* handle = crate->transform()->Find("Handle")->gameObject()->GetComponent<CapsuleCollider>();
  EXPECT_EQ(handle->direction(), 0);
  // The crate's own box and the colliders on both children, triggers included, belong to the
  // single body at the top.
  EXPECT_EQ(rb->attachedColliders().size(), 3u);
  Frames(10);
  EXPECT_FLOAT_EQ(crate->transform()->position().y, 5.0f);  // no gravity
}

TEST_F(PhysicsTest, AForceAppliedEveryFramePushesContinuously) {
  GameObject* ball = Ball("Ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetMass(2.0f);
  class Pusher : public Component {
   protected:
    // The force is added once a frame, but 40 frames hold 50 steps. It has to act in all the steps
    // of a frame: 10 / 2 * 50 * 0.02 = 5, whereas acting in one step per frame would give 4.
    void Update() override { GetComponent<Rigidbody>()->AddForce({10, 0, 0}); }
  };
  ball->AddComponent<Pusher>();
  Frames(1);       // the first update's force acts from the next frame on
  Frames(40);      // one second: 50 steps
  // 10 N on 2 kg for one second of steps.
  EXPECT_NEAR(rb->velocity().x, 5.0f, 0.05f);
}

TEST_F(PhysicsTest, TurningATriggerSolidEndsItsPairsAtOnce) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 0, 0}, 0.3f);
  ball->GetComponent<Rigidbody>()->SetUseGravity(false);
  Frames(2);
  ASSERT_EQ(zoneLog->Inside(), 1);
  zone->GetComponent<Collider>()->SetIsTrigger(false);
  // The exit comes from SetIsTrigger itself, with no step in between. As no frame runs while the
  // zone is solid, the ball isn't pushed out and is still inside when the zone becomes a trigger
  // again.
  EXPECT_EQ(zoneLog->Inside(), 0);
  EXPECT_EQ(zoneLog->triggerExits, 1);
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  Frames(2);
  EXPECT_EQ(zoneLog->Inside(), 1);
}

TEST_F(PhysicsTest, MeshCollidersFromAResourceCarryBodiesAndStopRaysFromTheFront) {
  auto mesh = std::make_shared<MeshData>();
  mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  mesh->indices = {0, 3, 2, 0, 2, 1};  // front faces up
  engine->resources().Add<CollisionMesh>("Mesh/Floor", std::make_shared<CollisionMesh>(mesh));
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<MeshCollider>()->SetSharedMesh(Resources::Load<CollisionMesh>("Mesh/Floor"));
  GameObject* ball = Ball("Ball", {0, 3, 0});
  Seconds(2.0f);
  // The mesh has no thickness, so the ball is held up by the surface alone after falling 2.5 units
  // onto it.
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({2, 5, 2}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.gameObject(), floor);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
  // The same surface from below shows its back, and the ray passes through.
  EXPECT_FALSE(Physics::Raycast({2, -5, 2}, {0, 1, 0}, 10));
}

TEST(PhysicsEngineRuns, RepeatFrameForFrame) {
  // Each call builds its own device, engine and objects, so the second run can't inherit anything
  // from the first through them.
  auto run = [] {
    HeadlessDevice device;
    Engine engine(device);
    engine.AddModule<PhysicsModule>(module_order::Physics);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    std::vector<GameObject*> objects;
    for (int i = 0; i < 20; ++i) {
      GameObject* o = GameObject::Create("Body");
      // The bodies start in a loose, uneven pile with mixed shapes and rotations, so they fall
      // onto one another and the result depends on the order in which contacts are solved.
      o->transform()->SetPosition({(i % 4) * 0.7f - 1.0f, 0.5f + i * 0.8f, (i % 3) * 0.6f});
      o->transform()->SetRotation(math::FromEuler({i * 7.0f, i * 13.0f, 0}));
      if (i % 2) o->AddComponent<BoxCollider>()->SetSize(Vec3(0.6f));
      else o->AddComponent<CapsuleCollider>()->SetHeight(1.2f);
      o->AddComponent<Rigidbody>();
      objects.push_back(o);
    }
    engine.Run(120);
    std::vector<float> out;
    for (GameObject* o : objects) {
      Vec3 p = o->transform()->position();
      Quat q = o->transform()->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
  };
  // Compared exactly, with no tolerance: a small difference in one step grows through later
  // contacts, and anything that varies between runs, such as an order by memory address, would
  // show.
  EXPECT_EQ(run(), run());
}

TEST_F(PhysicsTest, ScaleShapesColliders) {
  GameObject* o = Box("Big", {0, 0, 5}, {1, 1, 1});
  o->transform()->SetLocalScale({2, 2, 4});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  // Scale 4 along z turns the half depth of 0.5 into 2, so the near face is at 5 - 2 = 3.
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  GameObject* s = GameObject::Create("Sphere");
  s->transform()->SetPosition({0, 10, 0});
  s->transform()->SetLocalScale({1, 3, 1});
  s->AddComponent<SphereCollider>()->SetRadius(0.5f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit, 20));
  // The radius follows the largest scale, 3, and not the 1 of the other axes: 0.5 * 3 = 1.5, so
  // the underside is at 10 - 1.5 = 8.5.
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
}

}  // namespace
}  // namespace eng::test
