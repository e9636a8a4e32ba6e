#pragma once
// Canvas: the root of a UI tree. A root canvas (no canvas above it) covers the screen: it
// scales its tree from the reference resolution (1080 x 1920 by default) to the screen, mixing
// the width and height ratios by `matchWidthOrHeight` (0 = match width, 1 = match height, in
// between on a log scale), and drives its RectTransform to the screen's size in canvas units.
// World positions inside the tree are then screen pixels, origin bottom-left.
//
// Canvases draw in order of (render mode: camera canvases by camera depth, then overlays),
// sorting order, then the order they appear in the scene. A nested canvas draws inline with
// its parent canvas unless it sets `overrideSorting`, in which case it sorts on its own.
//
// CanvasGroup fades, disables or makes click-through a whole subtree; nested groups multiply
// their alpha and AND their flags unless a group ignores the groups above it.

#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace eng {
class Camera;
}

namespace eng::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas final : public Component {
 public:
  static void Reflect(Reflector& r);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Camera canvases: the camera whose depth orders the canvas among camera canvases.
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  bool overrideSorting = false;
  int sortingOrder = 0;
  // Scaling of root canvases.
  bool scaleWithScreenSize = true;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;  // sprite pixels per canvas unit at scale 1
  float constantScaleFactor = 1;       // used when scaleWithScreenSize is off

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Canvas units to screen pixels (root canvases; nested ones report their root's).
  float scaleFactor() const;
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  // Sorts on its own: a root canvas, or a nested one with overrideSorting.
  bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting; }
  // Ordering key among canvases that sort on their own.
  float cameraDepth() const;

  // Root: sizes its rectangle to the screen, then lays the tree out (anchors, layout groups,
  // content size fitters). Done by the UI module before events and before drawing.
  void UpdateLayout();

  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& All();
  // Root canvases, sorted for drawing (bottom first); nested overriding canvases are included
  // as their own entries.
  static void SortedDrawCanvases(std::vector<Canvas*>& out);
  // Lays out every root canvas now.
  static void ForceUpdateCanvases();
  // Screen size in pixels: the current engine's input state, or 1080 x 1920 without one.
  static Vec2 ScreenSize();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _enableOrder = 0;
};

class CanvasGroup final : public Component {
 public:
  static void Reflect(Reflector& r);

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Over the object and its ancestors (active, enabled groups).
  static float AlphaOf(const GameObject& object);
  static bool InteractableOf(const GameObject& object);
  static bool BlocksRaycastsOf(const GameObject& object);
};

// Present so forms can add one, as they expect a caster next to their canvas. The event system
// casts against every canvas; a disabled caster takes its canvas (and the nested canvases drawn
// with it) out of the cast. Graphics turned away from the screen are not hit unless
// ignoreReversedGraphics is off.
class GraphicRaycaster final : public Component {
 public:
  static void Reflect(Reflector& r);
  bool ignoreReversedGraphics = true;
};

}  // namespace eng::ui
