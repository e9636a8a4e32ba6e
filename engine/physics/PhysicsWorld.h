#pragma once
// The physics world: Bullet's discrete dynamics world behind handles, with the engine's rules on
// top — layers and their collision matrix, triggers, compound bodies, enter/exit events from
// comparing touching pairs step by step, forces that span frames, and ray/overlap queries.
// Knows nothing of game objects; the physics components drive it. Its inside is split by concern
// over PhysicsWorld.cpp, PhysicsShapes.cpp, PhysicsContacts.cpp and PhysicsQueries.cpp.
//
// Naming, as on the components: a read of a property is named after it in lower camel case
// (gravity(), velocity(body), colliderPose(collider)); whatever changes or asks something is a
// verb in upper camel case (SetVelocity, AddForce, Raycast, IsSleeping, AreTouching).

#include "engine/physics/PhysicsTypes.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng::physics {

class MeshCollisionData;

// A solid collider's shape with its current world placement (the shape's own frame: the
// collider's pose with the shape's centre applied). Used by queries that work on shapes directly.
struct ShapeInstance {
  ColliderId collider;
  const ShapeDesc* shape = nullptr;
  const MeshCollisionData* mesh = nullptr;  // mesh shapes only
  Vec3 position{0.0f};
  glm::mat3 rotation{1.0f};  // columns are the shape's axes in world space
};

// Triangles of a mesh collider in the shape's frame (scale applied), searchable by box.
class MeshCollisionData {
 public:
  using TriangleFn = std::function<void(const Vec3& a, const Vec3& b, const Vec3& c)>;
  virtual ~MeshCollisionData() = default;
  virtual void ForEachTriangle(const Vec3& localMin, const Vec3& localMax, const TriangleFn& fn) const = 0;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(float fixedDeltaTime = 0.02f);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Settings -------------------------------------------------------------------------------
  void SetGravity(const Vec3& gravity);
  Vec3 gravity() const;
  void SetFixedDeltaTime(float dt);
  float fixedDeltaTime() const;
  // The collision matrix: whether colliders on layers a and b touch (both ways). All do at start.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // --- Bodies ---------------------------------------------------------------------------------
  // `pose` is the pose of the body's own frame (its object), not of its centre of mass.
  BodyId CreateBody(const BodyDesc& desc, const Pose& pose);
  // Colliders still attached become static where they are.
  void DestroyBody(BodyId body, std::vector<ContactEvent>* ended = nullptr);
  bool IsValid(BodyId body) const;
  // A disabled body (its object deactivated) leaves the world with its colliders.
  void SetBodyEnabled(BodyId body, bool enabled, std::vector<ContactEvent>* ended = nullptr);
  bool IsBodyEnabled(BodyId body) const;

  const BodyDesc& desc(BodyId body) const;
  void SetMass(BodyId body, float mass);
  void SetDrag(BodyId body, float drag);
  void SetAngularDrag(BodyId body, float angularDrag);
  void SetUseGravity(BodyId body, bool useGravity);
  void SetKinematic(BodyId body, bool kinematic);
  void SetConstraints(BodyId body, uint32_t constraints);
  void SetAllowSleep(BodyId body, bool allowSleep);
  // Local centre of mass, in the body's frame. Reset returns to the colliders' centroid.
  void SetCenterOfMass(BodyId body, const Vec3& local);
  void ResetCenterOfMass(BodyId body);
  Vec3 centerOfMass(BodyId body) const;
  Vec3 worldCenterOfMass(BodyId body) const;
  Vec3 inertiaTensor(BodyId body) const;  // diagonal, body axes

  // Teleports the body (transforms moved by code). Velocities are kept.
  void SetBodyPose(BodyId body, const Pose& pose);
  Pose bodyPose(BodyId body) const;
  // Moves the body during the next step: a kinematic body sweeps there (pushing what it meets),
  // a dynamic body is placed there.
  void MovePosition(BodyId body, const Vec3& position);
  void MoveRotation(BodyId body, const Quat& rotation);

