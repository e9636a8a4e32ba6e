/*
 * Reduces the 3D shapes around one origin to 2D pieces in a scan plane, then casts single rays or
 * evenly spaced fans against those pieces. Collect must run first: it fixes the plane's axes and
 * range and fetches the shapes that MakePieces then cuts. Both ray paths rely on the angular
 * interval stored with a piece to skip directions that cannot meet it, and they agree that the
 * nearest hit wins, with the lower collider index on a tie. CastFanRemembered wraps the whole
 * sequence and replays stored answers when neither the request nor the collected shapes have
 * changed.
 */
#include "engine/physics/FlatRayScan.h"

#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace eng::physics {
namespace {

constexpr float kTwoPi = 2.0f * math::kPi;
// atan2 below is good to about 1e-5 rad; intervals are widened by more than that.
constexpr float kAnglePad = 1e-4f;

// Reduces the angle to a ratio in 0..1, evaluates a polynomial there, then mirrors the result back
// into the right octant. For y = 1, x = -1 the ratio is 1, the polynomial gives about 0.7854, and
// the negative x turns that into pi - 0.7854 = 2.3562. The zero vector gives 0 and avoids dividing
// by zero.
float FastAtan2(float y, float x) {
  float ax = std::fabs(x), ay = std::fabs(y);
  float mx = std::max(ax, ay);
  if (mx == 0.0f) return 0.0f;
  float a = std::min(ax, ay) / mx;
  float s = a * a;
  float r = a * (0.99997726f + s * (-0.33262347f + s * (0.19354346f + s * (-0.11643287f + s * (0.05265332f + s * -0.01172120f)))));
  if (ay > ax) r = 0.5f * math::kPi - r;
  if (x < 0.0f) r = math::kPi - r;
  return y < 0.0f ? -r : r;
}

// A lower bound of a ray's computed distance to a piece whose true distance from the origin is
// at least `distance` (`scale` the size of the figures involved): wide of any rounding.
float NearBound(float distance, float scale) { return std::max(0.0f, distance - 1e-4f * (1.0f + scale)); }

// Bit for bit: a memo stands for exactly the same arithmetic, signed zeros included.
template <typename T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  // 0.0 and -0.0 count as different here, while a NaN matches a NaN with the same bits, which ==
  // would not do.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Brings an angle into (-pi, pi] by whole turns, so 3.5 becomes about -2.783. It moves one turn
// per pass and suits angles only a few turns out.
float WrapPi(float a) {
  while (a > math::kPi) a -= kTwoPi;
  while (a <= -math::kPi) a += kTwoPi;
  return a;
}

}  // namespace

// Angle 0 points along _u and a quarter turn along _v, the same convention the casts and stored
// intervals use.
Vec3 FlatRayScan::Direction(float angle) const { return _u * std::cos(angle) + _v * std::sin(angle); }

// The pieces are cut from _shapes using the axes and range that Collect sets, so the two calls
// cannot be swapped.
void FlatRayScan::Build(const PhysicsWorld& world, const Vec3& origin, const Quat& frame, float range, uint32_t layerMask) {
  Collect(world, origin, frame, range, layerMask);
  MakePieces();
}

// Leaves _pieces and _planes as they were, so a caller can inspect the collected shapes before
// deciding whether cutting them is worthwhile.
void FlatRayScan::Collect(const PhysicsWorld& world, const Vec3& origin, const Quat& frame, float range,
                          uint32_t layerMask, bool tidyTrees) {
  _origin = origin;
  // Unit axes make the dot products below true lengths, so 2D distances equal world distances. _w
  // is the plane's normal, and a point's component along it is its height above the scan.
  Quat q = glm::normalize(frame);
  _u = q * Vec3(1, 0, 0);
  _w = q * Vec3(0, 1, 0);
  _v = q * Vec3(0, 0, 1);
  _range = std::max(range, 0.0f);
  // The disc of the scan, as a box for the broadphase.
  Vec3 ext;
  // A disc with normal _w reaches range * sqrt(1 - w_k^2) along world axis k. With _w straight up
  // and range 10 that is 10, 0, 10; the added 1e-3 keeps the box from being flat. The inner max
  // guards the root when rounding takes a component slightly past 1.
  for (int k = 0; k < 3; ++k) ext[k] = _range * std::sqrt(std::max(0.0f, 1.0f - _w[k] * _w[k])) + 1e-3f;
  world.CollectShapes(origin - ext, origin + ext, layerMask, _shapes, tidyTrees);
}

