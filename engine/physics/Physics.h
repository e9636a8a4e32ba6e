#pragma once
// The physics module (an EngineModule that steps the world in each fixed step and delivers
// contacts) and `Physics`, the static query facade the game uses.
//
// Each fixed step: transforms moved by code are pushed to their bodies and colliders, the world
// steps, body poses are written back to their transforms, then contact and trigger callbacks
// run (enter, stay, exit; collected during the step, delivered after it). A collider that leaves
// the world (disabled, deactivated, destroyed) ends its pairs at once: the other side gets its
// exit right then, so counting by enter/exit stays exact.

#include "engine/core/EngineModule.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FlatRayScan.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <limits>
#include <memory>
#include <vector>

namespace eng {

class GameObject;
class Transform;

// Registers the physics component types and resource loaders (done by the module; harmless to
// repeat).
void RegisterPhysicsTypes();

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

// One collider in the world as it stands now: its shape in world units (the object's scale
// applied) and its world pose. For debug drawing and tools.
struct ColliderShapeView {
  const Collider* collider = nullptr;
  ShapeDesc shape;
  Pose pose;  // world pose of the collider's object; the shape sits at shape.center in it
  bool isTrigger = false;
  bool isStatic = true;  // no rigid body
  int layer = 0;
};

// The edges of a shape as line segments (pairs of world points) appended to `segments`: a box's
// 12 edges, three circles for a sphere, a capsule's rings, side lines and cap arcs, a mesh's
// triangle edges. `circleSegments` sets how round the curves are.
void AppendShapeWireframe(const ShapeDesc& shape, const Pose& pose, std::vector<Vec3>& segments,
                          int circleSegments = 24);

class PhysicsModule final : public EngineModule {
 public:
  PhysicsModule();
  ~PhysicsModule() override;
  std::string_view name() const override { return "physics"; }

  // The current engine's physics module; Get adds one (order module_order::Physics) if missing.
  static PhysicsModule* Find();
  static PhysicsModule& Get();

  physics::PhysicsWorld& world() { return *_world; }

  void OnAttach(Engine& engine) override;
  void OnFrameStart(float deltaTime) override;
  void FixedStep(float fixedDeltaTime) override;

  // Pushes transforms moved by code to the world now. Queries do it on their own once per
  // stretch between steps (the first query of a frame's update, of each fixed step); code that
  // moves colliders and then casts again in the same stretch calls Physics::SyncTransforms.
  void SyncTransforms();
  void SyncForQuery();

  // Every collider now in the world (enabled, on an active object), in creation order, with
  // transforms moved by code taken into account.
  std::vector<ColliderShapeView> ColliderShapes();

  // Delivers events to the components of both sides (see the header comment).
  void Deliver(const std::vector<physics::ContactEvent>& events);

  // The scan structure of the flat fast path, rebuilt by each fan cast.
  physics::FlatRayScan& flatScan() { return _scan; }

 private:
  friend class Rigidbody;
  friend class Collider;
  void Add(Rigidbody* body);
  void Remove(Rigidbody* body);
  void Add(Collider* collider);
  void Remove(Collider* collider);
  // Re-finds the owning body of every collider at or below `root`.
  void Rehome(GameObject& root);
  void SyncCollider(Collider& c, bool force);
  void Attach(Collider& c, Rigidbody* owner);
  Pose ColliderPose(const Collider& c, const Rigidbody* owner) const;
  void WriteBack();

  std::unique_ptr<physics::PhysicsWorld> _world;
  std::vector<Rigidbody*> _bodies;
  std::vector<Collider*> _colliders;
  std::vector<physics::ContactEvent> _ended;
  physics::FlatRayScan _scan;
  Engine* _engine = nullptr;
  int64_t _syncedFrame = -1;
  uint64_t _syncedStep = ~0ull;
  bool _syncedInFixed = false;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Every layer but "Ignore Raycast".
  static constexpr uint32_t kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
  static constexpr uint32_t kAllLayers = LayerMask::kEverything;

  // Nearest solid collider hit within maxDistance on the mask's layers. Triggers never stop a
  // ray; a collider that contains the origin is passed through. Queries see transforms moved
  // by code (see PhysicsModule::SyncTransforms).
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            uint32_t layerMask = kDefaultRaycastLayers);
  // The flat fast path for many rays from one point in one plane (a guard's cone of sight):
  // ray i points along plane * (cos a, 0, sin a) with a = startAngle + i * step (radians).
  // distances[i] is the hit distance or -1; hitColliders[i] (optional) the collider or nullptr.
  // Answers as Raycast would, ray by ray. A caller that scans a fan every frame may keep a
  // `memo`: while the fan and every solid collider within its reach stay exactly as they were,
  // the answers come from it instead of being cast again (the same answers).
  // With leaveWorld (memo required) the fan reads the world as it stands: no transform sync and
  // no broadphase rebuild, so a scan made only for drawing changes nothing a later query or step
  // would see. It answers as the last query of the frame would have.
  static void RaycastFan(const Vec3& origin, const Quat& plane, float startAngle, float step, int count,
                         float maxDistance, uint32_t layerMask, float* distances, Collider** hitColliders = nullptr,
                         physics::FanMemo* memo = nullptr, bool leaveWorld = false);
  // What every query does to the world before reading it: pushes transforms moved by code since
  // the last push of this stretch (see PhysicsModule::SyncForQuery) and rebuilds the broadphase
  // once enough colliders came and went. For a caller that used to query at this point of the
  // frame and now defers its query: the world then changes at the same moments as before.
  static void PrepareQueries();

  // Colliders overlapping the volume (triggers only when asked), in creation order.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                              bool includeTriggers = false);
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           uint32_t layerMask = kAllLayers, bool includeTriggers = false);

  static Vec3 gravity();
  static void SetGravity(const Vec3& gravity);
  // The collision matrix of the 32 layers.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void SyncTransforms();
};

}  // namespace eng
