// The physics world: Bullet's discrete dynamics world, the bodies in it with their mass
// properties, settings and forces, and the fixed step that moves them. Shapes and colliders,
// touching pairs and queries live beside it (see PhysicsWorldImpl.h).

#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng::physics {

// Moves rigid bodies through Bullet one fixed step at a time and keeps mass centre, inertia,
// damping and axis locks in line with each body's description. Setters change the description and
// push it out again with ApplyBodySettings, while a change of children goes through RebuildBody
// and UpdateBodyMass, which ends by restoring the body's frame. Continuous forces wait in pending
// fields until BeginFrame makes them active, or go to the step fields when added inside a fixed
// step. Step applies them, runs Bullet, restores locked axes, moves attached triggers and then
// handles the touching pairs. BodyFrame and PlaceBody convert between the body's frame and
// Bullet's centre-of-mass transform.
PhysicsWorld::Impl::Impl() {
  for (uint32_t& row : matrix) row = ~0u;
  world.setGravity(ToBt(gravity));
  // Bullet then refreshes the bounds of active objects alone, so code that moves a static object
  // must update its bounds itself, as PlaceStaticObject does.
  world.setForceUpdateAllAabbs(false);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
  // With the shuffle off, the solver visits constraints in the same order each time, which keeps
  // results repeatable.
  world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  InstallGlobalCallbacks();
}

// The Bullet world holds raw pointers to these objects, so they are taken out while both sides
// still exist.
PhysicsWorld::Impl::~Impl() {
  for (BodyRec& b : bodies)
    if (b.alive && b.inWorld) world.removeRigidBody(b.rb.get());
  for (ColliderRec& c : colliders)
    if (c.alive && c.objectInWorld) world.removeCollisionObject(c.object.get());
}

// --- bodies ------------------------------------------------------------------------------------

btTransform PhysicsWorld::Impl::BodyFrame(const BodyRec& b) const {
  // Bullet places a body at its centre of mass; the body's own frame sits `com` away.
  const btTransform& t = b.rb->getWorldTransform();
  // With com (0, 1, 0) and Bullet's origin at (5, 3, 0), an unrotated body has its frame at (5, 2,
  // 0). Turned 90 degrees about z, the offset becomes (-1, 0, 0) and the frame sits at (6, 3, 0).
  return btTransform(t.getRotation(), t.getOrigin() - t.getBasis() * ToBt(b.com));
}

// The inverse of BodyFrame. It uses the current b.com, so a new centre of mass must be stored
// before the call.
void PhysicsWorld::Impl::PlaceBody(BodyRec& b, const btTransform& frame) {
  btTransform t(frame.getRotation(), frame.getOrigin() + frame.getBasis() * ToBt(b.com));
  b.rb->setWorldTransform(t);
  // Resetting a kinematic body's interpolation transform makes Bullet's solver ignore the
  // velocity it sweeps with; only dynamic bodies get theirs reset by a teleport.
  if (!b.desc.isKinematic) b.rb->setInterpolationWorldTransform(t);
  if (b.inWorld) world.updateSingleAabb(b.rb.get());
  SyncAttachedTriggers(b);
}

// Needs an object on each listed trigger, which is why SetupOwnership creates it before rebuilding
// the body. Triggers outside the world are moved too, but have no bounds to refresh.
void PhysicsWorld::Impl::SyncAttachedTriggers(BodyRec& b) {
  btTransform frame = BodyFrame(b);
  for (uint32_t ci : b.colliders) {
    ColliderRec& c = colliders[ci];
    if (!c.desc.isTrigger) continue;
    btTransform t = frame * ToBt(c.desc.pose) * CenterOffset(c);
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    if (c.objectInWorld) world.updateSingleAabb(c.object.get());
  }
}

// The result depends on the step length, so it must be recomputed when fixedDt changes. Drag 1 at
// 0.02 s keeps 1 / 1.02 = 0.9804 per step; raised to the 50th power that is about 0.3715, so d is
// about 0.6285, and Bullet's 0.3715^0.02 gives 0.9804 again.
float PhysicsWorld::Impl::DampingFor(float drag) const {
  if (drag <= 0.0f || fixedDt <= 0.0f) return 0.0f;
  // Each step keeps 1 / (1 + drag * dt) of the velocity; Bullet damps by (1 - d)^dt.
  float keep = 1.0f / (1.0f + drag * fixedDt);
  return std::clamp(1.0f - std::pow(keep, 1.0f / fixedDt), 0.0f, 1.0f);
}

