#pragma once
// Rigidbody: makes its object (and the colliders on it and below it that have no nearer body)
// one physical body. Its transform follows the body after every physics step; moving the
// transform by code teleports the body before the next one.

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

#include <vector>

namespace eng {

class Collider;
class PhysicsModule;

class Rigidbody final : public Component {
 public:
  // Template fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"
  // (RigidbodyConstraints bits), "sleepingAllowed".
  static void Reflect(Reflector& r);

  float mass() const { return _mass; }
  void SetMass(float mass);
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);
  uint32_t constraints() const { return static_cast<uint32_t>(_constraints); }
  void SetConstraints(uint32_t constraints);
  // Game bodies never sleep unless this is set.
  bool sleepingAllowed() const { return _sleepingAllowed; }
  void SetSleepingAllowed(bool allowed);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  // Radians per second about world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& angularVelocity);
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // Local centre of mass (in the body object's frame, unscaled). Set by code it stays until
  // ResetCenterOfMass; otherwise it follows the colliders.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  // Force and Acceleration act continuously (see PhysicsWorld::BeginFrame); Impulse and
  // VelocityChange change the velocity at once.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  // The body's pose (same as its transform's after a step).
  Vec3 position() const;
  Quat rotation() const;
  // Moves the body during the next step: a kinematic body sweeps there, pushing what it meets.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  physics::BodyId id() const { return _id; }
  // The colliders that make up this body now.
  const std::vector<Collider*>& attachedColliders() const { return _colliders; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsModule;
  friend class Collider;
  physics::BodyDesc Desc() const;
  bool InWorld() const { return _module && _id.Valid() && _inWorld; }

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  int _constraints = 0;
  bool _sleepingAllowed = false;

  bool _autoCenterOfMass = true;
  Vec3 _centerOfMass{0.0f};
  Vec3 _velocity{0.0f}, _angularVelocity{0.0f};  // kept while out of the world

  PhysicsModule* _module = nullptr;
  Transform* _transform = nullptr;  // this object's, cached for the per-query sync
  physics::BodyId _id;
  bool _inWorld = false;
  bool _leaving = false;  // being destroyed: colliders look past it
  std::vector<Collider*> _colliders;
};

}  // namespace eng
