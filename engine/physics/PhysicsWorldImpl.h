#pragma once
// The physics world's inside, shared by the files that implement it: the records behind the
// handles and the Impl that owns Bullet's world. Each concern lives in a file of its own:
//   PhysicsWorld.cpp    the Bullet world, bodies, forces and the fixed step
//   PhysicsShapes.cpp   shapes, meshes, materials and the colliders' place in the world
//   PhysicsContacts.cpp the pair filter, touching pairs step by step and their events
//   PhysicsQueries.cpp  the ray tree, rays, overlaps and shape collection
// Only those files include this header; everything else goes through PhysicsWorld.h.

#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace eng::physics {

// The most overlapping pairs the broadphase keeps: a scene that piles more bodies on one
// another (each pair costs Bullet some hundred bytes and a collision algorithm) has its further
// pairs ignored, with an error line, instead of exhausting the machine's memory.
inline constexpr int kDefaultPairLimit = 1 << 16;

// Solid pairs closer than this count as touching; resting contacts hover around zero.
inline constexpr float kTouchSlop = 0.01f;
// The smallest half extent a box is given, so that a box resized to nothing stays valid.
inline constexpr float kMinHalfExtent = 1e-4f;

// What a Bullet object's user index stands for (its user index 2).
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }
inline glm::mat3 FromBt(const btMatrix3x3& m) {
  glm::mat3 r;
  for (int c = 0; c < 3; ++c) r[c] = FromBt(m.getColumn(c));
  return r;
}

// Bullet's contact-added callback: a new contact point takes the friction and bounciness of the
// two colliders' materials combined.
bool CombineContactMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int);

// Volume of a solid shape, which shares out a body's mass; meshes have none.
float ShapeVolume(const ShapeDesc& s);

// Triangles of a mesh collider with Bullet's bounding volume tree over them.
class MeshImpl final : public MeshCollisionData {
 public:
  MeshImpl(const MeshData& data, const Vec3& scale);
  btBvhTriangleMeshShape* Shape() { return _shape.get(); }
  void ForEachTriangle(const Vec3& localMin, const Vec3& localMax, const TriangleFn& fn) const override;
  // Nearest front-face hit of a ray given in the mesh's frame.
  bool Raycast(const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& n) const;

 private:
  std::vector<btVector3> _vertices;
  std::vector<int> _indices;
  btTriangleIndexVertexArray _array;
  std::unique_ptr<btBvhTriangleMeshShape> _shape;
};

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

  bool OwnsObject() const { return !desc.body.Valid() || desc.isTrigger; }
};

struct BodyRec {
  uint32_t generation = 0;
  bool alive = false;
  BodyDesc desc;
  bool enabled = true;
  bool inWorld = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<uint32_t> colliders;  // every attached collider
  std::vector<uint32_t> children;   // compound child index -> collider
  Vec3 com{0.0f};                   // effective centre of mass, body frame
  Vec3 inertia{1.0f};
  uint32_t layerBits = 0;    // layers of the solid children
  uint32_t collideBits = 0;  // layers those children touch
  // Forces of the next step only; forces added between steps (pending) that become the
  // frame's forces (active) at the next BeginFrame and act on every step until the one after.
  Vec3 stepForce{0.0f}, stepTorque{0.0f}, pendingForce{0.0f}, pendingTorque{0.0f}, activeForce{0.0f}, activeTorque{0.0f};
  bool hasMovePosition = false, hasMoveRotation = false;
  // Motion as the step began: contacts report the velocities they met with.
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCenter{0, 0, 0};
  Vec3 movePosition{0.0f};
  Quat moveRotation{1, 0, 0, 0};
};

struct PairState {
  uint64_t key = 0;
  uint32_t a = 0, b = 0;
  bool trigger = false;
  Vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};
};

struct PhysicsWorld::Impl : btOverlapFilterCallback {
  float fixedDt = 0.02f;
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  uint32_t matrix[kLayerCount];
  std::vector<ColliderRec> colliders;
  std::vector<BodyRec> bodies;
  std::vector<uint32_t> freeColliders, freeBodies;
  std::vector<PairState> pairs, nextPairs;
  std::vector<ContactEvent> events;
  uint64_t stepCount = 0;
  int stepsSinceFrame = 0;
  bool inFixedStep = false;
  // Objects added since the broadphase trees were last rebuilt.
  int treeChanges = 0;
  int pairLimit = kDefaultPairLimit;
  mutable bool pairLimitReported = false;

  // Rays over the static colliders walk a tree of their own: bounding boxes in a flat array,
  // rebuilt when static colliders come or go and refitted when they move. Bodies, few and
  // always moving, are tested one by one.
  struct RayNode {
    Vec3 mn, mx;
    int32_t a = 0, b = 0;  // children, or first item and count (count > 0: a leaf)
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
  mutable bool rayTreeDirty = true, rayBoundsDirty = false;

  struct Frozen {
    BodyRec* body;
    btVector3 position;
    btQuaternion rotation;
  };
  std::vector<Frozen> frozen;  // reused by every step