// Pushes the whole description to Bullet and can be repeated at will. The inertia must be current,
// since it is read here and not computed.
void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
  btRigidBody* rb = b.rb.get();
  const BodyDesc& d = b.desc;
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (d.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb->setCollisionFlags(flags);
  if (d.isKinematic) {
    // Bullet reads mass 0 as infinite, so contacts cannot push a kinematic body.
    rb->setMassProps(0, btVector3(0, 0, 0));
  } else {
    // The lower limit keeps a dynamic body from reaching 0, which Bullet would take as immovable.
    // Inertia is stored per unit of mass: 0.1 with mass 5 becomes 0.5.
    float mass = std::max(d.mass, 1e-7f);
    rb->setMassProps(mass, ToBt(b.inertia * mass));
  }
  // setMassProps changes the local inertia; this carries it over to world axes for the current
  // rotation.
  rb->updateInertiaTensor();
  // Tells Bullet's world to leave this body's gravity alone, so the choice made by useGravity on
  // the next line holds.
  rb->setFlags(BT_DISABLE_WORLD_GRAVITY);
  rb->setGravity(d.useGravity && !d.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  rb->setDamping(DampingFor(d.drag), DampingFor(d.angularDrag));
  btVector3 lin(1, 1, 1), ang(1, 1, 1);
  for (int i = 0; i < 3; ++i) {
    // The axis bits are adjacent, so shifting the x flag by i reaches the others: for i = 2, bit 1
    // becomes bit 3, FreezePositionZ, and bit 4 becomes bit 6, FreezeRotationZ.
    if (d.constraints & (RigidbodyConstraints::FreezePositionX << i)) lin[i] = 0;
    if (d.constraints & (RigidbodyConstraints::FreezeRotationX << i)) ang[i] = 0;
  }
  rb->setLinearFactor(lin);
  rb->setAngularFactor(ang);
  if (d.allowSleep) {
    // A body that may sleep already is left as it is, so changing a setting does not by itself
    // wake it here.
    if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
  } else {
    rb->forceActivationState(DISABLE_DEACTIVATION);
  }
  rb->setDeactivationTime(0);
  if (d.isKinematic) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // A factor of 0 stops future changes along an axis but not the speed already there, so that
    // part is removed as well.
    rb->setLinearVelocity(rb->getLinearVelocity() * lin);
    rb->setAngularVelocity(rb->getAngularVelocity() * ang);
  }
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  // Taken with the old centre of mass and passed on, so the body's frame stays in place when its
  // children shift that centre.
  btTransform frame = BodyFrame(b);
  btCompoundShape* comp = b.compound.get();
  while (comp->getNumChildShapes() > 0) comp->removeChildShapeByIndex(comp->getNumChildShapes() - 1);
  // Clears the former children first, because some of them may no longer be in b.colliders.
  for (uint32_t ci : b.children) colliders[ci].childIndex = -1;
  b.children.clear();
  for (uint32_t ci : b.colliders) {
    ColliderRec& c = colliders[ci];
    if (c.desc.isTrigger || !c.enabled) continue;
    // childIndex, the position in b.children and Bullet's child number must agree. Colliders 2, 5
    // and 9 with 5 a trigger give children {2, 9} with indices 0 and 1.
    c.childIndex = static_cast<int>(b.children.size());
    b.children.push_back(ci);
  }
  // The identity transforms are placeholders; UpdateBodyMass places the children once the centre
  // of mass is known.
  for (uint32_t ci : b.children) comp->addChildShape(btTransform::getIdentity(), ShapeOf(colliders[ci]));
  RefreshLayerBits(b);
  if (b.rb->getBroadphaseHandle()) {
    // Cached pairs may still refer to children that were just removed. A body under construction
    // has no proxy yet and skips this.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rb->getBroadphaseHandle(), &dispatcher);
    world.refreshBroadphaseProxy(b.rb.get());
  }
  UpdateBodyMass(b, &frame);
}