void FlatRayScan::MakePieces() {
  // Pieces refer to their half-planes by index into _planes, so both lists must be emptied
  // together.
  _pieces.clear();
  _planes.clear();
  for (const ShapeInstance& s : _shapes) {
    switch (s.shape->type) {
      case ShapeType::Box: AddBox(s); break;
      case ShapeType::Sphere: AddSphere(s); break;
      case ShapeType::Capsule: AddCapsule(s); break;
      case ShapeType::Mesh: AddMesh(s); break;
    }
  }
  // Indices are sorted instead of the pieces, so the pieces keep their places, and equal bounds
  // keep the order in which the shapes arrived. Starting with near pieces lets CastFan discard far
  // ones without testing them.
  _nearestFirst.resize(_pieces.size());
  for (uint32_t i = 0; i < _nearestFirst.size(); ++i) _nearestFirst[i] = i;
  std::stable_sort(_nearestFirst.begin(), _nearestFirst.end(),
                   [this](uint32_t a, uint32_t b) { return _pieces[a].nearT < _pieces[b].nearT; });
}

// Angular interval of a convex piece from its outline points (plane coordinates).
void FlatRayScan::AddAngles(Piece& p, const float* xs, const float* ys, int n) {
  // Angles are measured from the direction of the points' mean, so an outline that straddles the
  // +-pi seam stays in one interval. Points at 3.0 and -3.0 give a centre of pi and offsets of
  // about -0.142 and 0.142, hence 3.0 to 3.283 before padding. Interval ends may therefore lie
  // beyond pi, and readers must compare them modulo a turn.
  float mx = 0, my = 0;
  for (int i = 0; i < n; ++i) {
    mx += xs[i];
    my += ys[i];
  }
  mx /= static_cast<float>(n);
  my /= static_cast<float>(n);
  // A mean at the origin has no usable direction. Marking the piece full makes it a candidate for
  // every ray, which costs time but loses no hit.
  if (mx * mx + my * my < 1e-12f) {
    p.full = true;
    return;
  }
  float center = FastAtan2(my, mx);
  float lo = 0, hi = 0;
  for (int i = 0; i < n; ++i) {
    float d = WrapPi(FastAtan2(ys[i], xs[i]) - center);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  // An outline seen from outside spans less than half a turn. Close to that limit the origin is
  // practically on the outline and the offsets are unreliable, so the interval is given up.
  if (hi - lo > math::kPi - 1e-3f) {
    p.full = true;
    return;
  }
  p.angleLo = center + lo - kAnglePad;
  p.angleHi = center + hi + kAnglePad;
}

// Turns the box into 2D half-planes of the form n.p <= c, with p measured from the scan origin.
// The outline is computed separately and serves just to find the directions in which the box can
// be met.
void FlatRayScan::AddBox(const ShapeInstance& s) {
  Vec3 c = s.position - _origin;
  Vec3 pc(glm::dot(c, _u), glm::dot(c, _w), glm::dot(c, _v));  // (x, height, y)
  // A box with a zero side keeps a tiny thickness, so its opposite faces do not coincide.
  Vec3 h = glm::max(glm::abs(s.shape->halfExtents), Vec3(1e-4f));
  Vec3 e[3];
  for (int i = 0; i < 3; ++i) {
    const Vec3& axis = s.rotation[i];
    e[i] = Vec3(glm::dot(axis, _u), glm::dot(axis, _w), glm::dot(axis, _v));
  }
  // Quick reject: the plane misses the box, or the box is out of range.
  float reach = std::fabs(e[0].y) * h.x + std::fabs(e[1].y) * h.y + std::fabs(e[2].y) * h.z;
  // Reach is the box's half-height across the plane, so a centre farther away than that leaves the
  // whole box on one side.
  if (std::fabs(pc.y) > reach) return;
  float radius = glm::length(h);
  float dist2d = std::sqrt(pc.x * pc.x + pc.z * pc.z);
  // The half-diagonal encloses the box at any rotation, so this test may keep a box that is out of
  // range but does not drop one within it.
  if (dist2d - radius > _range) return;

  Piece p{};
  p.kind = Kind::HalfPlanes;
  p.nearT = NearBound(dist2d - radius, dist2d + radius);
  p.collider = s.collider.index;
  p.generation = s.collider.generation;
  // Every rejection below cuts _planes back to this mark, otherwise half-planes without a piece
  // would stay in the list.
  p.firstPlane = static_cast<uint32_t>(_planes.size());
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    float nx = e[i].x, ny = e[i].z;
    float off = glm::dot(pc, e[i]);
    // This box axis is perpendicular to the scan plane, so its two faces bound no direction within
    // it. They still matter as a height check: the plane has to pass between them.
    if (nx * nx + ny * ny < 1e-10f) {
      if (std::fabs(off) > h[i]) {
        _planes.resize(p.firstPlane);
        return;
      }
      continue;
    }
    // +face: dot(p - c, e) <= h  ->  n.p <= h + off ; -face: -n.p <= h - off
    float cPlus = h[i] + off, cMinus = h[i] - off;
    // Putting p = 0 into n.p <= c shows that a negative c means the origin lies outside that face.
    // For a centre 5 along the axis and a half-size of 1, cPlus is 6 and cMinus is -4, so the
    // origin is outside; a ray along the axis enters at 4 and leaves at 6.
    if (cPlus < 0.0f || cMinus < 0.0f) inside = false;
    // The 2D normal of a tilted face is shorter than 1 and is left so: c belongs to the same
    // unnormalised equation, and c divided by the ray's dot product is still a true distance.
    _planes.push_back({nx, ny, cPlus, s.rotation[i]});
    _planes.push_back({-nx, -ny, cMinus, -s.rotation[i]});
  }
  if (inside) {  // the origin is in the box: rays pass through it
    _planes.resize(p.firstPlane);
    return;
  }
  p.planeCount = static_cast<uint32_t>(_planes.size()) - p.firstPlane;

  // Outline: where the box's edges cross the plane.
  float xs[12], ys[12];
  int n = 0;
  // Visits the box's twelve edges, four parallel to each axis, which is also the capacity of the
  // outline arrays.
  for (int axis = 0; axis < 3; ++axis) {
    int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    for (int s1 = -1; s1 <= 1; s1 += 2) {
      for (int s2 = -1; s2 <= 1; s2 += 2) {
        Vec3 mid = pc + e[a1] * (h[a1] * static_cast<float>(s1)) + e[a2] * (h[a2] * static_cast<float>(s2));
        Vec3 p0 = mid - e[axis] * h[axis], p1 = mid + e[axis] * h[axis];
        float w0 = p0.y, w1 = p1.y;
        // An end exactly on the plane counts as crossing, so a corner there can be recorded by
        // several edges. Repeated points do not change the outermost directions.
        if ((w0 > 0.0f && w1 > 0.0f) || (w0 < 0.0f && w1 < 0.0f)) continue;
        // Equal heights get this far only when both are zero, an edge lying in the plane. Its
        // first end is taken and the edges meeting at its other end supply that one. Otherwise
        // heights of 2 and -1 give t = 2/3.
        float t = (w0 == w1) ? 0.0f : w0 / (w0 - w1);
        Vec3 x = p0 + (p1 - p0) * t;
        xs[n] = x.x;
        ys[n] = x.z;
        ++n;
      }
    }
  }
  if (n < 3) {
    _planes.resize(p.firstPlane);
    return;
  }
  AddAngles(p, xs, ys, n);
  if (!p.full && !ClipToRange(p, xs, ys, n)) {
    _planes.resize(p.firstPlane);
    return;
  }
  _pieces.push_back(p);
}

