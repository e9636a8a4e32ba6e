#include "game/guards/ConeOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::cone_outline {

namespace {

constexpr float kEdge = 1e-4f;  // box units: a point on the outline is inside

bool Holds(const eng::Vec3& p) {
  return std::abs(p.x) <= 0.5f + kEdge && std::abs(p.z) <= 0.5f + kEdge && p.y >= 0.0f && p.y <= 1.5f;
}

// Distance (in the direction's own units) from `p` to where it leaves the box's outline.
float Exit(const eng::Vec3& p, const eng::Vec3& d) {
  float t = std::numeric_limits<float>::infinity();
  for (int axis : {0, 2}) {
    if (d[axis] > 1e-9f) t = std::min(t, (0.5f - p[axis]) / d[axis]);
    if (d[axis] < -1e-9f) t = std::min(t, (-0.5f - p[axis]) / d[axis]);
  }
  return std::max(t, 0.0f);
}

}  // namespace

float FloorReach(const eng::Vec3& origin, const eng::Vec3& direction, float range, std::span<const FloorBox> boxes) {
  float reached = 0.0f;
  // Each box crossed moves the walk at least to its far side; a few dozen covers any floor.
  for (int step = 0; step < 64; ++step) {
    const float probe = step == 0 ? 0.0f : reached + kBridge;
    const eng::Vec3 point = origin + direction * probe;
    float farthest = -1.0f;
    for (const FloorBox& box : boxes) {
      const eng::Vec3 p(box.toBox * eng::Vec4(point, 1.0f));
      if (!Holds(p)) continue;
      farthest = std::max(farthest, probe + Exit(p, eng::Vec3(box.toBox * eng::Vec4(direction, 0.0f))));
    }
    if (farthest < 0.0f) return step == 0 ? range : reached;
    reached = std::max(farthest, reached);
    if (reached >= range) return range;
  }
  return std::min(reached, range);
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
