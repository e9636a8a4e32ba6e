/*
 * Runs small physics scenes step by step and checks positions, velocities, contact events, ray
 * hits, overlaps and pair counts against values worked out by hand or by a second method. A test
 * typically builds a fresh World, creates colliders and bodies through its helpers, advances it in
 * fixed steps and then reads state back. Contact events are read after each step, so tests that
 * count them gather them inside the loop. Ray tests put the world's own query beside Bullet's, and
 * one also beside a brute-force search over the shapes. Scenes share no state, so a failure in one
 * cannot disturb the next.
 */
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace eng::physics {
namespace {

// Seconds per step, also used in the expected values: 50 steps make one second, and a speed of 5
// m/s moves a body 0.1 per step.
constexpr float kDt = 0.02f;

// Owns one physics world and fills in the descriptors the tests need. A collider made without a
// body is static and its pose is in world space; one made through Attach is posed relative to its
// body.
struct World {
  PhysicsWorld w{kDt};

  // The fixed top at y = 0 is what resting heights are measured from: a sphere of radius 0.5 or a
  // box of half extent 0.5 comes to rest with its centre at y = 0.5.
  ColliderId Ground(float friction = 0.6f, float bounce = 0.0f, int layer = 0) {
    ColliderDesc d;
    d.shape = ShapeDesc::Box({50, 0.5f, 50});
    d.pose.position = {0, -0.5f, 0};  // top face at y = 0
    d.material.dynamicFriction = friction;
    d.material.bounciness = bounce;
    d.layer = layer;
    return w.CreateCollider(d);
  }
  // Takes half extents, not full sizes: half.z = 0.5 at z = 5 puts the near face at 4.5, which the
  // ray tests count on.
  ColliderId StaticBox(const Vec3& pos, const Vec3& half, bool trigger = false, int layer = 0, const Quat& rot = Quat(1, 0, 0, 0)) {
    ColliderDesc d;
    d.shape = ShapeDesc::Box(half);
    d.pose = {pos, rot};
    d.isTrigger = trigger;
    d.layer = layer;
    return w.CreateCollider(d);
  }
  // Gives a body without a shape; it touches nothing until Attach adds a collider.
  BodyId Body(const Vec3& pos, const BodyDesc& desc = {}) { return w.CreateBody(desc, {pos, Quat(1, 0, 0, 0)}); }
  ColliderId Attach(BodyId body, const ShapeDesc& shape, const Vec3& local = Vec3(0.0f), bool trigger = false, int layer = 0,
                    PhysicMaterialData mat = {}) {
    ColliderDesc d;
    d.shape = shape;
    d.body = body;
    d.pose.position = local;
    d.isTrigger = trigger;
    d.layer = layer;
    d.material = mat;
    return w.CreateCollider(d);
  }
  // Returns both ids because poses and velocities are asked of the body, while events and ray hits
  // name the collider.
  std::pair<BodyId, ColliderId> Ball(const Vec3& pos, float r = 0.5f, PhysicMaterialData mat = {}, const BodyDesc& desc = {}) {
    BodyId b = Body(pos, desc);
    return {b, Attach(b, ShapeDesc::Sphere(r), Vec3(0.0f), false, 0, mat)};
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step();
  }
};

// Adds up enters and exits over as many steps as it is fed. Take must be called after each step,
// since it looks at one step's list at a time, and the trigger flag picks either trigger events or
// solid contacts.
struct EventLog {
  int enters = 0, exits = 0;
  void Take(const std::vector<ContactEvent>& events, bool trigger) {
    for (const ContactEvent& e : events) {
      // Stay is dropped first, so what reaches the choice below is an Enter or an Exit.
      if (e.trigger != trigger || e.kind == ContactEvent::Kind::Stay) continue;
      (e.kind == ContactEvent::Kind::Enter ? enters : exits)++;
    }
  }
};

TEST(PhysicsWorldDrop, FallsUnderGravityAndLandsWhenItShould) {
  World s;
  s.Ground();
  auto [body, col] = s.Ball({0, 10, 0});
  // Free fall for one second: semi-implicit Euler, y_n = y0 - g dt^2 n (n + 1) / 2.
  s.Steps(50);
  // With 50 steps the drop is 9.81 * 0.0004 * 1275 = 5.003, so y is 4.997. The continuous formula
  // would give 4.905, too far off for the tolerance of 0.001.
  float expected = 10.0f - 9.81f * kDt * kDt * 50 * 51 / 2;
  EXPECT_NEAR(s.w.bodyPose(body).position.y, expected, 1e-3f);
  EXPECT_NEAR(s.w.velocity(body).y, -9.81f * 1.0f, 1e-3f);
  // Contact begins when the sphere's bottom reaches the ground: fall of 9.5 takes ~1.39 s.
  int enterStep = -1;
  // Counting goes on from the 50 steps already taken, so i + 1 is the number of steps since the
  // drop. The loop ends at the first solid Enter, or leaves -1 if none comes.
  for (int i = 50; i < 150 && enterStep < 0; ++i) {
    s.w.Step();
    for (const ContactEvent& e : s.w.stepEvents())
      if (e.kind == ContactEvent::Kind::Enter && !e.trigger) enterStep = i + 1;
  }
  // sqrt(19 / 9.81) is 1.392 s, or 69.6 steps; two steps of slack cover the discrete stepping and
  // contact detection.
  float landing = std::sqrt(2.0f * 9.5f / 9.81f) / kDt;
  EXPECT_NEAR(static_cast<float>(enterStep), landing, 2.0f);
  s.Steps(100);
  EXPECT_NEAR(s.w.bodyPose(body).position.y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(s.w.velocity(body)), 0.0f, 0.05f);
}

TEST(PhysicsWorldDrop, RestingContactEntersOnceAndExitsWhenLifted) {
  World s;
  ColliderId ground = s.Ground();
  BodyId box = s.Body({0, 0.6f, 0});
  ColliderId col = s.Attach(box, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
  EventLog log;
  // The box starts 0.1 above the ground, so it lands during the loop. Six seconds of lying still
  // must neither end the contact nor begin it again.
  for (int i = 0; i < 300; ++i) {
    s.w.Step();
    log.Take(s.w.stepEvents(), false);
  }
  EXPECT_EQ(log.enters, 1);
  EXPECT_EQ(log.exits, 0);
  EXPECT_TRUE(s.w.AreTouching(ground, col));
  // Teleports the box away. Two steps are too short for it to fall back, so the pair has to be
  // gone.
  s.w.SetBodyPose(box, {{0, 5, 0}, Quat(1, 0, 0, 0)});
  s.Steps(2);
  EXPECT_FALSE(s.w.AreTouching(ground, col));
}

TEST(PhysicsWorldMaterial, FrictionDecidesHowFarABoxSlides) {
  struct Case {
    float friction;
    float minDistance, maxDistance;
  };
  // From 5 m/s: no friction keeps going; mu = 0.6 stops after about v^2 / (2 mu g) = 2.1.
  const Case cases[] = {{0.0f, 9.5f, 10.5f}, {0.6f, 1.5f, 2.8f}, {1.0f, 0.9f, 1.7f}};
  // Ground and box get the same friction, so an average, minimum or maximum of the two gives that
  // value back. For 1.0 the stopping distance is 25 / 19.62 = 1.27, and without friction two
  // seconds at 5 m/s cover 10.
  for (const Case& c : cases) {
    World s;
    s.Ground(c.friction);
    BodyId box = s.Body({0, 0.5f, 0});
    PhysicMaterialData mat;
    mat.dynamicFriction = c.friction;
    s.Attach(box, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), Vec3(0.0f), false, 0, mat);
    // Lets the box settle on the ground before the push, so friction acts from the start of the
    // slide.
    s.Steps(5);
    s.w.SetVelocity(box, {5, 0, 0});
    s.Steps(100);  // two seconds
    float x = s.w.bodyPose(box).position.x;
    EXPECT_GE(x, c.minDistance) << "friction " << c.friction;
    EXPECT_LE(x, c.maxDistance) << "friction " << c.friction;
  }
}

TEST(PhysicsWorldMaterial, BouncinessAndCombineModesDecideTheRebound) {
  struct Case {
    float ballBounce;
    CombineMode mode;
    bool bounces;
  };
  // The ground has bounciness 0: Average halves the ball's, Maximum keeps it, Multiply kills it.
  const Case cases[] = {{1.0f, CombineMode::Maximum, true},
                        {1.0f, CombineMode::Average, true},
                        {1.0f, CombineMode::Multiply, false},
                        {0.0f, CombineMode::Maximum, false}};
  // The ball's bottom falls 5. Average gives a restitution of 0.5, which returns a quarter of the
  // height: 0.5 + 1.25 = 1.75, just above the 1.5 that counts as a bounce. Without a bounce the
  // centre stays near 0.5.
  for (const Case& c : cases) {
    World s;
    s.Ground(0.6f, 0.0f);
    PhysicMaterialData mat;
    mat.bounciness = c.ballBounce;
    mat.bounceCombine = c.mode;
    auto [ball, col] = s.Ball({0, 5.5f, 0}, 0.5f, mat);
    float peakAfterBounce = 0.0f;
    bool touched = false;
    for (int i = 0; i < 250; ++i) {
      s.w.Step();
      for (const ContactEvent& e : s.w.stepEvents())
        if (e.kind == ContactEvent::Kind::Enter) touched = true;
      // Heights count only after the first contact, or the starting height of 5.5 would pass for a
      // rebound.
      if (touched) peakAfterBounce = std::max(peakAfterBounce, s.w.bodyPose(ball).position.y);
    }
    ASSERT_TRUE(touched);
    EXPECT_EQ(peakAfterBounce > 1.5f, c.bounces) << "bounce " << c.ballBounce << " mode " << static_cast<int>(c.mode)
                                                  << " peak " << peakAfterBounce;
  }
  // When the two materials name different modes, one mode wins whichever side it is on. Minimum
  // beats Average (0.2, not 0.4), Maximum beats Multiply (0.6, not 0.12) and Multiply beats
  // Average (0.5 * 0.6 = 0.3).
  EXPECT_FLOAT_EQ(CombineMaterialValue(0.2f, CombineMode::Average, 0.6f, CombineMode::Minimum), 0.2f);
  EXPECT_FLOAT_EQ(CombineMaterialValue(0.2f, CombineMode::Maximum, 0.6f, CombineMode::Multiply), 0.6f);
  EXPECT_FLOAT_EQ(CombineMaterialValue(0.5f, CombineMode::Multiply, 0.6f, CombineMode::Average), 0.3f);
}

TEST(PhysicsWorldConstraints, EachFrozenAxisHolds) {
  using namespace RigidbodyConstraints;
  const uint32_t cases[] = {FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
                            FreezeRotationY, FreezeRotationZ, FreezePosition,  FreezeRotation, FreezeAll};
  for (uint32_t flags : cases) {
    World s;
    s.Ground();
    BodyDesc desc;
    desc.constraints = flags;
    BodyId b = s.Body({0, 3, 0}, desc);
    // A cube has the same inertia about each axis, so a free spin keeps its direction. The
    // rotation check below needs this, as it reads the turn's axis from the final pose alone.
    s.Attach(b, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
    Pose start = s.w.bodyPose(b);
    s.w.AddForce(b, {3, 4, -5}, ForceMode::VelocityChange);
    s.w.AddTorque(b, {2, -3, 4}, ForceMode::VelocityChange);
    // Together with the force this makes 5 m/s upwards. Over 0.8 s that gives 4.0 against about
    // 3.2 lost to gravity, so a free y axis still ends clearly away from its start.
    s.w.SetVelocity(b, s.w.velocity(b) + Vec3(1, 1, 1));  // velocities set by code respect them too
    s.Steps(40);
    Pose end = s.w.bodyPose(b);
    for (int axis = 0; axis < 3; ++axis) {
      // Shifting the X flag by the axis number relies on the X, Y and Z flags being neighbouring
      // bits in that order; the rotation flags are used the same way.
      bool frozen = flags & (FreezePositionX << axis);
      if (frozen) {
        // Exact equality: a frozen axis may not drift even by a rounding error.
        EXPECT_EQ(end.position[axis], start.position[axis]) << "flags " << flags << " axis " << axis;
      } else {
        EXPECT_GT(std::fabs(end.position[axis] - start.position[axis]), 0.05f) << "flags " << flags << " axis " << axis;
      }
    }
    // Rotation about a frozen axis stays zero: the turn's axis has no part along it.
    Quat q = end.rotation;
    // The vector part of a rotation quaternion is the turn's axis scaled by the sine of half the
    // angle, so a zero component means no turn about that axis.
    Vec3 axisPart(q.x, q.y, q.z);
    for (int axis = 0; axis < 3; ++axis) {
      bool frozen = flags & (FreezeRotationX << axis);
      if (frozen) {
        EXPECT_NEAR(axisPart[axis], 0.0f, 1e-4f) << "flags " << flags << " axis " << axis;
      }
    }
    // With no rotation axis frozen the body must have turned, otherwise the zero checks above
    // could pass because the torque did nothing.
    if ((flags & FreezeRotation) == 0) {
      EXPECT_GT(glm::length(axisPart), 0.05f);
    }
    if ((flags & FreezeRotation) == FreezeRotation) {
      EXPECT_EQ(end.rotation, start.rotation);
    }
  }
}

TEST(PhysicsWorldBody, CentreOfMassDecidesHowAPushTurnsTheBody) {
  struct Case {
    bool setCom;
    Vec3 com;
    float expectedSpinSign;  // of the angular velocity about y
  };
  // A long box along x, pushed along +z at its middle: balanced with the automatic centre,
  // turning when the centre of mass sits at one end.
  const Case cases[] = {{false, {0, 0, 0}, 0.0f}, {true, {1.5f, 0, 0}, 1.0f}, {true, {-1.5f, 0, 0}, -1.0f}};
  // The torque is the arm from the centre of mass to the push, crossed with the push. With the
  // centre at x = 1.5 the arm is (-1.5, 0, 0), and crossing it with (0, 0, 1) gives +1.5 about y;
  // the other end gives -1.5.
  for (const Case& c : cases) {
    World s;
    s.w.SetGravity({0, 0, 0});
    BodyId b = s.Body({0, 0, 0});
    s.Attach(b, ShapeDesc::Box({2, 0.25f, 0.25f}));
    if (c.setCom) s.w.SetCenterOfMass(b, c.com);
    EXPECT_NEAR(glm::length(s.w.centerOfMass(b) - c.com), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(s.w.bodyPose(b).position), 0.0f, 1e-5f);  // the body's frame stays put
    s.w.AddForceAtPosition(b, {0, 0, 1}, {0, 0, 0}, ForceMode::Impulse);
    // Read without a step in between: an impulse changes the velocity at once.
    float spin = s.w.angularVelocity(b).y;
    if (c.expectedSpinSign == 0.0f) {
      EXPECT_NEAR(spin, 0.0f, 1e-5f);
    } else {
      EXPECT_GT(spin * c.expectedSpinSign, 0.1f);
    }
  }
}

TEST(PhysicsWorldForces, ModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    float mass;
    float expectedDv;  // after one step of 0.02 s, for an argument of 10
  };
  // For an argument of 10 on 2 kg: Force gives 10 / 2 * 0.02 = 0.1, Acceleration leaves out the
  // mass and gives 0.2, Impulse leaves out the time and gives 5, and VelocityChange leaves out
  // both.
  const Case cases[] = {{ForceMode::Force, 2.0f, 10.0f / 2.0f * kDt},
                        {ForceMode::Acceleration, 2.0f, 10.0f * kDt},
                        {ForceMode::Impulse, 2.0f, 5.0f},
                        {ForceMode::VelocityChange, 2.0f, 10.0f}};
  for (const Case& c : cases) {
    World s;
    // With gravity off, the added force is the one thing that changes the velocity.
    s.w.SetGravity({0, 0, 0});
    BodyDesc desc;
    desc.mass = c.mass;
    desc.angularDrag = 0;
    BodyId b = s.Body({0, 0, 0}, desc);
    s.Attach(b, ShapeDesc::Sphere(0.5f));
    // Marks the force as added from inside a fixed step, which limits it to the next step. Without
    // the mark it would count as added in a frame, as the next test shows.
    s.w.SetInFixedStep(true);
    s.w.AddForce(b, {10, 0, 0}, c.mode);
    s.w.SetInFixedStep(false);
    s.w.Step();
    EXPECT_NEAR(s.w.velocity(b).x, c.expectedDv, 1e-4f);
    s.w.Step();  // a force added inside a step acts on the next step only
    EXPECT_NEAR(s.w.velocity(b).x, c.expectedDv, 1e-4f);
  }
}

TEST(PhysicsWorldForces, AForceAddedInAFrameActsOnEveryStepUntilTheNextFrame) {
  World s;
  s.w.SetGravity({0, 0, 0});
  BodyId b = s.Body({0, 0, 0});
  s.Attach(b, ShapeDesc::Sphere(0.5f));
  // Frame 1: one step, then its update adds 10 N.
  s.w.BeginFrame();
  s.Steps(1);
  // Added outside a fixed step, so it is held back: the velocity checked next is still zero.
  s.w.AddForce(b, {10, 0, 0});
  EXPECT_EQ(s.w.velocity(b).x, 0.0f);
  // Frame 2 holds two steps; the force acts on both.
  s.w.BeginFrame();
  s.Steps(2);
  // Two steps of 10 N give 2 * 10 * 0.02 = 0.4, which takes the default mass to be 1.
  EXPECT_NEAR(s.w.velocity(b).x, 2 * 10 * kDt, 1e-4f);
  // Frame 3: nothing was added in frame 2, so nothing pushes.
  s.w.BeginFrame();
  // The velocity stays at 0.4: starting this frame has retired the force that acted during the
  // last one.
  s.Steps(1);
  EXPECT_NEAR(s.w.velocity(b).x, 2 * 10 * kDt, 1e-4f);
  // A frame without a step keeps its force for the next frame's steps.
  s.w.AddForce(b, {10, 0, 0});
  s.w.BeginFrame();  // frame 4: no step
  s.w.BeginFrame();  // frame 5
  // Two frame starts have passed since the force was added, but no step ran between them, so it
  // still acts here and brings the velocity to 0.6.
  s.Steps(1);
  EXPECT_NEAR(s.w.velocity(b).x, 3 * 10 * kDt, 1e-4f);
}

TEST(PhysicsWorldForces, ABodyMadeDynamicAtRunTimeTakesEachStepsForceOnce) {
  // 10 N on 2 kg for one 0.02 s step adds 0.1 m/s, step after step, however the body began.
  struct Case {
    const char* name;
    bool startKinematic;
  };
  for (const Case& c : {Case{"dynamic from the start", false}, Case{"kinematic, then dynamic", true}}) {
    World s;
    s.w.SetGravity({0, 0, 0});
    BodyDesc desc;
    desc.mass = 2.0f;
    desc.isKinematic = c.startKinematic;
    BodyId b = s.Body({0, 0, 0}, desc);
    s.Attach(b, ShapeDesc::Sphere(0.5f));
    // Steps the world while the second case is still kinematic, so the switch happens to a body
    // the simulation has already handled.
    s.Steps(2);
    // Changes nothing for the first case, which serves as the reference for the second.
    s.w.SetKinematic(b, false);
    for (int step = 1; step <= 5; ++step) {
      s.w.SetInFixedStep(true);
      s.w.AddForce(b, {10, 0, 0}, ForceMode::Force);
      s.w.SetInFixedStep(false);
      s.w.Step();
      // The velocity must grow evenly: 0.1, 0.2, 0.3. If a step's force were kept and added to the
      // next one, the second step would already read 0.3.
      EXPECT_NEAR(s.w.velocity(b).x, 0.1f * step, 1e-4f) << c.name << ", step " << step;
    }
  }
}

TEST(PhysicsWorldBody, KinematicMovePositionPushesADynamicBody) {
  World s;
  s.w.SetGravity({0, 0, 0});
  BodyDesc kin;
  kin.isKinematic = true;
  BodyId pusher = s.Body({-2, 0, 0}, kin);
  s.Attach(pusher, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
  auto [ball, ballCol] = s.Ball({0, 0, 0});
  // The pusher advances 0.05 per step, or 2.5 m/s. Its front face starts at x = -1.5 and meets the
  // ball's near side at -0.5 after 20 steps; the other 40 push.
  for (int i = 0; i < 60; ++i) {
    Vec3 p = s.w.bodyPose(pusher).position;
    // Each target covers one step, so it is set again from the current pose before each Step.
    s.w.MovePosition(pusher, p + Vec3(0.05f, 0, 0));
    s.w.Step();
  }
  EXPECT_NEAR(s.w.bodyPose(pusher).position.x, -2 + 60 * 0.05f, 1e-4f);
  EXPECT_GT(s.w.bodyPose(ball).position.x, 0.5f);
  EXPECT_GT(s.w.velocity(ball).x, 0.5f);
}

TEST(PhysicsWorldBody, MoveRotationAndMovePositionReachTheirTargetsInOneStep) {
  World s;
  s.w.SetGravity({0, 0, 0});
  BodyDesc kin;
  kin.isKinematic = true;
  BodyId door = s.Body({0, 0, 0}, kin);
  // The box sits one unit along x from the body's origin, so the door turns about its edge and not
  // its middle.
  s.Attach(door, ShapeDesc::Box({1, 1, 0.1f}), {1, 0, 0});
  Quat target = math::AngleAxis(30, math::kUp);
  s.w.MoveRotation(door, target);
  s.w.Step();
  EXPECT_NEAR(math::Angle(s.w.bodyPose(door).rotation, target), 0.0f, 1e-2f);
  // Reaching the target takes a velocity for that one step. If it stayed, the door would go on
  // turning.
  EXPECT_EQ(s.w.angularVelocity(door), Vec3(0.0f));  // the sweep is over
  auto [ball, col] = s.Ball({5, 0, 0});
  s.w.SetVelocity(ball, {0, 1, 0});
  // This body is dynamic: it is put at the target and keeps its own velocity, so in the same step
  // it also moves 1 * 0.02 up.
  s.w.MovePosition(ball, {5, 0, 3});
  s.w.Step();
  EXPECT_NEAR(s.w.bodyPose(ball).position.z, 3.0f, 1e-5f);
  EXPECT_NEAR(s.w.bodyPose(ball).position.y, 1.0f * kDt, 1e-5f);  // placed, then moved on
}

TEST(PhysicsWorldTriggers, ADroppedBodyEntersAndLeavesATriggerOnceWithoutBeingStopped) {
  World s;
  ColliderId trigger = s.StaticBox({0, 5, 0}, {2, 0.5f, 2}, true);
  auto [ball, col] = s.Ball({0, 8, 0});
  EventLog log;
  std::vector<ContactEvent> seen;
  // The trigger spans y from 4.5 to 5.5. The ball's bottom, starting at 7.5, reaches its top after
  // a fall of 2 at about 6.3 m/s, and 1.6 s is enough to fall out below it.
  for (int i = 0; i < 80; ++i) {
    s.w.Step();
    log.Take(s.w.stepEvents(), true);
    for (const ContactEvent& e : s.w.stepEvents()) seen.push_back(e);
  }
  EXPECT_EQ(log.enters, 1);
  EXPECT_EQ(log.exits, 1);
  EXPECT_LT(s.w.bodyPose(ball).position.y, 3.0f);  // fell through
  ASSERT_FALSE(seen.empty());
  const ContactEvent& enter = seen.front();
  // Either collider may come first in an event, so code that reads one has to check both orders.
  EXPECT_TRUE((enter.a == trigger && enter.b == col) || (enter.a == col && enter.b == trigger));
  EXPECT_NEAR(enter.point.y, 5.5f, 0.6f);
  EXPECT_GT(glm::length(enter.relativeVelocity), 3.0f);
}

TEST(PhysicsWorldTriggers, EachColliderOfACompoundBodyCountsSeparately) {
  World s;
  s.w.SetGravity({0, 0, 0});
  ColliderId trigger = s.StaticBox({0, 0, 0}, {1, 1, 1}, true);
  BodyId b = s.Body({-5, 0, 0});
  // The parts sit at different heights but at the same x, so they are all inside the trigger at
  // the same time while the body passes through.
  ColliderId parts[3] = {s.Attach(b, ShapeDesc::Sphere(0.2f), {0, 0, 0}), s.Attach(b, ShapeDesc::Sphere(0.2f), {0, 0.5f, 0}),
                         s.Attach(b, ShapeDesc::Box({0.2f, 0.2f, 0.2f}), {0, -0.5f, 0})};
  s.w.SetVelocity(b, {5, 0, 0});
  EventLog log;
  int maxInside = 0;
  // At 0.1 per step the body travels 12, from x = -5 to 7, right through the trigger and out on
  // the far side.
  for (int i = 0; i < 120; ++i) {
    s.w.Step();
    log.Take(s.w.stepEvents(), true);
    int inside = 0;
    for (ColliderId p : parts) inside += s.w.AreTouching(trigger, p);
    maxInside = std::max(maxInside, inside);
  }
  // One enter and one exit for each collider; counting by body would give 1.
  EXPECT_EQ(log.enters, 3);
  EXPECT_EQ(log.exits, 3);
  EXPECT_EQ(maxInside, 3);
}

TEST(PhysicsWorldTriggers, OnlyPairsWithABodyReport) {
  World s;
  s.Ground();
  ColliderId wall = s.StaticBox({5, 1, 0}, {0.5f, 1, 4});
  // A static trigger moved by code over static colliders reports nothing.
  ColliderId loose = s.StaticBox({0, 1, -2}, {0.5f, 0.5f, 0.5f}, true);
  // A trigger on a kinematic body moved the same way reports its enter and exit with the wall
  // (the ground it slides on stays touched throughout).
  BodyDesc kin;
  kin.isKinematic = true;
  BodyId carrier = s.Body({0, 1, 2}, kin);
  ColliderId carried = s.Attach(carrier, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), Vec3(0.0f), true);
  int looseEvents = 0, wallEnters = 0, wallExits = 0;
  // Both boxes move from x = 0 to 10 on lanes at z = -2 and z = 2. The wall reaches from -4 to 4
  // in z, so both lanes cross it, and a box touches it roughly between x = 4 and x = 6.
  for (int i = 0; i <= 100; ++i) {
    float x = i * 0.1f;
    s.w.SetColliderPose(loose, {{x, 1, -2}, Quat(1, 0, 0, 0)});
    s.w.MovePosition(carrier, {x, 1, 2});
    s.w.Step();
    for (const ContactEvent& e : s.w.stepEvents()) {
      if (e.a == loose || e.b == loose) ++looseEvents;
      // Asks for this exact pair, so what the carried trigger does with the ground is left out of
      // the count.
      bool withWall = (e.a == wall || e.b == wall) && (e.a == carried || e.b == carried);
      if (withWall && e.kind != ContactEvent::Kind::Stay) (e.kind == ContactEvent::Kind::Enter ? wallEnters : wallExits)++;
    }
  }
  EXPECT_EQ(looseEvents, 0);
  EXPECT_EQ(wallEnters, 1);
  EXPECT_EQ(wallExits, 1);
}

TEST(PhysicsWorldTriggers, LeavingTheWorldEndsPairsAtOnceAndOnlyOnce) {
  enum class How { DisableCollider, DestroyCollider, DisableBody, DestroyBody };
  for (How how : {How::DisableCollider, How::DestroyCollider, How::DisableBody, How::DestroyBody}) {
    World s;
    s.w.SetGravity({0, 0, 0});
    ColliderId trigger = s.StaticBox({0, 0, 0}, {2, 2, 2}, true);
    auto [ball, col] = s.Ball({0, 0, 0});
    // Lets the pair form first, since there would be nothing to end otherwise.
    s.Steps(2);
    ASSERT_TRUE(s.w.AreTouching(trigger, col));
    std::vector<ContactEvent> ended;
    // Each call writes the exits it causes into the vector it is given, before any further step,
    // so the caller can pass them on while the ids still mean something to it.
    switch (how) {
      case How::DisableCollider: s.w.SetColliderEnabled(col, false, &ended); break;
      case How::DestroyCollider: s.w.DestroyCollider(col, &ended); break;
      case How::DisableBody: s.w.SetBodyEnabled(ball, false, &ended); break;
      case How::DestroyBody: s.w.DestroyBody(ball, &ended); break;
    }
    ASSERT_EQ(ended.size(), 1u) << static_cast<int>(how);
    EXPECT_EQ(ended[0].kind, ContactEvent::Kind::Exit);
    EXPECT_TRUE(ended[0].trigger);
    EventLog log;
    for (int i = 0; i < 5; ++i) {
      s.w.Step();
      log.Take(s.w.stepEvents(), true);
    }
    // The exit was already handed out by the call; the steps after it must not report it again.
    EXPECT_EQ(log.exits, 0) << static_cast<int>(how);
    // Coming back in gives a fresh enter.
    if (how == How::DisableCollider || how == How::DisableBody) {
      EXPECT_EQ(log.enters, 0);
      if (how == How::DisableCollider) s.w.SetColliderEnabled(col, true);
      else s.w.SetBodyEnabled(ball, true);
      // The ball has not moved, so one step is enough to find the overlap again and report it as
      // new.
      s.w.Step();
      log.Take(s.w.stepEvents(), true);
      EXPECT_EQ(log.enters, 1) << static_cast<int>(how);
    }
    // A destroyed body leaves its collider behind as a static one: static-static never pairs.
    if (how == How::DestroyBody) {
      EXPECT_EQ(log.enters, 0);
    }
  }
}

TEST(PhysicsWorldTriggers, ABoxResizedEveryStepSweepsOverABody) {
  World s;
  s.w.SetGravity({0, 0, 0});
  // A beam along +z from the origin, growing to 10 and back; a ball sits at z = 5.
  ColliderId beam = s.StaticBox({0, 0, 0}, {0.05f, 0.05f, 0.0f}, true);
  s.Ball({0, 0, 5}, 0.3f);
  std::vector<int> enterAt, exitAt;
  for (int i = 0; i <= 40; ++i) {
    float len = i <= 20 ? i * 0.5f : (40 - i) * 0.5f;
    // The centre is offset by half the length, which keeps the near end at z = 0 while the far end
    // moves. At i = 10 the length is 5, the first value past the ball's near side at 4.7.
    s.w.SetColliderShape(beam, ShapeDesc::Box({0.05f, 0.05f, len * 0.5f}, {0, 0, len * 0.5f}));
    s.w.Step();
    for (const ContactEvent& e : s.w.stepEvents())
      if (e.kind != ContactEvent::Kind::Stay) (e.kind == ContactEvent::Kind::Enter ? enterAt : exitAt).push_back(i);
  }
  // A new shape on each step must not end the pair and begin it again: one enter on the way out
  // and one exit on the way back.
  ASSERT_EQ(enterAt.size(), 1u);
  ASSERT_EQ(exitAt.size(), 1u);
  EXPECT_NEAR(enterAt[0] * 0.5f, 4.7f, 0.6f);         // length reaches the ball's near side
  EXPECT_NEAR((40 - exitAt[0]) * 0.5f, 4.7f, 0.6f);  // and leaves it again
}

TEST(PhysicsWorldBody, ABodyAddedAtRunTimeTakesOverItsCollider) {
  World s;
  s.Ground();
  ColliderDesc d;
  d.shape = ShapeDesc::Box({0.5f, 0.5f, 0.5f});
  d.pose.position = {0, 3, 0};
  ColliderId col = s.w.CreateCollider(d);
  s.Steps(10);
  // Without a body the collider is static, so ten steps of gravity leave it exactly where it was.
  EXPECT_EQ(s.w.colliderWorldPose(col).position.y, 3.0f);
  BodyId b = s.Body({0, 3, 0});
  // The body stands at the collider's own position, so the default local pose leaves the box in
  // place as it changes from static to moving.
  s.w.AttachCollider(col, b, {});
  EventLog log;
  for (int i = 0; i < 100; ++i) {
    s.w.Step();
    log.Take(s.w.stepEvents(), false);
  }
  EXPECT_NEAR(s.w.colliderWorldPose(col).position.y, 0.5f, 0.03f);
  EXPECT_EQ(log.enters, 1);
}

TEST(PhysicsWorldLayers, TheMatrixDecidesWhatTouches) {
  struct Case {
    bool collide;
    float expectedY;  // where the ball ends: on the ground, or fallen through
  };
  for (Case c : {Case{true, 0.5f}, Case{false, -5.0f}}) {
    World s;
    s.w.SetLayerCollision(8, 10, c.collide);
    s.Ground(0.6f, 0.0f, 10);
    BodyId ball = s.Body({0, 2, 0});
    s.Attach(ball, ShapeDesc::Sphere(0.5f), Vec3(0.0f), false, 8);
    // 2.4 s: time to land and settle from y = 2, or to fall about 28 when the layers ignore each
    // other.
    s.Steps(120);
    if (c.collide) {
      EXPECT_NEAR(s.w.bodyPose(ball).position.y, c.expectedY, 0.05f);
    } else {
      EXPECT_LT(s.w.bodyPose(ball).position.y, c.expectedY);
    }
  }
}

TEST(PhysicsWorldLayers, ChangingTheMatrixAtRunTimeDropsExistingPairs) {
  World s;
  s.Ground(0.6f, 0.0f, 10);
  BodyId ball = s.Body({0, 0.5f, 0});
  s.Attach(ball, ShapeDesc::Sphere(0.5f), Vec3(0.0f), false, 8);
  s.Steps(20);
  EXPECT_NEAR(s.w.bodyPose(ball).position.y, 0.5f, 0.05f);
  // The ball is already resting on the ground here. The change must drop that contact and let the
  // ball fall, though nobody moves or pushes it.
  s.w.SetLayerCollision(8, 10, false);
  s.Steps(60);
  EXPECT_LT(s.w.bodyPose(ball).position.y, -1.0f);
}

TEST(PhysicsWorldLayers, ChildCollidersOnOtherLayersFollowTheMatrix) {
  World s;
  s.w.SetLayerCollision(9, 10, false);
  s.Ground(0.6f, 0.0f, 10);
  BodyId b = s.Body({0, 3, 0});
  s.Attach(b, ShapeDesc::Sphere(0.5f), {0, 0, 0}, false, 9);   // passes the ground
  s.Attach(b, ShapeDesc::Sphere(0.5f), {0, 1.0f, 0}, false, 0);  // rests on it
  s.Steps(150);
  // The layer is looked up per collider, not per body. The upper sphere rests with its centre at
  // 0.5, one unit above the body's origin, so the body ends at -0.5 with its lower sphere sunk in
  // the ground.
  EXPECT_NEAR(s.w.bodyPose(b).position.y, -0.5f, 0.05f);
}

TEST(PhysicsWorldRays, HitsTheNearestSolidColliderInTheMask) {
  World s;
  ColliderId wallA = s.StaticBox({0, 0, 5}, {1, 1, 0.5f}, false, 9);
  ColliderId wallB = s.StaticBox({0, 0, 8}, {1, 1, 0.5f}, false, 0);
  ColliderId trigger = s.StaticBox({0, 0, 2}, {1, 1, 0.5f}, true, 0);
  ColliderId ignored = s.StaticBox({0, 0, 3}, {1, 1, 0.2f}, false, 2);
  (void)trigger;
  (void)ignored;
  struct Case {
    uint32_t mask;
    bool hit;
    ColliderId expected;
    float distance;
  };
  // The default mask passes the layer-2 box, whose near face is at 2.8, and finds wallA at 4.5.
  // The mask for layer 0 passes wallA, and also the trigger at z = 2 although its layer matches.
  const Case cases[] = {{kDefaultRayLayers, true, wallA, 4.5f},
                        {1u << 0, true, wallB, 7.5f},
                        {1u << 9, true, wallA, 4.5f},
                        {1u << 5, false, {}, 0.0f}};
  for (const Case& c : cases) {
    RayHit hit;
    ASSERT_EQ(s.w.Raycast({0, 0, 0}, {0, 0, 1}, 20, c.mask, hit), c.hit) << c.mask;
    RayHit bullet;
    ASSERT_EQ(s.w.RaycastBullet({0, 0, 0}, {0, 0, 1}, 20, c.mask, bullet), c.hit) << c.mask;
    if (!c.hit) continue;
    EXPECT_EQ(hit.collider, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(bullet.collider, c.expected);
    // Bullet's answer gets a wider tolerance because its cast approaches the surface step by step.
    EXPECT_NEAR(bullet.distance, c.distance, 1e-2f);
  }
  RayHit hit;
  EXPECT_FALSE(s.w.Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, kDefaultRayLayers, hit));  // too short
  std::vector<RayHit> all;
  s.w.RaycastAll({0, 0, 0}, {0, 0, 1}, 20, kAllLayers, all);
  ASSERT_EQ(all.size(), 3u);  // the layer-2 box, both walls; never the trigger
  // RaycastAll gives its hits nearest first: 2.8, 4.5 and 7.5.
  EXPECT_LT(all[0].distance, all[1].distance);
  EXPECT_LT(all[1].distance, all[2].distance);
}

TEST(PhysicsWorldRays, ARayStartingInsideAColliderPassesThroughIt) {
  World s;
  s.w.SetGravity({0, 0, 0});
  // A guard's body (capsule in a compound with a box) looking out from inside.
  BodyId guard = s.Body({0, 1, 0});
  ColliderId capsule = s.Attach(guard, ShapeDesc::Capsule(0.4f, 2.0f));
  s.Attach(guard, ShapeDesc::Box({0.3f, 0.3f, 0.3f}), {0, 0, 1.5f});  // a second part, in front
  ColliderId wall = s.StaticBox({0, 1, 6}, {2, 2, 0.5f});
  // A box like the wall in front, whatever its name says; its near face is 5.5 behind the origin.
  ColliderId sphere = s.StaticBox({0, 1, -6}, {2, 2, 0.5f});
  RayHit hit;
  // Out of the capsule, forwards: the guard's own other part is hit first.
  ASSERT_TRUE(s.w.Raycast({0, 1, 0}, {0, 0, 1}, 20, kAllLayers, hit));
  // Being inside excuses just the collider that holds the start point, not its whole body. The
  // second part's near face is at 1.5 - 0.3 = 1.2.
  EXPECT_NE(hit.collider, capsule);
  EXPECT_NEAR(hit.distance, 1.2f, 1e-4f);
  // Backwards, past the capsule to the wall behind.
  ASSERT_TRUE(s.w.Raycast({0, 1, 0}, {0, 0, -1}, 20, kAllLayers, hit));
  EXPECT_EQ(hit.collider, sphere);
  ASSERT_TRUE(s.w.RaycastBullet({0, 1, 0}, {0, 0, -1}, 20, kAllLayers, hit));
  EXPECT_EQ(hit.collider, sphere);
  // From inside the front box out to the wall.
  ASSERT_TRUE(s.w.Raycast({0, 1, 1.5f}, {0, 0, 1}, 20, kAllLayers, hit));
  EXPECT_EQ(hit.collider, wall);
  ASSERT_TRUE(s.w.RaycastBullet({0, 1, 1.5f}, {0, 0, 1}, 20, kAllLayers, hit));
  EXPECT_EQ(hit.collider, wall);
}

TEST(PhysicsWorldRays, FollowCollidersThatComeGoMoveAndChange) {
  World s;
  ColliderId wall = s.StaticBox({0, 0, 5}, {1, 1, 0.5f});
  RayHit hit;
  // Gives -1 for a miss, so one call covers both outcomes. The test never steps the world: each
  // change must show in the very next ray.
  auto distance = [&]() { return s.w.Raycast({0, 0, 0}, {0, 0, 1}, 20, kAllLayers, hit) ? hit.distance : -1.0f; };
  EXPECT_NEAR(distance(), 4.5f, 1e-5f);
  s.w.SetColliderEnabled(wall, false);
  EXPECT_EQ(distance(), -1.0f);
  s.w.SetColliderEnabled(wall, true);
  EXPECT_NEAR(distance(), 4.5f, 1e-5f);
  s.w.SetColliderPose(wall, {{0, 0, 8}, Quat(1, 0, 0, 0)});
  EXPECT_NEAR(distance(), 7.5f, 1e-5f);
  // Half the depth is now 2, so the near face is at 8 - 2 = 6.
  s.w.SetColliderShape(wall, ShapeDesc::Box({1, 1, 2}));
  EXPECT_NEAR(distance(), 6.0f, 1e-5f);
  s.w.SetColliderTrigger(wall, true);
  EXPECT_EQ(distance(), -1.0f);
  s.w.SetColliderTrigger(wall, false);
  BodyId b = s.Body({0, 0, 20});
  s.w.AttachCollider(wall, b, {{0, 0, -10}, Quat(1, 0, 0, 0)});  // now part of a body at z = 10
  // The body at 20 and the local offset of -10 put the centre at 10; less the half depth of 2 that
  // is 8.
  EXPECT_NEAR(distance(), 8.0f, 1e-5f);
  s.w.DestroyCollider(wall);
  EXPECT_EQ(distance(), -1.0f);
  // Many static colliders at once rebuild the tree; a floor-sized one is tested aside.
  ColliderId floor = s.StaticBox({0, -1, 0}, {100, 0.5f, 100});
  for (int i = 0; i < 50; ++i) s.StaticBox({static_cast<float>(i) * 2.0f - 50.0f, 0, 30}, {0.5f, 0.5f, 0.5f});
  ASSERT_TRUE(s.w.Raycast({0, 5, 0}, {0, -1, 0}, 20, kAllLayers, hit));
  EXPECT_EQ(hit.collider, floor);
  // The boxes stand 2 apart, and the one with i = 25 is at x = 0. A ray at x = 0.2 meets its near
  // face at 30 - 0.5 = 29.5.
  ASSERT_TRUE(s.w.Raycast({0.2f, 0, 0}, {0, 0, 1}, 50, kAllLayers, hit));
  EXPECT_NEAR(hit.distance, 29.5f, 1e-5f);
}

TEST(PhysicsWorldRays, MeshCollidersStopRaysOnFrontFacesOnly) {
  World s;
  auto quad = std::make_shared<MeshData>();
  // A square in the plane z = 5 whose front faces -z (towards the origin).
  quad->vertices = {{-1, -1, 5}, {-1, 1, 5}, {1, 1, 5}, {1, -1, 5}};
  // The order of the corners decides the front. For 0, 1, 2 the cross product of (0, 2, 0) and (2,
  // 2, 0) points to -z, towards the first ray.
  quad->indices = {0, 1, 2, 0, 2, 3};
  ColliderDesc d;
  d.shape = ShapeDesc::Mesh(quad);
  ColliderId mesh = s.w.CreateCollider(d);
  RayHit hit;
  ASSERT_TRUE(s.w.Raycast({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
  // From behind, the ray meets back faces only and passes through.
  EXPECT_FALSE(s.w.Raycast({0, 0, 10}, {0, 0, -1}, 10, kAllLayers, hit));
  ASSERT_TRUE(s.w.RaycastBullet({0, 0, 0}, {0, 0, 1}, 10, kAllLayers, hit));
  EXPECT_FALSE(s.w.RaycastBullet({0, 0, 10}, {0, 0, -1}, 10, kAllLayers, hit));
}

// The exact answer by brute force over every shape, for checking the broadphase walk.
bool BruteForceRay(const PhysicsWorld& w, const Vec3& o, const Vec3& d, float maxT, uint32_t mask, RayHit& best) {
  std::vector<ShapeInstance> shapes;
  // The bounds go far beyond any test level, so the mask alone decides which shapes are gathered.
  w.CollectShapes(Vec3(-1e4f), Vec3(1e4f), mask, shapes);
  bool found = false;
  for (const ShapeInstance& s : shapes) {
    // A rotation's transpose is its inverse, so this takes the ray into the shape's frame. Lengths
    // are unchanged, and the t found there holds in world space too.
    glm::mat3 rt = glm::transpose(s.rotation);
    Vec3 lo = rt * (o - s.position), ld = rt * d;
    float t;
    Vec3 n;
    bool hit = false;
    // Handles boxes, spheres and capsules; any other type counts as a miss, so levels checked this
    // way must not contain meshes. A capsule is passed the half length of its straight part: for
    // height 1.8 and radius 0.4 that is 0.5.
    if (s.shape->type == ShapeType::Box) hit = shapes::RayBox(lo, ld, s.shape->halfExtents, maxT, t, n);
    else if (s.shape->type == ShapeType::Sphere) hit = shapes::RaySphere(lo, ld, s.shape->radius, maxT, t, n);
    else if (s.shape->type == ShapeType::Capsule)
      hit = shapes::RayCapsule(lo, ld, s.shape->axis, s.shape->height * 0.5f - s.shape->radius, s.shape->radius, maxT, t, n);
    if (hit && (!found || t < best.distance)) {
      // The hit point comes from the world ray; the normal was found in the shape's frame and has
      // to be turned back.
      best = {s.collider, o + d * t, s.rotation * n, t};
      found = true;
    }
  }
  return found;
}

TEST(PhysicsWorldRays, AgreesWithTheExactAnswerAndWithBulletsOwnQueryOnARandomLevel) {
  World s;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 20), size(0.2f, 2.0f), angle(0, 360);
  for (int i = 0; i < 200; ++i) {
    Vec3 p(pos(rng), 0, pos(rng));
    p.y = size(rng) - 0.5f;
    Vec3 h(size(rng), size(rng), size(rng));
    Vec3 euler(angle(rng) * 0.1f, angle(rng), 0);
    s.StaticBox(p, h, false, 0, math::FromEuler(euler));
  }
  // Without gravity the bodies stay where they were scattered, so the single step below does not
  // let them drop out of the rays' height.
  s.w.SetGravity({0, 0, 0});
  for (int i = 0; i < 20; ++i) {
    Vec3 p(pos(rng), 0.5f, pos(rng));
    BodyId b = s.Body(p);
    if (i % 2) s.Attach(b, ShapeDesc::Capsule(0.4f, 1.8f));
    else s.Attach(b, ShapeDesc::Sphere(0.6f));
  }
  s.w.Step();
  int hits = 0, exactMismatches = 0, bulletAgrees = 0;
  const int rays = 2000;
  for (int i = 0; i < rays; ++i) {
    Vec3 o(pos(rng), 0.5f, pos(rng));
    float a = angle(rng) * math::kDeg2Rad;
    // Rays run almost level, in all directions around y, where the boxes and bodies are.
    Vec3 d = glm::normalize(Vec3(std::cos(a), 0.05f * std::sin(3 * a), std::sin(a)));
    RayHit mine, exact, bullet;
    bool h1 = s.w.Raycast(o, d, 8, kDefaultRayLayers, mine);
    bool h2 = BruteForceRay(s.w, o, d, 8, kDefaultRayLayers, exact);
    bool h3 = s.w.RaycastBullet(o, d, 8, kDefaultRayLayers, bullet);
    hits += h1;
    // The two exact methods must agree on hit or miss, on the collider and on the distance to
    // 0.0001, without exception.
    if (h1 != h2 || (h1 && (mine.collider != exact.collider || std::fabs(mine.distance - exact.distance) > 1e-4f)))
      ++exactMismatches;
    // Bullet's convex cast is iterative: it lands within millimetres and misses some grazing hits.
    if (h1 == h3 && (!h1 || (mine.collider == bullet.collider && std::fabs(mine.distance - bullet.distance) < 0.02f)))
      ++bulletAgrees;
  }
  // Keeps the comparison meaningful: if most rays missed, agreement would prove little.
  EXPECT_GT(hits, 500);
  EXPECT_EQ(exactMismatches, 0);
  EXPECT_GT(bulletAgrees, rays * 95 / 100);
}

TEST(PhysicsWorldOverlap, SphereAndBoxFindSolidsAndOptionallyTriggers) {
  World s;
  ColliderId near = s.StaticBox({1, 0, 0}, {0.5f, 0.5f, 0.5f});
  ColliderId trigger = s.StaticBox({-1, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
  s.StaticBox({5, 0, 0}, {0.5f, 0.5f, 0.5f});
  ColliderId other = s.StaticBox({0, 0, 1}, {0.5f, 0.5f, 0.5f}, false, 9);
  std::vector<ColliderId> out;
  s.w.OverlapSphere({0, 0, 0}, 0.7f, kAllLayers, out);
  // The vectors are compared whole, so the order of the results counts as well: here they come in
  // the order the colliders were created.
  EXPECT_EQ(out, (std::vector<ColliderId>{near, other}));
  s.w.OverlapSphere({0, 0, 0}, 0.7f, 1u << 0, out, true);
  // The result of the first call is gone, so a query replaces what the vector held. Layer 0 leaves
  // out the box on layer 9, and the last argument lets the trigger in.
  EXPECT_EQ(out, (std::vector<ColliderId>{near, trigger}));
  // The query reaches 0.6 along x, past both near faces at 0.5, but just 0.1 along z, so the third
  // box is not found even with all layers allowed.
  s.w.OverlapBox({0, 0, 0}, {0.6f, 0.1f, 0.1f}, Quat(1, 0, 0, 0), kAllLayers, out, true);
  EXPECT_EQ(out, (std::vector<ColliderId>{near, trigger}));
}

// A pile of bodies all on top of one another (a broken template): the broadphase keeps at most
// its limit of pairs, logs that once, and the world keeps stepping; below the limit every pair is
// kept; bodies that come apart free pairs for the others.
TEST(PhysicsWorldPairs, APileOfBodiesKeepsAtMostThePairLimit) {
  struct Case {
    int bodies, limit;
    size_t pairs;
    bool logged;
  } cases[] = {{20, 1 << 16, 190, false}, {20, 50, 50, true}, {2, 1, 1, false}};
  // Twenty bodies in one place make 20 * 19 / 2 = 190 pairs. The last row meets its limit exactly,
  // which loses nothing and must not be logged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodies);
    World world;
    EXPECT_EQ(world.w.pairLimit(), 1 << 16);
    world.w.SetPairLimit(c.limit);
    // Set up before the steps so that it catches the message. Three steps run over the limit, yet
    // a count of 1 is expected.
    LogCapture log;
    BodyDesc held;  // kinematic: the pile stays piled
    held.isKinematic = true;
    for (int i = 0; i < c.bodies; ++i) world.Ball(Vec3(0, 5, 0), 0.5f, {}, held);
    world.Steps(3);
    EXPECT_EQ(world.w.overlappingPairCount(), c.pairs);
    EXPECT_EQ(log.Count("overlapping pairs; further pairs are ignored"), c.logged ? 1u : 0u);
  }
  // Past the limit, pairs come back as others go.
  World world;
  world.w.SetPairLimit(1);
  BodyDesc held;
  held.isKinematic = true;
  world.Ball(Vec3(0, 5, 0), 0.5f, {}, held);
  auto b = world.Ball(Vec3(0, 5, 0), 0.5f, {}, held);
  auto c = world.Ball(Vec3(10, 5, 0), 0.5f, {}, held);
  world.Steps(2);
  EXPECT_EQ(world.w.overlappingPairCount(), 1u);
  world.w.DestroyBody(b.first);
  // Destroying a body leaves its collider in the world as a static one, so the collider has to be
  // destroyed too.
  world.w.DestroyCollider(b.second);
  world.Steps(1);
  EXPECT_EQ(world.w.overlappingPairCount(), 0u);
  // Moves the distant ball onto the first one. The freed place must be usable again, or the count
  // would stay at 0.
  world.w.SetBodyPose(c.first, {Vec3(0, 5, 0), Quat(1, 0, 0, 0)});
  world.Steps(2);
  EXPECT_EQ(world.w.overlappingPairCount(), 1u);
}

TEST(PhysicsWorldDeterminism, SameInputsGiveTheSameResults) {
  // Builds the whole scene anew on each call, with the same seed, so the two runs have no state in
  // common.
  auto run = [](std::vector<Pose>& poses, std::vector<int>& eventCounts) {
    World s;
    s.Ground();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> p(-2, 2);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 30; ++i) {
      BodyId b = s.Body({p(rng), 1 + i * 0.6f, p(rng)});
      if (i % 3 == 0) s.Attach(b, ShapeDesc::Box({0.3f, 0.3f, 0.3f}));
      else if (i % 3 == 1) s.Attach(b, ShapeDesc::Sphere(0.3f));
      else s.Attach(b, ShapeDesc::Capsule(0.2f, 0.8f, 0));
      bodies.push_back(b);
    }
    // Overlaps the bottom of the falling pile, so the event counts include trigger events as well
    // as contacts.
    s.StaticBox({0, 0.5f, 0}, {1, 0.5f, 1}, true);
    for (int i = 0; i < 300; ++i) {
      s.w.Step();
      eventCounts.push_back(static_cast<int>(s.w.stepEvents().size()));
    }
    for (BodyId b : bodies) poses.push_back(s.w.bodyPose(b));
  };
  std::vector<Pose> a, b;
  std::vector<int> ea, eb;
  run(a, ea);
  run(b, eb);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared without a tolerance: after 300 steps of a colliding pile, even a tiny difference
    // between the runs would have grown and must not be hidden.
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].rotation, b[i].rotation);
  }
  // Also compares the number of events step by step, which catches runs that differ on the way but
  // end in the same poses.
  EXPECT_EQ(ea, eb);
}

}  // namespace
}  // namespace eng::physics