// Expects b.children and the compound to match already. It moves children and recomputes mass data
// without replacing them, so the body's pairs survive.
void PhysicsWorld::Impl::UpdateBodyMass(BodyRec& b, const btTransform* keepFrame) {
  btTransform frame = keepFrame ? *keepFrame : BodyFrame(b);
  btCompoundShape* comp = b.compound.get();
  float totalVolume = 0.0f;
  Vec3 centroid{0.0f};
  for (uint32_t ci : b.children) {
    const ColliderRec& c = colliders[ci];
    float v = ShapeVolume(c.desc.shape);
    totalVolume += v;
    // Volume is the weight: a child of volume 1 at x = 0 and one of volume 3 at x = 4 put the
    // centre at x = 3.
    centroid += v * (c.desc.pose.position + c.desc.pose.rotation * c.desc.shape.center);
  }
  // Without any volume, as with no children or just meshes, the centre falls back to the body's
  // origin and a division by zero is avoided.
  if (b.desc.autoCenterOfMass) b.com = totalVolume > 0.0f ? centroid / totalVolume : Vec3(0.0f);
  else b.com = b.desc.centerOfMass;

  // Inertia per unit mass: the children's inertia about the centre of mass, mass by volume.
  glm::mat3 tensor(0.0f);
  for (size_t k = 0; k < b.children.size(); ++k) {
    ColliderRec& c = colliders[b.children[k]];
    btTransform local = ToBt(c.desc.pose) * CenterOffset(c);
    // Bullet places a compound around the centre of mass, so the children are shifted by -com.
    local.setOrigin(local.getOrigin() - ToBt(b.com));
    // The false puts off the compound's bounds until recalculateLocalAabb below, once for the
    // whole loop.
    comp->updateChildTransform(static_cast<int>(k), local, false);
    // If no child has volume they share the mass equally. A mesh next to a solid with volume gets
    // share 0 and adds no inertia.
    float share = totalVolume > 0.0f ? ShapeVolume(c.desc.shape) / totalVolume : 1.0f / static_cast<float>(b.children.size());
    btVector3 li(0, 0, 0);
    if (c.mesh) {
      btVector3 mn, mx;
      ShapeOf(c)->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 e = mx - mn;
      // A triangle mesh shape offers no inertia for moving bodies, so its bounding box stands in.
      // Edges 1, 2 and 3 with share 1 give (4 + 9) / 12 = 1.083 about x.
      li = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) * (share / 12.0f);
    } else {
      ShapeOf(c)->calculateLocalInertia(share, li);
    }
    glm::mat3 r = FromBt(local.getBasis());
    // Turns the child's diagonal inertia from its own axes into those of the body.
    glm::mat3 i = r * glm::mat3(glm::vec3(li.x(), 0, 0), glm::vec3(0, li.y(), 0), glm::vec3(0, 0, li.z())) * glm::transpose(r);
    Vec3 dpos = FromBt(local.getOrigin());
    // Parallel axis theorem: a share of 0.5 at (2, 0, 0) adds nothing about x and 0.5 * 4 = 2
    // about y and z.
    i += share * (glm::dot(dpos, dpos) * glm::mat3(1.0f) - glm::outerProduct(dpos, dpos));
    tensor += i;
  }
  // Bullet stores inertia as three values, so the off-diagonal terms are dropped. A body without
  // children gets 0.1 so that torques can still turn it.
  b.inertia = b.children.empty() ? Vec3(0.1f) : Vec3(tensor[0][0], tensor[1][1], tensor[2][2]);
  // Bullet treats a zero component as infinite inertia, which would block rotation about that
  // axis.
  b.inertia = glm::max(b.inertia, Vec3(1e-6f));
  comp->recalculateLocalAabb();
  ApplyBodySettings(b);
  // Runs after b.com has changed: Bullet's origin moves to the new centre while the visible frame
  // stays where it was.
  PlaceBody(b, frame);
  b.rb->activate(true);
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyRec& b) {
  if (b.inWorld) return;
  world.addRigidBody(b.rb.get(), 1, -1);
  // Set before the loop below, because ColliderShouldBeInWorld reads it to decide whether attached
  // triggers may join.
  b.inWorld = true;
  ApplyBodySettings(b);  // adding re-applies world gravity; put the body's own settings back
  for (uint32_t ci : b.colliders) UpdateColliderPresence(ci);
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b, std::vector<ContactEvent>* ended) {
  if (!b.inWorld) return;
  for (uint32_t ci : b.colliders) EndPairsOf(ci, ended);
  world.removeRigidBody(b.rb.get());
  // Cleared before the loop for the same reason, so the body's triggers now leave the world with
  // it.
  b.inWorld = false;
  for (uint32_t ci : b.colliders) UpdateColliderPresence(ci);
}

