// Shapes and materials: the shape descriptions, Bullet shapes built from them (mesh colliders
// with a triangle tree), how two materials combine at a contact, and each collider's place in
// the world — its own Bullet object (static colliders, triggers) or a child of its body.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

// Turns collider descriptions into Bullet geometry and keeps that geometry in step with later
// changes of shape, trigger flag, layer, material, owner and pose. CreateCollider fills a slot,
// BuildShape makes the shape, and SetupOwnership gives the collider its own object or hands it to
// RebuildBody as a child of the body's compound. UpdateColliderPresence then compares the wanted
// state with objectInWorld and adds or removes the object. The slot index stamped on shapes and
// objects leads the contact callback back to the collider's material. Bullet holds raw pointers to
// shapes and objects, so both must be unhooked from it before they are freed.
float CombineMaterialValue(float a, CombineMode modeA, float b, CombineMode modeB) {
  // The enumerator values double as priorities, so swapping the two sides changes nothing.
  // Friction 0.6 with Average against 0.5 with Multiply gives max(0, 2) = Multiply, hence 0.3.
  switch (std::max(modeA, modeB)) {
    case CombineMode::Average: return 0.5f * (a + b);
    case CombineMode::Minimum: return std::min(a, b);
    case CombineMode::Multiply: return a * b;
    case CombineMode::Maximum: return std::max(a, b);
  }
  // Reached when the larger mode matches none of the enumerators, for example after a cast from
  // stored data; it then behaves as Average.
  return 0.5f * (a + b);
}

ShapeDesc ShapeDesc::Box(const Vec3& halfExtents, const Vec3& center) {
  ShapeDesc s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  s.center = center;
  return s;
}
ShapeDesc ShapeDesc::Sphere(float radius, const Vec3& center) {
  ShapeDesc s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.center = center;
  return s;
}
ShapeDesc ShapeDesc::Capsule(float radius, float height, int axis, const Vec3& center) {
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.axis = axis;
  s.center = center;
  return s;
}
ShapeDesc ShapeDesc::Mesh(std::shared_ptr<const MeshData> mesh, const Vec3& scale) {
  ShapeDesc s;
  s.type = ShapeType::Mesh;
  s.mesh = std::move(mesh);
  s.meshScale = scale;
  return s;
}

}  // namespace eng

