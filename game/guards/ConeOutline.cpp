#include "game/guards/ConeOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::cone_outline {

namespace {

constexpr float kEdge = 1e-4f;  // box units: a point on the outline is inside

// The part [t0, t1] of the ray p + t d (box space) inside the space a box holds: over its top
// face, from its middle up to one box height above its top. False when the ray misses it.
bool Inside(const eng::Vec3& p, const eng::Vec3& d, float& t0, float& t1) {
  const float low[3] = {-0.5f - kEdge, 0.0f, -0.5f - kEdge};
  const float high[3] = {0.5f + kEdge, 1.5f, 0.5f + kEdge};
  t0 = -std::numeric_limits<float>::infinity();
  t1 = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-9f) {
      if (p[axis] < low[axis] || p[axis] > high[axis]) return false;
      continue;
    }
    float a = (low[axis] - p[axis]) / d[axis];
    float b = (high[axis] - p[axis]) / d[axis];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

}  // namespace

float FloorReach(const eng::Vec3& origin, const eng::Vec3& direction, float range, std::span<const FloorBox> boxes) {
  bool standing = false;
  float reached = 0.0f;
  for (const FloorBox& box : boxes) {
    const eng::Vec3 p(box.toBox * eng::Vec4(origin, 1.0f));
    const eng::Vec3 d(box.toBox * eng::Vec4(direction, 0.0f));
    float t0 = 0.0f, t1 = 0.0f;
    if (!Inside(p, d, t0, t1) || t1 < 0.0f || t0 > range) continue;
    standing = standing || t0 <= 0.0f;
    reached = std::max(reached, t1);
  }
  return standing ? std::min(reached, range) : range;
}

void LimitJointLeaks(std::span<const float> reach, std::span<float> limit) {
  const int n = static_cast<int>(std::min(reach.size(), limit.size()));
  auto at = [&](int i) { return reach[static_cast<size_t>(i)] < 0.0f ? 1.0f : reach[static_cast<size_t>(i)]; };
  for (int start = 1; start + 1 < n; ++start) {
    for (int width = 1; width <= kLeakWidth && start + width < n; ++width) {
      const float edge = std::max(at(start - 1), at(start + width));
      bool leak = true;
      for (int j = start; j < start + width; ++j) leak = leak && at(j) > edge + kLeakMargin;
      if (!leak) continue;
      for (int j = start; j < start + width; ++j) {
        float& l = limit[static_cast<size_t>(j)];
        l = l < 0.0f ? edge : std::min(l, edge);
      }
      start += width - 1;
      break;
    }
  }
}

}  // namespace velmora::cone_outline