// A box reaching past the range is met within it only over part of its directions: the interval
// shrinks to the directions of the cross-section's part within a circle a little wider than the
// range (rays outside it meet the box farther than the range, rounding included, so no slice
// there could take it). False when no part of it is within that circle.
bool FlatRayScan::ClipToRange(Piece& p, const float* xs, const float* ys, int n) const {
  // The margin grows with the range: a range of 10 gives a circle of 10.0011.
  const float reach = _range * (1.0f + 1e-4f) + 1e-4f, reach2 = reach * reach;
  bool allWithin = true;
  for (int i = 0; i < n; ++i) allWithin = allWithin && xs[i] * xs[i] + ys[i] * ys[i] <= reach2;
  if (allWithin) return true;
  // Corners within the circle and where the circle crosses the lines between two corners: every
  // edge is such a line, and every such line lies in the (convex) cross-section, so the extreme
  // directions of these points are those of the cross-section's part within the circle.
  const float mid = 0.5f * (p.angleLo + p.angleHi);
  float lo = 0, hi = 0;
  // The first point taken sets both limits. Starting from 0 as AddAngles does would keep the old
  // middle direction in the interval even when the part within reach lies wholly to one side of
  // it.
  bool any = false;
  auto take = [&](float x, float y) {
    const float d = WrapPi(FastAtan2(y, x) - mid);
    lo = any ? std::min(lo, d) : d;
    hi = any ? std::max(hi, d) : d;
    any = true;
  };
  for (int i = 0; i < n; ++i) {
    const float ax = xs[i], ay = ys[i];
    if (ax * ax + ay * ay <= reach2) take(ax, ay);
    for (int j = i + 1; j < n; ++j) {
      // |a + s (b - a)|^2 = reach^2 for s in [0, 1].
      const float ex = xs[j] - ax, ey = ys[j] - ay;
      const float qa = ex * ex + ey * ey;
      // Repeated outline points form no line, and dividing by qa would fail.
      if (qa < 1e-12f) continue;
      const float qb = ax * ex + ay * ey, qc = ax * ax + ay * ay - reach2;
      const float disc = qb * qb - qa * qc;
      if (disc < 0.0f) continue;
      const float root = std::sqrt(disc);
      for (float sgn : {-1.0f, 1.0f}) {
        const float t = (-qb + sgn * root) / qa;
        if (t >= 0.0f && t <= 1.0f) take(ax + ex * t, ay + ey * t);
      }
    }
  }
  if (!any) return false;
  // The new limits are measured from the middle of the old interval, so both share the same turn
  // and can be intersected directly. The result can narrow the interval but not widen it.
  p.angleLo = std::max(p.angleLo, mid + lo - kAnglePad);
  p.angleHi = std::min(p.angleHi, mid + hi + kAnglePad);
  return p.angleLo <= p.angleHi;
}

