/*
 * Keeps a process-wide list of enabled canvases, scales and lays out the root ones, and sorts
 * those that draw on their own. Enabling a canvas appends it to the list with a rising number, and
 * disabling removes it. Layout goes over the list's roots, and draw sorting uses the number as its
 * last tie-break. The group queries at the end keep no state: each call walks from an object up
 * through its ancestors and folds in the groups it meets.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Components.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

namespace {
// Holds raw pointers that it does not own; OnDisable must take a canvas out before it goes away.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> list;
  return list;
}
uint64_t gEnableCounter = 0;
}  // namespace

void Canvas::Reflect(Reflector& r) {
  r.field("renderMode", &Canvas::renderMode)
      .field("worldCamera", &Canvas::worldCamera)
      .field("planeDistance", &Canvas::planeDistance)
      .field("overrideSorting", &Canvas::overrideSorting)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
      .field("constantScaleFactor", &Canvas::constantScaleFactor);
}

void Canvas::OnEnable() {
  // Enabling again takes a new, higher number, so a canvas switched off and on draws after those
  // it ties with.
  _enableOrder = ++gEnableCounter;
  Registry().push_back(this);
  // Rectangles made under a new root canvas in the middle of a frame see the screen at once.
  if (isRootCanvas()) UpdateLayout();
}

void Canvas::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent()) {
    if (!t->gameObject()->activeInHierarchy()) continue;
    if (FindExact<Canvas>(*t->gameObject())) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* t = transform()->parent(); t; t = t->parent()) {
    if (auto* c = FindExact<Canvas>(*t->gameObject()); c && c->enabled()) root = c;
  }
  return root;
}

// Mixes the two ratios as logarithms, so doubling one side and halving the other cancel out at
// match 0.5. With a 1080 x 1920 reference and a 2160 x 1920 screen, lw is 1 and lh is 0, so match
// 0.5 gives 2^0.5, about 1.41. Sizes of zero or less return 1, as they have no usable logarithm.
float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float lw = std::log2(screen.x / reference.x);
  const float lh = std::log2(screen.y / reference.y);
  const float m = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
  // A scale of zero or less becomes 1, because UpdateLayout divides the screen size by it.
  if (!scaleWithScreenSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  return ScaleFactorFor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

float Canvas::cameraDepth() const {
  if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera) return worldCamera->depth();
  return 0.0f;
}

Vec2 Canvas::ScreenSize() {
  if (Engine* e = Engine::Current()) {
    const InputState& in = e->input();
    if (in.ScreenWidth() > 0 && in.ScreenHeight() > 0) {
      return {static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
    }
  }
  return {1080, 1920};
}

// Rectangle size times scale must equal the screen: at 2160 x 3840 with the default reference the
// scale is 2 and the rectangle 1080 x 1920. The root is sized and placed before LayoutTree, which
// starts from its rectangle.
void Canvas::UpdateLayout() {
  if (!isRootCanvas()) return;
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) rt = gameObject()->AddComponent<RectTransform>();
  const Vec2 screen = ScreenSize();
  const float s = scaleFactor();
  rt->DriveSize(screen / s);
  Transform* t = transform();
  const Vec3 centre(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
  // Each setter is skipped when the value already matches, so an unchanged screen does not write
  // to the transform.
  if (t->position() != centre) t->SetPosition(centre);
  if (t->rotation() != Quat(1, 0, 0, 0)) t->SetRotation(Quat(1, 0, 0, 0));
  if (t->localScale() != Vec3(s, s, s)) t->SetLocalScale(Vec3(s, s, s));
  LayoutTree(*rt);
}

void Canvas::ForceUpdateCanvases() {
  // Copy: layout may enable or disable canvases (rare, but a handler could).
  std::vector<Canvas*> roots;
  for (Canvas* c : Registry()) {
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  for (Canvas* c : roots) c->UpdateLayout();
}

void Canvas::SortedDrawCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : Registry()) {
    if (c->isActiveAndEnabled() && c->sortsOnItsOwn()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    const bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay;
    const bool bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
    if (ao != bo) return !ao;  // camera canvases first, overlays on top
    // Depth is compared only between two camera canvases; overlays go straight to the sorting
    // order. A camera canvas without a camera counts as depth 0.
    if (!ao && a->cameraDepth() != b->cameraDepth()) return a->cameraDepth() < b->cameraDepth();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->_enableOrder < b->_enableOrder;
  });
}

void CanvasGroup::Reflect(Reflector& r) {
  r.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Visits enabled groups from the object outwards. A group that ignores its parents is still
// applied itself and then ends the walk: alphas 0.5, 0.8 (ignoring) and 0.1 going up give 0.4.
template <typename F>
void ForGroups(const GameObject& object, F&& f) {
  for (const Transform* t = object.transform(); t; t = t->parent()) {
    const TypeInfo* type = &TypeOf<CanvasGroup>();
    for (Component* c : t->gameObject()->components()) {
      // The exact type match is what makes the static_cast below valid.
      if (&c->type() != type || !c->enabled()) continue;
      auto* g = static_cast<CanvasGroup*>(c);
      f(*g);
      if (g->ignoreParentGroups) return;
    }
  }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& object) {
  float a = 1.0f;
  ForGroups(object, [&a](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
  bool on = true;
  ForGroups(object, [&on](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
  bool on = true;
  ForGroups(object, [&on](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

void GraphicRaycaster::Reflect(Reflector& r) {
  r.field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

}  // namespace eng::ui