  Vec3 velocity(BodyId body) const;
  void SetVelocity(BodyId body, const Vec3& velocity);
  Vec3 angularVelocity(BodyId body) const;  // radians per second, world axes
  void SetAngularVelocity(BodyId body, const Vec3& angularVelocity);
  Vec3 pointVelocity(BodyId body, const Vec3& worldPoint) const;
  void AddForce(BodyId body, const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(BodyId body, const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(BodyId body, const Vec3& force, const Vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void WakeUp(BodyId body);
  // Puts a body that may sleep to sleep now (stops it); others ignore it.
  void Sleep(BodyId body);
  bool IsSleeping(BodyId body) const;

  // Continuous forces (Force, Acceleration) added inside a fixed step act on the next step
  // only. Forces added between steps (in a frame's update) are collected and, from the next
  // BeginFrame on, act on every step until the BeginFrame after — so a force set each frame
  // pushes continuously whatever number of steps a frame holds. A frame that runs no step keeps
  // its forces for the next one. The frame driver marks the phases.
  void BeginFrame();  // at the start of a frame, before its fixed steps
  void SetInFixedStep(bool inFixedStep);

  // --- Colliders ------------------------------------------------------------------------------
  ColliderId CreateCollider(const ColliderDesc& desc);
  void DestroyCollider(ColliderId collider, std::vector<ContactEvent>* ended = nullptr);
  bool IsValid(ColliderId collider) const;
  // A disabled collider leaves the world. Pairs it was part of end at once: their exit events
  // are appended to `ended` (and never reported again by a later step).
  void SetColliderEnabled(ColliderId collider, bool enabled, std::vector<ContactEvent>* ended = nullptr);
  bool IsColliderEnabled(ColliderId collider) const;
  void SetColliderShape(ColliderId collider, const ShapeDesc& shape);
  void SetColliderTrigger(ColliderId collider, bool isTrigger, std::vector<ContactEvent>* ended = nullptr);
  void SetColliderLayer(ColliderId collider, int layer);
  void SetColliderMaterial(ColliderId collider, const PhysicMaterialData& material);
  // Attaches to a body (pose relative to the body's frame) or, with an invalid body, makes the
  // collider static (pose in world space).
  void AttachCollider(ColliderId collider, BodyId body, const Pose& pose);
  // Pose relative to the owning body, or in world space for a static collider.
  void SetColliderPose(ColliderId collider, const Pose& pose);
  Pose colliderPose(ColliderId collider) const;
  Pose colliderWorldPose(ColliderId collider) const;
  BodyId colliderBody(ColliderId collider) const;
  const ColliderDesc& colliderInfo(ColliderId collider) const;
  void* colliderUser(ColliderId collider) const;
  void SetColliderUser(ColliderId collider, void* user);

  // --- Stepping -------------------------------------------------------------------------------
  // One fixed step: forces, Bullet's step, constraints, then the touching pairs are compared
  // with the previous step's. Same inputs, same results.
  void Step();
  // Enter, stay and exit events of the last step, in pair order.
  const std::vector<ContactEvent>& stepEvents() const;
  uint64_t stepCount() const;
  // Pairs touching after the last step (pairs that ended early are gone already).
  size_t touchingPairCount() const;
  // Pairs whose bounds overlap (the broadphase's pairs, touching or not). At most pairLimit():
  // past it new pairs are ignored (logged once), so a pile of bodies cannot exhaust the memory.
  size_t overlappingPairCount() const;
  int pairLimit() const;
  void SetPairLimit(int limit);
  bool AreTouching(ColliderId a, ColliderId b) const;

  // --- Queries --------------------------------------------------------------------------------
  // Nearest solid collider along the ray within maxDistance whose layer is in `layerMask`.
  // Triggers never stop a ray, and a collider containing the origin is passed through.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
               RayHit& hit) const;
  // Every collider the ray meets, nearest first.
  void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                  std::vector<RayHit>& hits) const;
  // The same nearest-hit query through Bullet's own closest-hit ray test (kept to check the
  // engine's query against, and to measure it).
  bool RaycastBullet(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                     RayHit& hit) const;
  void OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<ColliderId>& out,
                     bool includeTriggers = false) const;
  void OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t layerMask,
                  std::vector<ColliderId>& out, bool includeTriggers = false) const;
  // Solid colliders in `layerMask` whose bounds meet the box, with their world placement.
  // Like every query it first rebuilds the broadphase trees once enough colliders came and went;
  // with tidyTrees false it reads them as they stand (the same answers), for a caller that must
  // leave the world exactly as it found it.
  void CollectShapes(const Vec3& aabbMin, const Vec3& aabbMax, uint32_t layerMask, std::vector<ShapeInstance>& out,
                     bool tidyTrees = true) const;
  // What every query does first to the broadphase: rebuilds its trees once enough colliders came
  // and went since the last rebuild.
  void TidyTrees();

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace eng::physics
