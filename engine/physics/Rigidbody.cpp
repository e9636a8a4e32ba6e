/*
 * Mirrors a component's settings onto one body in the physics module's world. A setter stores its
 * value in a field and, once the body exists, passes it on; values set earlier reach the world
 * through Desc when OnEnable first creates the body. Motion and pose getters ask the world while
 * the body id is valid and otherwise fall back on fields or the transform. Disabling keeps the
 * body and its id, and OnDestroy gives them up. Forces, moves and sleep calls need the body to be
 * in the world.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace eng {

// The fields are bound directly, so loading them bypasses the setters; such values reach the world
// through Desc, when the body is created.
void Rigidbody::Reflect(Reflector& r) {
  r.field("mass", &Rigidbody::_mass)
      .field("drag", &Rigidbody::_drag)
      .field("angularDrag", &Rigidbody::_angularDrag)
      .field("useGravity", &Rigidbody::_useGravity)
      .field("isKinematic", &Rigidbody::_isKinematic)
      .field("constraints", &Rigidbody::_constraints)
      .field("sleepingAllowed", &Rigidbody::_sleepingAllowed);
}

physics::BodyDesc Rigidbody::Desc() const {
  physics::BodyDesc d;
  d.mass = _mass;
  d.drag = _drag;
  d.angularDrag = _angularDrag;
  d.useGravity = _useGravity;
  d.isKinematic = _isKinematic;
  // The reflected field can hold any int, so bits outside FreezeAll are dropped here as well as in
  // SetConstraints.
  d.constraints = static_cast<uint32_t>(_constraints) & RigidbodyConstraints::FreezeAll;
  d.allowSleep = _sleepingAllowed;
  d.autoCenterOfMass = _autoCenterOfMass;
  d.centerOfMass = _centerOfMass;
  return d;
}

void Rigidbody::OnEnable() {
  _module = &PhysicsModule::Get();
  _transform = transform();
  physics::PhysicsWorld& w = _module->world();
  Pose pose{transform()->position(), transform()->rotation()};
  // A first enable creates the body and gives it the velocities set beforehand. A later one finds
  // the id still valid, switches the same body on and puts it at the transform's pose, since the
  // object may have moved meanwhile.
  if (!_id.Valid()) {
    _id = w.CreateBody(Desc(), pose);
    _module->Add(this);
    w.SetVelocity(_id, _velocity);
    w.SetAngularVelocity(_id, _angularVelocity);
  } else {
    w.SetBodyEnabled(_id, true);
    w.SetBodyPose(_id, pose);
  }
  _inWorld = true;
  // Colliders here and below that have no nearer body join this one.
  _module->Rehome(*gameObject());
}

void Rigidbody::OnDisable() {
  if (!_module || !_id.Valid()) return;
  physics::PhysicsWorld& w = _module->world();
  _velocity = w.velocity(_id);
  _angularVelocity = w.angularVelocity(_id);
  std::vector<physics::ContactEvent> ended;
  w.SetBodyEnabled(_id, false, &ended);
  // Cleared before the ended contacts are delivered, so a force added in response finds InWorld
  // false and is ignored.
  _inWorld = false;
  _module->Deliver(ended);
  // Colliders still in the world (the body alone was disabled) stand without it.
  if (_module) _module->Rehome(*gameObject());
}

void Rigidbody::OnDestroy() {
  if (!_module || !_id.Valid()) return;
  // Set before the loop below, so that FindOwner looks past this body when it picks each
  // collider's next owner.
  _leaving = true;
  // A copy, because attaching a collider elsewhere may change _colliders during the loop.
  std::vector<Collider*> attached = _colliders;
  for (Collider* c : attached) _module->Attach(*c, c->FindOwner());
  std::vector<physics::ContactEvent> ended;
  _module->world().DestroyBody(_id, &ended);
  _module->Remove(this);
  _id = {};
  _inWorld = false;
  _module->Deliver(ended);
  _module = nullptr;
}

// This setter and those after it test the id and not InWorld, so a disabled body is updated too
// and OnEnable need not send the settings again.
void Rigidbody::SetMass(float value) {
  _mass = value;
  if (_module && _id.Valid()) _module->world().SetMass(_id, value);
}
void Rigidbody::SetDrag(float value) {
  _drag = value;
  if (_module && _id.Valid()) _module->world().SetDrag(_id, value);
}
void Rigidbody::SetAngularDrag(float value) {
  _angularDrag = value;
  if (_module && _id.Valid()) _module->world().SetAngularDrag(_id, value);
}
void Rigidbody::SetUseGravity(bool value) {
  _useGravity = value;
  if (_module && _id.Valid()) _module->world().SetUseGravity(_id, value);
}
void Rigidbody::SetIsKinematic(bool value) {
  _isKinematic = value;
  if (_module && _id.Valid()) _module->world().SetKinematic(_id, value);
}
void Rigidbody::SetSleepingAllowed(bool value) {
  _sleepingAllowed = value;
  if (_module && _id.Valid()) _module->world().SetAllowSleep(_id, value);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  _constraints = static_cast<int>(constraints & RigidbodyConstraints::FreezeAll);
  if (_module && _id.Valid()) _module->world().SetConstraints(_id, constraints);
}

Vec3 Rigidbody::velocity() const { return _module && _id.Valid() ? _module->world().velocity(_id) : _velocity; }
void Rigidbody::SetVelocity(const Vec3& velocity) {
  _velocity = velocity;
  if (_module && _id.Valid()) _module->world().SetVelocity(_id, velocity);
}
Vec3 Rigidbody::angularVelocity() const {
  return _module && _id.Valid() ? _module->world().angularVelocity(_id) : _angularVelocity;
}
void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
  _angularVelocity = angularVelocity;
  if (_module && _id.Valid()) _module->world().SetAngularVelocity(_id, angularVelocity);
}
Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  return _module && _id.Valid() ? _module->world().pointVelocity(_id, worldPoint) : _velocity;
}

Vec3 Rigidbody::centerOfMass() const {
  return _module && _id.Valid() ? _module->world().centerOfMass(_id) : _centerOfMass;
}
void Rigidbody::SetCenterOfMass(const Vec3& local) {
  _autoCenterOfMass = false;
  _centerOfMass = local;
  if (_module && _id.Valid()) _module->world().SetCenterOfMass(_id, local);
}
void Rigidbody::ResetCenterOfMass() {
  _autoCenterOfMass = true;
  if (_module && _id.Valid()) _module->world().ResetCenterOfMass(_id);
}
Vec3 Rigidbody::worldCenterOfMass() const {
  if (_module && _id.Valid()) return _module->world().worldCenterOfMass(_id);
  // Without a body the point is worked out from the transform, leaving scale out: position (10, 0,
  // 0), no rotation and centre (0, 1, 0) give (10, 1, 0).
  return transform()->position() + transform()->rotation() * _centerOfMass;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!InWorld()) return;
  // The world is told before each force whether the call comes from within a fixed time step, so
  // the flag is current when the force is added.
  _module->world().SetInFixedStep(Time::inFixedTimeStep());
  _module->world().AddForce(_id, force, mode);
}
void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }
void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!InWorld()) return;
  _module->world().SetInFixedStep(Time::inFixedTimeStep());
  _module->world().AddTorque(_id, torque, mode);
}
void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) { AddTorque(rotation() * localTorque, mode); }
void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (!InWorld()) return;
  _module->world().SetInFixedStep(Time::inFixedTimeStep());
  _module->world().AddForceAtPosition(_id, force, worldPoint, mode);
}

Vec3 Rigidbody::position() const {
  return _module && _id.Valid() ? _module->world().bodyPose(_id).position : transform()->position();
}
Quat Rigidbody::rotation() const {
  return _module && _id.Valid() ? _module->world().bodyPose(_id).rotation : transform()->rotation();
}
void Rigidbody::MovePosition(const Vec3& position) {
  if (InWorld()) _module->world().MovePosition(_id, position);
}
void Rigidbody::MoveRotation(const Quat& rotation) {
  if (InWorld()) _module->world().MoveRotation(_id, rotation);
}

void Rigidbody::Sleep() {
  if (InWorld()) _module->world().Sleep(_id);
}
void Rigidbody::WakeUp() {
  if (InWorld()) _module->world().WakeUp(_id);
}
// A body that is out of the world reports false, not asleep.
bool Rigidbody::IsSleeping() const { return InWorld() && _module->world().IsSleeping(_id); }

}  // namespace eng
