/*
 * Brings one child of a scroll view's content to the centre by moving the content's local x to a
 * position computed in advance. Init fills that table, one entry per child, and the rest depends
 * on it. Drag ends, wheel turns and SetChildInIndex each pick an entry as _targetPos; a slide is
 * then marked by _centering and carried out by Update frame by frame. curChildIndex changes when
 * the target is picked, not when the slide arrives.
 */
#include "game/ui/widgets/ScrollViweCenterOnChild.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/ui/Layout.h"

namespace velmora {

void ScrollViweCenterOnChild::Reflect(eng::Reflector& r) {
  r.field("centerDur", &ScrollViweCenterOnChild::centerDur)
      .field("curChildIndex", &ScrollViweCenterOnChild::curChildIndex);
}

void ScrollViweCenterOnChild::Init() {
  _scrollView = GetComponent<eng::ui::ScrollRect>();
  if (!_scrollView) {
    eng::Log::Error("CenterOnChild: No ScrollRect");
    return;
  }
  // _container can be set while _childrenPos stays empty, if the grid is missing; hence the
  // separate checks for both elsewhere.
  _container = _scrollView->content;
  eng::ui::GridLayoutGroup* grid = _container ? _container->GetComponent<eng::ui::GridLayoutGroup>() : nullptr;
  if (grid == nullptr) {
    eng::Log::Error("CenterOnChild: No GridLayoutGroup on the ScrollRect's content");
    return;
  }
  _scrollView->movementType = eng::ui::ScrollRect::MovementType::Unrestricted;
  // The wheel pages (OnScroll); the view's own wheel scrolling would leave it between children.
  _scrollView->scrollSensitivity = 0;
  auto* own = GetComponent<eng::ui::RectTransform>();
  const float width = own ? own->rect().width : 0;
  // Content x that centres child 0; each further child needs the content one cell and gap further
  // left. A view 1000 wide with cells of 200 and spacing 50 gives 400, 150, -100.
  float pos = width * 0.5f - grid->cellSize.x * 0.5f;
  const int count = _container->transform()->childCount();
  for (int i = 0; i < count; ++i) {
    _childrenPos.push_back(pos);
    pos -= grid->cellSize.x + grid->spacing.x;
  }
}

void ScrollViweCenterOnChild::SetChildInIndex(int index, bool hasAnim) {
  if (!_container || index < 0 || index >= _container->transform()->childCount()) return;
  if (index >= static_cast<int>(_childrenPos.size())) return;  // Init did not run
  curChildIndex = index;
  // Routines need an active object, so an inactive one is placed at once; with hasAnim its slide
  // waits until Update runs again.
  if (isActiveAndEnabled()) {
    StartRoutine(CenterLater(index, hasAnim));
  } else {
    ApplyCenter(index, hasAnim);
  }
}

eng::Routine ScrollViweCenterOnChild::CenterLater(int index, bool hasAnim) {
  co_await eng::Seconds{0.02f};
  ApplyCenter(index, hasAnim);
}

void ScrollViweCenterOnChild::ApplyCenter(int index, bool hasAnim) {
  if (!_container || index >= static_cast<int>(_childrenPos.size())) return;
  _targetPos = _childrenPos[index];
  const eng::Vec3 current = _container->transform()->localPosition();
  if (hasAnim) {
    _startCenterV = current;
    _centering = true;
  } else {
    SetContentX(_targetPos, current);
  }
}

void ScrollViweCenterOnChild::SetContentX(float x, const eng::Vec3& from) {
  _container->transform()->SetLocalPosition({x, from.y, from.z});
}

float ScrollViweCenterOnChild::FindClosestPos(float currentX, const eng::ui::PointerEventData* drag) {
  if (_childrenPos.empty()) return currentX;
  int k = 0;
  float best = std::abs(_childrenPos[0] - currentX);
  for (int i = 1; i < static_cast<int>(_childrenPos.size()); ++i) {
    const float d = std::abs(_childrenPos[i] - currentX);
    if (d < best) {
      best = d;
      k = i;
    }
  }
  // A flick counts only while the nearest child is still the current one; otherwise a drag that
  // already reached the neighbour would skip past it. With positions 400, 150, -100, current child
  // 0 and content at 350, a drag from x 600 to 500 within 0.1 s covers 100 pixels and goes on to
  // child 1.
  if (drag != nullptr && k == curChildIndex && dargTimer < kFlickTime &&
      glm::distance(drag->pressPosition, drag->position) > kFlickDistance) {
    k += drag->pressPosition.x > drag->position.x ? 1 : -1;
  }
  // A flick back from child 0 gives -1 and stays at 0.
  k = std::clamp(k, 0, static_cast<int>(_childrenPos.size()) - 1);
  curChildIndex = k;
  const int children = _container ? _container->transform()->childCount() : 0;
  onCenter.Invoke(k < children ? _container->transform()->GetChild(k)->gameObject() : nullptr);
  _targetPos = _childrenPos[k];
  return _targetPos;
}

// Counts from curChildIndex, so turns made during a slide add up: two quick ones from child 0 aim
// at child 2, starting from wherever the content is now.
void ScrollViweCenterOnChild::Page(int step) {
  if (!_container || _childrenPos.empty()) return;
  StopAllRoutines();  // a jump or slide asked for just before would undo this one
  const int k = std::clamp(curChildIndex + step, 0, static_cast<int>(_childrenPos.size()) - 1);
  curChildIndex = k;
  const int children = _container->transform()->childCount();
  onCenter.Invoke(k < children ? _container->transform()->GetChild(k)->gameObject() : nullptr);
  _targetPos = _childrenPos[k];
  _startCenterV = _container->transform()->localPosition();
  _centerTimer = 0;
  _centering = true;
}

void ScrollViweCenterOnChild::OnScroll(eng::ui::PointerEventData& e) {
  // The larger axis counts; a wheel turned down (or a trackpad swiped left) goes on.
  const float turn = std::abs(e.scrollDelta.x) > std::abs(e.scrollDelta.y) ? e.scrollDelta.x : -e.scrollDelta.y;
  if (turn != 0) Page(turn > 0 ? 1 : -1);
}

void ScrollViweCenterOnChild::OnBeginDrag(eng::ui::PointerEventData&) { dargTimer = 0; }

void ScrollViweCenterOnChild::OnDrag(eng::ui::PointerEventData&) {
  // The drag takes the content over from a running slide.
  _centering = false;
  dargTimer += eng::Time::deltaTime();
}

void ScrollViweCenterOnChild::OnEndDrag(eng::ui::PointerEventData& e) {
  if (!_container || _childrenPos.empty()) return;
  // Called for its effects: it sets curChildIndex and _targetPos and raises onCenter, even when
  // the child stays the same.
  FindClosestPos(_container->transform()->localPosition().x, &e);
  _startCenterV = _container->transform()->localPosition();
  _centering = true;
}

void ScrollViweCenterOnChild::Update() {
  if (!_centering || !_container) return;
  // The slide owns the content: the scroll view's release movement would fight it.
  if (_scrollView) _scrollView->StopMovement();
  if (_centerTimer <= centerDur) {
    // Linear: halfway through the duration, a slide from 400 to 150 is at 275. A duration of zero
    // would divide by zero, so it goes straight to the target.
    const float f = centerDur > 0 ? _centerTimer / centerDur : 1.0f;
    SetContentX(_startCenterV.x + (_targetPos - _startCenterV.x) * f, _startCenterV);
    _centerTimer += eng::Time::deltaTime();
  } else {
    // Lands exactly on the target, since the last timed step usually falls a little short.
    SetContentX(_targetPos, _startCenterV);
    _centering = false;
    _centerTimer = 0;
  }
}

}  // namespace velmora
