#pragma once
// Camera maths: view and projection in the left-handed world, world-to-screen and
// screen-to-ray. Screen positions are pixels with the origin at the bottom-left corner.

#include "engine/math/Math.h"

namespace eng {

struct ViewRay {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraView {
  Vec3 position{0, 0, -10};
  Quat rotation{1, 0, 0, 0};
  bool orthographic = false;
  float fieldOfView = 60.0f;       // vertical, degrees
  float orthographicSize = 5.0f;   // half the view height in world units
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool clearColor = true;
  bool clearDepth = true;

  Vec3 Forward() const { return rotation * math::kForward; }
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  Mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

  // x, y: pixels from the bottom-left of a screen of `screenSize`; z: distance in front of
  // the camera along its forward axis (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
  // Inverse of WorldToScreenPoint: `screen.z` is the distance along the forward axis.
  Vec3 ScreenToWorldPoint(const Vec3& screen, Vec2 screenSize) const;
  // A ray from the near plane through the pixel.
  ViewRay ScreenPointToRay(Vec2 screen, Vec2 screenSize) const;
};

// An orthographic view in screen pixels for overlays (UI canvases): world x, y are pixels from
// the bottom-left, z = 0 is the screen plane (items at larger z are farther); it clears depth
// and stencil but not colour, so it draws over the 3D frame.
CameraView ScreenSpaceView(int width, int height);

struct DirectionalLightData {
  bool enabled = false;
  Vec3 direction{0, -1, 0};  // where the light travels
  Color color = Color::White();
  float intensity = 1.0f;
  bool shadows = false;
  float shadowStrength = 1.0f;
};

struct SpotLightData {
  bool enabled = false;
  Vec3 position{0, 0, 0};
  Vec3 direction{0, -1, 0};
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;  // full cone angle, degrees
};

// Ambient light from three colours: sky (normals up), equator (sideways), ground (down).
struct AmbientData {
  Color sky{0.21f, 0.23f, 0.26f, 1};
  Color equator{0.11f, 0.12f, 0.13f, 1};
  Color ground{0.05f, 0.04f, 0.04f, 1};
};

}  // namespace eng