// --- stepping ----------------------------------------------------------------------------------

void PhysicsWorld::Impl::OptimizeTreesIfNeeded() {
  // Optimizing the trees is costly, so it waits until 32 colliders with their own object have been
  // added.
  if (treeChanges < 32) return;
  broadphase.optimize();
  treeChanges = 0;
}

void PhysicsWorld::Impl::Step() {
  frozen.clear();
  for (BodyRec& b : bodies) {
    if (!b.alive || !b.inWorld) continue;
    btRigidBody* rb = b.rb.get();
    // Recorded before the solver changes it through contacts. The kinematic branch replaces the
    // velocities with those of its sweep.
    b.preLinear = rb->getLinearVelocity();
    b.preAngular = rb->getAngularVelocity();
    b.preCenter = rb->getCenterOfMassPosition();
    if (b.desc.isKinematic) {
      // A kinematic body sweeps to its target during the step so contacts see its speed.
      btTransform frame = BodyFrame(b);
      btVector3 v(0, 0, 0), w(0, 0, 0);
      // A target 0.1 away with a step of 0.02 s gives a speed of 5. Without a target the velocity
      // stays 0.
      if (b.hasMovePosition) v = (ToBt(b.movePosition) - frame.getOrigin()) / fixedDt;
      if (b.hasMoveRotation) {
        btQuaternion dq = ToBt(glm::normalize(b.moveRotation)) * frame.getRotation().inverse();
        // q and -q are the same rotation. The sign with w >= 0 takes the short way, so a 270
        // degree turn becomes 90 degrees the other way.
        if (dq.w() < 0) dq = -dq;
        btScalar angle = dq.getAngle();
        // Near zero the axis is undefined, so tiny rotations give no angular velocity.
        if (angle > 1e-7f) w = dq.getAxis() * (angle / fixedDt);
      }
      rb->setLinearVelocity(v);
      rb->setAngularVelocity(w);
      b.preLinear = v;
      b.preAngular = w;
      continue;
    }
    // For a dynamic body a move is a teleport before the step; its velocity is kept, and a target
    // that was not given stays at the current value.
    if (b.hasMovePosition || b.hasMoveRotation) {
      btTransform frame = BodyFrame(b);
      if (b.hasMovePosition) frame.setOrigin(ToBt(b.movePosition));
      if (b.hasMoveRotation) frame.setRotation(ToBt(glm::normalize(b.moveRotation)));
      PlaceBody(b, frame);
      b.hasMovePosition = b.hasMoveRotation = false;
    }
    // The active part acts in each step of the frame, the step part in this one alone, since it is
    // cleared after the simulation.
    Vec3 force = b.stepForce + b.activeForce;
    Vec3 torque = b.stepTorque + b.activeTorque;
    if (force != Vec3(0.0f)) rb->applyCentralForce(ToBt(force));
    if (torque != Vec3(0.0f)) rb->applyTorque(ToBt(torque));
    // Recorded after a possible teleport, so a locked axis holds the place the body was moved to
    // and not the one it left.
    if (b.desc.constraints != 0) {
      frozen.push_back({&b, rb->getWorldTransform().getOrigin(), rb->getWorldTransform().getRotation()});
    }
  }

  OptimizeTreesIfNeeded();
  // With 0 as the substep limit Bullet takes a single step of the given length and keeps no time
  // left over.
  world.stepSimulation(fixedDt, 0, fixedDt);

  for (BodyRec& b : bodies) {
    if (!b.alive || !b.inWorld) continue;
    // Bullet does not integrate kinematic bodies; the velocity serves the contacts. The target
    // pose is therefore set here, and the speed is cleared so that it does not last beyond the
    // step.
    if (b.desc.isKinematic && (b.hasMovePosition || b.hasMoveRotation)) {
      btTransform frame = BodyFrame(b);
      if (b.hasMovePosition) frame.setOrigin(ToBt(b.movePosition));
      if (b.hasMoveRotation) frame.setRotation(ToBt(glm::normalize(b.moveRotation)));
      PlaceBody(b, frame);
      b.hasMovePosition = b.hasMoveRotation = false;
      b.rb->setLinearVelocity(btVector3(0, 0, 0));
      b.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    b.stepForce = b.stepTorque = Vec3(0.0f);
  }
  // Frozen axes hold exactly, whatever the solver's rounding did.
  for (const Frozen& f : frozen) {
    btRigidBody* rb = f.body->rb.get();
    btTransform t = rb->getWorldTransform();
    btVector3 origin = t.getOrigin();
    uint32_t k = f.body->desc.constraints;
    for (int i = 0; i < 3; ++i)
      if (k & (RigidbodyConstraints::FreezePositionX << i)) origin[i] = f.position[i];
    t.setOrigin(origin);
    // Rotation is restored when all three axes are locked. With one or two locked, the angular
    // factor alone holds them, because a single axis cannot be copied out of a quaternion.
    if ((k & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation) t.setRotation(f.rotation);
    rb->setWorldTransform(t);
    rb->setInterpolationWorldTransform(t);
  }
  // Comes after the locked axes are restored, so triggers follow the final pose of the body.
  for (BodyRec& b : bodies)
    if (b.alive && b.inWorld) SyncAttachedTriggers(b);
  // Bounds of moved bodies, so queries between steps see where bodies are now.
  world.updateAabbs();

  CollectPairs();
  DiffPairs();
  ++stepCount;
  // Tells BeginFrame that the active forces have been used.
  ++stepsSinceFrame;
}

// ===============================================================================================

PhysicsWorld::PhysicsWorld(float fixedDeltaTime) : _impl(std::make_unique<Impl>()) {
  // The step length is a divisor in several places, so zero, negative and NaN values become 0.02.
  _impl->fixedDt = fixedDeltaTime > 0.0f ? fixedDeltaTime : 0.02f;
}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  _impl->gravity = gravity;
  _impl->world.setGravity(ToBt(gravity));
  // Gravity is set on the bodies one by one, and bodies outside the world must have the new value
  // when they return.
  for (BodyRec& b : _impl->bodies)
    if (b.alive) _impl->ApplyBodySettings(b);
}
Vec3 PhysicsWorld::gravity() const { return _impl->gravity; }

void PhysicsWorld::SetFixedDeltaTime(float dt) {
  // Written as a negation so that NaN is refused too.
  if (!(dt > 0.0f)) return;
  _impl->fixedDt = dt;
  // DampingFor turns drag into a value tied to the step length, so it is computed again for each
  // living body.
  for (BodyRec& b : _impl->bodies)
    if (b.alive) _impl->ApplyBodySettings(b);
}
float PhysicsWorld::fixedDeltaTime() const { return _impl->fixedDt; }

// --- bodies ------------------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc, const Pose& pose) {
  Impl& w = *_impl;
  uint32_t index;
  if (!w.freeBodies.empty()) {
    index = w.freeBodies.back();
    w.freeBodies.pop_back();
  } else {
    index = static_cast<uint32_t>(w.bodies.size());
    w.bodies.emplace_back();
  }
  // Taken after the list has grown. A reused slot still holds data of its former body, so lists,
  // forces and move targets are reset below.
  BodyRec& b = w.bodies[index];
  b.alive = true;
  b.desc = desc;
  b.enabled = true;
  b.colliders.clear();
  b.children.clear();
  b.stepForce = b.stepTorque = b.pendingForce = b.pendingTorque = b.activeForce = b.activeTorque = Vec3(0.0f);
  b.hasMovePosition = b.hasMoveRotation = false;
  // The false leaves out the compound's own bounds tree.
  b.compound = std::make_unique<btCompoundShape>(false);
  // Mass and inertia here are provisional; RebuildBody replaces them. The null motion state means
  // that transforms are read from and written to the body directly.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-7f), nullptr, b.compound.get(), btVector3(1, 1, 1));
  info.m_friction = 0.6f;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserPointer(&w);
  b.rb->setUserIndex(static_cast<int>(index));
  b.rb->setUserIndex2(kBodyObject);
  b.com = desc.autoCenterOfMass ? Vec3(0.0f) : desc.centerOfMass;
  // RebuildBody settles b.com before PlaceBody uses it, and joining comes last, so Bullet takes
  // the first bounds from the right place.
  w.RebuildBody(b);
  w.PlaceBody(b, ToBt(pose));
  w.AddBodyToWorld(b);
  return w.BId(index);
}

