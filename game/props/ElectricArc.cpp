/*
 * Redraws a jagged line between two transforms on a timer. OnEnable draws at once so no stale
 * shape shows, and Update draws again each time the interval has passed.
 */
#include "game/props/ElectricArc.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Components.h"

namespace velmora {

void MC_ElectricArc::Reflect(eng::Reflector& r) {
  r.field("_from", &MC_ElectricArc::_from)
      .field("_to", &MC_ElectricArc::_to)
      .field("_segments", &MC_ElectricArc::_segments)
      .field("_jitter", &MC_ElectricArc::_jitter)
      .field("_interval", &MC_ElectricArc::_interval);
}

// Steps a linear congruential generator, whose unsigned arithmetic wraps. The top 24 bits fit a
// float exactly and give 0 up to 1, stretched to -1 up to 1: a fraction of 0.75 becomes 0.5 times
// _jitter.
float MC_ElectricArc::NextOffset() {
  _seed = _seed * 1664525u + 1013904223u;
  return (static_cast<float>(_seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f) * _jitter;
}

void MC_ElectricArc::OnEnable() {
  _timer = 0.0f;
  Redraw();
}

void MC_ElectricArc::Update() {
  _timer += eng::Time::deltaTime();
  if (_timer < _interval) return;
  _timer = 0.0f;
  Redraw();
}

void MC_ElectricArc::Redraw() {
  auto* line = GetComponent<eng::LineRenderer>();
  eng::Transform* from = _from.Get();
  eng::Transform* to = _to.Get();
  if (line == nullptr || from == nullptr || to == nullptr) return;
  const int n = std::max(1, _segments);
  const eng::Vec3 a = from->position(), b = to->position();
  const eng::Vec3 along = b - a;
  // Two directions across the wire for the throws.
  eng::Vec3 side = glm::cross(along, eng::math::kUp);
  // A vertical wire is parallel to up and its cross product vanishes, so another axis is used.
  if (glm::length(side) < 1e-5f) side = glm::cross(along, eng::math::kRight);
  side = eng::math::SafeNormalize(side);
  const eng::Vec3 lift = eng::math::SafeNormalize(glm::cross(side, along));
  line->SetUseWorldSpace(true);
  line->SetPositionCount(n + 1);
  for (int i = 0; i <= n; ++i) {
    eng::Vec3 p = a + along * (static_cast<float>(i) / static_cast<float>(n));
    // The end points get no offset, so the arc stays attached to both transforms.
    if (i > 0 && i < n) p += side * NextOffset() + lift * NextOffset();
    line->SetPosition(i, p);
  }
}

}  // namespace velmora
