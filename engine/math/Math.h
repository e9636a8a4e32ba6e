#pragma once
// The engine's math vocabulary. World space is left-handed with Y up, X right and Z forward.
// Quaternions use the standard algebra: a +90° turn about Y takes +Z to +X, a +90° turn about X
// takes +Z to -Y. Euler angles are degrees, applied Z first, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cstdint>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA colour with components in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB or 0xRRGGBBAA written as a hex string, with or without a leading '#'.
  static bool FromHex(const char* text, Color& out);
  Vec4 ToVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};

Color Lerp(const Color& a, const Color& b, float t);

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kBack{0, 0, -1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kDown{0, -1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kLeft{-1, 0, 0};

// Rotation from Euler angles in degrees (x, y, z), applied Z, then X, then Y.
Quat FromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), such that FromEuler(ToEuler(q)) == q.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation that turns +Z to `forward` with `up` as close to +Y as it allows.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);

// Unsigned angle in degrees between two directions (0..180).
float Angle(const Vec3& from, const Vec3& to);
// Signed angle in degrees from `from` to `to` about `axis`, in a left-handed world:
// SignedAngle((1,0,0), (0,0,1), (0,1,0)) == -90.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);

Vec3 SafeNormalize(const Vec3& v);
float Clamp01(float v);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
bool Approximately(float a, float b);

// Translation * rotation * scale.
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
// Left-handed view and projection (depth -1..1 as GL expects).
Mat4 LookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up);
Mat4 PerspectiveLH(float fovYDegrees, float aspect, float nearPlane, float farPlane);
Mat4 OrthographicLH(float halfHeight, float aspect, float nearPlane, float farPlane);

}  // namespace math
}  // namespace eng
