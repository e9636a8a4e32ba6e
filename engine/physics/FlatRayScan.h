#pragma once
// Many rays from one point in one plane — the guards' cones of sight — answered on the
// obstacles' cross-sections with that plane instead of through the general 3D query.
//
// Build() gathers, once per scan, every solid collider within range whose shape meets the plane
// and turns it into a 2D piece: half-planes for boxes (exact convex cross-section), a circle for
// spheres and upright capsules, a 3D capsule test for tilted ones, and front-facing segments for
// mesh triangles. Each piece also gets the angular interval it covers as seen from the origin,
// so a fan of rays tests each piece only on the slices it can cut. The answers are those of
// PhysicsWorld::Raycast: triggers are not in it, a collider containing the origin is skipped and
// mesh back faces do not stop a ray.

#include "engine/physics/PhysicsWorld.h"

#include <vector>

namespace eng::physics {

struct FlatHit {
  ColliderId collider;
  float distance = 0.0f;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
};

// The ray directions of a fan (start angle, step and count), kept by a caller whose fan often
// turns no more than its origin moves: they are worked out again only when those change.
struct FanDirections {
  bool valid = false;
  float startAngle = 0.0f, step = 0.0f;
  int count = 0;
  std::vector<float> dx, dy;
};

// One caller's last fan: its inputs, every solid shape within its reach as it was, and the
// answers. A scan that repeats from the same place over the same shapes (a guard standing still
// while nothing near it moves) gives the same answers, so they are taken from here.
class FanMemo {
 public:
  bool Holds() const { return _valid; }
  void Forget() { _valid = false; }

 private:
  friend class FlatRayScan;
  struct Seen {
    ShapeInstance at;
    ShapeType type;
    Vec3 center, halfExtents, meshScale;
    float radius, height;
    int axis;
  };
  bool _valid = false;
  Vec3 _origin{0.0f};
  Quat _frame{1, 0, 0, 0};
  float _range = 0.0f, _startAngle = 0.0f, _step = 0.0f, _maxDistance = 0.0f;
  int _count = 0;
  uint32_t _layerMask = 0;
  std::vector<Seen> _shapes;
  std::vector<float> _distances;
  std::vector<ColliderId> _colliders;
  FanDirections _directions;
};

class FlatRayScan {
 public:
  // The plane passes through `origin`; its axes are frame's x (angle 0) and z (angle 90°), its
  // normal frame's y. Only colliders within `range` of the origin are kept.
  void Build(const PhysicsWorld& world, const Vec3& origin, const Quat& frame, float range, uint32_t layerMask);

  // Direction of a ray at `angle` (radians) in the plane: frame * (cos a, 0, sin a).
  Vec3 Direction(float angle) const;

  // Nearest hit along the ray at `angle`, up to maxDistance (at most the built range).
  bool Cast(float angle, float maxDistance, FlatHit& hit) const;

  // Rays at start + i * step for i in [0, count): distances[i] is the hit distance or -1;
  // colliders (optional) receives the collider hit, or an invalid id.
  // `directions` (optional) keeps the rays' directions from one call to the next.
  void CastFan(float startAngle, float step, int count, float maxDistance, float* distances,
               ColliderId* colliders = nullptr, FanDirections* directions = nullptr) const;

  // Build and CastFan in one (colliders required), answered from `memo` when its inputs and
  // every shape within reach are bit for bit what they were for its last scan; `memo` then
  // holds this scan. Returns whether the memo answered. With tidyTrees false the world's
  // broadphase is read as it stands (see PhysicsWorld::CollectShapes).
  bool CastFanRemembered(const PhysicsWorld& world, const Vec3& origin, const Quat& frame, float range,
                         uint32_t layerMask, float startAngle, float step, int count, float maxDistance,
                         float* distances, ColliderId* colliders, FanMemo& memo, bool tidyTrees = true);

  size_t PieceCount() const { return _pieces.size(); }
  const Vec3& Origin() const { return _origin; }

 private:
  enum class Kind : uint8_t { HalfPlanes, Circle, Capsule, Segment };
  struct HalfPlane {
    float nx, ny, c;  // inside where nx * x + ny * y <= c (origin at 0)
    Vec3 normal;      // the face's world normal
  };
  struct Piece {
    Kind kind;
    uint32_t collider;
    uint32_t generation;
    float angleLo, angleHi;  // covered directions; full = true covers all
    bool full = false;
    // No ray meets the piece nearer than this (0: no bound): a slice already cut nearer skips it.
    float nearT = 0.0f;
    // HalfPlanes
    uint32_t firstPlane = 0, planeCount = 0;
    // Circle: centre (plane coords x, y), radius; sphere centre in plane coords for the normal.
    float cx = 0, cy = 0, r = 0;
    Vec3 sphereCenter{0.0f};
    bool cylinder = false;
    // Capsule (plane coords, x = along axis 0, y = height, z = along axis 90°) / Segment
    Vec3 a{0.0f}, b{0.0f};
    Vec3 normal{0.0f};  // segment: the triangle's world normal
    float fx = 0, fy = 0;  // segment: normal in plane coords (front test)
  };

  bool CastPiece(const Piece& p, float dx, float dy, float maxT, float& t, Vec3& normal) const {
    return CastPieceT<true>(p, dx, dy, maxT, t, &normal);
  }
  // The hit distance, and the normal only when asked for (a fan needs none).
  template <bool kNormal>
  bool CastPieceT(const Piece& p, float dx, float dy, float maxT, float& t, Vec3* normal) const;
  // Build in two halves: the plane and the shapes within range, then their pieces.
  void Collect(const PhysicsWorld& world, const Vec3& origin, const Quat& frame, float range, uint32_t layerMask,
               bool tidyTrees = true);
  void MakePieces();
  void AddAngles(Piece& p, const float* xs, const float* ys, int n);
  bool ClipToRange(Piece& p, const float* xs, const float* ys, int n) const;
  void AddBox(const ShapeInstance& s);
  void AddSphere(const ShapeInstance& s);
  void AddCapsule(const ShapeInstance& s);
  void AddMesh(const ShapeInstance& s);

  Vec3 _origin{0.0f};
  Vec3 _u{1, 0, 0}, _v{0, 0, 1}, _w{0, 1, 0};  // plane axes (angle 0, angle 90°) and normal
  float _range = 0.0f;
  std::vector<Piece> _pieces;
  std::vector<uint32_t> _nearestFirst;  // piece indices by nearT: near cuts first spare far tests
  std::vector<HalfPlane> _planes;
  std::vector<ShapeInstance> _shapes;
};

}  // namespace eng::physics
