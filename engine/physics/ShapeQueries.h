/*
 * Tests points and rays against a box, sphere, capsule and triangle, with plain arithmetic and no
 * shared state. The box, sphere and axis-aligned capsule are centred on the origin, so callers
 * first bring the point or ray into the shape's frame. Each ray test writes t and n only when it
 * returns true. RaySphere drops the squared length of d from its quadratic, so it and the capsule
 * tests that use it need a unit direction; t is then a distance.
 */
#pragma once
// Exact ray and point tests against primitive shapes in their own frames. A ray whose origin
// lies inside (or on) a shape never hits it; rays look for the nearest entry with 0 <= t <= maxT.

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace eng::physics::shapes {

inline bool BoxContains(const Vec3& p, const Vec3& h) {
  return std::fabs(p.x) <= h.x && std::fabs(p.y) <= h.y && std::fabs(p.z) <= h.z;
}

inline bool CapsuleContains(const Vec3& p, int axis, float halfSegment, float radius) {
  Vec3 q = p;
  // Subtracting the clamped coordinate leaves the offset from the nearest point of the inner
  // segment. With axis 1, halfSegment 1 and radius 0.5, the point (0.3, 1.3, 0) becomes (0.3, 0.3,
  // 0), and 0.18 <= 0.25 puts it inside. halfSegment must not be negative, or the clamp bounds
  // cross.
  q[axis] -= std::clamp(p[axis], -halfSegment, halfSegment);
  return glm::dot(q, q) <= radius * radius;
}

inline bool RayBox(const Vec3& o, const Vec3& d, const Vec3& h, float maxT, float& t, Vec3& n) {
  // Each axis narrows the span of t in which the ray is between that pair of faces. From (-3, 0,
  // 0) along +x with half extents of 1, x gives 2 to 4, so t is 2 and n is (-1, 0, 0). Starting
  // tExit at maxT also rejects boxes that are too far.
  float tEnter = -1e30f, tExit = maxT;
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces would divide by zero; it can only hit if it already runs
    // between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-h[i] - o[i]) * inv;
    float t2 = (h[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tEnter) {
      tEnter = t1;
      axis = i;
      sign = d[i] > 0.0f ? -1.0f : 1.0f;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  if (axis < 0 || tEnter < 0.0f) return false;  // inside, or the box is behind
  t = tEnter;
  n = Vec3(0.0f);
  n[axis] = sign;
  return true;
}

inline bool RaySphere(const Vec3& o, const Vec3& d, float r, float maxT, float& t, Vec3& n) {
  float b = glm::dot(o, d);
  float c = glm::dot(o, o) - r * r;
  if (c <= 0.0f || b > 0.0f) return false;  // inside, or pointing away
  // From (0, 0, -5) along +z with r 1, b is -5 and c is 24, so disc is 1 and the nearer root is 5
  // - 1 = 4.
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  float tt = -b - std::sqrt(disc);
  if (tt < 0.0f || tt > maxT) return false;
  t = tt;
  n = (o + d * tt) / r;
  return true;
}

// Capsule along the segment a..b with radius r.
inline bool RaySegmentCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float maxT, float& t,
                              Vec3& n) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  {
    // A segment of zero length takes s as 0, so the capsule acts as a sphere around a.
    float s = len2 > 0.0f ? std::clamp(glm::dot(o - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    Vec3 q = o - (a + ab * s);
    if (glm::dot(q, q) <= r * r) return false;
  }
  bool hit = false;
  float best = maxT;
  Vec3 bestN(0.0f);
  if (len2 > 1e-12f) {
    Vec3 axis = ab / std::sqrt(len2);
    Vec3 ao = o - a;
    // Removing the part along the axis turns the side wall into a circle test in two dimensions.
    Vec3 dp = d - axis * glm::dot(d, axis);
    Vec3 op = ao - axis * glm::dot(ao, axis);
    float A = glm::dot(dp, dp);
    // A ray parallel to the axis cannot enter through the side, which leaves the end spheres.
    if (A > 1e-12f) {
      float B = glm::dot(op, dp);
      float C = glm::dot(op, op) - r * r;
      float disc = B * B - A * C;
      if (disc >= 0.0f) {
        float tt = (-B - std::sqrt(disc)) / A;
        if (tt >= 0.0f && tt <= best) {
          float y = glm::dot(ao + d * tt, axis);
          // Only hits between the two ends count as side hits; y is compared squared to spare a
          // root.
          if (y >= 0.0f && y * y <= len2) {
            best = tt;
            bestN = (op + dp * tt) / r;
            hit = true;
          }
        }
      }
    }
  }
  // The end spheres are tested whole. An entry point buried in the cylinder comes later than the
  // side hit, so keeping the smallest t discards it.
  for (const Vec3& c : {a, b}) {
    float tt;
    Vec3 nn;
    if (RaySphere(o - c, d, r, best, tt, nn) && (!hit || tt < best)) {
      best = tt;
      bestN = nn;
      hit = true;
    }
  }
  if (!hit) return false;
  t = best;
  n = bestN;
  return true;
}

inline bool RayCapsule(const Vec3& o, const Vec3& d, int axis, float halfSegment, float r, float maxT, float& t,
                       Vec3& n) {
  Vec3 a(0.0f), b(0.0f);
  a[axis] = -halfSegment;
  b[axis] = halfSegment;
  return RaySegmentCapsule(o, d, a, b, r, maxT, t, n);
}

// Front faces only: the face whose normal cross(b - a, c - a) points against the ray.
inline bool RayTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c, float maxT,
                        float& t, Vec3& n) {
  Vec3 e1 = b - a, e2 = c - a;
  Vec3 normal = glm::cross(e1, e2);
  float facing = glm::dot(d, normal);
  // Also rejects triangles without area, whose normal is zero.
  if (facing >= 0.0f) return false;
  Vec3 p = glm::cross(d, e2);
  float det = glm::dot(e1, p);
  if (std::fabs(det) < 1e-20f) return false;
  float inv = 1.0f / det;
  Vec3 s = o - a;
  // u and v are the weights of b and c at the hit point; it lies in the triangle when neither is
  // negative and their sum is at most 1.
  float u = glm::dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  Vec3 q = glm::cross(s, e1);
  float v = glm::dot(d, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  float tt = glm::dot(e2, q) * inv;
  if (tt < 0.0f || tt > maxT) return false;
  t = tt;
  n = glm::normalize(normal);
  return true;
}

}  // namespace eng::physics::shapes