void PhysicsWorld::DestroyBody(BodyId id, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  BodyRec& b = w.B(id);
  // Read before the Bullet body is freed, as the new world poses of the colliders depend on it.
  btTransform frame = w.BodyFrame(b);
  w.RemoveBodyFromWorld(b, ended);
  // Attached colliders stay where they are, as static colliders.
  std::vector<uint32_t> attached = b.colliders;
  for (uint32_t ci : attached) {
    ColliderRec& c = w.colliders[ci];
    Pose worldPose = FromBt(frame * ToBt(c.desc.pose));
    // With the owner cleared and the pose in world space, SetupOwnership treats the collider as
    // static and does not touch the dying body.
    c.desc.body = BodyId{};
    c.desc.pose = worldPose;
    c.childIndex = -1;
  }
  b.colliders.clear();
  b.children.clear();
  for (uint32_t ci : attached) w.SetupOwnership(ci);
  b.rb.reset();
  b.compound.reset();
  b.alive = false;
  // Outstanding handles go stale before the slot can be given out again.
  ++b.generation;
  w.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsValid(BodyId body) const { return _impl->ValidB(body); }

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled, std::vector<ContactEvent>* ended) {
  BodyRec& b = _impl->B(id);
  if (b.enabled == enabled) return;
  b.enabled = enabled;
  if (enabled) _impl->AddBodyToWorld(b);
  else _impl->RemoveBodyFromWorld(b, ended);
}
bool PhysicsWorld::IsBodyEnabled(BodyId id) const { return _impl->B(id).enabled; }