namespace eng::physics {

// The volumes serve as mass weights in UpdateBodyMass. A mesh weighs nothing there, so beside a
// box or sphere it does not pull the centre of mass.
float ShapeVolume(const ShapeDesc& s) {
  switch (s.type) {
    case ShapeType::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeType::Sphere: return 4.0f / 3.0f * math::kPi * s.radius * s.radius * s.radius;
    case ShapeType::Capsule: {
      // Height includes both caps, so the cylinder part is what remains: radius 0.5 and height 2
      // leave 1. A height of 0.6 would give -0.4 and is clamped to 0, which leaves the volume of a
      // sphere.
      float cyl = std::max(0.0f, s.height - 2.0f * s.radius);
      return math::kPi * s.radius * s.radius * cyl + 4.0f / 3.0f * math::kPi * s.radius * s.radius * s.radius;
    }
    case ShapeType::Mesh: return 0.0f;
  }
  return 0.0f;
}

// Copies the mesh into members because btIndexedMesh stores bare pointers into these arrays. Once
// the shape is built, neither vector may grow or be reassigned, and both must live as long as the
// shape.
MeshImpl::MeshImpl(const MeshData& data, const Vec3& scale) {
  _vertices.reserve(data.vertices.size());
  for (const Vec3& v : data.vertices) _vertices.push_back(ToBt(v * scale));
  // An incomplete last triangle is dropped: 8 indices give 2 triangles, and the last 2 indices are
  // not read.
  size_t triCount = data.indices.size() / 3;
  _indices.reserve(triCount * 3);
  for (size_t i = 0; i < triCount * 3; ++i) {
    uint32_t idx = data.indices[i];
    // An index past the vertex list becomes 0 so that Bullet does not read outside the array. The
    // triangle count stays the same; the triangle itself just changes form.
    _indices.push_back(idx < data.vertices.size() ? static_cast<int>(idx) : 0);
  }
  // One empty list is enough to replace both, since indices without vertices have all been turned
  // into 0 above with nothing to point at.
  if (_indices.empty() || _vertices.empty()) {
    // Bullet cannot build a tree over nothing; a lone degenerate triangle stands in.
    _vertices.assign(3, btVector3(0, 0, 0));
    _indices = {0, 1, 2};
  }
  btIndexedMesh mesh;
  mesh.m_numTriangles = static_cast<int>(_indices.size() / 3);
  mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(_indices.data());
  mesh.m_triangleIndexStride = 3 * sizeof(int);
  mesh.m_numVertices = static_cast<int>(_vertices.size());
  mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(_vertices.data());
  // A btVector3 carries a fourth, unused float, so the stride has to be its full size, not that of
  // three floats.
  mesh.m_vertexStride = sizeof(btVector3);
  mesh.m_indexType = PHY_INTEGER;
  mesh.m_vertexType = PHY_FLOAT;
  _array.addIndexedMesh(mesh, PHY_INTEGER);
  // The first flag asks for quantized bounds, the second builds the tree right here, so the arrays
  // must be complete before this line.
  _shape = std::make_unique<btBvhTriangleMeshShape>(&_array, true, true);
}

// The box is in the mesh's local space with the scale already applied. The tree selects triangles
// by their bounds, so the callback can also receive triangles that miss the box itself.
void MeshImpl::ForEachTriangle(const Vec3& localMin, const Vec3& localMax, const TriangleFn& fn) const {
  struct Cb : btTriangleCallback {
    // Borrowed from the caller; the walk ends before the method returns, so the pointer does not
    // outlive the function object.
    const TriangleFn* fn;
    void processTriangle(btVector3* t, int, int) override { (*fn)(FromBt(t[0]), FromBt(t[1]), FromBt(t[2])); }
  } cb;
  cb.fn = &fn;
  _shape->processAllTriangles(&cb, ToBt(localMin), ToBt(localMax));
}

// Finds the nearest hit along o + d * t for t up to maxT. On a miss it returns false and leaves t
// and n as they were.
bool MeshImpl::Raycast(const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& n) const {
  struct Cb : btTriangleCallback {
    Vec3 o, d;
    // Starts at maxT and drops to the distance of the last accepted hit. It is passed to
    // RayTriangle again as the limit, so the order in which the tree delivers triangles does not
    // matter.
    float best;
    Vec3 normal{0.0f};
    bool hit = false;
    void processTriangle(btVector3* tri, int, int) override {
      float tt;
      Vec3 nn;
      if (shapes::RayTriangle(o, d, FromBt(tri[0]), FromBt(tri[1]), FromBt(tri[2]), best, tt, nn)) {
        best = tt;
        normal = nn;
        hit = true;
      }
    }
  } cb;
  cb.o = o;
  cb.d = d;
  cb.best = maxT;
  // The segment ends at o + d * maxT, so t counts multiples of d: with d of length 2 and maxT 5
  // the ray covers 10 units. The tree narrows down the triangles, the callback does the exact
  // test.
  _shape->performRaycast(&cb, ToBt(o), ToBt(o + d * maxT));
  if (!cb.hit) return false;
  t = cb.best;
  n = cb.normal;
  return true;
}

// --- shapes ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::BuildShape(ColliderRec& c, uint32_t index) {
  // Leaves the geometry in either c.shape or c.mesh, not in both. Assigning frees the previous
  // shape, so a caller replacing one that Bullet still uses must move it aside first, as
  // SetColliderShape does.
  const ShapeDesc& s = c.desc.shape;
  c.mesh.reset();
  switch (s.type) {
    case ShapeType::Box: {
      // The unit size is a placeholder. SizeBox sets the real one, so a new box and a resized box
      // follow the same rule.
      auto box = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
      SizeBox(*box, s.halfExtents);
      c.shape = std::move(box);
      break;
    }
    case ShapeType::Sphere:
      // The absolute value accepts a negative radius, such as one from a mirrored scale, and the
      // lower bound keeps the sphere from vanishing.
      c.shape = std::make_unique<btSphereShape>(std::max(std::fabs(s.radius), kMinHalfExtent));
      break;
    case ShapeType::Capsule: {
      float r = std::max(std::fabs(s.radius), kMinHalfExtent);
      // Bullet wants the cylinder length without caps: radius 0.25 with height -1.5 gives 1.5 -
      // 0.5 = 1.0.
      float cyl = std::max(0.0f, std::fabs(s.height) - 2.0f * r);
      // Values other than 0 and 2 end up in the last branch, which is Bullet's capsule along y.
      if (s.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (s.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
    case ShapeType::Mesh: {
      static const MeshData kEmpty;
      // A null mesh is built like an empty one, so the collider still gets a shape object, made of
      // a single degenerate triangle.
      c.mesh = std::make_unique<MeshImpl>(s.mesh ? *s.mesh : kEmpty, s.meshScale);
      c.shape.reset();
      break;
    }
  }
  btCollisionShape* shape = ShapeOf(c);
  // MaterialColliderOf needs this mark to tell which child of a compound was touched, because the
  // collision object there is the body. A replaced shape starts without it, so it is set on every
  // build.
  shape->setUserPointer(this);
  shape->setUserIndex(static_cast<int>(index));
}

void PhysicsWorld::Impl::SizeBox(btBoxShape& box, const Vec3& halfExtents) {
  Vec3 h = glm::max(glm::abs(halfExtents), Vec3(kMinHalfExtent));
  float margin = std::min(CONVEX_DISTANCE_MARGIN, std::min({h.x, h.y, h.z}) * 0.5f);
  // The margin goes first, because btBoxShape::setMargin rewrites the stored dimensions itself;
  // done afterwards, it would alter the values set on the next line.
  box.setMargin(margin);
  box.setImplicitShapeDimensions(ToBt(h) - btVector3(margin, margin, margin));
}

// --- materials ---------------------------------------------------------------------------------

namespace {

int MaterialColliderOf(const PhysicsWorld::Impl* impl, const btCollisionObjectWrapper* w) {
  // The child shape answers first, since it names the collider even inside a compound. Comparing
  // the pointer with impl rejects shapes that BuildShape did not stamp for this world.
  int fromShape = w->getCollisionShape()->getUserPointer() == impl ? w->getCollisionShape()->getUserIndex() : -1;
  if (fromShape >= 0) return fromShape;
  const btCollisionObject* obj = w->getCollisionObject();
  // Needed when Bullet passes a temporary triangle of a mesh, which carries no mark. The kind
  // check matters because a body object's index is a body slot, not a collider slot.
  if (obj->getUserPointer() == impl && obj->getUserIndex2() == kColliderObject) return obj->getUserIndex();
  return -1;
}

}  // namespace

// Bullet calls this as a contact point is added. Returning false writes nothing, so the point
// keeps the friction and restitution Bullet combined from the two objects.
bool CombineContactMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int, int) {
  auto* impl = static_cast<const PhysicsWorld::Impl*>(w0->getCollisionObject()->getUserPointer());
  if (!impl || impl != w1->getCollisionObject()->getUserPointer()) return false;
  int c0 = MaterialColliderOf(impl, w0), c1 = MaterialColliderOf(impl, w1);
  if (c0 < 0 || c1 < 0) return false;
  const PhysicMaterialData& m0 = impl->colliders[static_cast<size_t>(c0)].desc.material;
  const PhysicMaterialData& m1 = impl->colliders[static_cast<size_t>(c1)].desc.material;
  cp.m_combinedFriction = CombineMaterialValue(m0.dynamicFriction, m0.frictionCombine, m1.dynamicFriction, m1.frictionCombine);
  cp.m_combinedRestitution = CombineMaterialValue(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
  return true;
}


// --- colliders in the world --------------------------------------------------------------------

bool PhysicsWorld::Impl::ColliderShouldBeInWorld(const ColliderRec& c) const {
  if (!c.enabled) return false;
  // An attached trigger follows its body in and out of the world. This reads inWorld, so the
  // body's flag has to change before UpdateColliderPresence is called for its colliders.
  if (c.desc.body.Valid()) return bodies[c.desc.body.index].inWorld;
  return true;
}

// The object is created but neither placed nor added; UpdateColliderPresence does that later.
// Index2 holds the kind, because body slots and collider slots both count from 0.
void PhysicsWorld::Impl::MakeObject(ColliderRec& c, uint32_t index) {
  c.object = std::make_unique<btCollisionObject>();
  c.object->setUserPointer(this);
  c.object->setUserIndex(static_cast<int>(index));
  c.object->setUserIndex2(kColliderObject);
  c.object->setCollisionShape(ShapeOf(c));
  ConfigureObject(c);
}

// Builds the flags from nothing each time, so a collider that moves from a body to static, or
// stops being a trigger, keeps no flag of its former kind.
void PhysicsWorld::Impl::ConfigureObject(ColliderRec& c) {
  // Without this flag Bullet would not call CombineContactMaterials for the object.
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.desc.body.Valid()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // The state is forced because setActivationState refuses to leave DISABLE_DEACTIVATION, which
    // an object coming from a body already has.
    c.object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // Static objects never need their bounds refreshed by the step; they are refreshed
    // when code moves them.
    c.object->forceActivationState(ISLAND_SLEEPING);
  }
  c.object->setCollisionFlags(flags);
  c.object->setFriction(c.desc.material.dynamicFriction);
  c.object->setRestitution(c.desc.material.bounciness);
}

void PhysicsWorld::Impl::PlaceStaticObject(ColliderRec& c) {
  btTransform t;
  // With an unrotated body at x = 10, a pose at x = 2 and an offset of 0.5, the object lands at x
  // = 12.5.
  if (c.desc.body.Valid()) t = BodyFrame(bodies[c.desc.body.index]) * ToBt(c.desc.pose) * CenterOffset(c);
  else t = ToBt(c.desc.pose) * CenterOffset(c);
  c.object->setWorldTransform(t);
  c.object->setInterpolationWorldTransform(t);
  if (c.objectInWorld) {
    world.updateSingleAabb(c.object.get());
    if (!c.desc.body.Valid()) rayBoundsDirty = true;
  }
}

void PhysicsWorld::Impl::UpdateColliderPresence(uint32_t index) {
  ColliderRec& c = colliders[index];
  // A solid collider on a body has no object of its own; its presence follows from the compound
  // that RebuildBody fills.
  if (!c.OwnsObject()) return;
  bool want = ColliderShouldBeInWorld(c);
  if (want == c.objectInWorld) return;
  rayTreeDirty = true;
  if (want) {
    // Placed before joining, because Bullet computes the first bounds from the world transform
    // when the object is added.
    PlaceStaticObject(c);
    world.addCollisionObject(c.object.get(), 1, -1);
    c.objectInWorld = true;
    // Counts insertions until OptimizeTreesIfNeeded finds enough of them to rebuild the broadphase
    // trees.
    ++treeChanges;
    world.updateSingleAabb(c.object.get());
  } else {
    world.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
  }
}

void PhysicsWorld::Impl::DetachFromWorld(uint32_t index, std::vector<ContactEvent>* ended) {
  ColliderRec& c = colliders[index];
  // For a solid child of a body this is the whole effect: its pairs end, while the compound stays
  // unchanged until RebuildBody runs.
  EndPairsOf(index, ended);
  if (c.objectInWorld) {
    world.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
    rayTreeDirty = true;
  }
}

void PhysicsWorld::Impl::SetupOwnership(uint32_t index) {
  // Called after desc.body / isTrigger changed: creates or drops the own object and joins the
  // body's lists.
  ColliderRec& c = colliders[index];
  if (c.OwnsObject()) {
    // The object must exist before RebuildBody below, which ends in SyncAttachedTriggers and
    // dereferences the object of each trigger in the list.
    if (!c.object) MakeObject(c, index);
    else {
      c.object->setCollisionShape(ShapeOf(c));
      ConfigureObject(c);
    }
  } else {
    // This frees the object, so callers must have taken it out of the Bullet world already, as
    // SetColliderTrigger and AttachCollider do.
    c.object.reset();
    c.objectInWorld = false;
  }
  if (c.desc.body.Valid()) {
    BodyRec& b = bodies[c.desc.body.index];
    // A change of the trigger flag comes through here with the collider already listed, hence the
    // search. Sorting makes the child order depend on slot indices and not on the order of
    // attaching.
    if (std::find(b.colliders.begin(), b.colliders.end(), index) == b.colliders.end()) {
      b.colliders.push_back(index);
      std::sort(b.colliders.begin(), b.colliders.end());
    }
    RebuildBody(b);
  }
  UpdateColliderPresence(index);
}

// Leaves desc.pose relative to the former body, so the caller has to store a new one if the
// collider lives on. The shape must still exist here, because the compound refers to it until
// RebuildBody has run.
void PhysicsWorld::Impl::LeaveBody(uint32_t index) {
  ColliderRec& c = colliders[index];
  if (!c.desc.body.Valid()) return;
  BodyRec& b = bodies[c.desc.body.index];
  b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), index), b.colliders.end());
  c.desc.body = BodyId{};
  c.childIndex = -1;
  RebuildBody(b);
}

