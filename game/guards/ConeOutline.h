#pragma once
// Where the drawn cone of sight stops beyond the sight scan's own cuts: past the edge of the floor
// the guard stands on (a cone must not hang over the void), and across the single rays that slip
// through the joint of two touching blocks (a hairline of cone behind a wall). Both give, per
// slice, a limit as a fraction of the range (-1: none) that the cone's shader applies on top of
// the scan. Only the drawing uses them: the scan's buffer and the guards' sight stay as they are.

#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace velmora::cone_outline {

// A floor slab as a box: world points go through `toBox` into the box's own space, where the slab
// fills [-0.5, 0.5] on every axis.
struct FloorBox {
  eng::Mat4 toBox{1.0f};
};

// How far from `origin` along the unit `direction` (world units, at most `range`) the floor goes
// on: the walk crosses each box holding the point and carries on into a box that touches or
// overlaps it (gaps up to kBridge are crossed). `range` when the floor reaches that far or when
// `origin` stands on no box. A box holds a point over its top face: inside its outline and from
// its middle up to one box height above its top.
inline constexpr float kBridge = 0.05f;
float FloorReach(const eng::Vec3& origin, const eng::Vec3& direction, float range, std::span<const FloorBox> boxes);

// Runs of at most kLeakWidth slices whose reach (fraction, -1 = the full range) is longer than
// both slices around the run by more than kLeakMargin are leaks: their limit becomes the longer of
// the two neighbours' reaches. Every other slice keeps `limit` as it is.
inline constexpr int kLeakWidth = 2;
inline constexpr float kLeakMargin = 0.04f;
void LimitJointLeaks(std::span<const float> reach, std::span<float> limit);

}  // namespace velmora::cone_outline