const BodyDesc& PhysicsWorld::desc(BodyId id) const { return _impl->B(id).desc; }

// Shape and centre of mass do not matter here: the stored inertia is per unit of mass, so
// ApplyBodySettings scales it along.
void PhysicsWorld::SetMass(BodyId id, float mass) {
  BodyRec& b = _impl->B(id);
  b.desc.mass = std::max(mass, 1e-7f);
  _impl->ApplyBodySettings(b);
}
void PhysicsWorld::SetDrag(BodyId id, float drag) {
  BodyRec& b = _impl->B(id);
  b.desc.drag = std::max(0.0f, drag);
  _impl->ApplyBodySettings(b);
}
void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
  BodyRec& b = _impl->B(id);
  b.desc.angularDrag = std::max(0.0f, angularDrag);
  _impl->ApplyBodySettings(b);
}
void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  BodyRec& b = _impl->B(id);
  b.desc.useGravity = useGravity;
  _impl->ApplyBodySettings(b);
}
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& w = *_impl;
  BodyRec& b = w.B(id);
  if (b.desc.isKinematic == kinematic) return;
  b.desc.isKinematic = kinematic;
  // A waiting target would change its meaning, from a sweep to a teleport or the other way round,
  // so it is dropped.
  b.hasMovePosition = b.hasMoveRotation = false;
  // The new kind goes on the Bullet body before it rejoins: Bullet files a body by its kind as
  // it joins (a kinematic one, massless, counts as static), and only the dynamic list is
  // integrated and has its forces cleared after each step.
  w.ApplyBodySettings(b);
  b.rb->clearForces();
  if (b.inWorld) {
    // Rejoin so the body's pairs and lists follow its kind; joining re-applies world gravity,
    // so the body's own settings go back on after.
    w.world.removeRigidBody(b.rb.get());
    w.world.addRigidBody(b.rb.get(), 1, -1);
    w.ApplyBodySettings(b);
  }
}
void PhysicsWorld::SetConstraints(BodyId id, uint32_t constraints) {
  BodyRec& b = _impl->B(id);
  // Unknown bits are removed, because Step takes a nonzero value as a sign that an axis is locked.
  b.desc.constraints = constraints & RigidbodyConstraints::FreezeAll;
  _impl->ApplyBodySettings(b);
}
void PhysicsWorld::SetAllowSleep(BodyId id, bool allowSleep) {
  BodyRec& b = _impl->B(id);
  b.desc.allowSleep = allowSleep;
  _impl->ApplyBodySettings(b);
}
// Code may set the centre of mass every frame (the character follows its scale): the body keeps
// its compound and its contacts, and an unchanged value costs nothing.
void PhysicsWorld::SetCenterOfMass(BodyId id, const Vec3& local) {
  BodyRec& b = _impl->B(id);
  if (!b.desc.autoCenterOfMass && b.desc.centerOfMass == local) return;
  b.desc.autoCenterOfMass = false;
  b.desc.centerOfMass = local;
  // The body's frame stays where it is; what moves is Bullet's origin, and the children shift the
  // opposite way inside the compound.
  _impl->UpdateBodyMass(b);
}
void PhysicsWorld::ResetCenterOfMass(BodyId id) {
  BodyRec& b = _impl->B(id);
  if (b.desc.autoCenterOfMass) return;
  b.desc.autoCenterOfMass = true;
  _impl->UpdateBodyMass(b);
}
Vec3 PhysicsWorld::centerOfMass(BodyId id) const { return _impl->B(id).com; }
Vec3 PhysicsWorld::worldCenterOfMass(BodyId id) const { return FromBt(_impl->B(id).rb->getCenterOfMassPosition()); }
Vec3 PhysicsWorld::inertiaTensor(BodyId id) const {
  const BodyRec& b = _impl->B(id);
  // Given in the body's own axes and taken from the description, so a kinematic body reports its
  // inertia although Bullet holds mass 0 for it.
  return b.inertia * b.desc.mass;
}

