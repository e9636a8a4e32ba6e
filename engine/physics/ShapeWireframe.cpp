/*
 * Turns collision shapes into line segments for display and lists the colliders to show. Segments
 * are a flat list of world points in which each consecutive pair is one line, so points must be
 * added two at a time. AppendShapeWireframe adds to the caller's list without clearing it and
 * builds its round parts from Arc. ColliderShapes supplies a shape, a pose and some flags for each
 * collider now in the world.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace eng {

namespace {

// A circle (or an arc from angle a0 to a1, radians) around `center` in the plane of u and v.
void Arc(const Vec3& center, const Vec3& u, const Vec3& v, float radius, float a0, float a1, int steps,
         std::vector<Vec3>& out) {
  // Adds 2 * steps points, each inner one twice, because lines are stored as separate pairs. u and
  // v need to be perpendicular unit vectors for a true circle.
  Vec3 last = center + (u * std::cos(a0) + v * std::sin(a0)) * radius;
  for (int i = 1; i <= steps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    const Vec3 next = center + (u * std::cos(a) + v * std::sin(a)) * radius;
    out.push_back(last);
    out.push_back(next);
    last = next;
  }
}

}  // namespace

void AppendShapeWireframe(const ShapeDesc& shape, const Pose& pose, std::vector<Vec3>& segments, int circleSegments) {
  // At least 4, so the capsule's half circles, which use n / 2, get 2 steps or more.
  const int n = std::max(4, circleSegments);
  constexpr float kPi = 3.14159265358979f;
  // The shape's centre is an offset in the object's frame, so it is added before the rotation.
  auto world = [&](const Vec3& local) { return pose.position + pose.rotation * (shape.center + local); };
  const Vec3 axes[3] = {pose.rotation * Vec3(1, 0, 0), pose.rotation * Vec3(0, 1, 0), pose.rotation * Vec3(0, 0, 1)};
  const Vec3 center = world(Vec3(0.0f));
  switch (shape.type) {
    case ShapeType::Box: {
      const Vec3 h = shape.halfExtents;
      // Bits 0, 1 and 2 of the corner number choose the sign on x, y and z: with h (1, 2, 3),
      // corner 5 is (1, -2, 3). Joining a corner only to those with one more bit set gives each of
      // the 12 edges once.
      auto corner = [&](int i) { return world(Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z)); };
      for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
          if ((i & bit) == 0) {
            segments.push_back(corner(i));
            segments.push_back(corner(i | bit));
          }
      break;
    }
    case ShapeType::Sphere:
      for (int a = 0; a < 3; ++a) Arc(center, axes[a], axes[(a + 1) % 3], shape.radius, 0, 2 * kPi, n, segments);
      break;
    case ShapeType::Capsule: {
      // The axis is used as an array index below, so a value out of range is clamped first.
      const int k = std::clamp(shape.axis, 0, 2);
      const Vec3 along = axes[k], u = axes[(k + 1) % 3], v = axes[(k + 2) % 3];
      // The height includes both caps: height 2 and radius 0.5 leave 0.5 on each side of the
      // centre. A height below the diameter gives 0, which draws a sphere.
      const float half = std::max(0.0f, shape.height * 0.5f - shape.radius);
      const Vec3 top = center + along * half, bottom = center - along * half;
      Arc(top, u, v, shape.radius, 0, 2 * kPi, n, segments);
      Arc(bottom, u, v, shape.radius, 0, 2 * kPi, n, segments);
      for (const Vec3& side : {u, -u, v, -v}) {
        segments.push_back(top + side * shape.radius);
        segments.push_back(bottom + side * shape.radius);
      }
      // The caps: half circles over each end, in the two planes through the axis.
      for (const Vec3& side : {u, v}) {
        Arc(top, side, along, shape.radius, 0, kPi, n / 2, segments);
        Arc(bottom, side, -along, shape.radius, 0, kPi, n / 2, segments);
      }
      break;
    }
    case ShapeType::Mesh: {
      if (!shape.mesh) break;
      const auto& vs = shape.mesh->vertices;
      const auto& is = shape.mesh->indices;
      auto vertex = [&](uint32_t i) { return world(vs[i] * shape.meshScale); };
      // Indices are read in threes. Writing the test as t + 2 < size ignores an incomplete last
      // triangle and avoids unsigned wraparound on an empty list.
      for (size_t t = 0; t + 2 < is.size(); t += 3) {
        // A triangle that names a missing vertex is skipped, and the rest of the mesh is still
        // drawn.
        if (is[t] >= vs.size() || is[t + 1] >= vs.size() || is[t + 2] >= vs.size()) continue;
        for (int e = 0; e < 3; ++e) {
          segments.push_back(vertex(is[t + e]));
          segments.push_back(vertex(is[t + (e + 1) % 3]));
        }
      }
      break;
    }
  }
}

std::vector<ColliderShapeView> PhysicsModule::ColliderShapes() {
  std::vector<ColliderShapeView> out;
  out.reserve(_colliders.size());
  // Read from the transforms, so colliders moved since the last step show where they are now.
  for (const Collider* c : _colliders) {
    if (!c->_inWorld) continue;
    const Transform* t = c->transform();
    ColliderShapeView view;
    view.collider = c;
    view.shape = c->BuildShape(t->lossyScale());
    view.pose = {t->position(), t->rotation()};
    view.isTrigger = c->isTrigger();
    // A collider that no body owns counts as static. The view also keeps a plain pointer to the
    // collider, so it must not be used once that collider is gone.
    view.isStatic = c->_owner == nullptr;
    view.layer = c->gameObject()->layer();
    out.push_back(std::move(view));
  }
  return out;
}

}  // namespace eng
