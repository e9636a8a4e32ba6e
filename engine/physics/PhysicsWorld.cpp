/*
 * Runs the simulation on top of Bullet and answers ray and overlap queries against it. Bodies and
 * colliders live in slot arrays addressed by index plus generation; a static collider or a trigger
 * has its own Bullet object, while a solid collider on a body is a child of that body's compound.
 * A step applies stored forces and move targets, advances Bullet once, then turns its contact
 * manifolds into a sorted pair list and compares that with the previous list to make events.
 * Single and multi-hit rays use a separate box tree over static colliders, rebuilt or refitted
 * lazily from dirty flags.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/ShapeQueries.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace eng {

// The enum's order doubles as priority, so taking the larger mode makes the result independent of
// which side is a. With 0.6 in Average mode against 0.2 in Minimum mode, Minimum is picked and the
// result is 0.2; with both in Average mode it is 0.4.
float CombineMaterialValue(float a, CombineMode modeA, float b, CombineMode modeB) {
  switch (std::max(modeA, modeB)) {
    case CombineMode::Average: return 0.5f * (a + b);
    case CombineMode::Minimum: return std::min(a, b);
    case CombineMode::Multiply: return a * b;
    case CombineMode::Maximum: return std::max(a, b);
  }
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
// Takes over the caller's reference to the mesh data; several shapes can share one MeshData with
// different scales, because the scale is applied only when the collision mesh is built.
ShapeDesc ShapeDesc::Mesh(std::shared_ptr<const MeshData> mesh, const Vec3& scale) {
  ShapeDesc s;
  s.type = ShapeType::Mesh;
  s.mesh = std::move(mesh);
  s.meshScale = scale;
  return s;
}

}  // namespace eng

namespace eng::physics {
namespace {

// Solid pairs closer than this count as touching; resting contacts hover around zero.
constexpr float kTouchSlop = 0.01f;
// The smallest half extent a box is given, so that a box resized to nothing stays valid.
constexpr float kMinHalfExtent = 1e-4f;

// Stored in a Bullet object's second user index. It says whether the first user index points into
// the collider array or the body array, so both must be set together.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Component order differs between the two libraries: Bullet's constructor takes x, y, z, w while
// the Quat constructor takes w first.
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

// Both sides are handled by column here: r[c] is a column in glm, whereas Bullet stores rows and
// has to be asked for a column.
inline glm::mat3 FromBt(const btMatrix3x3& m) {
  glm::mat3 r;
  for (int c = 0; c < 3; ++c) r[c] = FromBt(m.getColumn(c));
  return r;
}

// Weights for the centre of mass and inertia in UpdateBodyMass. A box with half extents 0.5 gives
// 1.0; a capsule with radius 0.5 and height 2 has a cylinder of length 1 and gives about 0.785 +
// 0.524 = 1.309. A mesh counts as zero, so beside solid shapes it adds no mass share.
float ShapeVolume(const ShapeDesc& s) {
  switch (s.type) {
    case ShapeType::Box: return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    case ShapeType::Sphere: return 4.0f / 3.0f * math::kPi * s.radius * s.radius * s.radius;
    case ShapeType::Capsule: {
      float cyl = std::max(0.0f, s.height - 2.0f * s.radius);
      return math::kPi * s.radius * s.radius * cyl + 4.0f / 3.0f * math::kPi * s.radius * s.radius * s.radius;
    }
    case ShapeType::Mesh: return 0.0f;
  }
  return 0.0f;
}

// Triangles of a mesh collider with Bullet's bounding volume tree over them.
class MeshImpl final : public MeshCollisionData {
 public:
  // Copies the vertices with the scale applied, so the source MeshData is not needed afterwards.
  // Indices left over after the last full triangle are dropped (7 indices give 2 triangles), and
  // an index past the vertex array is replaced by 0 so that Bullet never reads outside it.
  MeshImpl(const MeshData& data, const Vec3& scale) {
    _vertices.reserve(data.vertices.size());
    for (const Vec3& v : data.vertices) _vertices.push_back(ToBt(v * scale));
    size_t triCount = data.indices.size() / 3;
    _indices.reserve(triCount * 3);
    for (size_t i = 0; i < triCount * 3; ++i) {
      uint32_t idx = data.indices[i];
      _indices.push_back(idx < data.vertices.size() ? static_cast<int>(idx) : 0);
    }
    if (_indices.empty() || _vertices.empty()) {
      // Bullet cannot build a tree over nothing; a lone degenerate triangle stands in.
      _vertices.assign(3, btVector3(0, 0, 0));
      _indices = {0, 1, 2};
    }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(_indices.size() / 3);
    // Bullet keeps these raw pointers instead of copying the data. Both vectors must therefore
    // keep their storage unchanged for as long as the shape lives.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(_indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(_vertices.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(_vertices.data());
    mesh.m_vertexStride = sizeof(btVector3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    _array.addIndexedMesh(mesh, PHY_INTEGER);
    // The two flags ask for a quantised tree and for it to be built right away. The shape refers
    // to _array, which is why _shape is declared last and so destroyed first.
    _shape = std::make_unique<btBvhTriangleMeshShape>(&_array, true, true);
  }

  btBvhTriangleMeshShape* Shape() { return _shape.get(); }

  // Calls fn for the triangles whose tree bounds meet the local box. These are candidates, so a
  // triangle handed over may still lie outside the box itself.
  void ForEachTriangle(const Vec3& localMin, const Vec3& localMax, const TriangleFn& fn) const override {
    struct Cb : btTriangleCallback {
      const TriangleFn* fn;
      void processTriangle(btVector3* t, int, int) override { (*fn)(FromBt(t[0]), FromBt(t[1]), FromBt(t[2])); }
    } cb;
    cb.fn = &fn;
    _shape->processAllTriangles(&cb, ToBt(localMin), ToBt(localMax));
  }

  // Nearest front-face hit of a ray given in the mesh's frame.
  bool Raycast(const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& n) const {
    struct Cb : btTriangleCallback {
      Vec3 o, d;
      float best;
      Vec3 normal{0.0f};
      bool hit = false;
      void processTriangle(btVector3* tri, int, int) override {
        float tt;
        Vec3 nn;
        // Passing the current best as the maximum distance lets a later triangle win only by being
        // nearer, so the order in which Bullet visits triangles does not decide the hit distance.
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
    // Bullet takes a segment, so maxT has to be finite: with an infinite length, a zero direction
    // component would produce NaN in the end point.
    _shape->performRaycast(&cb, ToBt(o), ToBt(o + d * maxT));
    if (!cb.hit) return false;
    t = cb.best;
    n = cb.normal;
    return true;
  }

 private:
  std::vector<btVector3> _vertices;
  std::vector<int> _indices;
  btTriangleIndexVertexArray _array;
  std::unique_ptr<btBvhTriangleMeshShape> _shape;
};

}  // namespace

// One slot of the collider array. The slot is reused after removal and its generation counts up,
// which is what makes older handles fail the validity check. The object is declared after the
// shapes it points to, so it is destroyed before them.
struct ColliderRec {
  uint32_t generation = 0;
  bool alive = false;
  ColliderDesc desc;
  bool enabled = true;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshImpl> mesh;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers own one
  bool objectInWorld = false;
  int childIndex = -1;  // in the body's compound, solid attached colliders only

  // Divides colliders into two kinds: static ones and triggers have their own Bullet object, a
  // solid collider on a body has none and exists only as a compound child. Changing desc.body or
  // desc.isTrigger can change the answer, so SetupOwnership has to follow such a change.
  bool OwnsObject() const { return !desc.body.Valid() || desc.isTrigger; }
};

// One slot of the body array. The Bullet body points at the compound, and the declaration order
// destroys rb before compound. The Bullet objects sit behind pointers, so they keep their
// addresses when the array grows and the records move.
struct BodyRec {
  uint32_t generation = 0;
  bool alive = false;
  BodyDesc desc;
  bool enabled = true;
  bool inWorld = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<uint32_t> colliders;  // every attached collider
  // Position k here must match child k of the compound, since contacts and rays report a child
  // index that is looked up in this list. It leaves out triggers and disabled colliders, unlike
  // the list above.
  std::vector<uint32_t> children;   // compound child index -> collider
  Vec3 com{0.0f};                   // effective centre of mass, body frame
  // Diagonal of the inertia for a mass of 1; it is multiplied by the mass where it is used, so a
  // mass change needs no new sum over the colliders.
  Vec3 inertia{1.0f};
  uint32_t layerBits = 0;    // layers of the solid children
  uint32_t collideBits = 0;  // layers those children touch
  // Forces of the next step only; forces added between steps (pending) that become the
  // frame's forces (active) at the next BeginFrame and act on every step until the one after.
  Vec3 stepForce{0.0f}, stepTorque{0.0f}, pendingForce{0.0f}, pendingTorque{0.0f}, activeForce{0.0f}, activeTorque{0.0f};
  // Targets set by MovePosition and MoveRotation, used up by the next step the body takes part in.
  bool hasMovePosition = false, hasMoveRotation = false;
  // Motion as the step began: contacts report the velocities they met with.
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCenter{0, 0, 0};
  Vec3 movePosition{0.0f};
  Quat moveRotation{1, 0, 0, 0};
};

// A touching pair between steps. a is the lower collider index and the key is a in the high 32
// bits with b in the low ones, so sorting by key sorts by a and then b.
struct PairState {
  uint64_t key = 0;
  uint32_t a = 0, b = 0;
  bool trigger = false;
  Vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};
};

// Holds the state and the Bullet world, and serves as Bullet's pair filter. Bullet's callbacks
// find their way back here through the user pointer, so the Impl must keep its address while any
// object or shape refers to it.
struct PhysicsWorld::Impl : btOverlapFilterCallback {
  float fixedDt = 0.02f;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // Bit b of matrix[a] tells whether layers a and b collide. It is kept symmetric, which lets the
  // pair filter test one direction only.
  uint32_t matrix[kLayerCount];
  std::vector<ColliderRec> colliders;
  std::vector<BodyRec> bodies;
  std::vector<uint32_t> freeColliders, freeBodies;
  // pairs is the state after the last step, less the pairs ended since; nextPairs is scratch for
  // the step being taken. Both are sorted by key, and DiffPairs and AreTouching depend on that.
  std::vector<PairState> pairs, nextPairs;
  std::vector<ContactEvent> events;
  uint64_t stepCount = 0;
  // Tells BeginFrame whether the active forces have been used by a step since the last frame
  // began.
  int stepsSinceFrame = 0;
  bool inFixedStep = false;
  // Objects added since the broadphase trees were last rebuilt.
  int treeChanges = 0;

  // Rays over the static colliders walk a tree of their own: bounding boxes in a flat array,
  // rebuilt when static colliders come or go and refitted when they move. Bodies, few and
  // always moving, are tested one by one.
  struct RayNode {
    Vec3 mn, mx;
    int32_t a = 0, b = 0;  // children, or first item and count (count > 0: a leaf)
    // Zero marks an inner node whose a and b are child node indices; anything larger marks a leaf
    // covering count items from a.
    int32_t count = 0;
  };
  struct RayItem {
    Vec3 mn, mx;
    uint32_t collider;
  };
  mutable std::vector<RayNode> rayNodes;
  mutable std::vector<RayItem> rayItems;
  // Colliders much larger than the rest (the floor) would make every node of the tree as big
  // as the level; they are tested on their own.
  mutable std::vector<RayItem> rayLarge;
  // A dirty tree needs a rebuild because the set of static colliders changed; dirty bounds need
  // only a refit. Setting a flag is cheap, so many changes between two rays cost one update.
  mutable bool rayTreeDirty = true, rayBoundsDirty = false;

  // Bullet's parts refer to each other, so they are declared in the order they depend on: the
  // world comes last, is built last and is destroyed first.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  Impl() {
    for (uint32_t& row : matrix) row = ~0u;
    world.setGravity(ToBt(gravity));
    // With this off, the step refreshes bounds only for active objects. Code that moves a static
    // object must therefore update its bounds itself, as PlaceStaticObject does.
    world.setForceUpdateAllAabbs(false);
    // This object now decides about pairs instead of Bullet's group and mask values, which is why
    // objects are added with the plain group 1 and mask -1.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    // Keeps the solver from shuffling its constraints, so their order does not vary at random from
    // step to step.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    InstallGlobalCallbacks();
  }

  // Takes the objects out while they still exist; the Bullet world holds bare pointers to them.
  ~Impl() override {
    for (BodyRec& b : bodies)
      if (b.alive && b.inWorld) world.removeRigidBody(b.rb.get());
    for (ColliderRec& c : colliders)
      if (c.alive && c.objectInWorld) world.removeCollisionObject(c.object.get());
  }

  static void InstallGlobalCallbacks();

  // --- record lookup -------------------------------------------------------------------------
  ColliderRec& C(ColliderId id) {
    // A handle fails here once its collider is gone, even when the slot is in use again: if slot 4
    // had generation 0 and was freed, the next collider there has generation 1 and the old handle
    // no longer matches.
    if (!ValidC(id)) throw std::invalid_argument("stale collider handle");
    return colliders[id.index];
  }
  const ColliderRec& C(ColliderId id) const { return const_cast<Impl*>(this)->C(id); }
  BodyRec& B(BodyId id) {
    if (!ValidB(id)) throw std::invalid_argument("stale body handle");
    return bodies[id.index];
  }
  const BodyRec& B(BodyId id) const { return const_cast<Impl*>(this)->B(id); }
  bool ValidC(ColliderId id) const {
    return id.index < colliders.size() && colliders[id.index].alive && colliders[id.index].generation == id.generation;
  }
  bool ValidB(BodyId id) const {
    return id.index < bodies.size() && bodies[id.index].alive && bodies[id.index].generation == id.generation;
  }
  // Builds a handle with the slot's present generation, so it must be called before the slot is
  // freed if the handle is to name the old occupant.
  ColliderId CId(uint32_t index) const { return {index, colliders[index].generation}; }
  BodyId BId(uint32_t index) const { return {index, bodies[index].generation}; }

  // The collider behind a contact or ray result: `part` is the compound child index for bodies.
  int ColliderFor(const btCollisionObject* obj, int part) const {
    // Objects without this world's user pointer, such as the temporary probe of an overlap query,
    // yield -1 and must be skipped by the caller.
    if (obj->getUserPointer() != this) return -1;
    int kind = obj->getUserIndex2();
    int index = obj->getUserIndex();
    if (kind == kColliderObject) return index;
    if (kind == kBodyObject) {
      const BodyRec& b = bodies[static_cast<size_t>(index)];
      // A negative part means that no child was named; the first child is used then.
      if (part < 0) part = 0;
      if (static_cast<size_t>(part) < b.children.size()) return static_cast<int>(b.children[static_cast<size_t>(part)]);
    }
    return -1;
  }

  // --- filtering ----------------------------------------------------------------------------
  struct Owner {
    int body = -1;
    uint32_t layerBits = 0, collideBits = 0;
    bool trigger = false;
  };
  // For a collider's own object the bits come from its one layer; for a body they are the cached
  // unions over its solid children. An object of another origin gives the default with no layer
  // bits, so a mask test rejects it.
  Owner OwnerOf(const btCollisionObject* obj) const {
    Owner o;
    if (obj->getUserPointer() != this) return o;
    int index = obj->getUserIndex();
    if (obj->getUserIndex2() == kColliderObject) {
      const ColliderRec& c = colliders[static_cast<size_t>(index)];
      o.body = c.desc.body.Valid() ? static_cast<int>(c.desc.body.index) : -1;
      o.layerBits = 1u << c.desc.layer;
      o.collideBits = matrix[c.desc.layer];
      o.trigger = c.desc.isTrigger;
    } else {
      const BodyRec& b = bodies[static_cast<size_t>(index)];
      o.body = index;
      o.layerBits = b.layerBits;
      o.collideBits = b.collideBits;
    }
    return o;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    Owner a = OwnerOf(o0), b = OwnerOf(o1);
    if (a.body < 0 && b.body < 0) return false;  // two static colliders never pair
    if (a.body == b.body) return false;          // parts of one body
    // For a body with children on several layers this is a coarse test: one child whose layer
    // matches lets the whole body through. ShapesCollide then decides for each child. A single
    // direction is enough because the matrix is symmetric.
    return (a.collideBits & b.layerBits) != 0;
  }

  // The exact layer test behind the coarse one, using the collider index stored in each shape. A
  // shape with no index, such as a compound or a query probe, is let through.
  bool ShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) const {
    int i0 = s0->getUserIndex(), i1 = s1->getUserIndex();
    if (i0 < 0 || i1 < 0) return true;
    return (matrix[colliders[static_cast<size_t>(i0)].desc.layer] >> colliders[static_cast<size_t>(i1)].desc.layer) & 1u;
  }

  // Needs an up-to-date children list, and has to run again when a child's layer or the matrix
  // changes; otherwise the pair filter and the ray masks work from old bits.
  void RefreshLayerBits(BodyRec& b) {
    b.layerBits = 0;
    b.collideBits = 0;
    for (uint32_t ci : b.children) {
      int layer = colliders[ci].desc.layer;
      b.layerBits |= 1u << layer;
      b.collideBits |= matrix[layer];
    }
  }

  // Re-runs the pair filter on an object's existing pairs.
  void RefreshProxy(btCollisionObject* obj) {
    if (obj->getBroadphaseHandle()) world.refreshBroadphaseProxy(obj);
  }

  // --- shapes --------------------------------------------------------------------------------
  void BuildShape(ColliderRec& c, uint32_t index) {
    const ShapeDesc& s = c.desc.shape;
    c.mesh.reset();
    switch (s.type) {
      case ShapeType::Box: {
        // The unit size is only a start value; SizeBox overwrites it with the real extents.
        auto box = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
        SizeBox(*box, s.halfExtents);
        c.shape = std::move(box);
        break;
      }
      case ShapeType::Sphere:
        c.shape = std::make_unique<btSphereShape>(std::max(std::fabs(s.radius), kMinHalfExtent));
        break;
      case ShapeType::Capsule: {
        float r = std::max(std::fabs(s.radius), kMinHalfExtent);
        // Bullet's capsule height leaves out the caps: radius 0.5 and height 2 give a cylinder of
        // 1. When the height is below twice the radius the cylinder is 0 and the capsule becomes a
        // sphere.
        float cyl = std::max(0.0f, std::fabs(s.height) - 2.0f * r);
        if (s.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (s.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else c.shape = std::make_unique<btCapsuleShape>(r, cyl);
        break;
      }
      case ShapeType::Mesh: {
        // A mesh collider without data gets an empty mesh, which MeshImpl turns into one
        // degenerate triangle, so ShapeOf still returns a valid shape.
        static const MeshData kEmpty;
        c.mesh = std::make_unique<MeshImpl>(s.mesh ? *s.mesh : kEmpty, s.meshScale);
        c.shape.reset();
        break;
      }
    }
    btCollisionShape* shape = ShapeOf(c);
    // The child pair filter and the material lookup see only the shape of a compound child, so the
    // shape itself must carry the world and the collider index.
    shape->setUserPointer(this);
    shape->setUserIndex(static_cast<int>(index));
  }

  // The box's collision margin lives inside it; a thin box gets a thinner one.
  static void SizeBox(btBoxShape& box, const Vec3& halfExtents) {
    // Negative extents, as a mirrored scale can give, count by their size. With half extents of
    // 0.5 the margin is 0.04 and the inner box 0.46; a half extent of 0.02 limits the margin to
    // 0.01 and leaves 0.01 inside.
    Vec3 h = glm::max(glm::abs(halfExtents), Vec3(kMinHalfExtent));
    float margin = std::min(CONVEX_DISTANCE_MARGIN, std::min({h.x, h.y, h.z}) * 0.5f);
    // The margin is set first because setMargin also adjusts the stored dimensions; in the other
    // order it would change the size just set.
    box.setMargin(margin);
    box.setImplicitShapeDimensions(ToBt(h) - btVector3(margin, margin, margin));
  }

  static btCollisionShape* ShapeOf(ColliderRec& c) {
    return c.mesh ? static_cast<btCollisionShape*>(c.mesh->Shape()) : c.shape.get();
  }

  // The shape's frame relative to the collider's own frame.
  static btTransform CenterOffset(const ColliderRec& c) {
    return btTransform(btQuaternion::getIdentity(), ToBt(c.desc.shape.center));
  }

  // --- bodies --------------------------------------------------------------------------------
  btTransform BodyFrame(const BodyRec& b) const {
    // Bullet places a body at its centre of mass; the body's own frame sits `com` away.
    const btTransform& t = b.rb->getWorldTransform();
    // The inverse of what PlaceBody does. Without rotation, a Bullet origin at height 3 and a com
    // one unit up put the body's own frame at height 2.
    return btTransform(t.getRotation(), t.getOrigin() - t.getBasis() * ToBt(b.com));
  }

  // Puts the body's own frame at the given place, together with its attached triggers. It reads
  // b.com, so after a change of the centre of mass it must run with a frame read before the
  // change, as UpdateBodyMass does.
  void PlaceBody(BodyRec& b, const btTransform& frame) {
    btTransform t(frame.getRotation(), frame.getOrigin() + frame.getBasis() * ToBt(b.com));
    b.rb->setWorldTransform(t);
    // Resetting a kinematic body's interpolation transform makes Bullet's solver ignore the
    // velocity it sweeps with; only dynamic bodies get theirs reset by a teleport.
    if (!b.desc.isKinematic) b.rb->setInterpolationWorldTransform(t);
    if (b.inWorld) world.updateSingleAabb(b.rb.get());
    SyncAttachedTriggers(b);
  }

  // Triggers on a body are separate Bullet objects that do not follow it by themselves. Their
  // place is body frame, then collider pose, then shape centre, and it has to be renewed whenever
  // the body has moved. Each trigger in the list must have its object by now.
  void SyncAttachedTriggers(BodyRec& b) {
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

  // Converts a per-step drag into Bullet's damping, which is expressed per second. For drag 1 and
  // a step of 0.02, keep is 1/1.02 = 0.9804, raised to the 50th power 0.3715, so the damping is
  // 0.6285; Bullet's power of 0.02 brings back 0.9804. The result depends on the step length, so
  // SetFixedDeltaTime has to reapply it.
  float DampingFor(float drag) const {
    if (drag <= 0.0f || fixedDt <= 0.0f) return 0.0f;
    // Each step keeps 1 / (1 + drag * dt) of the velocity; Bullet damps by (1 - d)^dt.
    float keep = 1.0f / (1.0f + drag * fixedDt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / fixedDt), 0.0f, 1.0f);
  }

  // Writes the whole description onto the Bullet body. The setters change desc and call this
  // instead of touching Bullet piecemeal, so calling it repeatedly has to leave the motion alone;
  // it only removes velocity along frozen axes, and all velocity from a kinematic body.
  void ApplyBodySettings(BodyRec& b) {
    btRigidBody* rb = b.rb.get();
    const BodyDesc& d = b.desc;
    // Without this flag on one of the two objects Bullet does not call ContactAdded, and the
    // combine modes of the materials would have no effect.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (d.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    if (d.isKinematic) {
      rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
      float mass = std::max(d.mass, 1e-7f);
      rb->setMassProps(mass, ToBt(b.inertia * mass));
    }
    rb->updateInertiaTensor();
    rb->setFlags(BT_DISABLE_WORLD_GRAVITY);
    // Comes after setMassProps because Bullet stores gravity as a force, acceleration times mass;
    // world gravity is switched off above so that each body can have its own.
    rb->setGravity(d.useGravity && !d.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    rb->setDamping(DampingFor(d.drag), DampingFor(d.angularDrag));
    btVector3 lin(1, 1, 1), ang(1, 1, 1);
    for (int i = 0; i < 3; ++i) {
      // The three flags of a group are neighbouring bits, so shifting the X flag by 1 or 2 gives Y
      // or Z. A factor of 0 makes Bullet ignore forces and impulses along that axis.
      if (d.constraints & (RigidbodyConstraints::FreezePositionX << i)) lin[i] = 0;
      if (d.constraints & (RigidbodyConstraints::FreezeRotationX << i)) ang[i] = 0;
    }
    rb->setLinearFactor(lin);
    rb->setAngularFactor(ang);
    if (d.allowSleep) {
      // Only the state that forbids sleep is replaced, so a body that is already asleep stays
      // asleep when some other setting changes.
      if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
    } else {
      rb->forceActivationState(DISABLE_DEACTIVATION);
    }
    rb->setDeactivationTime(0);
    if (d.isKinematic) {
      rb->setLinearVelocity(btVector3(0, 0, 0));
      rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      rb->setLinearVelocity(rb->getLinearVelocity() * lin);
      rb->setAngularVelocity(rb->getAngularVelocity() * ang);
    }
  }

  // Rebuilds the compound from the body's solid colliders (their pairs are found again by the
  // next step) and recomputes mass properties, keeping the body's own frame where it is.
  void RebuildBody(BodyRec& b) {
    // Read first: a different set of children gives a different centre of mass, and BodyFrame
    // would then compute another frame from the unchanged Bullet transform.
    btTransform frame = BodyFrame(b);
    btCompoundShape* comp = b.compound.get();
    while (comp->getNumChildShapes() > 0) comp->removeChildShapeByIndex(comp->getNumChildShapes() - 1);
    for (uint32_t ci : b.children) colliders[ci].childIndex = -1;
    b.children.clear();
    // Walks the colliders in index order, so a child's number depends on which colliders are
    // attached and enabled and not on when they joined.
    for (uint32_t ci : b.colliders) {
      ColliderRec& c = colliders[ci];
      if (c.desc.isTrigger || !c.enabled) continue;
      c.childIndex = static_cast<int>(b.children.size());
      b.children.push_back(ci);
    }
    // The identity is a placeholder; UpdateBodyMass at the end gives each child its real place,
    // which is known only once the centre of mass is.
    for (uint32_t ci : b.children) comp->addChildShape(btTransform::getIdentity(), ShapeOf(colliders[ci]));
    RefreshLayerBits(b);
    if (b.rb->getBroadphaseHandle()) {
      // Cached pairs hold contacts by old child numbers and old shapes. Dropping them keeps a
      // later lookup from naming the wrong collider. A body outside the world has no handle and
      // nothing to drop.
      broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rb->getBroadphaseHandle(), &dispatcher);
      world.refreshBroadphaseProxy(b.rb.get());
    }
    UpdateBodyMass(b, &frame);
  }

  // Centre of mass, inertia and the children's places in the compound, after a child moved or
  // changed size; the compound keeps its children, so contacts carry on.
  void UpdateBodyMass(BodyRec& b, const btTransform* keepFrame = nullptr) {
    btTransform frame = keepFrame ? *keepFrame : BodyFrame(b);
    btCompoundShape* comp = b.compound.get();
    float totalVolume = 0.0f;
    Vec3 centroid{0.0f};
    for (uint32_t ci : b.children) {
      const ColliderRec& c = colliders[ci];
      float v = ShapeVolume(c.desc.shape);
      totalVolume += v;
      // Each child's centre is weighted by volume: volume 1 at x = 0 and volume 3 at x = 2 give x
      // = 6/4 = 1.5.
      centroid += v * (c.desc.pose.position + c.desc.pose.rotation * c.desc.shape.center);
    }
    // With no volume at all, meaning no children or only meshes, the centre falls back to the
    // body's own origin.
    if (b.desc.autoCenterOfMass) b.com = totalVolume > 0.0f ? centroid / totalVolume : Vec3(0.0f);
    else b.com = b.desc.centerOfMass;

    // Inertia per unit mass: the children's inertia about the centre of mass, mass by volume.
    glm::mat3 tensor(0.0f);
    for (size_t k = 0; k < b.children.size(); ++k) {
      ColliderRec& c = colliders[b.children[k]];
      btTransform local = ToBt(c.desc.pose) * CenterOffset(c);
      // Children are placed relative to the centre of mass, because the compound's origin is where
      // Bullet has the body. Local bounds are not recomputed for each child but once after the
      // loop.
      local.setOrigin(local.getOrigin() - ToBt(b.com));
      comp->updateChildTransform(static_cast<int>(k), local, false);
      // Without any volume to divide by, the children share the mass equally.
      float share = totalVolume > 0.0f ? ShapeVolume(c.desc.shape) / totalVolume : 1.0f / static_cast<float>(b.children.size());
      btVector3 li(0, 0, 0);
      // A triangle mesh has no inertia of its own in Bullet, so its bounding box stands in, with
      // the formula for a solid box: share/12 times the sum of the squares of the two other sides.
      if (c.mesh) {
        btVector3 mn, mx;
        ShapeOf(c)->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = mx - mn;
        li = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) * (share / 12.0f);
      } else {
        ShapeOf(c)->calculateLocalInertia(share, li);
      }
      glm::mat3 r = FromBt(local.getBasis());
      glm::mat3 i = r * glm::mat3(glm::vec3(li.x(), 0, 0), glm::vec3(0, li.y(), 0), glm::vec3(0, 0, li.z())) * glm::transpose(r);
      Vec3 dpos = FromBt(local.getOrigin());
      // The parallel axis rule moves each child's inertia to the common centre. For shares of 0.25
      // and 0.75 at distances 1.5 and 0.5 along x, the y and z entries grow by 0.5625 + 0.1875 =
      // 0.75.
      i += share * (glm::dot(dpos, dpos) * glm::mat3(1.0f) - glm::outerProduct(dpos, dpos));
      tensor += i;
    }
    // Only the diagonal is kept, so the principal axes are taken to be the body's own axes. A body
    // without children gets a fixed 0.1, and the lower bound below keeps the inverse inertia
    // finite.
    b.inertia = b.children.empty() ? Vec3(0.1f) : Vec3(tensor[0][0], tensor[1][1], tensor[2][2]);
    b.inertia = glm::max(b.inertia, Vec3(1e-6f));
    comp->recalculateLocalAabb();
    // The settings need the new inertia and PlaceBody the new com, so both come after the sums.
    // Waking the body lets it react to its new shape.
    ApplyBodySettings(b);
    PlaceBody(b, frame);
    b.rb->activate(true);
  }

  void AddBodyToWorld(BodyRec& b) {
    if (b.inWorld) return;
    world.addRigidBody(b.rb.get(), 1, -1);
    // Must be set before the loop below: attached triggers ask it to find out whether they belong
    // in the world.
    b.inWorld = true;
    ApplyBodySettings(b);  // adding re-applies world gravity; put the body's own settings back
    for (uint32_t ci : b.colliders) UpdateColliderPresence(ci);
  }

  void RemoveBodyFromWorld(BodyRec& b, std::vector<ContactEvent>* ended) {
    if (!b.inWorld) return;
    // The exits are made first, while the pairs are still known; after that the body leaves and
    // its triggers follow it out.
    for (uint32_t ci : b.colliders) EndPairsOf(ci, ended);
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
    for (uint32_t ci : b.colliders) UpdateColliderPresence(ci);
  }

  // --- colliders -----------------------------------------------------------------------------
  bool ColliderShouldBeInWorld(const ColliderRec& c) const {
    if (!c.enabled) return false;
    if (c.desc.body.Valid()) return bodies[c.desc.body.index].inWorld;
    return true;
  }

  void MakeObject(ColliderRec& c, uint32_t index) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserPointer(this);
    c.object->setUserIndex(static_cast<int>(index));
    c.object->setUserIndex2(kColliderObject);
    c.object->setCollisionShape(ShapeOf(c));
    ConfigureObject(c);
  }

  // Reapplied when the material, the owner or the trigger state changes. A trigger on a body is
  // kinematic and kept awake, so Bullet still tests it against static objects; Bullet skips a pair
  // in which both sides are inactive.
  void ConfigureObject(ColliderRec& c) {
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.desc.body.Valid()) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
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

  // Also serves triggers on a body, whose world place is worked out from the body's frame. Only a
  // collider without a body marks the ray tree's bounds, because the tree holds no others.
  void PlaceStaticObject(ColliderRec& c) {
    btTransform t;
    if (c.desc.body.Valid()) t = BodyFrame(bodies[c.desc.body.index]) * ToBt(c.desc.pose) * CenterOffset(c);
    else t = ToBt(c.desc.pose) * CenterOffset(c);
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
    if (c.objectInWorld) {
      world.updateSingleAabb(c.object.get());
      if (!c.desc.body.Valid()) rayBoundsDirty = true;
    }
  }

  // The broadphase trees grow by insertion, which leaves them unbalanced after a level is
  // built; box queries walk them much faster once rebuilt. Done when many objects came.
  void OptimizeTreesIfNeeded() {
    // Counts objects added on their own, not bodies: 31 additions change nothing, the 32nd makes
    // the next step or query rebuild the trees.
    if (treeChanges < 32) return;
    broadphase.optimize();
    treeChanges = 0;
  }

  // Puts a collider's own object into the world or takes it out, as its state asks.
  void UpdateColliderPresence(uint32_t index) {
    ColliderRec& c = colliders[index];
    if (!c.OwnsObject()) return;
    bool want = ColliderShouldBeInWorld(c);
    if (want == c.objectInWorld) return;
    rayTreeDirty = true;
    if (want) {
      // The object is placed before it is added, since Bullet takes the first bounds from its
      // transform.
      PlaceStaticObject(c);
      world.addCollisionObject(c.object.get(), 1, -1);
      c.objectInWorld = true;
      ++treeChanges;
      // Repeated after adding because this call also widens the bounds by Bullet's contact
      // threshold, which adding an object does not.
      world.updateSingleAabb(c.object.get());
    } else {
      world.removeCollisionObject(c.object.get());
      c.objectInWorld = false;
    }
  }

  // Ends every touching pair of a collider now, reporting exits.
  void EndPairsOf(uint32_t index, std::vector<ContactEvent>* ended) {
    // remove_if keeps the order of what remains, so the list stays sorted by key. With a null
    // ended the pairs vanish without an event. If the two touch again in a later step, that counts
    // as a new enter.
    auto it = std::remove_if(pairs.begin(), pairs.end(), [&](const PairState& p) {
      if (p.a != index && p.b != index) return false;
      if (ended) ended->push_back(MakeEvent(p, ContactEvent::Kind::Exit));
      return true;
    });
    pairs.erase(it, pairs.end());
  }

  // Takes the handles and user pointers from the collider records at this moment, so it must run
  // before a collider's slot is cleared or its generation raised.
  ContactEvent MakeEvent(const PairState& p, ContactEvent::Kind kind) const {
    ContactEvent e;
    e.kind = kind;
    e.trigger = p.trigger;
    e.a = CId(p.a);
    e.b = CId(p.b);
    e.point = p.point;
    e.normal = p.normal;
    e.relativeVelocity = p.relativeVelocity;
    e.userA = colliders[p.a].desc.user;
    e.userB = colliders[p.b].desc.user;
    return e;
  }

  // Removes a collider from whatever it is in (body compound, own object) without freeing it.
  void DetachFromWorld(uint32_t index, std::vector<ContactEvent>* ended) {
    ColliderRec& c = colliders[index];
    // Comes first so that the exits still carry the collider's present data. A compound child is
    // not removed here; that happens in the RebuildBody reached through LeaveBody or
    // SetupOwnership.
    EndPairsOf(index, ended);
    if (c.objectInWorld) {
      world.removeCollisionObject(c.object.get());
      c.objectInWorld = false;
      rayTreeDirty = true;
    }
  }

  void SetupOwnership(uint32_t index) {
    // Called after desc.body / isTrigger changed: creates or drops the own object and joins the
    // body's lists.
    ColliderRec& c = colliders[index];
    // The object has to exist before RebuildBody runs below, because placing the body also moves
    // its triggers and uses their objects.
    if (c.OwnsObject()) {
      if (!c.object) MakeObject(c, index);
      else {
        c.object->setCollisionShape(ShapeOf(c));
        ConfigureObject(c);
      }
    } else {
      // Frees the object, so the caller must already have taken it out of the world; Bullet would
      // otherwise keep a pointer to it.
      c.object.reset();
      c.objectInWorld = false;
    }
    if (c.desc.body.Valid()) {
      BodyRec& b = bodies[c.desc.body.index];
      if (std::find(b.colliders.begin(), b.colliders.end(), index) == b.colliders.end()) {
        b.colliders.push_back(index);
        // Keeping the list sorted makes the compound's child order independent of the order of
        // attachment.
        std::sort(b.colliders.begin(), b.colliders.end());
      }
      RebuildBody(b);
    }
    UpdateColliderPresence(index);
  }

  // Leaves desc.pose as it was, relative to the old body; the caller has to replace it or discard
  // the collider. The rebuild drops the shape from the compound, so afterwards the shape can be
  // freed.
  void LeaveBody(uint32_t index) {
    ColliderRec& c = colliders[index];
    if (!c.desc.body.Valid()) return;
    BodyRec& b = bodies[c.desc.body.index];
    b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), index), b.colliders.end());
    c.desc.body = BodyId{};
    c.childIndex = -1;
    RebuildBody(b);
  }

  // --- stepping ------------------------------------------------------------------------------
  Vec3 ObjectVelocityAt(const btCollisionObject* obj, const btVector3& point) const {
    const BodyRec* b = nullptr;
    if (obj->getUserIndex2() == kBodyObject) {
      b = &bodies[static_cast<size_t>(obj->getUserIndex())];
    } else {
      const ColliderRec& c = colliders[static_cast<size_t>(obj->getUserIndex())];
      if (c.desc.body.Valid()) b = &bodies[c.desc.body.index];
    }
    if (!b) return Vec3(0.0f);
    // Linear velocity plus spin cross arm, from the values saved before the solver changed them. A
    // spin of 2 about y and an arm of 1 along x give 2 along negative z. A static collider gives
    // zero.
    return FromBt(b->preLinear + b->preAngular.cross(point - b->preCenter));
  }

  // Turns Bullet's manifolds into one sorted entry per collider pair. At most one contact point
  // per manifold is used, the first that counts as touching, since the events carry a single
  // point.
  void CollectPairs() {
    nextPairs.clear();
    int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
      btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
      const btCollisionObject* o0 = manifold->getBody0();
      const btCollisionObject* o1 = manifold->getBody1();
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& pt = manifold->getContactPoint(p);
        int c0 = ColliderFor(o0, pt.m_index0);
        int c1 = ColliderFor(o1, pt.m_index1);
        if (c0 < 0 || c1 < 0 || c0 == c1) break;
        bool trigger = colliders[static_cast<size_t>(c0)].desc.isTrigger || colliders[static_cast<size_t>(c1)].desc.isTrigger;
        // A trigger needs real overlap, a solid pair may be up to 0.01 apart: a gap of 0.005 is a
        // touch for two solids but not for a trigger.
        if (pt.getDistance() > (trigger ? 0.0f : kTouchSlop)) continue;
        PairState s;
        Vec3 rel = ObjectVelocityAt(o0, pt.getPositionWorldOnB()) - ObjectVelocityAt(o1, pt.getPositionWorldOnB());
        Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from o1 towards o0
        // Bullet's order of the two objects is arbitrary, the pair's is not. When the sides are
        // swapped, velocity and normal must both change sign to stay relative to a.
        if (c0 < c1) {
          s.a = static_cast<uint32_t>(c0);
          s.b = static_cast<uint32_t>(c1);
        } else {
          s.a = static_cast<uint32_t>(c1);
          s.b = static_cast<uint32_t>(c0);
          rel = -rel;
          normal = -normal;
        }
        s.key = (static_cast<uint64_t>(s.a) << 32) | s.b;
        s.trigger = trigger;
        s.point = FromBt(pt.getPositionWorldOnB());
        s.normal = normal;
        s.relativeVelocity = rel;
        nextPairs.push_back(s);
        break;
      }
    }
    // Two colliders can share several manifolds. The stable sort keeps them in manifold order, so
    // unique retains the first one for each key.
    std::stable_sort(nextPairs.begin(), nextPairs.end(), [](const PairState& x, const PairState& y) { return x.key < y.key; });
    nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end(), [](const PairState& x, const PairState& y) { return x.key == y.key; }),
                    nextPairs.end());
  }

  // Walks both sorted lists side by side. If pairs A and B touched before and B and C touch now,
  // the events are exit A, stay B, enter C, in key order. An exit uses the old entry, so it
  // carries the last known point and normal.
  void DiffPairs() {
    events.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < nextPairs.size()) {
      if (j == nextPairs.size() || (i < pairs.size() && pairs[i].key < nextPairs[j].key)) {
        events.push_back(MakeEvent(pairs[i], ContactEvent::Kind::Exit));
        ++i;
      } else if (i == pairs.size() || nextPairs[j].key < pairs[i].key) {
        events.push_back(MakeEvent(nextPairs[j], ContactEvent::Kind::Enter));
        ++j;
      } else {
        events.push_back(MakeEvent(nextPairs[j], ContactEvent::Kind::Stay));
        ++i;
        ++j;
      }
    }
    // The new list becomes the state for the next step; the old one ends up in nextPairs, where
    // CollectPairs clears it and reuses its memory.
    pairs.swap(nextPairs);
  }

  // A constrained body's Bullet transform before the step, with the position being that of the
  // centre of mass.
  struct Frozen {
    BodyRec* body;
    btVector3 position;
    btQuaternion rotation;
  };
  std::vector<Frozen> frozen;  // reused by every step

  void Step() {
    frozen.clear();
    for (BodyRec& b : bodies) {
      if (!b.alive || !b.inWorld) continue;
      btRigidBody* rb = b.rb.get();
      b.preLinear = rb->getLinearVelocity();
      b.preAngular = rb->getAngularVelocity();
      b.preCenter = rb->getCenterOfMassPosition();
      if (b.desc.isKinematic) {
        // A kinematic body sweeps to its target during the step so contacts see its speed.
        btTransform frame = BodyFrame(b);
        btVector3 v(0, 0, 0), w(0, 0, 0);
        // The speed that covers the way in one step: a target 0.1 away with a step of 0.02 gives 5
        // units per second. Without a target the velocity is zero.
        if (b.hasMovePosition) v = (ToBt(b.movePosition) - frame.getOrigin()) / fixedDt;
        if (b.hasMoveRotation) {
          btQuaternion dq = ToBt(glm::normalize(b.moveRotation)) * frame.getRotation().inverse();
          // A quaternion and its negative are the same rotation; taking the one with positive w
          // turns the short way round.
          if (dq.w() < 0) dq = -dq;
          btScalar angle = dq.getAngle();
          // For an angle this close to zero the axis is meaningless, so the spin is left at zero.
          if (angle > 1e-7f) w = dq.getAxis() * (angle / fixedDt);
        }
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(w);
        // The sweep speed replaces the saved one, so contact events report how fast a kinematic
        // body moved.
        b.preLinear = v;
        b.preAngular = w;
        continue;
      }
      // A dynamic body is not swept: it is put at its target before the step and simulated from
      // there, with its velocity kept.
      if (b.hasMovePosition || b.hasMoveRotation) {
        btTransform frame = BodyFrame(b);
        if (b.hasMovePosition) frame.setOrigin(ToBt(b.movePosition));
        if (b.hasMoveRotation) frame.setRotation(ToBt(glm::normalize(b.moveRotation)));
        PlaceBody(b, frame);
        b.hasMovePosition = b.hasMoveRotation = false;
      }
      // Forces from inside this fixed step are added to the frame's active ones. Bullet clears its
      // force sums after each step, so the active part has to be applied anew every time.
      Vec3 force = b.stepForce + b.activeForce;
      Vec3 torque = b.stepTorque + b.activeTorque;
      if (force != Vec3(0.0f)) rb->applyCentralForce(ToBt(force));
      if (torque != Vec3(0.0f)) rb->applyTorque(ToBt(torque));
      if (b.desc.constraints != 0) {
        frozen.push_back({&b, rb->getWorldTransform().getOrigin(), rb->getWorldTransform().getRotation()});
      }
    }

    OptimizeTreesIfNeeded();
    // With zero substeps Bullet advances exactly once by the given time and does no splitting or
    // interpolation of its own.
    world.stepSimulation(fixedDt, 0, fixedDt);

    for (BodyRec& b : bodies) {
      if (!b.alive || !b.inWorld) continue;
      // Puts the body exactly at its target, so that errors of the integration do not add up, and
      // stops it. Otherwise it would go on reporting the sweep velocity.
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
      // Rotation is restored only when all three axes are frozen; with one or two frozen, the
      // angular factor alone holds them.
      if ((k & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation) t.setRotation(f.rotation);
      rb->setWorldTransform(t);
      rb->setInterpolationWorldTransform(t);
    }
    // Comes after the frozen axes are restored, so the triggers follow the final place of the
    // body.
    for (BodyRec& b : bodies)
      if (b.alive && b.inWorld) SyncAttachedTriggers(b);
    // Bounds of moved bodies, so queries between steps see where bodies are now.
    world.updateAabbs();

    // The contacts come from Bullet's collision pass, which runs inside the step before the bodies
    // are moved on, so the pairs describe the poses the step began with.
    CollectPairs();
    DiffPairs();
    ++stepCount;
    ++stepsSinceFrame;
  }

  // --- queries -------------------------------------------------------------------------------
  // Tests one solid collider against a ray in world space; false when it misses or contains the
  // origin.
  bool RayVsCollider(uint32_t ci, const btTransform& shapeWorld, const Vec3& o, const Vec3& d, float maxT,
                     float& t, Vec3& normal) const {
    const ColliderRec& c = colliders[ci];
    const btMatrix3x3& basis = shapeWorld.getBasis();
    glm::mat3 r = FromBt(basis);
    // For a pure rotation the transpose is the inverse. The ray is turned into the shape's frame
    // without scaling, so the distance t found there is also the world distance.
    glm::mat3 rt = glm::transpose(r);
    Vec3 lo = rt * (o - FromBt(shapeWorld.getOrigin()));
    Vec3 ld = rt * d;
    Vec3 ln;
    bool hit = false;
    const ShapeDesc& s = c.desc.shape;
    switch (s.type) {
      case ShapeType::Box:
        hit = shapes::RayBox(lo, ld, glm::max(glm::abs(s.halfExtents), Vec3(kMinHalfExtent)), maxT, t, ln);
        break;
      case ShapeType::Sphere: hit = shapes::RaySphere(lo, ld, std::fabs(s.radius), maxT, t, ln); break;
      case ShapeType::Capsule: {
        float rad = std::fabs(s.radius);
        float half = std::max(0.0f, std::fabs(s.height) * 0.5f - rad);
        hit = shapes::RayCapsule(lo, ld, s.axis, half, rad, maxT, t, ln);
        break;
      }
      case ShapeType::Mesh: hit = c.mesh->Raycast(lo, ld, maxT, t, ln); break;
    }
    if (!hit) return false;
    normal = r * ln;
    return true;
  }

  // Takes the shape's world transform with the centre offset included, so a shape's middle is at
  // the local origin. A mesh is a surface without an inside and never contains a point.
  bool ContainsOrigin(uint32_t ci, const btTransform& shapeWorld, const Vec3& o) const {
    const ColliderRec& c = colliders[ci];
    glm::mat3 rt = glm::transpose(FromBt(shapeWorld.getBasis()));
    Vec3 lo = rt * (o - FromBt(shapeWorld.getOrigin()));
    const ShapeDesc& s = c.desc.shape;
    switch (s.type) {
      case ShapeType::Box: return shapes::BoxContains(lo, glm::max(glm::abs(s.halfExtents), Vec3(kMinHalfExtent)));
      case ShapeType::Sphere: return glm::dot(lo, lo) <= s.radius * s.radius;
      case ShapeType::Capsule: {
        float rad = std::fabs(s.radius);
        return shapes::CapsuleContains(lo, s.axis, std::max(0.0f, std::fabs(s.height) * 0.5f - rad), rad);
      }
      case ShapeType::Mesh: return false;
    }
    return false;
  }

  // Calls fn with collider index and shape transform for each solid collider of an object that is
  // on the mask. For a body the union of layer bits rejects it early, then each child is checked
  // on its own. Triggers are left out, as they are never compound children.
  template <typename Fn>
  void ForEachSolid(const btCollisionObject* obj, uint32_t mask, Fn&& fn) const {
    if (obj->getUserPointer() != this) return;
    int index = obj->getUserIndex();
    if (obj->getUserIndex2() == kColliderObject) {
      const ColliderRec& c = colliders[static_cast<size_t>(index)];
      if (c.desc.isTrigger || !((mask >> c.desc.layer) & 1u)) return;
      fn(static_cast<uint32_t>(index), obj->getWorldTransform());
      return;
    }
    const BodyRec& b = bodies[static_cast<size_t>(index)];
    if (!(b.layerBits & mask)) return;
    const btTransform& bt = b.rb->getWorldTransform();
    for (size_t k = 0; k < b.children.size(); ++k) {
      uint32_t ci = b.children[k];
      if (!((mask >> colliders[ci].desc.layer) & 1u)) continue;
      fn(ci, bt * b.compound->getChildTransform(static_cast<int>(k)));
    }
  }

  // Reads the bounds from the broadphase, so the collider's object must be in the world. A
  // collider that leaves sets rayTreeDirty, which keeps the refit from visiting its old entry.
  static void ItemBounds(const ColliderRec& c, RayItem& item) {
    const btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
    item.mn = FromBt(proxy->m_aabbMin);
    item.mx = FromBt(proxy->m_aabbMax);
  }

  // Builds the node for items begin to end and returns its index. Splitting at the median keeps
  // the tree's depth near the base-2 logarithm of the item count: five items become two and three,
  // and the three become one and two.
  int32_t BuildRayNode(int32_t begin, int32_t end) const {
    // The node takes its slot before its children are built, which puts every child behind its
    // parent. It is reached by index from here on, because the recursion can move the array.
    int32_t index = static_cast<int32_t>(rayNodes.size());
    rayNodes.emplace_back();
    Vec3 mn(1e30f), mx(-1e30f), cmn(1e30f), cmx(-1e30f);
    for (int32_t i = begin; i < end; ++i) {
      const RayItem& it = rayItems[static_cast<size_t>(i)];
      mn = glm::min(mn, it.mn);
      mx = glm::max(mx, it.mx);
      Vec3 c = (it.mn + it.mx) * 0.5f;
      cmn = glm::min(cmn, c);
      cmx = glm::max(cmx, c);
    }
    rayNodes[static_cast<size_t>(index)].mn = mn;
    rayNodes[static_cast<size_t>(index)].mx = mx;
    if (end - begin <= 2) {
      rayNodes[static_cast<size_t>(index)].a = begin;
      rayNodes[static_cast<size_t>(index)].count = end - begin;
      return index;
    }
    Vec3 ext = cmx - cmn;
    // The longest spread of the box centres picks the axis. The centres are used and not the full
    // boxes, so one long box does not decide it.
    int axis = ext.x > ext.y ? (ext.x > ext.z ? 0 : 2) : (ext.y > ext.z ? 1 : 2);
    int32_t mid = (begin + end) / 2;
    std::nth_element(rayItems.begin() + begin, rayItems.begin() + mid, rayItems.begin() + end,
                     [axis](const RayItem& x, const RayItem& y) {
                       float cx = x.mn[axis] + x.mx[axis], cy = y.mn[axis] + y.mx[axis];
                       // Equal centres are ordered by collider index so that the split does not
                       // depend on the order the items arrived in. Comparing the sums of both
                       // corners gives the same order as comparing the centres.
                       return cx != cy ? cx < cy : x.collider < y.collider;
                     });
    int32_t left = BuildRayNode(begin, mid);
    int32_t right = BuildRayNode(mid, end);
    rayNodes[static_cast<size_t>(index)].a = left;
    rayNodes[static_cast<size_t>(index)].b = right;
    return index;
  }

  // Called at the start of each ray walk. It is const because queries are; the tree is a cache and
  // therefore mutable. A rebuild also covers pending bounds, so it clears both flags.
  void UpdateRayTree() const {
    if (rayTreeDirty) {
      rayItems.clear();
      rayLarge.clear();
      Vec3 mn(1e30f), mx(-1e30f);
      for (uint32_t ci = 0; ci < colliders.size(); ++ci) {
        const ColliderRec& c = colliders[ci];
        if (!c.alive || !c.objectInWorld || c.desc.body.Valid() || c.desc.isTrigger) continue;
        RayItem item;
        item.collider = ci;
        ItemBounds(c, item);
        rayItems.push_back(item);
        mn = glm::min(mn, item.mn);
        mx = glm::max(mx, item.mx);
      }
      if (rayItems.size() > 8) {
        Vec3 scene = mx - mn;
        // In a scene 100 units wide the limit is 25: a floor of 100 is listed apart while a crate
        // of 2 goes into the tree. With eight items or fewer there is no such split.
        float limit = 0.25f * std::max({scene.x, scene.y, scene.z});
        auto large = [limit](const RayItem& it) {
          Vec3 e = it.mx - it.mn;
          return std::max({e.x, e.y, e.z}) > limit;
        };
        for (const RayItem& it : rayItems)
          if (large(it)) rayLarge.push_back(it);
        rayItems.erase(std::remove_if(rayItems.begin(), rayItems.end(), large), rayItems.end());
      }
      rayNodes.clear();
      if (!rayItems.empty()) BuildRayNode(0, static_cast<int32_t>(rayItems.size()));
      rayTreeDirty = rayBoundsDirty = false;
    } else if (rayBoundsDirty) {
      // A refit keeps the tree's structure and the list of large items and renews only the boxes,
      // so after big moves it stays correct but may prune less well.
      for (RayItem& item : rayItems) ItemBounds(colliders[item.collider], item);
      for (RayItem& item : rayLarge) ItemBounds(colliders[item.collider], item);
      // Children follow their parent in the array: refit from the back.
      for (size_t k = rayNodes.size(); k-- > 0;) {
        RayNode& n = rayNodes[k];
        if (n.count > 0) {
          n.mn = Vec3(1e30f);
          n.mx = Vec3(-1e30f);
          for (int32_t i = 0; i < n.count; ++i) {
            n.mn = glm::min(n.mn, rayItems[static_cast<size_t>(n.a + i)].mn);
            n.mx = glm::max(n.mx, rayItems[static_cast<size_t>(n.a + i)].mx);
          }
        } else {
          n.mn = glm::min(rayNodes[static_cast<size_t>(n.a)].mn, rayNodes[static_cast<size_t>(n.b)].mn);
          n.mx = glm::max(rayNodes[static_cast<size_t>(n.a)].mx, rayNodes[static_cast<size_t>(n.b)].mx);
        }
      }
      rayBoundsDirty = false;
    }
  }

  // Entry distance of the ray into a box, or a miss (beyond `limit`).
  [[gnu::always_inline]] static inline bool RayAabb(const Vec3& o, const Vec3& inv, const Vec3& mn, const Vec3& mx, float limit, float& tEnter) {
    // The ray's valid stretch starts as 0 to limit and each axis can only shorten it. With the
    // origin at 0, direction 1 and a slab from 2 to 4, it becomes 2 to 4. Starting at 0 rules out
    // boxes behind the origin, and an origin inside gives an entry of 0.
    float t0 = 0.0f, t1 = limit;
    tEnter = 0.0f;
    for (int k = 0; k < 3; ++k) {
      float a = (mn[k] - o[k]) * inv[k], b = (mx[k] - o[k]) * inv[k];
      if (a > b) std::swap(a, b);
      if (!(a <= b)) {  // NaN from a zero direction on a slab face: inside if within the slab
        if (o[k] < mn[k] || o[k] > mx[k]) return false;
        continue;
      }
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      if (t0 > t1) return false;
    }
    tEnter = t0;
    return true;
  }

  // Feeds a collector in three passes: the tree of static colliders, the large ones, then the
  // bodies. The collector's Limit shrinks as hits are found and so narrows the later passes; its
  // Test settles ties, so the order of the passes does not decide the result.
  template <typename Collector>
  void WalkRay(Collector& cb) const {
    UpdateRayTree();
    Vec3 inv;
    // A huge number replaces the division by zero. On such an axis an origin outside the slab
    // gives two huge values of the same sign and misses; one strictly inside gives opposite signs
    // and sets no bound.
    for (int k = 0; k < 3; ++k) inv[k] = cb.d[k] == 0.0f ? 1e30f : 1.0f / cb.d[k];
    if (!rayNodes.empty()) {
      int32_t stack[64];
      int top = 0;
      stack[top++] = 0;
      while (top > 0) {
        const RayNode& n = rayNodes[static_cast<size_t>(stack[--top])];
        float t;
        // The box is tested again when it is taken from the stack, since a nearer hit may have
        // lowered the limit after it was pushed.
        if (!RayAabb(cb.o, inv, n.mn, n.mx, cb.Limit(), t)) continue;
        if (n.count > 0) {
          for (int32_t i = 0; i < n.count; ++i) {
            uint32_t ci = rayItems[static_cast<size_t>(n.a + i)].collider;
            const ColliderRec& c = colliders[ci];
            if ((cb.mask >> c.desc.layer) & 1u) cb.Test(ci, c.object->getWorldTransform());
          }
          continue;
        }
        // Nearer child on top, so it is walked first and prunes the other.
        const RayNode& l = rayNodes[static_cast<size_t>(n.a)];
        float tl = 0.0f, tr = 0.0f;
        bool hl = RayAabb(cb.o, inv, l.mn, l.mx, cb.Limit(), tl);
        bool hr = RayAabb(cb.o, inv, rayNodes[static_cast<size_t>(n.b)].mn, rayNodes[static_cast<size_t>(n.b)].mx, cb.Limit(), tr);
        if (hl && hr && top + 2 <= 64) {
          if (tl <= tr) {
            stack[top++] = n.b;
            stack[top++] = n.a;
          } else {
            stack[top++] = n.a;
            stack[top++] = n.b;
          }
        } else if (hl && top < 64) {
          stack[top++] = n.a;
        } else if (hr && top < 64) {
          stack[top++] = n.b;
        }
      }
    }
    for (const RayItem& item : rayLarge) {
      const ColliderRec& c = colliders[item.collider];
      float t;
      if ((cb.mask >> c.desc.layer) & 1u && RayAabb(cb.o, inv, item.mn, item.mx, cb.Limit(), t))
        cb.Test(item.collider, c.object->getWorldTransform());
    }
    for (uint32_t bi = 0; bi < bodies.size(); ++bi) {
      const BodyRec& b = bodies[bi];
      if (!b.alive || !b.inWorld || !(b.layerBits & cb.mask)) continue;
      const btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
      float t;
      // Uses the broadphase bounds of the whole body as a quick test; Step and PlaceBody keep them
      // current, so rays between steps see the body where it is.
      if (!proxy || !RayAabb(cb.o, inv, FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax), cb.Limit(), t)) continue;
      ForEachSolid(b.rb.get(), cb.mask, [&](uint32_t ci, const btTransform& xf) { cb.Test(ci, xf); });
    }
  }

  struct RayCollector : btBroadphaseRayCallback {
    const Impl* impl;
    Vec3 o, d;
    float maxT;
    uint32_t mask;
    bool all = false;
    std::vector<RayHit>* hits = nullptr;
    RayHit best;
    bool found = false;

    RayCollector(const Impl* i, const Vec3& origin, const Vec3& dir, float maxDist, uint32_t layerMask)
        : impl(i), o(origin), d(dir), maxT(maxDist), mask(layerMask) {
      for (int k = 0; k < 3; ++k) {
        m_rayDirectionInverse[k] = d[k] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[k];
        m_signs[k] = m_rayDirectionInverse[k] < 0.0f;
      }
      m_lambda_max = maxDist;
    }

    // When collecting all hits the full length stays in force; when looking for the nearest,
    // nothing beyond the best hit so far is of interest.
    float Limit() const { return all || !found ? maxT : best.distance; }

    void Test(uint32_t ci, const btTransform& xf) {
      float t;
      Vec3 n;
      if (!impl->RayVsCollider(ci, xf, o, d, Limit(), t, n)) return;
      // Checked only after a hit, as most candidates miss. It lets a ray that starts inside a
      // collider pass out of it, for example one cast from within a character's own capsule.
      if (impl->ContainsOrigin(ci, xf, o)) return;
      RayHit h{impl->CId(ci), o + d * t, n, t};
      if (all) {
        hits->push_back(h);
      } else if (!found || t < best.distance || (t == best.distance && ci < best.collider.index)) {
        best = h;
        found = true;
      }
    }

    bool process(const btBroadphaseProxy* proxy) override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      impl->ForEachSolid(obj, mask, [&](uint32_t ci, const btTransform& xf) { Test(ci, xf); });
      return true;
    }
  };

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask, RayHit& hit) const {
    const_cast<Impl*>(this)->OptimizeTreesIfNeeded();
    Vec3 d = math::SafeNormalize(direction);
    // Written so that a NaN distance is refused along with zero and negative ones. On this path,
    // as on a miss, hit is left untouched.
    if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
    // Callers may pass infinity for an unlimited ray. The cap keeps later products finite, because
    // infinity times a zero direction component would be NaN.
    float len = std::min(maxDistance, 1e6f);
    RayCollector cb(this, origin, d, len, mask);
    WalkRay(cb);
    if (!cb.found) return false;
    hit = cb.best;
    return true;
  }

  void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask, std::vector<RayHit>& hits) const {
    hits.clear();
    const_cast<Impl*>(this)->OptimizeTreesIfNeeded();
    Vec3 d = math::SafeNormalize(direction);
    if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return;
    float len = std::min(maxDistance, 1e6f);
    RayCollector cb(this, origin, d, len, mask);
    // Keeps Limit at the full length, so a near hit does not hide those behind it.
    cb.all = true;
    cb.hits = &hits;
    WalkRay(cb);
    // The walk delivers hits in tree order, so they are sorted by distance, with the collider
    // index deciding between equal ones.
    std::sort(hits.begin(), hits.end(), [](const RayHit& x, const RayHit& y) {
      return x.distance != y.distance ? x.distance < y.distance : x.collider.index < y.collider.index;
    });
  }
};

namespace {

// Bullet asks this for shapes inside a compound, after the objects as a whole have passed the pair
// filter. Shapes not marked with one common world are let through, which includes the probe shapes
// of overlap queries.
bool ChildPairCallback(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* impl = static_cast<const PhysicsWorld::Impl*>(s0->getUserPointer());
  if (!impl || impl != s1->getUserPointer()) return true;
  return impl->ShapesCollide(s0, s1);
}

// The shape is asked first, because for a compound child the object knows only the body. Against a
// mesh Bullet passes a temporary triangle that carries no mark, and then the object's own index is
// used.
int MaterialColliderOf(const PhysicsWorld::Impl* impl, const btCollisionObjectWrapper* w) {
  int fromShape = w->getCollisionShape()->getUserPointer() == impl ? w->getCollisionShape()->getUserIndex() : -1;
  if (fromShape >= 0) return fromShape;
  const btCollisionObject* obj = w->getCollisionObject();
  if (obj->getUserPointer() == impl && obj->getUserIndex2() == kColliderObject) return obj->getUserIndex();
  return -1;
}

// Replaces Bullet's own mix of friction and bounciness for a contact point with the one the
// materials ask for. Bounciness 0 in Average mode against 1 in Maximum mode gives 1. Objects from
// different worlds or without a mark keep Bullet's values.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int, int) {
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

}  // namespace

// These are process-wide variables of Bullet. Each world sets them to the same functions, which
// find the right world through the user pointers, so several worlds can exist side by side.
void PhysicsWorld::Impl::InstallGlobalCallbacks() {
  gCompoundChildShapePairCallback = &ChildPairCallback;
  gCompoundCompoundChildShapePairCallback = &ChildPairCallback;
  gContactAddedCallback = &ContactAdded;
}

// ===============================================================================================

PhysicsWorld::PhysicsWorld(float fixedDeltaTime) : _impl(std::make_unique<Impl>()) {
  // Zero, negative and NaN step lengths all fail the comparison and become 0.02; the drag
  // conversion and the kinematic sweep divide by this value.
  _impl->fixedDt = fixedDeltaTime > 0.0f ? fixedDeltaTime : 0.02f;
}
PhysicsWorld::~PhysicsWorld() = default;

// Changing the Bullet world's gravity is not enough, since the bodies ignore it and carry their
// own; it has to be handed to each of them.
void PhysicsWorld::SetGravity(const Vec3& gravity) {
  _impl->gravity = gravity;
  _impl->world.setGravity(ToBt(gravity));
  for (BodyRec& b : _impl->bodies)
    if (b.alive) _impl->ApplyBodySettings(b);
}
Vec3 PhysicsWorld::Gravity() const { return _impl->gravity; }

void PhysicsWorld::SetFixedDeltaTime(float dt) {
  if (!(dt > 0.0f)) return;
  _impl->fixedDt = dt;
  // Damping is derived from the step length, so it must be worked out again for each body to keep
  // the same drag.
  for (BodyRec& b : _impl->bodies)
    if (b.alive) _impl->ApplyBodySettings(b);
}
float PhysicsWorld::FixedDeltaTime() const { return _impl->fixedDt; }

// Both directions are written: switching off 3 against 5 clears bit 5 of row 3 and bit 3 of row 5.
// Layers out of range are ignored. A touching pair that is now barred gets its exit in the next
// step, when it is no longer found.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  if (LayersCollide(a, b) == collide) return;
  if (collide) {
    _impl->matrix[a] |= 1u << b;
    _impl->matrix[b] |= 1u << a;
  } else {
    _impl->matrix[a] &= ~(1u << b);
    _impl->matrix[b] &= ~(1u << a);
  }
  // Existing pairs were let in under the old matrix. The cached bits are renewed first, because
  // the filter reads them when the proxies are created again.
  for (BodyRec& body : _impl->bodies) {
    if (!body.alive) continue;
    _impl->RefreshLayerBits(body);
    if (body.inWorld) {
      _impl->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.rb->getBroadphaseHandle(), &_impl->dispatcher);
      _impl->RefreshProxy(body.rb.get());
    }
  }
  for (ColliderRec& c : _impl->colliders)
    if (c.alive && c.objectInWorld) _impl->RefreshProxy(c.object.get());
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (_impl->matrix[a] >> b) & 1u;
}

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
  BodyRec& b = w.bodies[index];
  b.alive = true;
  b.desc = desc;
  b.enabled = true;
  b.colliders.clear();
  b.children.clear();
  b.stepForce = b.stepTorque = b.pendingForce = b.pendingTorque = b.activeForce = b.activeTorque = Vec3(0.0f);
  b.hasMovePosition = b.hasMoveRotation = false;
  b.compound = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-7f), nullptr, b.compound.get(), btVector3(1, 1, 1));
  info.m_friction = 0.6f;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserPointer(&w);
  b.rb->setUserIndex(static_cast<int>(index));
  b.rb->setUserIndex2(kBodyObject);
  b.com = desc.autoCenterOfMass ? Vec3(0.0f) : desc.centerOfMass;
  // A new body has no colliders yet, so this only sets default mass properties and settings. The
  // pose is applied next, before the body joins the world, so Bullet's first bounds are in the
  // right place.
  w.RebuildBody(b);
  w.PlaceBody(b, ToBt(pose));
  w.AddBodyToWorld(b);
  return w.BId(index);
}

// Ends the body's pairs, frees its colliders from it and then releases the slot. Its handle is
// stale afterwards, while the handles of its colliders stay valid.
void PhysicsWorld::DestroyBody(BodyId id, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  BodyRec& b = w.B(id);
  // Read before anything is taken apart; the colliders' poses are relative to this frame and need
  // it to become world poses.
  btTransform frame = w.BodyFrame(b);
  w.RemoveBodyFromWorld(b, ended);
  // Attached colliders stay where they are, as static colliders.
  std::vector<uint32_t> attached = b.colliders;
  for (uint32_t ci : attached) {
    ColliderRec& c = w.colliders[ci];
    Pose worldPose = FromBt(frame * ToBt(c.desc.pose));
    c.desc.body = BodyId{};
    c.desc.pose = worldPose;
    c.childIndex = -1;
  }
  b.colliders.clear();
  b.children.clear();
  // Runs after the handles and lists are cleared, so that each collider now counts as static, gets
  // an object of its own if it had none, and enters the world if it is enabled.
  for (uint32_t ci : attached) w.SetupOwnership(ci);
  b.rb.reset();
  b.compound.reset();
  b.alive = false;
  ++b.generation;
  w.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsValid(BodyId body) const { return _impl->ValidB(body); }

// A disabled body keeps its record, its colliders and its settings and only leaves the world. The
// exits of its pairs go to ended at once.
void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled, std::vector<ContactEvent>* ended) {
  BodyRec& b = _impl->B(id);
  if (b.enabled == enabled) return;
  b.enabled = enabled;
  if (enabled) _impl->AddBodyToWorld(b);
  else _impl->RemoveBodyFromWorld(b, ended);
}
bool PhysicsWorld::IsBodyEnabled(BodyId id) const { return _impl->B(id).enabled; }

const BodyDesc& PhysicsWorld::Desc(BodyId id) const { return _impl->B(id).desc; }

void PhysicsWorld::SetMass(BodyId id, float mass) {
  BodyRec& b = _impl->B(id);
  // The lower bound keeps the mass above zero, since Bullet treats a body of mass zero as static.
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
  // A target means a jump for a dynamic body and a sweep for a kinematic one, so a pending one is
  // not carried over.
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
  // Bits that are not freeze flags are dropped, because Step takes any nonzero value as a reason
  // to record the body.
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
  _impl->UpdateBodyMass(b);
}
void PhysicsWorld::ResetCenterOfMass(BodyId id) {
  BodyRec& b = _impl->B(id);
  if (b.desc.autoCenterOfMass) return;
  b.desc.autoCenterOfMass = true;
  _impl->UpdateBodyMass(b);
}
Vec3 PhysicsWorld::CenterOfMass(BodyId id) const { return _impl->B(id).com; }
Vec3 PhysicsWorld::WorldCenterOfMass(BodyId id) const { return FromBt(_impl->B(id).rb->getCenterOfMassPosition()); }
Vec3 PhysicsWorld::InertiaTensor(BodyId id) const {
  const BodyRec& b = _impl->B(id);
  // The diagonal about the centre of mass, along the body's own axes, for the real mass.
  return b.inertia * b.desc.mass;
}

// Moves the body at once and cancels pending move targets, which would otherwise pull it away in
// the next step. A dynamic body keeps its velocity.
void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose) {
  BodyRec& b = _impl->B(id);
  _impl->PlaceBody(b, ToBt(pose));
  b.hasMovePosition = b.hasMoveRotation = false;
  b.rb->activate(true);
}
Pose PhysicsWorld::BodyPose(BodyId id) const {
  const BodyRec& b = _impl->B(id);
  return FromBt(_impl->BodyFrame(b));
}
// Only notes the target, so of several calls before a step the last one counts. Step then carries
// it out: as a sweep for a kinematic body, as a jump for a dynamic one.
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

Vec3 PhysicsWorld::Velocity(BodyId id) const { return FromBt(_impl->B(id).rb->getLinearVelocity()); }
void PhysicsWorld::SetVelocity(BodyId id, const Vec3& velocity) {
  BodyRec& b = _impl->B(id);
  if (b.desc.isKinematic) return;
  // The factor is 0 on frozen axes, so no velocity gets in there. Kinematic bodies are left out
  // because their velocity follows from their move targets.
  b.rb->setLinearVelocity(ToBt(velocity) * b.rb->getLinearFactor());
  b.rb->activate(true);
}
Vec3 PhysicsWorld::AngularVelocity(BodyId id) const { return FromBt(_impl->B(id).rb->getAngularVelocity()); }
void PhysicsWorld::SetAngularVelocity(BodyId id, const Vec3& angularVelocity) {
  BodyRec& b = _impl->B(id);
  if (b.desc.isKinematic) return;
  b.rb->setAngularVelocity(ToBt(angularVelocity) * b.rb->getAngularFactor());
  b.rb->activate(true);
}
Vec3 PhysicsWorld::PointVelocity(BodyId id, const Vec3& worldPoint) const {
  const btRigidBody* rb = _impl->B(id).rb.get();
  // Bullet expects the point relative to the centre of mass, along world axes.
  return FromBt(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

// Continuous modes are stored and act during a step, the instant ones change the velocity right
// away. For mass 2, an Acceleration of 3 is stored as force 6, and a VelocityChange of 3 is an
// impulse of 6 that adds 3 to the velocity. Kinematic bodies ignore both.
void PhysicsWorld::AddForce(BodyId id, const Vec3& force, ForceMode mode) {
  BodyRec& b = _impl->B(id);
  if (b.desc.isKinematic) return;
  btRigidBody* rb = b.rb.get();
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      Vec3 f = mode == ForceMode::Force ? force : force * b.desc.mass;
      (_impl->inFixedStep ? b.stepForce : b.pendingForce) += f;
      break;
    }
    case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(ToBt(force * b.desc.mass)); break;
  }
  rb->activate(true);
}

// Same split as in AddForce, with the inertia in the place of the mass. The inertia is turned into
// world axes because the torque is given in them.
void PhysicsWorld::AddTorque(BodyId id, const Vec3& torque, ForceMode mode) {
  BodyRec& b = _impl->B(id);
  if (b.desc.isKinematic) return;
  btRigidBody* rb = b.rb.get();
  // Torques that do not depend on mass are turned into torques with the world inertia.
  glm::mat3 r = FromBt(rb->getWorldTransform().getBasis());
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
  Vec3 arm = worldPoint - WorldCenterOfMass(id);
  AddForce(id, force, mode);
  AddTorque(id, glm::cross(arm, force), mode == ForceMode::Acceleration ? ForceMode::Force
                                        : mode == ForceMode::VelocityChange ? ForceMode::Impulse
                                                                            : mode);
}

void PhysicsWorld::WakeUp(BodyId id) { _impl->B(id).rb->activate(true); }
void PhysicsWorld::Sleep(BodyId id) {
  BodyRec& b = _impl->B(id);
  // A body that may not sleep is left alone, velocity included.
  if (!b.desc.allowSleep) return;
  b.rb->setLinearVelocity(btVector3(0, 0, 0));
  b.rb->setAngularVelocity(btVector3(0, 0, 0));
  b.rb->setActivationState(ISLAND_SLEEPING);
}
bool PhysicsWorld::IsSleeping(BodyId id) const { return _impl->B(id).rb->getActivationState() == ISLAND_SLEEPING; }

// Belongs before the frame's steps. Suppose a force of 5 is active and 2 is pending: if a step ran
// since the last call, 2 becomes active; if none did, the 5 is still owed and 7 becomes active.
void PhysicsWorld::BeginFrame() {
  // Forces that no step has used yet (a frame without a step) stay for the next one.
  bool used = _impl->stepsSinceFrame > 0;
  for (BodyRec& b : _impl->bodies) {
    if (!b.alive) continue;
    b.activeForce = (used ? Vec3(0.0f) : b.activeForce) + b.pendingForce;
    b.activeTorque = (used ? Vec3(0.0f) : b.activeTorque) + b.pendingTorque;
    b.pendingForce = b.pendingTorque = Vec3(0.0f);
  }
  _impl->stepsSinceFrame = 0;
}
// Switches AddForce and AddTorque between forces for the coming step only and forces for the next
// frame, so it must be cleared again once the fixed step is over.
void PhysicsWorld::SetInFixedStep(bool inFixedStep) { _impl->inFixedStep = inFixedStep; }

// --- colliders ---------------------------------------------------------------------------------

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
  ColliderRec& c = w.colliders[index];
  c.alive = true;
  c.desc = desc;
  // The layer serves as an array index and a shift count, so it must lie between 0 and 31; 40
  // becomes 31.
  c.desc.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
  // A stale body handle does not throw here: the collider becomes static, and its pose is then
  // read as a world pose.
  if (c.desc.body.Valid() && !w.ValidB(c.desc.body)) c.desc.body = BodyId{};
  c.enabled = true;
  c.childIndex = -1;
  c.object.reset();
  c.objectInWorld = false;
  w.BuildShape(c, index);
  // Needs the shape built above, for the Bullet object or the compound takes a pointer to it.
  w.SetupOwnership(index);
  return w.CId(index);
}

void PhysicsWorld::DestroyCollider(ColliderId id, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  // Called only for its check, so that a stale handle throws before anything is changed.
  w.C(id);
  // The order matters: exits are made while the record is whole, then the body's compound lets go
  // of the shape, and only after that are object and shape freed.
  w.DetachFromWorld(id.index, ended);
  w.LeaveBody(id.index);
  ColliderRec& c = w.colliders[id.index];
  c.object.reset();
  c.shape.reset();
  c.mesh.reset();
  c.alive = false;
  ++c.generation;
  c.desc = ColliderDesc{};
  w.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(ColliderId collider) const { return _impl->ValidC(collider); }

// Exits are made before the flag changes. A solid collider on a body is then taken into or out of
// the compound by a rebuild; a static one or a trigger has its object added or removed instead.
void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  if (c.enabled == enabled) return;
  if (!enabled) w.EndPairsOf(id.index, ended);
  c.enabled = enabled;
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
    // The old shape is set aside because BuildShape would free it while Bullet's object or
    // compound still points to it.
    std::unique_ptr<btCollisionShape> keepShape = std::move(c.shape);
    std::unique_ptr<MeshImpl> keepMesh = std::move(c.mesh);
    w.BuildShape(c, id.index);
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
    // A resized box changes the body's mass distribution but not its list of children, so the
    // lighter update is enough and its contacts carry on.
    w.UpdateBodyMass(w.bodies[c.desc.body.index]);
  } else if (c.object) {
    w.PlaceStaticObject(c);
  }
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger, std::vector<ContactEvent>* ended) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  if (c.desc.isTrigger == isTrigger) return;
  // Pairs end as the kind they began as, so a trigger enter is followed by a trigger exit even
  // though the collider is about to become solid.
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
  // Rays read the layer from here at query time, so the ray tree stays valid; only pairs that were
  // already filtered have to be found again.
  c.desc.layer = layer;
  if (c.object && c.objectInWorld) {
    w.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(c.object->getBroadphaseHandle(), &w.dispatcher);
    w.RefreshProxy(c.object.get());
  }
  if (c.desc.body.Valid() && !c.desc.isTrigger) {
    BodyRec& b = w.bodies[c.desc.body.index];
    // The bits must be new before the proxy is refreshed, because the pair filter works from them.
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
  // The object's own values are only a base; ContactAdded reads the material from the record,
  // which also covers colliders without an object.
  if (c.object) _impl->ConfigureObject(c);
}

void PhysicsWorld::AttachCollider(ColliderId id, BodyId body, const Pose& pose) {
  Impl& w = *_impl;
  ColliderRec& c = w.C(id);
  // Throws for a stale body before the collider has been touched, unlike CreateCollider, which
  // falls back to static.
  if (body.Valid()) w.B(body);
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
  // Has to happen before desc.body is overwritten, since it finds the old body through it.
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
  // A static collider is placed directly, a trigger through its body, a solid child by updating
  // the compound. A disabled solid child only has its pose stored, to be used by the rebuild when
  // it is enabled.
  if (c.desc.body.Valid()) {
    BodyRec& b = w.bodies[c.desc.body.index];
    if (c.desc.isTrigger) {
      w.SyncAttachedTriggers(b);
    } else if (c.childIndex >= 0) {
      w.UpdateBodyMass(b);
    }
  } else if (c.object) {
    w.PlaceStaticObject(c);
  }
}

// Relative to the body when there is one, else the world pose, whereas ColliderWorldPose always
// answers in world space. Neither includes the shape's centre offset.
Pose PhysicsWorld::ColliderPose(ColliderId id) const { return _impl->C(id).desc.pose; }

Pose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
  const ColliderRec& c = _impl->C(id);
  if (c.desc.body.Valid()) return FromBt(_impl->BodyFrame(_impl->bodies[c.desc.body.index]) * ToBt(c.desc.pose));
  return c.desc.pose;
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const { return _impl->C(id).desc.body; }
const ColliderDesc& PhysicsWorld::ColliderInfo(ColliderId id) const { return _impl->C(id).desc; }
void* PhysicsWorld::ColliderUser(ColliderId id) const { return _impl->C(id).desc.user; }
void PhysicsWorld::SetColliderUser(ColliderId id, void* user) { _impl->C(id).desc.user = user; }

// --- stepping ----------------------------------------------------------------------------------

void PhysicsWorld::Step() { _impl->Step(); }
// Refers to the list that the next step clears and fills again. Exits made between steps are not
// in it; they went to the ended list of the call that caused them.
const std::vector<ContactEvent>& PhysicsWorld::StepEvents() const { return _impl->events; }
uint64_t PhysicsWorld::StepCount() const { return _impl->stepCount; }
size_t PhysicsWorld::TouchingPairCount() const { return _impl->pairs.size(); }
bool PhysicsWorld::AreTouching(ColliderId a, ColliderId b) const {
  if (!IsValid(a) || !IsValid(b)) return false;
  // Pairs are stored with the lower index first, so the key is built the same way and the two
  // arguments can come in either order. The answer is that of the last step, less the pairs ended
  // since.
  uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
  uint64_t key = (static_cast<uint64_t>(lo) << 32) | hi;
  const auto& pairs = _impl->pairs;
  auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PairState& p, uint64_t k) { return p.key < k; });
  return it != pairs.end() && it->key == key;
}

// --- queries -----------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RayHit& hit) const {
  return _impl->Raycast(origin, direction, maxDistance, layerMask, hit);
}

void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                              std::vector<RayHit>& hits) const {
  _impl->RaycastAll(origin, direction, maxDistance, layerMask, hits);
}

// Answers a nearest-hit query with Bullet's own ray test instead of the ray tree and the shape
// functions used by Raycast.
bool PhysicsWorld::RaycastBullet(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                                 RayHit& hit) const {
  _impl->OptimizeTreesIfNeeded();
  const Impl& w = *_impl;
  Vec3 d = math::SafeNormalize(direction);
  if (d == Vec3(0.0f) || !(maxDistance > 0.0f)) return false;
  btVector3 from = ToBt(origin), to = ToBt(origin + d * maxDistance);

  struct Cb : btCollisionWorld::ClosestRayResultCallback {
    const Impl* impl;
    uint32_t mask;
    Vec3 o;
    int collider = -1;
    Cb(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      Owner owner = impl->OwnerOf(obj);
      // A body passes when any of its children is on the mask; addSingleResult therefore checks
      // the layer of the collider that was hit.
      return !owner.trigger && (owner.layerBits & mask) != 0;
    }
    using Owner = Impl::Owner;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const btCollisionObject* obj = r.m_collisionObject;
      int part = obj->getUserIndex2() == kBodyObject && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      int ci = impl->ColliderFor(obj, part);
      // Returning the current fraction leaves the ray as long as it was, so a rejected collider
      // does not hide what lies behind it.
      if (ci < 0) return m_closestHitFraction;
      const ColliderRec& c = impl->colliders[static_cast<size_t>(ci)];
      if (!((mask >> c.desc.layer) & 1u)) return m_closestHitFraction;
      btTransform xf = obj->getWorldTransform();
      if (obj->getUserIndex2() == kBodyObject) {
        const BodyRec& b = impl->bodies[static_cast<size_t>(obj->getUserIndex())];
        xf = xf * b.compound->getChildTransform(part);
      }
      if (impl->ContainsOrigin(static_cast<uint32_t>(ci), xf, o)) return m_closestHitFraction;
      collider = ci;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  } cb(from, to);
  cb.impl = &w;
  cb.mask = layerMask;
  cb.o = origin;
  // Back faces are skipped, so a mesh stops the ray only from its front, and normals are not
  // flipped towards the ray.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_KeepUnflippedNormal |
               btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  w.world.rayTest(from, to, cb);
  if (!cb.hasHit() || cb.collider < 0) return false;
  hit.collider = w.CId(static_cast<uint32_t>(cb.collider));
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld);
  // The fraction is relative to the full segment: 0.25 of 20 units is a distance of 5.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  return true;
}

namespace {

// Shared by both overlap queries. The probe is a temporary object that never joins the world, so
// it makes no lasting pairs and needs no removal.
void OverlapTest(const PhysicsWorld::Impl& w, btCollisionShape* shape, const btTransform& xf, uint32_t mask,
                 bool includeTriggers, std::vector<ColliderId>& out) {
  out.clear();
  const_cast<PhysicsWorld::Impl&>(w).OptimizeTreesIfNeeded();
  btCollisionObject probe;
  probe.setCollisionShape(shape);
  probe.setWorldTransform(xf);
  struct Cb : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* probe;
    uint32_t mask;
    bool triggers;
    std::vector<uint32_t> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto owner = impl->OwnerOf(obj);
      if (owner.trigger && !triggers) return false;
      return (owner.layerBits & mask) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points with a small gap; only those that touch or overlap count here.
      if (cp.getDistance() > 0.0f) return 0;
      // The probe can come as either side, and the child index needed is the one on the other
      // side.
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      int index = firstIsProbe ? index1 : index0;
      int ci = impl->ColliderFor(other, index);
      if (ci < 0) return 0;
      if (!((mask >> impl->colliders[static_cast<size_t>(ci)].desc.layer) & 1u)) return 0;
      found.push_back(static_cast<uint32_t>(ci));
      return 0;
    }
  } cb;
  cb.impl = &w;
  cb.probe = &probe;
  cb.mask = mask;
  cb.triggers = includeTriggers;
  const_cast<btDiscreteDynamicsWorld&>(w.world).contactTest(&probe, cb);
  // A collider is reported once per contact point, so duplicates are removed, which needs the
  // sort; the result is in ascending collider index.
  std::sort(cb.found.begin(), cb.found.end());
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  for (uint32_t ci : cb.found) out.push_back(w.CId(ci));
}

}  // namespace

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<ColliderId>& out,
                                 bool includeTriggers) const {
  // A radius of zero or less becomes a tiny sphere, so the query then acts like a test of a point.
  btSphereShape sphere(std::max(radius, kMinHalfExtent));
  OverlapTest(*_impl, &sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask, includeTriggers, out);
}

void PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                              std::vector<ColliderId>& out, bool includeTriggers) const {
  btBoxShape box(btVector3(1, 1, 1));
  // Sized like a box collider, with the same inner margin and the same treatment of thin or
  // negative extents.
  PhysicsWorld::Impl::SizeBox(box, halfExtents);
  OverlapTest(*_impl, &box, btTransform(ToBt(glm::normalize(rotation)), ToBt(center)), layerMask, includeTriggers, out);
}

// Gathers solid colliders by broadphase bounds only. A body whose bounds meet the box contributes
// all its children on the mask, even ones outside the box, so callers needing an exact answer must
// test the shapes.
void PhysicsWorld::CollectShapes(const Vec3& aabbMin, const Vec3& aabbMax, uint32_t layerMask,
                                 std::vector<ShapeInstance>& out) const {
  out.clear();
  _impl->OptimizeTreesIfNeeded();
  const Impl& w = *_impl;
  struct Cb : btBroadphaseAabbCallback {
    const Impl* impl;
    uint32_t mask;
    std::vector<ShapeInstance>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      impl->ForEachSolid(obj, mask, [&](uint32_t ci, const btTransform& xf) {
        const ColliderRec& c = impl->colliders[ci];
        ShapeInstance s;
        s.collider = impl->CId(ci);
        // Points into the collider record, as does the mesh pointer below, so the results are good
        // only until colliders are added, removed or reshaped.
        s.shape = &c.desc.shape;
        s.mesh = c.mesh.get();
        // The transform already contains the shape's centre offset, so shape->center must not be
        // added again.
        s.position = FromBt(xf.getOrigin());
        s.rotation = FromBt(xf.getBasis());
        out->push_back(s);
      });
      return true;
    }
  } cb;
  cb.impl = &w;
  cb.mask = layerMask;
  cb.out = &out;
  const_cast<btDbvtBroadphase&>(w.broadphase).aabbTest(ToBt(aabbMin), ToBt(aabbMax), cb);
  std::sort(out.begin(), out.end(), [](const ShapeInstance& x, const ShapeInstance& y) { return x.collider.index < y.collider.index; });
}

}  // namespace eng::physics