void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose) {
  BodyRec& b = _impl->B(id);
  _impl->PlaceBody(b, ToBt(pose));
  // A target left from an earlier move would undo this teleport in the next step. The velocity is
  // kept.
  b.hasMovePosition = b.hasMoveRotation = false;
  b.rb->activate(true);
}
Pose PhysicsWorld::bodyPose(BodyId id) const {
  const BodyRec& b = _impl->B(id);
  return FromBt(_impl->BodyFrame(b));
}
// Just stores the target for the next Step, so of several calls before it the last one counts. A
// rotation target is kept separately.
void PhysicsWorld::MovePosition(BodyId id, const Vec3& position) {
  BodyRec& b = _impl->B(id);
  b.hasMovePosition = true;
  b.movePosition = position;
  b.rb->activate(true);
}
void PhysicsWorld::MoveRotation(BodyId id, const Quat& rotation) {
  BodyRec& b = _impl->B(id);
  b.hasMoveRotation = true;
  b.moveRotation = rotation;
  b.rb->activate(true);
}

Vec3 PhysicsWorld::velocity(BodyId id) const { return FromBt(_impl->B(id).rb->getLinearVelocity()); }
void PhysicsWorld::SetVelocity(BodyId id, const Vec3& velocity) {
  BodyRec& b = _impl->B(id);
  // Step computes a kinematic body's velocity from its move target, so a value set here would be
  // overwritten.
  if (b.desc.isKinematic) return;
  // Multiplying by the linear factor removes the part along locked axes.
  b.rb->setLinearVelocity(ToBt(velocity) * b.rb->getLinearFactor());
  b.rb->activate(true);
}
Vec3 PhysicsWorld::angularVelocity(BodyId id) const { return FromBt(_impl->B(id).rb->getAngularVelocity()); }
void PhysicsWorld::SetAngularVelocity(BodyId id, const Vec3& angularVelocity) {
  BodyRec& b = _impl->B(id);
  if (b.desc.isKinematic) return;
  b.rb->setAngularVelocity(ToBt(angularVelocity) * b.rb->getAngularFactor());
  b.rb->activate(true);
}
Vec3 PhysicsWorld::pointVelocity(BodyId id, const Vec3& worldPoint) const {
  const btRigidBody* rb = _impl->B(id).rb.get();
  // Bullet expects the offset from the centre of mass in world axes. Angular velocity (0, 0, 2) at
  // offset (1, 0, 0) adds (0, 2, 0).
  return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

void PhysicsWorld::AddForce(BodyId id, const Vec3& force, ForceMode mode) {
  BodyRec& b = _impl->B(id);
  if (b.desc.isKinematic) return;
  btRigidBody* rb = b.rb.get();
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Acceleration is turned into a force: 3 on a mass of 2 is stored as 6. Both kinds can then
      // be summed in one field.
      Vec3 f = mode == ForceMode::Force ? force : force * b.desc.mass;
      (_impl->inFixedStep ? b.stepForce : b.pendingForce) += f;
      break;
    }
    case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(force)); break;
    // Bullet divides an impulse by the mass, so multiplying first makes the velocity change by
    // exactly the given amount.
    case ForceMode::VelocityChange: rb->applyCentralImpulse(ToBt(force * b.desc.mass)); break;
  }
  rb->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, const Vec3& torque, ForceMode mode) {
  BodyRec& b = _impl->B(id);
  if (b.desc.isKinematic) return;
  btRigidBody* rb = b.rb.get();
  // Torques that do not depend on mass are turned into torques with the world inertia.
  glm::mat3 r = FromBt(rb->getWorldTransform().getBasis());
  // Turns the diagonal inertia into world axes and scales it by the mass, to match a torque given
  // in world space.
  glm::mat3 inertia = r * glm::mat3(glm::vec3(b.inertia.x, 0, 0), glm::vec3(0, b.inertia.y, 0), glm::vec3(0, 0, b.inertia.z)) *
                      glm::transpose(r) * b.desc.mass;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      Vec3 t = mode == ForceMode::Force ? torque : inertia * torque;
      (_impl->inFixedStep ? b.stepTorque : b.pendingTorque) += t;
      break;
    }
    case ForceMode::Impulse: rb->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: rb->applyTorqueImpulse(ToBt(inertia * torque)); break;
  }
  rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  // The torque is arm cross force: an arm of (0, 2, 0) with force (3, 0, 0) gives (0, 0, -6). A
  // force through the centre of mass adds no spin.
  Vec3 arm = worldPoint - worldCenterOfMass(id);
  AddForce(id, force, mode);
  AddTorque(id, glm::cross(arm, force), mode == ForceMode::Acceleration ? ForceMode::Force
                                        : mode == ForceMode::VelocityChange ? ForceMode::Impulse
                                                                            : mode);
}