  // Bullet's contact and algorithm pools start small (its default of 4,096 each costs 4 MB
  // and a millisecond at every start); past them it allocates one by one.
  static btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  Impl();
  ~Impl() override;

  static void InstallGlobalCallbacks();

  // --- record lookup (PhysicsWorld.cpp) -----------------------------------------------------
  ColliderRec& C(ColliderId id) {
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
  ColliderId CId(uint32_t index) const { return {index, colliders[index].generation}; }
  BodyId BId(uint32_t index) const { return {index, bodies[index].generation}; }

  // --- bodies and stepping (PhysicsWorld.cpp) -----------------------------------------------
  btTransform BodyFrame(const BodyRec& b) const;
  void PlaceBody(BodyRec& b, const btTransform& frame);
  void SyncAttachedTriggers(BodyRec& b);
  float DampingFor(float drag) const;
  void ApplyBodySettings(BodyRec& b);
  // Rebuilds the compound from the body's solid colliders (their pairs are found again by the
  // next step) and recomputes mass properties, keeping the body's own frame where it is.
  void RebuildBody(BodyRec& b);
  // Centre of mass, inertia and the children's places in the compound, after a child moved or
  // changed size; the compound keeps its children, so contacts carry on.
  void UpdateBodyMass(BodyRec& b, const btTransform* keepFrame = nullptr);
  void AddBodyToWorld(BodyRec& b);
  void RemoveBodyFromWorld(BodyRec& b, std::vector<ContactEvent>* ended);
  // The broadphase trees grow by insertion, which leaves them unbalanced after a level is
  // built; box queries walk them much faster once rebuilt. Done when many objects came.
  void OptimizeTreesIfNeeded();
  void Step();

  // --- shapes, materials and colliders (PhysicsShapes.cpp) ----------------------------------
  void BuildShape(ColliderRec& c, uint32_t index);
  // The box's collision margin lives inside it; a thin box gets a thinner one.
  static void SizeBox(btBoxShape& box, const Vec3& halfExtents);
  static btCollisionShape* ShapeOf(ColliderRec& c) {
    return c.mesh ? static_cast<btCollisionShape*>(c.mesh->Shape()) : c.shape.get();
  }
  // The shape's frame relative to the collider's own frame.
  static btTransform CenterOffset(const ColliderRec& c) {
    return btTransform(btQuaternion::getIdentity(), ToBt(c.desc.shape.center));
  }
  bool ColliderShouldBeInWorld(const ColliderRec& c) const;
  void MakeObject(ColliderRec& c, uint32_t index);
  void ConfigureObject(ColliderRec& c);
  void PlaceStaticObject(ColliderRec& c);
  // Puts a collider's own object into the world or takes it out, as its state asks.
  void UpdateColliderPresence(uint32_t index);
  // Removes a collider from whatever it is in (body compound, own object) without freeing it.
  void DetachFromWorld(uint32_t index, std::vector<ContactEvent>* ended);
  // Called after desc.body / isTrigger changed: creates or drops the own object and joins the
  // body's lists.
  void SetupOwnership(uint32_t index);
  void LeaveBody(uint32_t index);

  // --- filter and touching pairs (PhysicsContacts.cpp) --------------------------------------
  struct Owner {
    int body = -1;
    uint32_t layerBits = 0, collideBits = 0;
    bool trigger = false;
  };
  Owner OwnerOf(const btCollisionObject* obj) const;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  bool ShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) const;
  void RefreshLayerBits(BodyRec& b);
  // Re-runs the pair filter on an object's existing pairs.
  void RefreshProxy(btCollisionObject* obj) {
    if (obj->getBroadphaseHandle()) world.refreshBroadphaseProxy(obj);
  }
  // The collider behind a contact or ray result: `part` is the compound child index for bodies.
  int ColliderFor(const btCollisionObject* obj, int part) const;
  // Ends every touching pair of a collider now, reporting exits.
  void EndPairsOf(uint32_t index, std::vector<ContactEvent>* ended);
  ContactEvent MakeEvent(const PairState& p, ContactEvent::Kind kind) const;
  Vec3 ObjectVelocityAt(const btCollisionObject* obj, const btVector3& point) const;
  void CollectPairs();
  void DiffPairs();

  // --- queries (PhysicsQueries.cpp) ---------------------------------------------------------
  // Tests one solid collider against a ray in world space; false when it misses or contains the
  // origin.
  bool RayVsCollider(uint32_t ci, const btTransform& shapeWorld, const Vec3& o, const Vec3& d, float maxT,
                     float& t, Vec3& normal) const;
  bool ContainsOrigin(uint32_t ci, const btTransform& shapeWorld, const Vec3& o) const;
  template <typename Fn>
  void ForEachSolid(const btCollisionObject* obj, uint32_t mask, Fn&& fn) const;
  static void ItemBounds(const ColliderRec& c, RayItem& item);
  int32_t BuildRayNode(int32_t begin, int32_t end) const;
  void UpdateRayTree() const;
  template <typename Collector>
  void WalkRay(Collector& cb) const;
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask, RayHit& hit) const;
  void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                  std::vector<RayHit>& hits) const;
};

}  // namespace eng::physics
