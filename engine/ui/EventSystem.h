#pragma once
// Pointer events for the UI. Each frame (before any Update) the event system reads the engine's
// InputState — every touch, or the left mouse button when there are no touches — casts each
// pointer against the graphics of every canvas, and sends the events to handler components:
//
//   IPointerEnterHandler / IPointerExitHandler   the pointer moves onto / off an object
//   IPointerDownHandler / IPointerUpHandler      press and release (up goes to the pressed object)
//   IPointerClickHandler                         release over the object that was pressed
//   IInitializePotentialDragHandler              a press on something draggable
//   IBeginDragHandler / IDragHandler / IEndDragHandler  the pointer moved past the drag threshold
//   IScrollHandler                               the mouse wheel turned over the object
//
// A handler is a component that derives from the interface. Events go to the hit object, or
// to its nearest ancestor that has an enabled component with that interface. Once a drag
// starts on an object other than the pressed one (a button inside a scroll view), the pressed
// object gets its up event and no click follows.

#include "engine/core/Core.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <map>
#include <vector>

namespace eng::ui {

class Canvas;
class Graphic;

// The pointers are valid for the frame of the cast (objects are destroyed at its end).
struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;   // the canvas that draws it (sorts on its own)
  int sortingOrder = 0;
  int depth = 0;              // drawing order within that canvas
  Vec2 screenPosition{0, 0};
  bool isValid() const { return gameObject != nullptr; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData {
 public:
  int pointerId = 0;          // touch finger id; -1 for the left mouse button
  PointerButton button = PointerButton::Left;
  Vec2 position{0, 0};
  Vec2 delta{0, 0};
  Vec2 pressPosition{0, 0};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // what the pointer is over (the hit object)
  Ref<GameObject> pointerPress;     // the object that took the press (down or click handler)
  Ref<GameObject> rawPointerPress;  // the hit object at the press
  Ref<GameObject> pointerDrag;      // the object that takes drags from this press
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;
  Vec2 scrollDelta{0, 0};     // mouse wheel this frame (notches; up is +y)
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler { virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };

namespace events {
// The object itself or its nearest ancestor with an enabled, active handler of type H.
template <typename H>
GameObject* GetEventHandler(GameObject* object) {
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    for (Component* c : t->gameObject()->components()) {
      if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return t->gameObject();
    }
  }
  return nullptr;
}
// Calls f on every enabled, active handler of type H on the object. False when there was none.
template <typename H, typename F>
bool Execute(GameObject* object, F&& f) {
  if (!object) return false;
  std::vector<Ref<Component>> targets;
  for (Component* c : object->components()) {
    if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) targets.emplace_back(c);
  }
  for (auto& r : targets) {
    if (Component* c = r.Get(); c && c->isActiveAndEnabled()) f(*dynamic_cast<H*>(c));
  }
  return !targets.empty();
}
// Execute on the object's event handler for H; returns that handler's object (or null).
template <typename H, typename F>
GameObject* ExecuteHierarchy(GameObject* object, F&& f) {
  GameObject* h = GetEventHandler<H>(object);
  if (h) Execute<H>(h, f);
  return h;
}
}  // namespace events

// Every raycast-target graphic under `screen`, topmost first: canvases by drawing order (the
// last drawn first), then graphics by drawing order within their canvas. Only objects on
// layers in `layerMask`, only active graphics with raycastTarget, not under a canvas group that
// blocks no raycasts, within every mask above them and accepted by raycast filters.
void RaycastAll(Vec2 screen, std::vector<RaycastResult>& results, uint32_t layerMask = 0xFFFFFFFFu);

class EventSystem final : public Component {
 public:
  static void Reflect(Reflector& r);

  // The most recently enabled event system, or null.
  static EventSystem* current();

  int pixelDragThreshold = 10;
  uint32_t eventMask = 0xFFFFFFFFu;  // layers whose graphics take pointer events

  // Reads the pointers of this frame and sends the events (the UI module calls it).
  void Process();

  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
  void RaycastAll(Vec2 screen, std::vector<RaycastResult>& results) const;
  // Is the pointer (-1: the mouse) over a UI object?
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The state of a pointer this frame; null when it is not known.
  const PointerEventData* GetPointer(int pointerId) const;

  GameObject* currentSelectedGameObject() const { return _selected.Get(); }
  void SetSelectedGameObject(GameObject* object) { _selected = object; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pointer {
    PointerEventData data;
    bool seen = false;  // reported this frame
    bool held = false;
  };
  void ProcessPointer(PointerEventData& data, Vec2 position, bool pressed, bool released);
  void ProcessPress(PointerEventData& data, GameObject* over);
  void ProcessRelease(PointerEventData& data, GameObject* over);
  void ProcessDrag(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);

  std::map<int, Pointer> _pointers;
  std::vector<RaycastResult> _hits;
  Ref<GameObject> _selected;
  bool _mouseHeld = false;
};

}  // namespace eng::ui