void PhysicsWorld::WakeUp(BodyId id) { _impl->B(id).rb->activate(true); }
void PhysicsWorld::Sleep(BodyId id) {
  BodyRec& b = _impl->B(id);
  // Bullet ignores a plain change of state on a body marked DISABLE_DEACTIVATION, which is how
  // bodies that may not sleep are kept.
  if (!b.desc.allowSleep) return;
  b.rb->setLinearVelocity(btVector3(0, 0, 0));
  b.rb->setAngularVelocity(btVector3(0, 0, 0));
  b.rb->setActivationState(ISLAND_SLEEPING);
}
bool PhysicsWorld::IsSleeping(BodyId id) const { return _impl->B(id).rb->getActivationState() == ISLAND_SLEEPING; }

void PhysicsWorld::BeginFrame() {
  // Forces that no step has used yet (a frame without a step) stay for the next one.
  bool used = _impl->stepsSinceFrame > 0;
  for (BodyRec& b : _impl->bodies) {
    if (!b.alive) continue;
    // With 10 active and 5 pending, the new value is 5 if a step has run since the last call, and
    // 15 if none has.
    b.activeForce = (used ? Vec3(0.0f) : b.activeForce) + b.pendingForce;
    b.activeTorque = (used ? Vec3(0.0f) : b.activeTorque) + b.pendingTorque;
    b.pendingForce = b.pendingTorque = Vec3(0.0f);
  }
  _impl->stepsSinceFrame = 0;
}
// Chooses where AddForce and AddTorque store continuous input: for the coming step alone when
// true, or held until the next BeginFrame when false.
void PhysicsWorld::SetInFixedStep(bool inFixedStep) { _impl->inFixedStep = inFixedStep; }

// --- stepping ----------------------------------------------------------------------------------

void PhysicsWorld::Step() { _impl->Step(); }
uint64_t PhysicsWorld::stepCount() const { return _impl->stepCount; }

}  // namespace eng::physics
