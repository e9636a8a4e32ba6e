/*
 * Moves a content rectangle inside a view by drag, wheel, velocity or normalized position. Content
 * and view are compared as bounds in the view's local space, and CalculateOffset tells how far a
 * planned move would leave a gap at an edge. Drag and wheel events set the position at once, while
 * Step, run each LateUpdate, measures the velocity during a drag and plays out the inertia or
 * spring-back afterwards. The input and Step paths end in SetContentPosition, which holds locked
 * axes still and reports changes.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::ui {

void ScrollRect::Reflect(Reflector& r) {
  r.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("movementType", &ScrollRect::movementType)
      .field("elasticity", &ScrollRect::elasticity)
      .field("inertia", &ScrollRect::inertia)
      .field("decelerationRate", &ScrollRect::decelerationRate)
      .field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Bounds b;
  if (const RectTransform* v = View()) {
    const Rect r = v->rect();
    b.min = r.min();
    b.max = r.max();
  }
  return b;
}

// Takes the box around the content's four world corners in view space, so scale and rotation of
// the content are included. Both bounds stay zero without content or a view.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
  Bounds b;
  const RectTransform* c = content.Get();
  const RectTransform* v = View();
  if (!c || !v) return b;
  Vec3 corners[4];
  c->GetWorldCorners(corners);
  bool first = true;
  for (const Vec3& w : corners) {
    const Vec3 l = v->transform()->InverseTransformPoint(w);
    const Vec2 p(l.x, l.y);
    if (first) {
      b.min = b.max = p;
      first = false;
    } else {
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  // Content smaller than the view behaves as if it were as large, grown around its pivot.
  const Bounds view = ViewBounds();
  const Vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    // With a view 100 high and content 60 high, the excess is 40; at pivot 1 all of it goes below
    // the content, which therefore rests against the top edge.
    const float excess = view.size()[a] - b.size()[a];
    if (excess > 0) {
      b.min[a] -= excess * pivot[a];
      b.max[a] += excess * (1 - pivot[a]);
    }
  }
  return b;
}

// The correction that closes the gap left after moving the content by delta. View 0 to 100 and
// content 0 to 300 moved by 20 give -20; moved by -220 the content ends at 80 and the result is
// 20. The 0.001 margin keeps rounding errors from counting as a gap.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0, 0);
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  const bool axes[2] = {horizontal, vertical};
  for (int a = 0; a < 2; ++a) {
    if (!axes[a]) continue;
    const float mn = c.min[a] + delta[a], mx = c.max[a] + delta[a];
    if (mn > view.min[a] + 0.001f) {
      offset[a] = view.min[a] - mn;
    } else if (mx < view.max[a] - 0.001f) {
      offset[a] = view.max[a] - mx;
    }
  }
  return offset;
}

// Damps a pull past the edge so that it approaches the view size but never reaches it: 100 over in
// a view of 100 shows about 35. The result has the sign of over.
float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// The event fires after the move, so listeners receive the new normalized position, and it stays
// silent when nothing changed.
void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vec2 now = c->anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p != now) {
    c->SetAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
  }
}

// A press stops content that is still gliding, before any drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  _velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  RectTransform* v = View();
  if (!v) return;
  // From the press, not from where the drag threshold was passed: the content stays under the
  // finger from the first pixel.
  Vec2 local;
  if (!v->ScreenPointToLocal(e.pressPosition, local)) return;
  _pointerStart = local;
  _contentStart = content->anchoredPosition();
  _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!_dragging || e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  RectTransform* v = View();
  Vec2 local;
  if (!v || !v->ScreenPointToLocal(e.position, local)) return;
  const Vec2 pointerDelta = local - _pointerStart;
  // Worked out from the start of the drag and not from the last event, so errors do not add up and
  // the damping is not applied to an already damped position.
  Vec2 position = _contentStart + pointerDelta;
  // Offsets are measured in view space; content positions are in its parent's space, which is
  // the view itself in the usual set-up.
  const Vec2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    // The offset has already put the content at the edge; subtracting the damped value, which has
    // the same sign, lets it out again by that smaller distance.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.size().y);
  }
  SetContentPosition(position);
}

// The velocity is kept, and Step carries the movement on from it.
void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vec2 delta(e.scrollDelta.x, -e.scrollDelta.y);
  // A one-way view takes the wheel's larger axis as its own.
  if (vertical && !horizontal) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
  if (movementType != MovementType::Unrestricted) {
    position += CalculateOffset(position - content->anchoredPosition());
  }
  SetContentPosition(position);
}

void ScrollRect::OnDisable() {
  _dragging = false;
  _velocity = {0, 0};
  _hasPrev = false;
}

// Runs during a drag as well, since that is when the velocity is gathered. A step without time is
// skipped because the velocity is divided by dt.
void ScrollRect::Step(float dt) {
  RectTransform* c = content.Get();
  if (!c || dt <= 0) return;
  const Vec2 offset = CalculateOffset({0, 0});
  if (!_dragging && (offset != Vec2(0) || _velocity != Vec2(0))) {
    Vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = _velocity[a];
        // SmoothDamp updates speed as it goes, so a fast release carries on past the edge before
        // it turns back.
        position[a] = math::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity,
                                       std::numeric_limits<float>::infinity(), dt);
        if (std::abs(speed) < 1) speed = 0;
        _velocity[a] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135 a
        // speed of 100 is 13.5 after one second, however many steps that took.
        _velocity[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        if (std::abs(_velocity[a]) < 1) _velocity[a] = 0;
        position[a] += _velocity[a] * dt;
      } else {
        _velocity[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      position += CalculateOffset(position - c->anchoredPosition());
    }
    SetContentPosition(position);
  }
  const Vec2 now = c->anchoredPosition();
  if (_dragging && inertia && _hasPrev) {
    const Vec2 newVelocity = (now - _prevPosition) / dt;
    // Blends over several frames to even out jerky input: a step of 0.02 seconds takes a fifth of
    // the new velocity, 0.1 or more takes it whole.
    _velocity = _velocity + (newVelocity - _velocity) * std::min(1.0f, dt * 10);
  }
  _prevPosition = now;
  _hasPrev = true;
}

// With the view starting at 0, content starting at -50 and 200 units hidden, the result is 0.25.
// Past an edge the value leaves 0 to 1. Without a hidden part the division is avoided and the
// result is 0 or 1.
Vec2 ScrollRect::normalizedPosition() const {
  const Bounds view = ViewBounds();
  const Bounds c = ContentBounds();
  Vec2 n(0, 0);
  for (int a = 0; a < 2; ++a) {
    const float range = c.size()[a] - view.size()[a];
    if (std::abs(range) < 1e-4f) {
      n[a] = c.min[a] > view.min[a] ? 1.0f : 0.0f;
    } else {
      n[a] = (view.min[a] - c.min[a]) / range;
    }
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

// Solves normalizedPosition for the content's lower edge: 0.25 of 200 hidden units puts it 50
// below the view's. It skips the movement type and the locked axes, and clears the velocity so
// that inertia does not carry the content away.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Bounds view = ViewBounds();
  const Bounds b = ContentBounds();
  const float hidden = b.size()[axis] - view.size()[axis];
  const float wantedMin = view.min[axis] - value * hidden;
  const float delta = wantedMin - b.min[axis];
  if (std::abs(delta) < 0.01f) return;
  Vec2 p = c->anchoredPosition();
  p[axis] += delta;
  c->SetAnchoredPosition(p);
  _velocity[axis] = 0;
  onValueChanged.Invoke(normalizedPosition());
}

}  // namespace eng::ui
