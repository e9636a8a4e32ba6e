#pragma once
// Automatic layout: layout groups place and size their children, content size fitters size
// their own rectangle to its preferred size, layout elements override what a child asks for.
//
// The canvas lays its tree out before events and drawing: first every width (top-down: a
// fitter sizes its rectangle, then a group arranges its children), then every height, so a
// wrapped text's preferred height is measured at the width it was given.
//
// Sizes a child asks for (LayoutUtility): a LayoutElement's values where set (>= 0), else the
// largest of what its text (preferred text size), image (sprite size) and layout group
// (children's totals) report.

#include "engine/core/Core.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace eng::ui {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutElement final : public Component {
 public:
  static void Reflect(Reflector& r);
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
 public:
  static void Reflect(Reflector& r);
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Totals over the children, padding included, for one axis (0 = x, 1 = y).
  virtual float MinSize(int axis) const = 0;
  virtual float PreferredSize(int axis) const = 0;
  virtual float FlexibleSize(int axis) const = 0;
  // Places and sizes the children along one axis.
  virtual void SetLayout(int axis) = 0;

  // Active children that take part in layout, in child order. The list is reused by the next
  // call on this group.
  const std::vector<RectTransform*>& Children() const;

 protected:
  float StartOffset(int axis, float requiredWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

 private:
  mutable std::vector<RectTransform*> _children;
};

// Horizontal or vertical row of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  static void Reflect(Reflector& r);
  float spacing = 0;
  bool childControlWidth = true, childControlHeight = true;
  bool childForceExpandWidth = true, childForceExpandHeight = true;

  float MinSize(int axis) const override;
  float PreferredSize(int axis) const override;
  float FlexibleSize(int axis) const override;
  void SetLayout(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

 private:
  struct Totals {
    float min, preferred, flexible;
  };
  Totals Calc(int axis) const;
  void ChildSizes(const RectTransform& child, int axis, float& min, float& pref, float& flex) const;
  bool _vertical;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  static void Reflect(Reflector& r) { HorizontalOrVerticalLayoutGroup::Reflect(r); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  static void Reflect(Reflector& r) { HorizontalOrVerticalLayoutGroup::Reflect(r); }
};

class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class StartAxis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
  static void Reflect(Reflector& r);

  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  float MinSize(int axis) const override;
  float PreferredSize(int axis) const override;
  float FlexibleSize(int) const override { return 0; }
  void SetLayout(int axis) override;

  // Columns and rows the children take at the current width (or under the constraint).
  void CellCounts(int count, int& columns, int& rows) const;
};

class ContentSizeFitter final : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  static void Reflect(Reflector& r);
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayout(int axis);
};

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
}  // namespace LayoutUtility

// The layout pass over a tree (Canvas::UpdateLayout calls it for its root).
void LayoutTree(RectTransform& root);

}  // namespace eng::ui

namespace eng {
template <>
struct FieldTraits<ui::RectOffset> {
  static constexpr FieldKind kind = FieldKind::Custom;
  // [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}
  static std::string Read(ui::RectOffset& out, const Json& v, FieldReader&);
  static void Copy(const ui::RectOffset& from, ui::RectOffset& to, const CloneContext&) { to = from; }
};
}  // namespace eng
