#pragma once
// Where the drawn cone of sight stops beyond the sight scan's own cuts: past the far edge of the
// floor its sight reaches (a cone must not hang over the void beyond it), and across the single rays that slip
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

// How far from `origin` along the unit `direction` (world units, at most `range`) the cone is
// drawn: to the far edge of the farthest floor box the ray crosses within `range`, so a cone over
// a pit goes on to the floor beyond it (the guard sees across it) and ends where the floor ends.
// `range` when `origin` stands on no box. A box holds a point over its top face: inside its
// outline and from its middle up to one box height above its top.
float FloorReach(const eng::Vec3& origin, const eng::Vec3& direction, float range, std::span<const FloorBox> boxes);

// Runs of at most kLeakWidth slices whose reach (fraction, -1 = the full range) is longer than
// both slices around the run by more than kLeakMargin are leaks: their limit becomes the longer of
// the two neighbours' reaches. Every other slice keeps `limit` as it is.
inline constexpr int kLeakWidth = 2;
inline constexpr float kLeakMargin = 0.04f;
void LimitJointLeaks(std::span<const float> reach, std::span<float> limit);

}  // namespace velmora::cone_outline
