#pragma once
// Flat-shaded convex solids for the figures: a hull is built from a point cloud and every face
// gets its own vertices and face normal, which gives the faceted low-poly look. Non-convex parts
// (a crown, a gun) are several hulls appended into one mesh.

#include <vector>

#include "engine/math/Math.h"

namespace figgen {

using eng::Vec3;

struct FlatMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<unsigned> indices;

  void Append(const FlatMesh& other);
  // Moves, turns (Euler degrees, engine order) and scales every vertex: scale, then turn, then move.
  FlatMesh Transformed(const Vec3& move, const Vec3& eulerDegrees = Vec3(0.0f), const Vec3& scale = Vec3(1.0f)) const;
};

// The convex hull of `points`, one polygon per plane, fanned into triangles that wind the
// engine's way (counter-clockwise seen from the front in the left-handed world). Empty when
// the points span no volume.
FlatMesh Hull(const std::vector<Vec3>& points);

// Shapes, centred as stated, built as hulls.
// A box of half extents `half` centred on `centre`, every edge chamfered by `bevel`.
FlatMesh RoundBox(const Vec3& centre, const Vec3& half, float bevel);
// A chamfered box whose x/z half extents go from `bottom` (at y0) to `top` (at y1).
FlatMesh TaperBox(float y0, float y1, eng::Vec2 bottom, eng::Vec2 top, float bevel, float zOffset = 0.0f);
// An ellipsoid of radii `radii` with `segments` around and `rings` from pole to pole.
FlatMesh Ball(const Vec3& centre, const Vec3& radii, int segments = 8, int rings = 4);
// The upper half of that ellipsoid (flat underneath).
FlatMesh Dome(const Vec3& centre, const Vec3& radii, int segments = 8, int rings = 4);
// An upright prism / frustum: radius r0 at y0 to r1 at y1 (r1 = 0 makes a cone).
FlatMesh Tube(const Vec3& base, float height, float r0, float r1, int segments = 8);

}  // namespace figgen