// ===============================================================================================

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
  Impl& w = *_impl;
  uint32_t index;
  if (!w.freeColliders.empty()) {
    index = w.freeColliders.back();
    w.freeColliders.pop_back();
  } else {
    index = static_cast<uint32_t>(w.colliders.size());
    w.colliders.emplace_back();
  }
  // The reference is taken after the list has grown, since growth may move the records.
  ColliderRec& c = w.colliders[index];
  c.alive = true;
  c.desc = desc;
  c.desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
  // A stale body handle is replaced by none, so the collider becomes static and its pose is read
  // as world space.
  if (c.desc.body.Valid() && !w.ValidB(c.desc.body)) c.desc.body = BodyId{};
  c.enabled = true;
  c.childIndex = -1;
  c.object.reset();
  c.objectInWorld = false;
  // The shape comes first, because SetupOwnership puts it into the object or the compound.
  w.BuildShape(c, index);
  w.SetupOwnership(index);
  return w.CId(index);
}

void PhysicsWorld::DestroyCollider(ColliderId id, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  w.C(id);
  // The order matters: pairs end and the object leaves the world, then the compound lets go of the
  // child, and the shape is freed last.
  w.DetachFromWorld(id.index, ended);
  w.LeaveBody(id.index);
  ColliderRec& c = w.colliders[id.index];
  c.object.reset();
  c.shape.reset();
  c.mesh.reset();
  c.alive = false;
  // Old handles to this slot stop matching, even after CreateCollider reuses it.
  ++c.generation;
  c.desc = ColliderDesc{};
  w.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId collider) const { return _impl->ValidC(collider); }

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  if (c.enabled == enabled) return;
  if (!enabled) w.EndPairsOf(id.index, ended);
  c.enabled = enabled;
  // RebuildBody skips disabled colliders, so switching a solid one also shifts the body's
  // automatic centre of mass and its inertia.
  if (c.desc.body.Valid() && !c.desc.isTrigger) w.RebuildBody(w.bodies[c.desc.body.index]);
  w.UpdateColliderPresence(id.index);
}
bool PhysicsWorld::IsColliderEnabled(ColliderId id) const { return _impl->C(id).enabled; }

