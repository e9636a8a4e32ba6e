/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position, and
 * keeps the object's Transform in step with them. The setters for these values take in outside
 * moves through Sync, change their fields, then call Changed, which raises the shared version and
 * writes positions. Sizes are computed on demand from the parent's size and cached until that
 * version moves.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace eng::ui {

void RectTransform::Reflect(Reflector& r) {
  r.field("anchorMin", &RectTransform::_anchorMin)
      .field("anchorMax", &RectTransform::_anchorMax)
      .field("pivot", &RectTransform::_pivot)
      .field("anchoredPosition", &RectTransform::_anchoredPosition)
      .field("sizeDelta", &RectTransform::_sizeDelta);
}

// Null at the root and also under an object without a RectTransform; callers then count the
// parent's size as zero.
RectTransform* RectTransform::parentRect() const {
  const Transform* p = transform()->parent();
  return p ? Of(*p->gameObject()) : nullptr;
}

// Comparing ids as well as the count catches one component replaced by another, which would leave
// a stale pointer in the slots.
const UISlots& RectTransform::slots() const {
  const auto& list = gameObject()->components();
  bool same = _seen && list.size() == _seenIds.size();
  for (size_t i = 0; same && i < list.size(); ++i) same = list[i]->InstanceId() == _seenIds[i];
  if (same) return _slots;
  _seen = true;
  _seenIds.clear();
  for (const Component* c : list) _seenIds.push_back(c->InstanceId());
  _slots = {};
  for (Component* c : list) {
    if (auto* g = dynamic_cast<Graphic*>(c); g && !_slots.graphic) {
      _slots.graphic = g;
      _slots.text = dynamic_cast<Text*>(g);
      _slots.image = dynamic_cast<Image*>(g);
    }
    if (auto* m = dynamic_cast<Mask*>(c); m && !_slots.mask) _slots.mask = m;
    if (auto* l = dynamic_cast<LayoutGroup*>(c); l && !_slots.layoutGroup) _slots.layoutGroup = l;
    if (auto* f = dynamic_cast<ContentSizeFitter*>(c); f && !_slots.fitter) _slots.fitter = f;
    if (auto* e = dynamic_cast<LayoutElement*>(c); e && !_slots.element) _slots.element = e;
    if (auto* cg = dynamic_cast<CanvasGroup*>(c); cg && !_slots.canvasGroup) _slots.canvasGroup = cg;
    if (auto* cv = dynamic_cast<Canvas*>(c); cv && !_slots.canvas) _slots.canvas = cv;
    if (dynamic_cast<RaycastFilter*>(c)) _slots.hasRaycastFilter = true;
  }
  return _slots;
}

// Adds to the anchored position whatever the Transform has moved since Apply wrote it: x written
// as 40 and found at 55 adds 15.
void RectTransform::Sync() const {
  if (!_hasWritten) return;
  const Vec3 lp = transform()->localPosition();
  const Vec2 now(lp.x, lp.y);
  if (now != _written) {
    _anchoredPosition += now - _written;
    _written = now;
  }
}

Vec2 RectTransform::anchoredPosition() const {
  Sync();
  return _anchoredPosition;
}

// Anchors 0 to 1 in an 800 wide parent with a size delta of -20 give 780. The recursion ends at a
// driven rectangle, a cached size or a missing parent.
Vec2 RectTransform::size() const {
  if (_driven) return _drivenSize;
  if (_sizeVersion == s_version) return _cachedSize;
  const RectTransform* p = parentRect();
  const Vec2 ps = p ? p->size() : Vec2(0, 0);
  _cachedSize = (_anchorMax - _anchorMin) * ps + _sizeDelta;
  _sizeVersion = s_version;
  return _cachedSize;
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

// The point the anchored position is measured from, in the parent's local space. A parent 800 wide
// with pivot 0.5 runs from -400 to 400; with anchors 0 to 1 and pivot 0.25 here, the point is at x
// -200.
Vec2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  const Rect pr = p ? p->rect() : Rect{};
  const Vec2 lo = pr.min() + _anchorMin * pr.size();
  const Vec2 hi = pr.min() + _anchorMax * pr.size();
  return lo + (hi - lo) * _pivot;
}

Rect RectTransform::RectInParent() const {
  const Vec2 s = size();
  const Vec2 p = AnchorReference() + anchoredPosition();
  return {p.x - _pivot.x * s.x, p.y - _pivot.y * s.y, s.x, s.y};
}

// Sync comes first, or a direct move of the Transform would be overwritten. A driven rectangle
// leaves the Transform's position alone.
void RectTransform::Apply() {
  Sync();
  if (_driven) {
    _hasWritten = false;
    return;
  }
  const Vec2 p = AnchorReference() + _anchoredPosition;
  Transform* t = transform();
  const Vec3 lp = t->localPosition();
  if (lp.x != p.x || lp.y != p.y) t->SetLocalPosition(Vec3(p.x, p.y, lp.z));
  _written = p;
  _hasWritten = true;
}

void RectTransform::ApplyTree() {
  Apply();
  for (Transform* c : transform()->children()) {
    if (auto* rt = Of(*c->gameObject())) rt->ApplyTree();
  }
}

// The version goes up before Apply, so that the positions are worked out from fresh sizes.
void RectTransform::Changed() {
  ++s_version;
  if (s_inLayout) {
    Apply();
  } else {
    ApplyTree();
  }
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Sync();
  _anchorMin = v;
  Changed();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  Sync();
  _anchorMax = v;
  Changed();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Sync();
  _anchorMin = min;
  _anchorMax = max;
  Changed();
}
void RectTransform::SetPivot(Vec2 v) {
  Sync();
  _pivot = v;
  Changed();
}
// Without Sync before the assignment, the one inside Apply would add an earlier outside move on
// top of v.
void RectTransform::SetAnchoredPosition(Vec2 v) {
  Sync();
  _anchoredPosition = v;
  Changed();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  Sync();
  _sizeDelta = v;
  Changed();
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - _sizeDelta * _pivot; }
Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + _sizeDelta * (Vec2(1, 1) - _pivot);
}

