/*
 * Turns the frame's touches or mouse state into pointer events for UI components. Process picks
 * the source and works out press and release for each pointer, then ProcessPointer casts the
 * position, keeps the topmost hit and hands it to the press, release, hover and drag steps. Those
 * steps share one PointerEventData per pointer id, kept in _pointers between frames, so a release
 * can be matched with its press. Enabled systems sit in a shared list whose last entry is the
 * current one. Disabling a system closes its open presses, drags and hovers before its pointers
 * are forgotten.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace eng::ui {

namespace {
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> list;
  return list;
}
}  // namespace

void RaycastAll(Vec2 screen, std::vector<RaycastResult>& results, uint32_t layerMask) {
  results.clear();
  // Kept between calls so their capacity is reused. A raycast filter must not start another cast
  // on the same thread, as that would refill the lists being walked here.
  static thread_local std::vector<Canvas*> canvases;
  static thread_local std::vector<Graphic*> graphics;
  Canvas::SortedDrawCanvases(canvases);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    const auto* caster = FindExact<GraphicRaycaster>(*canvas->gameObject());
    if (caster && !caster->enabled()) continue;
    // A canvas without a raycaster still takes hits and skips reversed graphics; a disabled
    // raycaster takes the canvas out of the cast.
    const bool skipReversed = !caster || caster->ignoreReversedGraphics;
    CollectCanvasGraphics(*canvas, graphics);
    // Walks from the last drawn graphic to the first. The index is signed so that an empty list
    // starts at -1 and the loop does not run.
    for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
      Graphic* g = graphics[static_cast<size_t>(i)];
      if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
      GameObject* o = g->gameObject();
      if ((LayerMask::Bit(o->layer()) & layerMask) == 0) continue;
      if (!g->Raycast(screen)) continue;
      if (skipReversed && g->transform()->forward().z < 0) continue;  // turned away from the screen
      if (!CanvasGroup::BlocksRaycastsOf(*o)) continue;
      RaycastResult r;
      r.gameObject = o;
      r.graphic = g;
      r.canvas = canvas;
      r.sortingOrder = canvas->sortingOrder;
      r.depth = i;
      r.screenPosition = screen;
      results.push_back(r);
    }
  }
}

void EventSystem::Reflect(Reflector& r) {
  r.field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .field("eventMask", &EventSystem::eventMask);
}

EventSystem* EventSystem::current() {
  auto& s = Systems();
  return s.empty() ? nullptr : s.back();
}

// Appending makes this system current; when it is disabled, the one enabled before it takes over
// again.
void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
  auto& s = Systems();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Presses and drags in progress end here (up, end drag, exit; no click), so nothing stays
  // pressed while no event system runs.
  for (auto& [id, p] : _pointers) {
    PointerEventData& d = p.data;
    if (GameObject* o = d.pointerPress.Get()) {
      events::Execute<IPointerUpHandler>(o, [&d](IPointerUpHandler& h) { h.OnPointerUp(d); });
    }
    if (GameObject* o = d.pointerDrag.Get(); o && d.dragging) {
      events::Execute<IEndDragHandler>(o, [&d](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    HandleEnterExit(d, nullptr);
  }
  // With the pointers and _mouseHeld reset, a button still down when the system is enabled again
  // counts as a new press.
  _pointers.clear();
  _mouseHeld = false;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
  ui::RaycastAll(data.position, results, eventMask);
}

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& results) const {
  ui::RaycastAll(screen, results, eventMask);
}

// False for a touch that has ended: its entry stays in the map, but its release clears
// pointerEnter.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it != _pointers.end() && it->second.data.pointerEnter;
}

// The result points into the map, whose nodes do not move when other pointers are added. It dies
// when OnDisable clears the map, so don't keep it.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : &it->second.data;
}

void EventSystem::Process() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  const InputState& input = engine->input();
  for (auto& [id, p] : _pointers) p.seen = false;

  if (input.TouchCount() > 0) {
    // A mouse press in progress ends when touches take over.
    if (auto it = _pointers.find(-1); it != _pointers.end() && it->second.held) {
      ProcessPointer(it->second.data, it->second.data.position, false, true);
      it->second.held = false;
    }
    // If the button is still down once the touches are gone, the mouse branch sees a fresh press.
    _mouseHeld = false;
    for (const Touch& t : input.Touches()) {
      Pointer& p = _pointers[t.fingerId];
      p.seen = true;
      p.data.pointerId = t.fingerId;
      const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      // A touch first seen as moving or resting is pressed too, for example one that began while
      // this system was disabled. One first seen as already ended is skipped below, since it has
      // no press to release.
      const bool pressed = !p.held && (t.phase == TouchPhase::Began || !ending);
      const bool released = ending && (p.held || pressed);
      if (!p.held && ending && !pressed) continue;
      ProcessPointer(p.data, t.position, pressed, released);
      p.held = !released;
      // A lifted finger hovers over nothing, so its exits go out at once; the mouse keeps its
      // hover instead.
      if (released) HandleEnterExit(p.data, nullptr);
    }
    // Touches that vanished without an end are released where they were.
    for (auto& [id, p] : _pointers) {
      if (id == -1 || p.seen || !p.held) continue;
      ProcessPointer(p.data, p.data.position, false, true);
      p.held = false;
      HandleEnterExit(p.data, nullptr);
    }
  } else {
    for (auto& [id, p] : _pointers) {
      if (id == -1 || !p.held) continue;
      ProcessPointer(p.data, p.data.position, false, true);
      p.held = false;
      HandleEnterExit(p.data, nullptr);
    }
    const bool held = input.GetMouseButton(0);
    Pointer& p = _pointers[-1];
    p.seen = true;
    p.data.pointerId = -1;
    // Press and release are the changes between last frame's button state and this one: up then
    // down is a press, down then down is neither.
    const bool pressed = held && !_mouseHeld;
    const bool released = !held && _mouseHeld;
    _mouseHeld = held;
    ProcessPointer(p.data, input.MousePosition(), pressed, released);
    p.held = held;
    p.data.scrollDelta = input.MouseScrollDelta();
    if (p.data.scrollDelta != Vec2(0)) {
      PointerEventData& d = p.data;
      // Sent after ProcessPointer, so the wheel acts on the object found by this frame's cast.
      events::ExecuteHierarchy<IScrollHandler>(d.pointerCurrentRaycast.gameObject,
                                               [&d](IScrollHandler& h) { h.OnScroll(d); });
    }
  }
}

void EventSystem::ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released) {
  // A finger can land far from where the same id last was; that jump is not movement, so a press
  // has no delta.
  data.delta = pressed ? Vec2(0) : position - data.position;
  data.position = position;
  RaycastAll(position, _hits);
  data.pointerCurrentRaycast = _hits.empty() ? RaycastResult{} : _hits.front();
  GameObject* over = data.pointerCurrentRaycast.gameObject;
  if (pressed) ProcessPress(data, over);
  if (released) {
    ProcessRelease(data, over);
    // A release frame sends no drag event, even if the pointer moved.
    return;
  }
  HandleEnterExit(data, over);
  ProcessDrag(data);
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* over) {
  data.eligibleForClick = true;
  data.delta = {0, 0};
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  // Enter goes out before down, which matters for a touch that was nowhere before. The later call
  // in ProcessPointer then finds the same object and does nothing.
  HandleEnterExit(data, over);
  GameObject* pressed = events::ExecuteHierarchy<IPointerDownHandler>(
      over, [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // With no down handler in the chain, the nearest click handler becomes the pressed object, so a
  // component that handles clicks alone still gets them.
  if (!pressed) pressed = events::GetEventHandler<IPointerClickHandler>(over);
  const float now = Time::unscaledTime();
  if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < 0.3f) {
    ++data.clickCount;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = over;
  data.pointerDrag = events::GetEventHandler<IDragHandler>(over);
  if (GameObject* d = data.pointerDrag.Get()) {
    // Goes out before any movement, so the handler can clear useDragThreshold and have the drag
    // begin with the first move.
    events::Execute<IInitializePotentialDragHandler>(
        d, [&data](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* over) {
  if (GameObject* p = data.pointerPress.Get()) {
    events::Execute<IPointerUpHandler>(p, [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
  }
  // The click handler is looked up from the object under the release and must be the pressed
  // object itself. If a child took the press with its own down handler, a click handler on its
  // parent gets no click.
  GameObject* clickHandler = events::GetEventHandler<IPointerClickHandler>(over);
  if (GameObject* p = data.pointerPress.Get(); p && p == clickHandler && data.eligibleForClick) {
    events::Execute<IPointerClickHandler>(p, [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (GameObject* d = data.pointerDrag.Get(); d && data.dragging) {
    events::Execute<IEndDragHandler>(d, [&data](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.dragging = false;
  data.pointerDrag = nullptr;
  data.pointerPressRaycast = {};
  // The mouse keeps hovering; its enter/exit follows the new hit.
  if (data.pointerId == -1) HandleEnterExit(data, over);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  GameObject* d = data.pointerDrag.Get();
  if (!d || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    const Vec2 moved = data.pressPosition - data.position;
    const float t = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths. With a threshold of 10, a move of (6, 8) gives 36 + 64 = 100 and
    // starts the drag; (6, 7) gives 85 and does not.
    if (!data.useDragThreshold || glm::dot(moved, moved) >= t * t) {
      events::Execute<IBeginDragHandler>(d, [&data](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // Clearing pointerPress makes this up event go out once per press. When one object takes both
  // press and drag, the press stays and a release over it can still click.
  if (GameObject* p = data.pointerPress.Get(); p && p != data.pointerDrag.Get()) {
    events::Execute<IPointerUpHandler>(p, [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  // Read again because the handlers above receive the data by reference and may have changed
  // pointerDrag.
  if (GameObject* dd = data.pointerDrag.Get()) {
    events::Execute<IDragHandler>(dd, [&data](IDragHandler& h) { h.OnDrag(data); });
  }
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = data.pointerEnter.Get();
  if (old == newEnter) return;
  // The deepest object that is an ancestor of both (or itself) keeps the pointer.
  Transform* common = nullptr;
  if (old && newEnter) {
    // Moving from A/B/C to A/D finds A as the common ancestor: C and B get exit, D gets enter, and
    // A hears nothing.
    for (Transform* t = old->transform(); t && !common; t = t->parent()) {
      if (newEnter->transform()->IsChildOf(*t)) common = t;
    }
  }
  for (Transform* t = old ? old->transform() : nullptr; t && t != common; t = t->parent()) {
    events::Execute<IPointerExitHandler>(t->gameObject(), [&data](IPointerExitHandler& h) { h.OnPointerExit(data); });
  }
  // Set between the two loops, so exit handlers still see the old object and enter handlers see
  // the new one.
  data.pointerEnter = newEnter;
  for (Transform* t = newEnter ? newEnter->transform() : nullptr; t && t != common; t = t->parent()) {
    events::Execute<IPointerEnterHandler>(t->gameObject(), [&data](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

}  // namespace eng::ui