// The plane cuts the sphere in a circle of radius sqrt(r^2 - h^2), h being the centre's height:
// radius 5 at height 3 leaves a circle of radius 4. A plane that merely touches the sphere is
// rejected.
void FlatRayScan::AddSphere(const ShapeInstance& s) {
  Vec3 c = s.position - _origin;
  Vec3 pc(glm::dot(c, _u), glm::dot(c, _w), glm::dot(c, _v));
  float r = std::fabs(s.shape->radius);
  if (pc.y * pc.y >= r * r) return;
  float rr = std::sqrt(r * r - pc.y * pc.y);
  float d2 = pc.x * pc.x + pc.z * pc.z;
  if (d2 <= rr * rr) return;  // contains the origin
  float d = std::sqrt(d2);
  if (d - rr > _range) return;
  Piece p{};
  p.kind = Kind::Circle;
  p.collider = s.collider.index;
  p.generation = s.collider.generation;
  p.cx = pc.x;
  p.cy = pc.z;
  p.r = rr;
  // The centre keeps its height so that a hit's normal is that of the sphere, tilted out of the
  // plane, and not that of the flat circle.
  p.sphereCenter = pc;
  p.cylinder = false;
  p.nearT = NearBound(d - rr, d + rr);
  float center = FastAtan2(pc.z, pc.x);
  // The tangents leave the centre direction by asin(rr / d): a circle of radius 4 at distance 8
  // covers 30 degrees to either side. d is above rr here because an origin within the circle has
  // already returned.
  float half = std::asin(std::min(1.0f, rr / d));
  p.angleLo = center - half - kAnglePad;
  p.angleHi = center + half + kAnglePad;
  _pieces.push_back(p);
}

