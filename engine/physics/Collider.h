#pragma once
// Colliders: the shapes of physical objects. A collider belongs to the nearest Rigidbody on its
// object or an ancestor; without one it is static. Several colliders of one body form a
// compound body, yet each collider counts on its own in contact and trigger events. A trigger
// collider takes no contacts and never stops a ray; it reports what enters and leaves it.
// Disabling a collider, or deactivating its object, takes it out of the world.

#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsTypes.h"

#include <memory>

namespace eng {

class PhysicsModule;
class Rigidbody;

// Friction and bounciness of a surface; a resource ("PhysicMaterial/Guard" -> .json with
// "dynamicFriction", "staticFriction", "bounciness", "frictionCombine", "bounceCombine", the
// combine modes as "Average", "Minimum", "Multiply" or "Maximum").
class PhysicMaterial final : public Resource {
 public:
  PhysicMaterial() = default;
  explicit PhysicMaterial(const PhysicMaterialData& data) : data(data) {}
  PhysicMaterialData data;

  static std::shared_ptr<PhysicMaterial> Load(const std::string& path, Resources& resources);
};

// Triangles for a MeshCollider; a resource (.json with "vertices": [[x, y, z], ...] and
// "indices": [a, b, c, ...]), or made by code from a render mesh's data.
class CollisionMesh final : public Resource {
 public:
  CollisionMesh() = default;
  explicit CollisionMesh(std::shared_ptr<const MeshData> mesh) : mesh(std::move(mesh)) {}
  std::shared_ptr<const MeshData> mesh;

  static std::shared_ptr<CollisionMesh> Load(const std::string& path, Resources& resources);
};

class Collider : public Component {
 public:
  // Template fields: "isTrigger", "material" (a PhysicMaterial path).
  static void Reflect(Reflector& r);

  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger);
  const std::shared_ptr<PhysicMaterial>& material() const { return _material; }
  void SetMaterial(std::shared_ptr<PhysicMaterial> material);
  // The body it is part of, or nullptr when static.
  Rigidbody* attachedRigidbody() const { return _owner; }
  physics::ColliderId id() const { return _id; }
  bool inWorld() const { return _inWorld; }

 protected:
  Collider() = default;
  // The shape at the given world scale of the object.
  virtual ShapeDesc BuildShape(const Vec3& scale) const = 0;
  // Pushes a changed size to the world now (rays and the next step see it).
  void ShapeChanged();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsModule;
  friend class Rigidbody;
  Rigidbody* FindOwner() const;

  bool _isTrigger = false;
  std::shared_ptr<PhysicMaterial> _material;

  PhysicsModule* _module = nullptr;
  Transform* _transform = nullptr;  // this object's, cached for the per-query sync
  physics::ColliderId _id;
  bool _inWorld = false;
  Rigidbody* _owner = nullptr;
  // What the world was last told.
  Pose _pose;
  Vec3 _scale{1.0f};
  int _layer = 0;
};

class BoxCollider final : public Collider {
 public:
  // Template fields: "center", "size" (local units, scaled by the object).
  static void Reflect(Reflector& r);
  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& center);
  const Vec3& size() const { return _size; }
  void SetSize(const Vec3& size);

 protected:
  ShapeDesc BuildShape(const Vec3& scale) const override;

 private:
  Vec3 _center{0.0f};
  Vec3 _size{1.0f};
};

class SphereCollider final : public Collider {
 public:
  // Template fields: "center", "radius" (scaled by the largest axis of the object's scale).
  static void Reflect(Reflector& r);
  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& center);
  float radius() const { return _radius; }
  void SetRadius(float radius);

 protected:
  ShapeDesc BuildShape(const Vec3& scale) const override;

 private:
  Vec3 _center{0.0f};
  float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  // Template fields: "center", "radius", "height" (total, caps included), "direction"
  // (0 = x, 1 = y, 2 = z).
  static void Reflect(Reflector& r);
  const Vec3& center() const { return _center; }
  void SetCenter(const Vec3& center);
  float radius() const { return _radius; }
  void SetRadius(float radius);
  float height() const { return _height; }
  void SetHeight(float height);
  int direction() const { return _direction; }
  void SetDirection(int direction);

 protected:
  ShapeDesc BuildShape(const Vec3& scale) const override;

 private:
  Vec3 _center{0.0f};
  float _radius = 0.5f;
  float _height = 2.0f;
  int _direction = 1;
};

// Static triangle geometry; rays and bodies meet its front faces.
class MeshCollider final : public Collider {
 public:
  // Template field: "sharedMesh" (a CollisionMesh path).
  static void Reflect(Reflector& r);
  const std::shared_ptr<CollisionMesh>& sharedMesh() const { return _sharedMesh; }
  void SetSharedMesh(std::shared_ptr<CollisionMesh> mesh);

 protected:
  ShapeDesc BuildShape(const Vec3& scale) const override;

 private:
  std::shared_ptr<CollisionMesh> _sharedMesh;
};

}  // namespace eng
