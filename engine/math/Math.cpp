/*
 * Wraps glm with the engine's vector, quaternion, angle and matrix helpers, and adds hex parsing
 * and blending for colours. Angles are passed and returned in degrees and become radians only
 * around the trigonometric and glm calls. The functions keep no state of their own: SmoothDamp's
 * velocity lives with the caller and must be handed back on the next call. SafeNormalize and
 * Clamp01 are the shared guards that many of the others lean on for short vectors and out-of-range
 * blend factors.
 */
#include "engine/math/Math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <cstring>

namespace eng {

// Leaves out untouched on failure, so a caller can preset a default colour.
bool Color::FromHex(const char* text, Color& out) {
  if (text == nullptr) return false;
  if (*text == '#') ++text;
  const size_t len = std::strlen(text);
  if (len != 6 && len != 8) return false;
  // strtoul alone would accept a sign, leading spaces or an 0x prefix, so "0x12AB" would pass as
  // six characters; checking each digit rejects it.
  for (size_t i = 0; i < len; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  const unsigned long v = std::strtoul(text, nullptr, 16);
  // Six digits get an opaque alpha appended: FF8000 becomes FF8000FF, which unpacks to about (1,
  // 0.502, 0, 1).
  const unsigned long rgba = len == 6 ? (v << 8) | 0xFFu : v;
  out = Color(((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
              ((rgba >> 8) & 0xFF) / 255.0f, (rgba & 0xFF) / 255.0f);
  return true;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

namespace math {

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axis));
}

Quat FromEuler(const Vec3& degrees) {
  // Z first, then X, then Y: q = qy * qx * qz.
  return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

// Maps an angle into [0, 360), so -90 becomes 270. Adding 360 to a tiny negative value can round
// to exactly 360, hence the snap to 0 just below the top.
static float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

Vec3 ToEuler(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  // Matrix of R = Ry * Rx * Rz; element m[col][row] in glm.
  const glm::mat3 m = glm::mat3_cast(q);
  // For R = Ry Rx Rz: R[1][2] (row 1, col 2) = -sin(x).
  const float sx = -m[2][1];
  float x, y, z;
  // Beyond 0.9999 the pitch is within about 0.8 degrees of vertical, where both atan2 calls below
  // would get arguments close to zero.
  if (std::fabs(sx) < 0.9999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the Z turn into Y.
    x = sx > 0 ? kPi / 2 : -kPi / 2;
    // With x at 90 only y - z can be recovered: (90, 30, 10) comes back as (90, 20, 0), which is
    // the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

// Builds an orthonormal basis and converts it to a quaternion. A forward too short to normalize
// gives the identity.
Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  const Vec3 forward = SafeNormalize(forwardIn);
  if (glm::length(forward) < kEpsilon) return Quat(1, 0, 0, 0);
  Vec3 right = glm::cross(upIn, forward);
  if (glm::length(right) < kEpsilon) {
    // Looking straight along up: pick any perpendicular right.
    right = glm::cross(std::fabs(forward.x) < 0.9f ? kRight : kForward, forward);
    // The second cross product turns the helper into the right vector: looking along +Y gives +Z
    // first, then +X.
    right = glm::cross(forward, right);
  }
  right = glm::normalize(right);
  const Vec3 up = glm::cross(forward, right);
  glm::mat3 m(right, up, forward);  // columns: images of +X, +Y, +Z
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  return glm::rotation(SafeNormalize(from), SafeNormalize(to));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

// q and -q are the same rotation, so the sign of the dot product is dropped. Angles under about
// 0.16 degrees read as 0.
float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Returning early also keeps the division below away from zero.
  if (angle < 1e-4f) return to;
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
  const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

// Only the sign of the projection on axis is used, so axis need not be unit length. A zero
// projection counts as positive: opposite vectors give +180.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = Angle(from, to);
  const Vec3 c = glm::cross(from, to);
  const float s = axis.x * c.x + axis.y * c.y + axis.z * c.z;
  // glm::cross is the right-handed formula; in a left-handed world a positive turn about +Y
  // takes +Z to +X, so (1,0,0)->(0,0,1) about +Y is negative: cross = (0,-1,0), dot < 0.
  return s < 0 ? -unsignedAngle : unsignedAngle;
}

Vec3 SafeNormalize(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Also works for a descending range: InverseLerp(10, 0, 7.5) is 0.25.
float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

// Lands exactly on the target instead of stepping past it: from 2 to 10 by 3 gives 5, 8, 10.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDelta || dist < 1e-9f) return target;
  return current + d / dist * maxDelta;
}

// Shortest signed turn, in (-180, 180]: 350 to 10 gives 20, and 10 to 350 gives -20.
float DeltaAngle(float current, float target) {
  float d = std::fmod(target - current, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  change = std::clamp(change, -maxChange, maxChange);
  const float to = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float result = to + (change + temp) * e;
  // Compares with the real target, not the limited one, and stops there if the step has passed it.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = (result - target) / deltaTime;
  }
  return result;
}

bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so points
  // are scaled before they are turned.
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

Mat4 LookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up) {
  return glm::lookAtLH(eye, target, up);
}

Mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspectiveLH_NO(fovYDegrees * kDeg2Rad, aspect, nearPlane, farPlane);
}

Mat4 OrthographicLH(float halfHeight, float aspect, float nearPlane, float farPlane) {
  const float hw = halfHeight * aspect;
  return glm::orthoLH_NO(-hw, hw, -halfHeight, halfHeight, nearPlane, farPlane);
}

}  // namespace math
}  // namespace eng
