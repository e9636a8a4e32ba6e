/*
 * Turns point clouds into flat-shaded convex meshes. Each shape function only places points, and
 * Hull finds the faces between them, so a bevel or taper needs no face list of its own. Hull works
 * in two passes: it first collects the distinct outer planes, then traces the outline of the
 * points lying on each plane and fans it into triangles. Vertices are not shared between faces,
 * which lets each one carry its face's normal. Append and Transformed then combine and place
 * finished meshes.
 */
#include "app/velmora-meshgen/Hull.h"

#include <algorithm>
#include <cmath>

namespace figgen {
namespace {

constexpr float kEps = 1e-4f;
constexpr float kPi = 3.14159265358979f;

// Holds the points p with dot(n, p) = d; n has unit length and, once stored by Hull, points out of
// the solid.
struct Plane {
  Vec3 n;
  float d;
};

}  // namespace

void FlatMesh::Append(const FlatMesh& other) {
  const auto base = static_cast<unsigned>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  // The other mesh's indices count from its own first vertex, so they shift by the vertex count
  // taken before the insert. `other` must be a different mesh, as its vectors are read while these
  // grow.
  for (unsigned i : other.indices) indices.push_back(base + i);
}

FlatMesh FlatMesh::Transformed(const Vec3& move, const Vec3& eulerDegrees, const Vec3& scale) const {
  const eng::Quat turn = eng::math::FromEuler(eulerDegrees);
  FlatMesh out = *this;
  for (Vec3& p : out.positions) p = turn * (p * scale) + move;
  // Dividing by the scale keeps normals perpendicular to stretched faces, so no factor may be
  // zero: with scale (2, 1, 1), a normal along (1, 1, 0) turns to (0.5, 1, 0). Indices stay as
  // they are, so mirroring with a negative factor would reverse the winding.
  for (Vec3& n : out.normals) n = glm::normalize(turn * (n / scale));
  return out;
}

FlatMesh Hull(const std::vector<Vec3>& input) {
  std::vector<Vec3> pts;
  for (const Vec3& p : input) {
    bool dup = false;
    for (const Vec3& q : pts) dup = dup || glm::length(p - q) < kEps;
    if (!dup) pts.push_back(p);
  }
  FlatMesh out;
  const size_t n = pts.size();
  if (n < 4) return out;
  Vec3 centre(0.0f);
  for (const Vec3& p : pts) centre += p;
  centre /= static_cast<float>(n);

  std::vector<Plane> planes;
  // Tries each triple of points as a face and tests it against the whole cloud, so cost grows with
  // the fourth power of n. A default Ball has 26 points, hence 2600 triples.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      for (size_t k = j + 1; k < n; ++k) {
        Vec3 normal = glm::cross(pts[j] - pts[i], pts[k] - pts[i]);
        const float len = glm::length(normal);
        // Points in a line span no plane, and their near-zero normal cannot be normalised.
        if (len < 1e-7f) continue;
        normal /= len;
        float d = glm::dot(normal, pts[i]);
        float lo = 0.0f, hi = 0.0f;
        for (const Vec3& p : pts) {
          const float s = glm::dot(normal, p) - d;
          lo = std::min(lo, s);
          hi = std::max(hi, s);
        }
        if (hi > kEps && lo < -kEps) continue;    // points on both sides: not a face
        if (hi <= kEps && lo >= -kEps) continue;  // every point on it: no solid
        // The solid lies in front, so the normal points inward; negating both n and d keeps the
        // same plane.
        if (hi > kEps) {
          normal = -normal;
          d = -d;
        }
        bool known = false;
        // A four-cornered face turns up from four triples; without this test it would be emitted
        // four times.
        for (const Plane& q : planes) known = known || (glm::dot(q.n, normal) > 1.0f - 1e-5f && std::fabs(q.d - d) < kEps);
        if (!known) planes.push_back({normal, d});
      }

  for (const Plane& plane : planes) {
    std::vector<Vec3> poly;
    for (const Vec3& p : pts)
      if (std::fabs(glm::dot(plane.n, p) - plane.d) < kEps) poly.push_back(p);
    // The polygon's corners: the 2D convex hull of the points in the plane (monotone chain),
    // which drops points inside the face or along its edges.
    const Vec3 u = glm::normalize(std::fabs(plane.n.x) < 0.9f ? glm::cross(plane.n, Vec3(1, 0, 0)) : glm::cross(plane.n, Vec3(0, 1, 0)));
    // u, v and the normal form a right-handed frame, so a left turn in (u, v) is counter-clockwise
    // about the normal.
    const Vec3 v = glm::cross(plane.n, u);
    std::sort(poly.begin(), poly.end(), [&](const Vec3& a, const Vec3& b) {
      const float au = glm::dot(a, u), bu = glm::dot(b, u);
      return au < bu - 1e-7f || (std::fabs(au - bu) <= 1e-7f && glm::dot(a, v) < glm::dot(b, v));
    });
    auto turn = [&](const Vec3& o, const Vec3& a, const Vec3& b) {
      return glm::dot(a - o, u) * glm::dot(b - o, v) - glm::dot(a - o, v) * glm::dot(b - o, u);
    };
    std::vector<Vec3> corners(2 * poly.size());
    size_t k = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
      while (k >= 2 && turn(corners[k - 2], corners[k - 1], poly[i]) <= 1e-7f) --k;
      corners[k++] = poly[i];
    }
    // The way back builds the upper chain; `lower` stops it from popping corners of the finished
    // lower chain.
    for (size_t i = poly.size() - 1, lower = k + 1; i-- > 0;) {
      while (k >= lower && turn(corners[k - 2], corners[k - 1], poly[i]) <= 1e-7f) --k;
      corners[k++] = poly[i];
    }
    // The upper chain ends on the starting point again, so the last entry goes: a square leaves k
    // = 5 and keeps 4 corners.
    corners.resize(k > 0 ? k - 1 : 0);
    if (corners.size() < 3) continue;
    const auto base = static_cast<unsigned>(out.positions.size());
    for (const Vec3& p : corners) {
      out.positions.push_back(p);
      out.normals.push_back(plane.n);
    }
    // The corners run counter-clockwise about the outward normal in the right-hand sense;
    // the engine's front faces wind the other way round in its left-handed world.
    for (unsigned i = 1; i + 1 < corners.size(); ++i) {
      // A quad gives 0, 2, 1 and 0, 3, 2.
      out.indices.push_back(base);
      out.indices.push_back(base + i + 1);
      out.indices.push_back(base + i);
    }
  }
  return out;
}