// Keeps the upper-right corner in place. With size delta 100, pivot 0.5 and position 0, moving the
// lower offset from -50 to -70 gives size delta 120 and position -10, so the upper offset is still
// 50.
void RectTransform::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - offsetMin();
  Sync();
  _sizeDelta -= offset;
  _anchoredPosition += offset * (Vec2(1, 1) - _pivot);
  Changed();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - offsetMax();
  Sync();
  _sizeDelta += offset;
  _anchoredPosition += offset * _pivot;
  Changed();
}

// Takes the stretched part off the wanted size: 300 in an 800 wide parent with anchors 0 to 1
// stores a size delta of -500.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  const int i = static_cast<int>(axis);
  const RectTransform* p = parentRect();
  const float ps = p ? p->size()[i] : 0.0f;
  Sync();
  _sizeDelta[i] = s - ps * (_anchorMax[i] - _anchorMin[i]);
  Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float s) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float a = end ? 1.0f : 0.0f;
  Sync();
  _anchorMin[axis] = a;
  _anchorMax[axis] = a;
  _sizeDelta[axis] = s;
  // The position is that of the pivot, and inwards is negative from the top or right: inset 10,
  // size 200 and pivot 0.5 give -110 there and 110 from the left.
  _anchoredPosition[axis] = end ? -inset - s * (1 - _pivot[axis]) : inset + s * _pivot[axis];
  Changed();
}

void RectTransform::DriveSize(Vec2 s) {
  // An unchanged size must not raise the version, or every cached size would be computed again.
  if (_driven && _drivenSize == s) return;
  _driven = true;
  _drivenSize = s;
  ++s_version;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  const Rect r = rect();
  const Transform* t = transform();
  out[0] = t->TransformPoint(Vec3(r.x, r.y, 0));
  out[1] = t->TransformPoint(Vec3(r.x, r.y + r.height, 0));
  out[2] = t->TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0));
  out[3] = t->TransformPoint(Vec3(r.x + r.width, r.y, 0));
}

Vec2 RectTransform::LocalToScreenPoint(Vec2 local) const {
  const Vec3 w = transform()->TransformPoint(Vec3(local.x, local.y, 0));
  return {w.x, w.y};
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  const Transform* t = transform();
  const Mat4& m = t->localToWorldMatrix();
  // Rectangles that are only moved and scaled in the screen's plane (the usual case): no
  // inverse matrix needed.
  if (m[0][1] == 0 && m[1][0] == 0 && m[0][2] == 0 && m[1][2] == 0 && m[0][0] != 0 && m[1][1] != 0) {
    local = {(screen.x - m[3][0]) / m[0][0], (screen.y - m[3][1]) / m[1][1]};
    return true;
  }
  const Vec3 n = t->forward();
  const Vec3 o = t->position();
  if (std::abs(n.z) < 1e-6f) return false;
  // A ray into the screen (+z) through the pixel, meeting the rectangle's plane.
  const Vec3 start(screen.x, screen.y, 0);
  // Distance along z at which the ray meets the plane through o with normal n; the test above
  // keeps n.z away from zero.
  const float d = glm::dot(o - start, n) / n.z;
  const Vec3 hit = start + Vec3(0, 0, d);
  const Vec3 l = t->InverseTransformPoint(hit);
  local = {l.x, l.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 l;
  return ScreenPointToLocal(screen, l) && rect().Contains(l);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, Vec2& local) {
  return rect.ScreenPointToLocal(screen, local);
}
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen) {
  return rect.ContainsScreenPoint(screen);
}

}  // namespace eng::ui