void PhysicsWorld::SetColliderShape(ColliderId id, const ShapeDesc& shape) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  bool wasMesh = c.desc.shape.type == ShapeType::Mesh;
  c.desc.shape = shape;
  if (!wasMesh && shape.type == ShapeType::Box && c.desc.shape.type == ShapeType::Box && c.shape &&
      c.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    // Resizing a box (beams and wind volumes do it every frame) keeps its shape object.
    Impl::SizeBox(*static_cast<btBoxShape*>(c.shape.get()), shape.halfExtents);
  } else {
    // BuildShape would otherwise free the old shape while the object or the compound still points
    // at it.
    std::unique_ptr<btCollisionShape> keepShape = std::move(c.shape);
    std::unique_ptr<MeshImpl> keepMesh = std::move(c.mesh);
    w.BuildShape(c, id.index);
    // Cached pairs may hold collision algorithms chosen for the old shape type, so they are
    // dropped before the new shape goes in.
    if (c.object) {
      if (c.objectInWorld)
        w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(), &w.dispatcher);
      c.object->setCollisionShape(Impl::ShapeOf(c));
    }
    if (c.desc.body.Valid() && !c.desc.isTrigger) w.RebuildBody(w.bodies[c.desc.body.index]);
    // The old shape goes only after nothing refers to it any more.
    keepShape.reset();
    keepMesh.reset();
    if (c.object) w.PlaceStaticObject(c);
    return;
  }
  if (c.desc.body.Valid() && !c.desc.isTrigger) {
    // The compound still points at the same box, but its volume, inertia and offset have changed,
    // and so have the compound's bounds.
    w.UpdateBodyMass(w.bodies[c.desc.body.index]);
  } else if (c.object) {
    w.PlaceStaticObject(c);
  }
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  if (c.desc.isTrigger == isTrigger) return;
  // SetupOwnership may free the object for the new kind, so it leaves the world here, and pairs
  // recorded under the old kind end first.
  w.DetachFromWorld(id.index, ended);
  c.desc.isTrigger = isTrigger;
  w.SetupOwnership(id.index);
  if (c.desc.body.Valid()) w.SyncAttachedTriggers(w.bodies[c.desc.body.index]);
}