FlatMesh RoundBox(const Vec3& c, const Vec3& h, float r) {
  std::vector<Vec3> pts;
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2)
      for (int sz = -1; sz <= 1; sz += 2) {
        const Vec3 s(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz));
        // Each box corner becomes three points, one per adjoining face, and the hull adds the
        // chamfers between them. With r = 0 the three coincide and merge into a plain box.
        pts.push_back(c + s * Vec3(h.x, h.y - r, h.z - r));
        pts.push_back(c + s * Vec3(h.x - r, h.y, h.z - r));
        pts.push_back(c + s * Vec3(h.x - r, h.y - r, h.z));
      }
  return Hull(pts);
}

FlatMesh TaperBox(float y0, float y1, eng::Vec2 b, eng::Vec2 t, float r, float zOffset) {
  std::vector<Vec3> pts;
  auto ring = [&](float y, eng::Vec2 half, bool inset) {
    for (int sx = -1; sx <= 1; sx += 2)
      for (int sz = -1; sz <= 1; sz += 2) {
        const float fx = static_cast<float>(sx), fz = static_cast<float>(sz);
        if (inset) {
          pts.push_back({fx * (half.x - r), y, fz * (half.y - r) + zOffset});
        } else {
          pts.push_back({fx * half.x, y, fz * (half.y - r) + zOffset});
          pts.push_back({fx * (half.x - r), y, fz * half.y + zOffset});
        }
      }
  };
  // Interpolating the inner rings keeps the sides straight: from 1.0 to 0.5 over height 2, a bevel
  // of 0.2 gives 0.95. y0 and y1 must differ.
  auto at = [&](float y) { return glm::mix(b, t, (y - y0) / (y1 - y0)); };
  ring(y0, b, true);
  ring(y0 + r, at(y0 + r), false);
  ring(y1 - r, at(y1 - r), false);
  ring(y1, t, true);
  return Hull(pts);
}

namespace {
std::vector<Vec3> EllipsoidPoints(const Vec3& c, const Vec3& radii, int segments, int rings, bool upperOnly) {
  std::vector<Vec3> pts;
  pts.push_back(c + Vec3(0, radii.y, 0));
  if (!upperOnly) pts.push_back(c - Vec3(0, radii.y, 0));
  for (int ring = 1; ring < rings; ++ring) {
    const float lat = kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float y = std::cos(lat);
    // The tolerance keeps an equator ring whose cosine rounds to just below zero.
    if (upperOnly && y < -kEps) continue;
    const float rr = std::sin(lat);
    for (int s = 0; s < segments; ++s) {
      // Odd rings are turned by half a step, which staggers the points of neighbouring rings.
      const float lon = 2.0f * kPi * (static_cast<float>(s) + 0.5f * static_cast<float>(ring % 2)) / static_cast<float>(segments);
      pts.push_back(c + Vec3(radii.x * rr * std::sin(lon), radii.y * y, radii.z * rr * std::cos(lon)));
    }
  }
  if (upperOnly) {
    // Guarantees a rim at the centre's height even when no ring falls there, as with 3 rings.
    // Points that repeat an equator ring are merged by Hull.
    for (int s = 0; s < segments; ++s) {
      const float lon = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      pts.push_back(c + Vec3(radii.x * std::sin(lon), 0.0f, radii.z * std::cos(lon)));
    }
  }
  return pts;
}
}  // namespace

FlatMesh Ball(const Vec3& c, const Vec3& radii, int segments, int rings) {
  return Hull(EllipsoidPoints(c, radii, segments, rings, false));
}

FlatMesh Dome(const Vec3& c, const Vec3& radii, int segments, int rings) {
  return Hull(EllipsoidPoints(c, radii, segments, rings, true));
}

FlatMesh Tube(const Vec3& base, float height, float r0, float r1, int segments) {
  std::vector<Vec3> pts;
  for (int s = 0; s < segments; ++s) {
    // The half step turns flat sides, not corners, towards the z axis.
    const float a = 2.0f * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
    pts.push_back(base + Vec3(r0 * std::sin(a), 0.0f, r0 * std::cos(a)));
    if (r1 > kEps) pts.push_back(base + Vec3(r1 * std::sin(a), height, r1 * std::cos(a)));
  }
  if (r1 <= kEps) pts.push_back(base + Vec3(0.0f, height, 0.0f));
  return Hull(pts);
}

}  // namespace figgen