void FlatRayScan::AddCapsule(const ShapeInstance& s) {
  Vec3 c = s.position - _origin;
  Vec3 pc(glm::dot(c, _u), glm::dot(c, _w), glm::dot(c, _v));
  float r = std::fabs(s.shape->radius);
  // Half the length of the core segment between the cap centres. Height 2 and radius 0.5 give 0.5;
  // a height below twice the radius gives 0, which leaves a sphere.
  float half = std::max(0.0f, std::fabs(s.shape->height) * 0.5f - r);
  const Vec3& axisWorld = s.rotation[std::clamp(s.shape->axis, 0, 2)];
  Vec3 e(glm::dot(axisWorld, _u), glm::dot(axisWorld, _w), glm::dot(axisWorld, _v));
  Vec3 a = pc - e * half, b = pc + e * half;
  if ((a.y > r && b.y > r) || (a.y < -r && b.y < -r)) return;
  float d2 = pc.x * pc.x + pc.z * pc.z;
  float reach = half * std::sqrt(e.x * e.x + e.z * e.z) + r;
  if (std::sqrt(d2) - reach > _range) return;

  Piece p{};
  p.collider = s.collider.index;
  p.generation = s.collider.generation;
  if (std::fabs(e.y) > 0.99999f) {
    // Upright in the plane: the cross-section is a circle, of the cylinder or of a cap.
    float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    p.kind = Kind::Circle;
    if (lo <= 0.0f && hi >= 0.0f) {
      p.r = r;
      p.cylinder = true;
      p.sphereCenter = Vec3(pc.x, 0.0f, pc.z);
    } else {
      // The plane passes beyond both cap centres, so it cuts the cap whose centre is nearer in
      // height.
      Vec3 cap = (std::fabs(a.y) < std::fabs(b.y)) ? a : b;
      p.r = std::sqrt(std::max(0.0f, r * r - cap.y * cap.y));
      p.cylinder = false;
      p.sphereCenter = cap;
    }
    p.cx = pc.x;
    p.cy = pc.z;
    if (d2 <= p.r * p.r) return;  // contains the origin
    float d = std::sqrt(d2);
    p.nearT = NearBound(d - p.r, d + p.r);
    float center = FastAtan2(pc.z, pc.x);
    float halfAngle = std::asin(std::min(1.0f, p.r / d));
    p.angleLo = center - halfAngle - kAnglePad;
    p.angleHi = center + halfAngle + kAnglePad;
    _pieces.push_back(p);
    return;
  }
  {
    // Contains the origin?
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Finds the core point nearest the origin; clamping keeps it between the ends, and a
    // zero-length core uses its single point.
    float t = len2 > 0.0f ? std::clamp(glm::dot(-a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 q = -(a + ab * t);
    if (glm::dot(q, q) <= r * r) return;
  }
  p.kind = Kind::Capsule;
  p.a = a;
  p.b = b;
  p.r = r;
  // Directions: the two end circles in the plane bound the cross-section.
  float xs[8], ys[8];
  int n = 0;
  for (const Vec3& end : {a, b}) {
    float d = std::sqrt(end.x * end.x + end.z * end.z);
    // With the origin's projection inside an end circle there are no tangents to take, so the
    // piece is tested in all directions.
    if (d <= r * 1.0001f) {
      p.full = true;
      break;
    }
    float ang = FastAtan2(end.z, end.x);
    float off = std::asin(std::min(1.0f, r / d));
    // Two tangent directions, as points at unit distance.
    xs[n] = std::cos(ang - off);
    ys[n] = std::sin(ang - off);
    ++n;
    xs[n] = std::cos(ang + off);
    ys[n] = std::sin(ang + off);
    ++n;
  }
  if (!p.full) {
    // The segment between the ends must not pass the origin closer than r either.
    Vec3 a2(a.x, 0, a.z), b2(b.x, 0, b.z);
    Vec3 ab = b2 - a2;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(-a2, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 q = a2 + ab * t;
    // The core's shadow in the plane passes too near the origin for the tangents to bound it,
    // although the capsule itself may run above or below. The small factor leaves room for
    // rounding.
    if (glm::dot(q, q) <= r * r * 1.0002f) p.full = true;
    else AddAngles(p, xs, ys, n);
  }
  _pieces.push_back(p);
}

// Cuts triangles near the scan into 2D segments, one piece per triangle. A return inside the
// callback drops just that triangle.
void FlatRayScan::AddMesh(const ShapeInstance& s) {
  if (!s.mesh) return;
  // The scan's disc as a box in the mesh's own frame.
  glm::mat3 rt = glm::transpose(s.rotation);
  // The transpose of a rotation is its inverse, so this expresses the scan origin in the mesh's
  // own axes.
  Vec3 localCenter = rt * (_origin - s.position);
  Vec3 ext;
  for (int k = 0; k < 3; ++k) ext[k] = _range * std::sqrt(std::max(0.0f, 1.0f - _w[k] * _w[k])) + 1e-3f;
  // Summing absolute products gives the smallest axis-aligned box around the rotated one, so no
  // triangle touching the scan's box is left out.
  Vec3 localExt(0.0f);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) localExt[i] += std::fabs(rt[k][i]) * ext[k];
  const uint32_t collider = s.collider.index, generation = s.collider.generation;
  s.mesh->ForEachTriangle(localCenter - localExt, localCenter + localExt, [&](const Vec3& la, const Vec3& lb, const Vec3& lc) {
    Vec3 v[3];
    for (int i = 0; i < 3; ++i) {
      const Vec3& l = i == 0 ? la : (i == 1 ? lb : lc);
      Vec3 wpt = s.position + s.rotation * l - _origin;
      v[i] = Vec3(glm::dot(wpt, _u), glm::dot(wpt, _w), glm::dot(wpt, _v));
    }
    Vec3 n = glm::cross(v[1] - v[0], v[2] - v[0]);
    float len = glm::length(n);
    if (len < 1e-12f) return;
    n /= len;
    if (n.x * n.x + n.z * n.z < 1e-10f) return;  // lies in the plane
    Vec3 pts[2];
    int count = 0;
    for (int i = 0; i < 3 && count < 2; ++i) {
      const Vec3& p0 = v[i];
      const Vec3& p1 = v[(i + 1) % 3];
      bool s0 = p0.y >= 0.0f, s1 = p1.y >= 0.0f;  // a vertex on the plane counts as above it
      // With each vertex classed as above or below, a triangle has either no crossing edge or
      // exactly two. Two triangles sharing an edge class its ends alike, so a ray cannot slip
      // between them at a vertex on the plane.
      if (s0 == s1) continue;
      float t = p0.y / (p0.y - p1.y);
      pts[count++] = p0 + (p1 - p0) * t;
    }
    if (count < 2) return;
    Piece p{};
    p.kind = Kind::Segment;
    p.collider = collider;
    p.generation = generation;
    p.a = Vec3(pts[0].x, 0.0f, pts[0].z);
    p.b = Vec3(pts[1].x, 0.0f, pts[1].z);
    // The full normal goes back to world space for reporting, while fx and fy keep its in-plane
    // part for the facing test.
    p.normal = _u * n.x + _w * n.y + _v * n.z;
    p.fx = n.x;
    p.fy = n.z;
    // Nearest point of the segment decides the range.
    Vec3 ab = p.b - p.a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(-p.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 q = p.a + ab * t;
    if (glm::dot(q, q) > _range * _range) return;
    float xs[2] = {p.a.x, p.b.x}, ys[2] = {p.a.z, p.b.z};
    AddAngles(p, xs, ys, 2);
    _pieces.push_back(p);
  });
}

// Tests one piece against a ray from the origin along the unit direction (dx, dy), accepting
// distances up to and including maxT. With kNormal false the normal is not written, so null may be
// passed. Callers should read t only after true.
template <bool kNormal>
bool FlatRayScan::CastPieceT(const Piece& p, float dx, float dy, float maxT, float& t, Vec3* normal) const {
  switch (p.kind) {
    case Kind::HalfPlanes: {
      // Clips the ray to the stretch lying inside all half-planes. Entering faces raise lo and
      // leaving faces lower hi, which starts at maxT so that an entry beyond the limit misses as
      // well.
      float lo = 0.0f, hi = maxT;
      int enter = -1;
      const HalfPlane* planes = _planes.data() + p.firstPlane;
      for (uint32_t k = 0; k < p.planeCount; ++k) {
        const HalfPlane& hp = planes[k];
        float nd = hp.nx * dx + hp.ny * dy;
        if (std::fabs(nd) < 1e-12f) {
          // A ray parallel to a face stays on the origin's side of it, so an origin outside means
          // a miss.
          if (hp.c < 0.0f) return false;
          continue;
        }
        float tt = hp.c / nd;
        if (nd < 0.0f) {
          if (tt > lo) {
            lo = tt;
            enter = static_cast<int>(k);
          }
        } else if (tt < hi) {
          hi = tt;
        }
        if (lo > hi) return false;
      }
      // No face was entered ahead of the origin, so there is no surface to report.
      if (enter < 0) return false;
      t = lo;
      if constexpr (kNormal) *normal = planes[enter].normal;
      return true;
    }
    case Kind::Circle: {
      float b = p.cx * dx + p.cy * dy;  // centre along the ray
      // The origin lies outside the circle, so a centre beside or behind it puts no crossing
      // ahead.
      if (b <= 0.0f) return false;
      float c = p.cx * p.cx + p.cy * p.cy - p.r * p.r;
      float disc = b * b - c;
      if (disc < 0.0f) return false;
      // The smaller root is the entry point. A centre 5 ahead with radius 3 gives b = 5, c = 16,
      // disc = 9 and a hit at 2.
      float tt = b - std::sqrt(disc);
      if (tt < 0.0f || tt > maxT) return false;
      t = tt;
      if constexpr (kNormal) {
        Vec3 hit(dx * tt, 0.0f, dy * tt);
        Vec3 n = p.cylinder ? Vec3(hit.x - p.cx, 0.0f, hit.z - p.cy) : hit - p.sphereCenter;
        n = glm::normalize(n);
        *normal = _u * n.x + _w * n.y + _v * n.z;
      }
      return true;
    }
    case Kind::Capsule: {
      Vec3 n;
      if (!shapes::RaySegmentCapsule(Vec3(0.0f), Vec3(dx, 0.0f, dy), p.a, p.b, p.r, maxT, t, n)) return false;
      if constexpr (kNormal) *normal = _u * n.x + _w * n.y + _v * n.z;
      return true;
    }
    case Kind::Segment: {
      if (p.fx * dx + p.fy * dy >= 0.0f) return false;  // back face
      float ex = p.b.x - p.a.x, ey = p.b.z - p.a.z;
      float denom = dx * ey - dy * ex;
      if (std::fabs(denom) < 1e-20f) return false;
      // Solves t * d = a + s * (b - a) with 2D cross products. For a = (4, -1), b = (4, 1) and
      // direction (1, 0), denom is 2, t is 8 / 2 = 4 and s is 0.5, the segment's middle.
      float tt = (p.a.x * ey - p.a.z * ex) / denom;
      float s = (p.a.x * dy - p.a.z * dx) / denom;
      if (s < 0.0f || s > 1.0f || tt < 0.0f || tt > maxT) return false;
      t = tt;
      if constexpr (kNormal) *normal = p.normal;
      return true;
    }
  }
  return false;
}

// The template's body is in this source file, so the form with normals is instantiated here for
// callers elsewhere; CastFan brings in the other form itself.
template bool FlatRayScan::CastPieceT<true>(const Piece&, float, float, float, float&, Vec3*) const;

// Tests the pieces in the order they were made and leaves hit untouched when nothing is met.
bool FlatRayScan::Cast(float angle, float maxDistance, FlatHit& hit) const {
  float maxT = std::min(maxDistance, _range);
  float dx = std::cos(angle), dy = std::sin(angle);
  bool found = false;
  float best = maxT;
  for (const Piece& p : _pieces) {
    if (!p.full) {
      float rel = WrapPi(angle - p.angleLo);
      // The offset from the interval's start must run forward from 0 to a full turn. For an
      // interval of 3.0 to 3.28 and a ray at -3.1 it is about 0.183, which is inside although the
      // raw angles look far apart.
      if (rel < 0.0f) rel += kTwoPi;
      if (rel > p.angleHi - p.angleLo) continue;
    }
    float t;
    Vec3 n;
    if (!CastPiece(p, dx, dy, best, t, n)) continue;
    // best starts as the limit itself, so the found test is what admits a first hit at exactly
    // that distance.
    if (!found || t < best || (t == best && p.collider < hit.collider.index)) {
      best = t;
      found = true;
      hit.collider = ColliderId{p.collider, p.generation};
      hit.distance = t;
      hit.normal = n;
    }
  }
  if (found) hit.point = _origin + (_u * dx + _v * dy) * hit.distance;
  return found;
}

// Ray i points at startAngle + i * step. Instead of testing every piece for every ray, it works
// out which rays a piece's interval covers and tests those. A miss is reported as distance -1 with
// a default collider id; colliders may be null.
void FlatRayScan::CastFan(float startAngle, float step, int count, float maxDistance, float* distances,
                          ColliderId* colliders, FanDirections* directions) const {
  if (count <= 0) return;
  float maxT = std::min(maxDistance, _range);
  thread_local FanDirections scratch;
  thread_local std::vector<float> best;
  thread_local std::vector<uint32_t> bestPiece;
  FanDirections& dir = directions != nullptr ? *directions : scratch;
  // Directions depend on these three inputs alone, so they stay usable when the scan's shapes or
  // origin change.
  if (!dir.valid || dir.count != count || !SameBits(dir.startAngle, startAngle) || !SameBits(dir.step, step)) {
    dir.dx.resize(static_cast<size_t>(count));
    dir.dy.resize(static_cast<size_t>(count));
    // Directions by repeated rotation, in double so 256 turns stay exact to float precision.
    double c = std::cos(static_cast<double>(startAngle)), s = std::sin(static_cast<double>(startAngle));
    double cs = std::cos(static_cast<double>(step)), sn = std::sin(static_cast<double>(step));
    for (int i = 0; i < count; ++i) {
      dir.dx[static_cast<size_t>(i)] = static_cast<float>(c);
      dir.dy[static_cast<size_t>(i)] = static_cast<float>(s);
      // The new cosine waits in nc because the sine's update still needs the old one.
      double nc = c * cs - s * sn;
      s = s * cs + c * sn;
      c = nc;
    }
    dir.valid = true;
    dir.startAngle = startAngle;
    dir.step = step;
    dir.count = count;
  }
  const std::vector<float>& dxs = dir.dx;
  const std::vector<float>& dys = dir.dy;
  best.assign(static_cast<size_t>(count), std::numeric_limits<float>::infinity());
  bestPiece.assign(static_cast<size_t>(count), ~0u);
  const float absStep = std::fabs(step);
  // Slices are counted upwards from the fan's lowest angle even when step is negative. Start 1.0,
  // step -0.1 and count 11 give base 0 and span 1, and slice 0 is then ray 10.
  const float base = step > 0.0f ? startAngle : startAngle + static_cast<float>(count - 1) * step;
  const float span = absStep * static_cast<float>(count - 1);

  auto testSlices = [&](const Piece& p, uint32_t pieceIndex, int j0, int j1) {
    for (int j = j0; j <= j1; ++j) {
      int i = step > 0.0f ? j : count - 1 - j;
      size_t si = static_cast<size_t>(i);
      // The comparison is strict because a piece at an equal distance may still win the tie on its
      // collider index.
      if (best[si] < p.nearT) continue;  // cut nearer than this piece can be: it cannot win
      float limit = std::min(best[si], maxT);
      float t;
      if (!CastPieceT<false>(p, dxs[si], dys[si], limit, t, nullptr)) continue;
      // A ray without a hit holds infinity, so the first comparison accepts it before _pieces
      // would be indexed with the ~0u marker.
      if (t < best[si] || (t == best[si] && p.collider < _pieces[bestPiece[si]].collider)) {
        best[si] = t;
        bestPiece[si] = pieceIndex;
      }
    }
  };

  // Nearest pieces first; the answer (the nearest hit, the lower collider id on a tie) does not
  // depend on the order.
  for (uint32_t pi : _nearestFirst) {
    const Piece& p = _pieces[pi];
    // With a zero step all rays coincide, and the divisions by absStep below must be avoided.
    if (p.full || absStep == 0.0f) {
      testSlices(p, pi, 0, count - 1);
      continue;
    }
    float rel = p.angleLo - base;
    rel -= kTwoPi * std::floor(rel / kTwoPi);
    float width = p.angleHi - p.angleLo;
    // After reduction to 0..2 pi an interval that began just below base appears near the end of
    // the turn, so it is also tried one turn earlier. With base 0 and an interval of -0.1 to 0.1,
    // the second shift is -0.1 and covers the slices up to 0.1. The two shifts serve fans of up to
    // one turn.
    for (float shift : {rel, rel - kTwoPi}) {
      if (shift > span || shift + width < 0.0f) continue;
      // Rounds inwards to the slices inside the interval, then limits them to the fan. The padding
      // on the interval absorbs rounding at its ends.
      int j0 = std::max(0, static_cast<int>(std::ceil(shift / absStep)));
      int j1 = std::min(count - 1, static_cast<int>(std::floor((shift + width) / absStep)));
      if (j0 <= j1) testSlices(p, pi, j0, j1);
    }
  }
  for (int i = 0; i < count; ++i) {
    size_t si = static_cast<size_t>(i);
    bool hit = bestPiece[si] != ~0u;
    distances[i] = hit ? best[si] : -1.0f;
    if (colliders) {
      colliders[i] = hit ? ColliderId{_pieces[bestPiece[si]].collider, _pieces[bestPiece[si]].generation} : ColliderId{};
    }
  }
}

// Returns true when the answers came from the memo and false when they were cast anew. A count of
// zero or less returns false and leaves the outputs and memo alone. Unlike in CastFan, colliders
// must point to room for count entries. After a true return the pieces are still those of an
// earlier build.
bool FlatRayScan::CastFanRemembered(const PhysicsWorld& world, const Vec3& origin, const Quat& frame, float range,
                                    uint32_t layerMask, float startAngle, float step, int count, float maxDistance,
                                    float* distances, ColliderId* colliders, FanMemo& memo, bool tidyTrees) {
  if (count <= 0) return false;
  // Collecting runs on every call, since the shapes found now are what tells whether the memo
  // still holds.
  Collect(world, origin, frame, range, layerMask, tidyTrees);
  bool same = memo._valid && memo._count == count && memo._layerMask == layerMask && SameBits(memo._origin, origin) &&
              SameBits(memo._frame, frame) && SameBits(memo._range, range) && SameBits(memo._startAngle, startAngle) &&
              SameBits(memo._step, step) && SameBits(memo._maxDistance, maxDistance) &&
              memo._shapes.size() == _shapes.size();
  for (size_t i = 0; same && i < _shapes.size(); ++i) {
    const FanMemo::Seen& seen = memo._shapes[i];
    const ShapeInstance& now = _shapes[i];
    const ShapeDesc& d = *now.shape;
    // The shape's values are compared as well as its pointer, because a shape edited in place
    // keeps its address. Instances are matched by position in the list, so a changed order also
    // counts as a difference.
    same = seen.at.collider == now.collider && seen.at.shape == now.shape && seen.at.mesh == now.mesh &&
           SameBits(seen.at.position, now.position) && SameBits(seen.at.rotation, now.rotation) && seen.type == d.type &&
           SameBits(seen.center, d.center) && SameBits(seen.halfExtents, d.halfExtents) &&
           SameBits(seen.meshScale, d.meshScale) && SameBits(seen.radius, d.radius) &&
           SameBits(seen.height, d.height) && seen.axis == d.axis;
  }
  const size_t n = static_cast<size_t>(count);
  if (same) {
    // The stored count equals the requested one here, so the copies fill exactly count entries.
    std::copy(memo._distances.begin(), memo._distances.end(), distances);
    std::copy(memo._colliders.begin(), memo._colliders.end(), colliders);
    return true;
  }
  MakePieces();
  // The memo's directions are passed along so that a change of shapes alone does not recompute
  // them.
  CastFan(startAngle, step, count, maxDistance, distances, colliders, &memo._directions);
  memo._valid = true;
  memo._origin = origin;
  memo._frame = frame;
  memo._range = range;
  memo._startAngle = startAngle;
  memo._step = step;
  memo._maxDistance = maxDistance;
  memo._count = count;
  memo._layerMask = layerMask;
  memo._shapes.clear();
  for (const ShapeInstance& now : _shapes) {
    const ShapeDesc& d = *now.shape;
    // The values are copied out beside the instance because its shape pointer would show later
    // edits on both sides of the comparison.
    memo._shapes.push_back({now, d.type, d.center, d.halfExtents, d.meshScale, d.radius, d.height, d.axis});
  }
  memo._distances.assign(distances, distances + n);
  memo._colliders.assign(colliders, colliders + n);
  return false;
}

}  // namespace eng::physics