void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  layer = std::clamp(layer, 0, kLayerCount - 1);
  if (c.desc.layer == layer) return;
  c.desc.layer = layer;
  // Bullet filters a pair when it is formed. Pairs made under the old layer have to go so that the
  // filter can decide again.
  if (c.object && c.objectInWorld) {
    w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(), &w.dispatcher);
    w.RefreshProxy(c.object.get());
  }
  // A solid child has no broadphase proxy of its own, so its layer takes effect through the bits
  // and the proxy of the body.
  if (c.desc.body.Valid() && !c.desc.isTrigger) {
    BodyRec& b = w.bodies[c.desc.body.index];
    w.RefreshLayerBits(b);
    if (b.inWorld) {
      w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rb->getBroadphaseHandle(), &w.dispatcher);
      w.RefreshProxy(b.rb.get());
    }
  }
}

void PhysicsWorld::SetColliderMaterial(ColliderId id, const PhysicMaterialData& material) {
  ColliderRec& c = _impl->C(id);
  c.desc.material = material;
  // A solid child needs no push: CombineContactMaterials reads the stored material the next time
  // Bullet reports a contact point.
  if (c.object) _impl->ConfigureObject(c);
}

void PhysicsWorld::AttachCollider(ColliderId id, BodyId body, const Pose& pose) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  if (body.Valid()) w.B(body);
  // Two empty handles compare equal as well, so detaching an already static collider just sets its
  // world pose.
  if (c.desc.body == body) {
    SetColliderPose(id, pose);
    return;
  }
  // Moving between owners keeps the collider's pairs: the next step finds them again or
  // reports their exits.
  if (c.objectInWorld) {
    w.world.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
    w.rayTreeDirty = true;
  }
  // Has to run before desc.body is overwritten, since it looks up the former body there.
  w.LeaveBody(id.index);
  c.desc.body = body;
  c.desc.pose = pose;
  w.SetupOwnership(id.index);
  if (body.Valid()) w.SyncAttachedTriggers(w.bodies[body.index]);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const Pose& pose) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  c.desc.pose = pose;
  if (c.desc.body.Valid()) {
    BodyRec& b = w.bodies[c.desc.body.index];
    if (c.desc.isTrigger) {
      // A trigger weighs nothing, so it is just moved. A solid child changes the mass centre and
      // takes the other branch, and a disabled one, with childIndex -1, keeps the new pose for the
      // next rebuild.
      w.SyncAttachedTriggers(b);
    } else if (c.childIndex >= 0) {
      w.UpdateBodyMass(b);
    }
  } else if (c.object) {
    w.PlaceStaticObject(c);
  }
}

Pose PhysicsWorld::colliderPose(ColliderId id) const { return _impl->C(id).desc.pose; }

Pose PhysicsWorld::colliderWorldPose(ColliderId id) const {
  const ColliderRec& c = _impl->C(id);
  // The result is the collider's frame; the shape's own center is not added.
  if (c.desc.body.Valid()) return FromBt(_impl->BodyFrame(_impl->bodies[c.desc.body.index]) * ToBt(c.desc.pose));
  return c.desc.pose;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const { return _impl->C(id).desc.body; }
const ColliderDesc& PhysicsWorld::colliderInfo(ColliderId id) const { return _impl->C(id).desc; }
void* PhysicsWorld::colliderUser(ColliderId id) const { return _impl->C(id).desc.user; }
void PhysicsWorld::SetColliderUser(ColliderId id, void* user) { _impl->C(id).desc.user = user; }

}  // namespace eng::physics
