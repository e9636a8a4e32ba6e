#pragma once
// Plain value types shared by the physics world, its queries and the physics components.

#include "engine/math/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

// How AddForce / AddTorque treat their argument.
enum class ForceMode {
  Force,           // continuous force (mass-dependent), integrated over the physics steps it acts on
  Acceleration,    // continuous acceleration (mass-independent)
  Impulse,         // instant change of momentum (mass-dependent)
  VelocityChange,  // instant change of velocity (mass-independent)
};

// Freeze flags of a rigid body; world axes. The bit values are the ones templates store.
namespace RigidbodyConstraints {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t FreezePositionX = 1u << 1;
inline constexpr uint32_t FreezePositionY = 1u << 2;
inline constexpr uint32_t FreezePositionZ = 1u << 3;
inline constexpr uint32_t FreezeRotationX = 1u << 4;
inline constexpr uint32_t FreezeRotationY = 1u << 5;
inline constexpr uint32_t FreezeRotationZ = 1u << 6;
inline constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// How the friction or bounciness of two touching materials is combined. When the two sides
// ask for different modes, the later one in this list wins.
enum class CombineMode { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterialData {
  float dynamicFriction = 0.6f;  // the friction the solver uses
  float staticFriction = 0.6f;   // kept for templates; the solver has a single coefficient
  float bounciness = 0.0f;       // 0 = no bounce, 1 = elastic
  CombineMode frictionCombine = CombineMode::Average;
  CombineMode bounceCombine = CombineMode::Average;
};

float CombineMaterialValue(float a, CombineMode modeA, float b, CombineMode modeB);

// Triangles of a static mesh collider. Front faces wind so that cross(b - a, c - a) points out
// of the front (clockwise as seen from the front in the left-handed world).
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// A collider's shape in world units (the object's scale already applied), placed at `center`
// in the collider's frame.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Vec3 center{0.0f};
  Vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;     // sphere, capsule
  float height = 2.0f;     // capsule: total length along its axis, caps included
  int axis = 1;            // capsule: 0 = x, 1 = y, 2 = z
  std::shared_ptr<const MeshData> mesh;  // mesh
  Vec3 meshScale{1.0f};                  // mesh: applied to the vertices

  static ShapeDesc Box(const Vec3& halfExtents, const Vec3& center = Vec3(0.0f));
  static ShapeDesc Sphere(float radius, const Vec3& center = Vec3(0.0f));
  static ShapeDesc Capsule(float radius, float height, int axis = 1, const Vec3& center = Vec3(0.0f));
  static ShapeDesc Mesh(std::shared_ptr<const MeshData> mesh, const Vec3& scale = Vec3(1.0f));
};

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

namespace physics {

inline constexpr int kLayerCount = 32;
// Every layer but 2, the layer rays ignore.
inline constexpr uint32_t kDefaultRayLayers = ~(1u << 2);
inline constexpr uint32_t kAllLayers = ~0u;

// Handles into a PhysicsWorld. A handle stays recognisably stale after its target is removed.
struct BodyId {
  uint32_t index = ~0u;
  uint32_t generation = 0;
  bool Valid() const { return index != ~0u; }
  bool operator==(const BodyId&) const = default;
};

struct ColliderId {
  uint32_t index = ~0u;
  uint32_t generation = 0;
  bool Valid() const { return index != ~0u; }
  bool operator==(const ColliderId&) const = default;
};

struct BodyDesc {
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  uint32_t constraints = RigidbodyConstraints::None;
  bool allowSleep = false;        // game bodies never sleep unless asked
  bool autoCenterOfMass = true;   // centre of mass from the colliders' volumes
  Vec3 centerOfMass{0.0f};        // used when autoCenterOfMass is false; body's local frame
};

struct ColliderDesc {
  ShapeDesc shape;
  bool isTrigger = false;
  int layer = 0;
  PhysicMaterialData material;
  BodyId body;   // the rigid body it belongs to; none = static
  Pose pose;     // relative to the body's frame when it has one, else in world space
  void* user = nullptr;
};

struct ContactEvent {
  enum class Kind : uint8_t { Enter, Stay, Exit };
  Kind kind = Kind::Enter;
  bool trigger = false;
  ColliderId a, b;              // a has the lower index
  Vec3 point{0.0f};             // first contact point (last known for an exit)
  Vec3 normal{0.0f};            // contact normal, pointing from b towards a
  Vec3 relativeVelocity{0.0f};  // velocity of a minus velocity of b at the point
  void* userA = nullptr;        // the colliders' user pointers when the event was made
  void* userB = nullptr;
};

struct RayHit {
  ColliderId collider;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

}  // namespace physics
}  // namespace eng
