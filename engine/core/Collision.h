#pragma once
// What a solid contact reports to the components of both objects. Physics fills it and
// delivers it with GameObject::SendCollisionEnter/Exit after the step; the pointers are valid
// for the duration of the callback (keep a Ref to hold on to anything).

#include "engine/math/Math.h"

namespace eng {

class Collider;   // defined by the physics module (a Component)
class Rigidbody;  // likewise
class GameObject;
class Transform;

struct Collision {
  Collider* collider = nullptr;          // the other collider
  GameObject* gameObject = nullptr;      // the other collider's object
  Rigidbody* rigidbody = nullptr;        // the other side's rigid body, if it has one
  GameObject* rigidbodyObject = nullptr; // that body's object (may be an ancestor of gameObject)
  Vec3 point{0, 0, 0};                   // first contact point, world space
  Vec3 normal{0, 0, 0};                  // contact normal at that point, pointing at the receiver
  Vec3 relativeVelocity{0, 0, 0};        // other's velocity minus the receiver's
  int contactCount = 0;
};

}  // namespace eng
