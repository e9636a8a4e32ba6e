/*
 * Builds the view and projection matrices and converts between world points, pixels and rays.
 * Projection runs through ViewProjection and picking through its inverse, while depth is measured
 * separately along Forward, so it means the same in perspective and orthographic views.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace eng {

Mat4 CameraView::ViewMatrix() const {
  const Vec3 f = rotation * math::kForward;
  const Vec3 u = rotation * math::kUp;
  return math::LookAtLH(position, position + f, u);
}

Mat4 CameraView::ProjectionMatrix(float aspect) const {
  if (aspect <= 0) aspect = 1;
  if (orthographic) return math::OrthographicLH(orthographicSize, aspect, nearClip, farClip);
  return math::PerspectiveLH(fieldOfView, aspect, nearClip, farClip);
}

Vec3 CameraView::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  const Vec4 clip = ViewProjection(aspect) * Vec4(world, 1.0f);
  const float depth = glm::dot(world - position, Forward());
  // Keeps the division finite for points in the camera plane of a perspective view.
  const float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  const Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, depth};
}

Vec3 CameraView::ScreenToWorldPoint(const Vec3& screen, Vec2 screenSize) const {
  const ViewRay ray = ScreenPointToRay({screen.x, screen.y}, screenSize);
  // The ray starts on the near plane; walk to the plane at `screen.z` along the forward axis.
  const Vec3 f = Forward();
  const float along = glm::dot(ray.direction, f);
  // A ray at right angles to the forward axis never reaches the plane at `screen.z`, so its origin
  // is returned.
  if (std::abs(along) < 1e-7f) return ray.origin;
  const float t = (screen.z - glm::dot(ray.origin - position, f)) / along;
  return ray.GetPoint(t);
}

CameraView ScreenSpaceView(int width, int height) {
  CameraView v;
  v.orthographic = true;
  // For 1080 x 1920 this gives a half height of 960 and a camera at (540, 960, -100), so world z
  // from -99 to 900 is visible.
  v.orthographicSize = std::max(1, height) * 0.5f;
  v.position = {std::max(1, width) * 0.5f, std::max(1, height) * 0.5f, -100.0f};
  v.rotation = Quat(1, 0, 0, 0);
  v.nearClip = 1.0f;
  v.farClip = 1000.0f;
  v.clearColor = false;
  v.clearDepth = true;
  return v;
}

ViewRay CameraView::ScreenPointToRay(Vec2 screen, Vec2 screenSize) const {
  const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
  const Mat4 inv = glm::inverse(ViewProjection(aspect));
  const Vec2 ndc(screenSize.x > 0 ? screen.x / screenSize.x * 2 - 1 : 0,
                 screenSize.y > 0 ? screen.y / screenSize.y * 2 - 1 : 0);
  // Depth -1 and 1 are the near and far ends of GL clip space; dividing by w brings both points
  // back to world space.
  Vec4 nearP = inv * Vec4(ndc, -1, 1);
  Vec4 farP = inv * Vec4(ndc, 1, 1);
  nearP /= nearP.w;
  farP /= farP.w;
  ViewRay ray;
  ray.origin = Vec3(nearP);
  ray.direction = math::SafeNormalize(Vec3(farP) - Vec3(nearP));
  return ray;
}

}  // namespace eng
