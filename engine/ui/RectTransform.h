#pragma once
// RectTransform: the rectangle of a UI object inside its parent's rectangle (anchors, pivot,
// anchored position, size delta). It is a component that drives the object's Transform: it
// writes the Transform's local x and y (the pivot's place in the parent's local space) and
// leaves z, rotation and scale to the Transform. Code that moves the Transform directly (for
// example a scroll view's content set by local position) moves the anchored position with it.
//
// Units are canvas units; a root canvas scales them to screen pixels through its Transform, so
// world positions of UI objects are screen pixels (origin bottom-left).

#include "engine/core/Core.h"
#include "engine/math/Math.h"

namespace eng::ui {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class Image;
class LayoutElement;
class LayoutGroup;
class Mask;
class Text;

// The UI components of one object, looked up once and again only when its component list
// changes (the per-frame passes would otherwise cast every component of every object).
struct UISlots {
  Graphic* graphic = nullptr;  // the first graphic
  Text* text = nullptr;
  Image* image = nullptr;
  Mask* mask = nullptr;
  LayoutGroup* layoutGroup = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutElement* element = nullptr;
  CanvasGroup* canvasGroup = nullptr;
  Canvas* canvas = nullptr;
  bool hasRaycastFilter = false;
};

// The first component of exactly type T (a final class) on the object; no casts.
template <typename T>
T* FindExact(const GameObject& object) {
  const TypeInfo* type = &TypeOf<T>();
  for (Component* c : object.components()) {
    if (&c->type() == type) return static_cast<T*>(c);
  }
  return nullptr;
}

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
 public:
  static void Reflect(Reflector& r);
  RectTransform() { ++s_structure; }
  ~RectTransform() override { ++s_structure; }

  Vec2 anchorMin() const { return _anchorMin; }
  Vec2 anchorMax() const { return _anchorMax; }
  Vec2 pivot() const { return _pivot; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);

  // Edges relative to the anchors: offsetMin = lower-left corner minus the lower-left anchor
  // point, offsetMax = upper-right corner minus the upper-right anchor point.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Makes the size along an axis `size` whatever the anchors are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one edge of the parent, `inset` from it, with that size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  Vec3 localScale() const { return transform()->localScale(); }
  void SetLocalScale(Vec3 s) { transform()->SetLocalScale(s); }

  // The rectangle in its own local space (x, y relative to the pivot).
  Rect rect() const;
  Vec2 size() const;
  // The rectangle in the parent's local space.
  Rect RectInParent() const;
  RectTransform* parentRect() const;

  // World corners (screen pixels for screen-space canvases): bottom-left, top-left, top-right,
  // bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;
  Vec2 LocalToScreenPoint(Vec2 local) const;
  // Where the screen point falls on the rectangle's plane, in local space; false when the
  // plane is edge-on.
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Writes the Transform's local position from the anchored position (and, outside a layout
  // pass, does the same for the whole subtree, whose rectangles depend on this one).
  void Apply();
  void ApplyTree();

  // Set by a root canvas: the rectangle is the screen.
  void DriveSize(Vec2 size);
  bool drivenByCanvas() const { return _driven; }

  // The RectTransform of an object, or null.
  static RectTransform* Of(const GameObject& object) { return FindExact<RectTransform>(object); }
  const UISlots& slots() const;

  // Bumped by every change of any rectangle; caches of sizes compare against it.
  static uint64_t LayoutVersion() { return s_version; }
  static void BumpVersion() { ++s_version; }
  // Inside a layout pass changes do not cascade (the pass walks every rectangle anyway).
  static bool InLayoutPass() { return s_inLayout; }
  static void SetInLayoutPass(bool on) { s_inLayout = on; }
  // Bumped whenever a rectangle is made or destroyed: what a rectangle's place is measured
  // against may have changed without any rectangle changing (so may a move to another parent,
  // Transform::ParentingVersion).
  static uint64_t StructureVersion() { return s_structure; }

  // Kept by the layout pass on the root it lays out: the versions as they stood through a whole
  // pass that changed nothing. While they still stand, placing a rectangle anew would leave it
  // where it is (its parent's rectangle and its own values are what they were when it was
  // placed), so a pass may leave out the inactive subtrees, which it only places.
  struct Settled {
    uint64_t version = 0, structure = 0, parenting = 0;
    static Settled Now() { return {s_version, s_structure, Transform::ParentingVersion()}; }
    bool Holds() const {
      return version == s_version && structure == s_structure && parenting == Transform::ParentingVersion();
    }
  };
  Settled& settled() { return _settled; }

 protected:
  void Awake() override { Apply(); }
  void OnCloned(const Component&) override { _hasWritten = false; }

 private:
  void Sync() const;
  void Changed();
  Vec2 AnchorReference() const;

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  mutable Vec2 _anchoredPosition{0, 0};
  Vec2 _sizeDelta{100, 100};
  mutable Vec2 _written{0, 0};
  mutable bool _hasWritten = false;
  bool _driven = false;
  Vec2 _drivenSize{0, 0};
  mutable uint64_t _sizeVersion = ~0ull;
  mutable UISlots _slots;
  // Instance ids (never reused) of the components the slots were taken from.
  mutable std::vector<uint32_t> _seenIds;
  mutable bool _seen = false;
  mutable Vec2 _cachedSize{0, 0};
  Settled _settled;

  static inline uint64_t s_version = 1;
  static inline uint64_t s_structure = 1;
  static inline bool s_inLayout = false;
};

// Screen point to a rectangle's local space (the camera of camera canvases is not needed: every
// canvas is laid out in screen pixels).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, Vec2& local);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screen);

}  // namespace eng::ui
