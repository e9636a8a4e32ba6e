/*
 * Computes how large each UI rectangle wants to be and writes sizes and positions to the ones that
 * layout controls. LayoutTree walks the tree twice, first for widths (axis 0) and then for heights
 * (axis 1). On each active rectangle a fitter runs before the group, so the group arranges its
 * children inside the fitted size. Groups measure children through LayoutUtility, which asks
 * nested groups in turn, so measuring goes down the tree while results are written from parent to
 * child. Setters are called only when a value differs, which lets a pass that changed nothing be
 * recognised at the end.
 */
#include "engine/ui/Layout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace eng {
// Returns an empty string on success, otherwise the error text. Values are stored as they are
// read, so a failure part way leaves the earlier ones already written to `out`.
std::string FieldTraits<ui::RectOffset>::Read(ui::RectOffset& out, const Json& v, FieldReader&) {
  auto num = [](const Json& j, int& o) {
    if (!j.is_number()) return false;
    // Paddings are whole units: 2.6 is stored as 3.
    o = static_cast<int>(std::lround(j.get<double>()));
    return true;
  };
  if (v.is_array() && v.size() == 4) {
    if (num(v[0], out.left) && num(v[1], out.right) && num(v[2], out.top) && num(v[3], out.bottom))
      return {};
  } else if (v.is_object()) {
    const char* names[4] = {"left", "right", "top", "bottom"};
    int* slots[4] = {&out.left, &out.right, &out.top, &out.bottom};
    for (int i = 0; i < 4; ++i) {
      // A missing key keeps the value `out` already had, so {"left": 5} changes the left side
      // only.
      if (v.contains(names[i]) && !num(v[names[i]], *slots[i])) return "padding values must be numbers";
    }
    return {};
  }
  return "expected [left, right, top, bottom], " + detail::DescribeJson(v);
}
}  // namespace eng

namespace eng::ui {

void LayoutElement::Reflect(Reflector& r) {
  r.field("ignoreLayout", &LayoutElement::ignoreLayout)
      .field("minWidth", &LayoutElement::minWidth)
      .field("minHeight", &LayoutElement::minHeight)
      .field("preferredWidth", &LayoutElement::preferredWidth)
      .field("preferredHeight", &LayoutElement::preferredHeight)
      .field("flexibleWidth", &LayoutElement::flexibleWidth)
      .field("flexibleHeight", &LayoutElement::flexibleHeight);
}

// ---- sizes children ask for ----

namespace {
// A disabled element counts as none: its sizes are not used and its ignoreLayout has no effect.
const LayoutElement* ElementOf(const RectTransform& r) {
  const LayoutElement* e = r.slots().element;
  return e && e->enabled() ? e : nullptr;
}
const LayoutGroup* GroupOf(const RectTransform& r) {
  const LayoutGroup* g = r.slots().layoutGroup;
  return g && g->enabled() ? g : nullptr;
}
}  // namespace

// The element's own minimum wins outright, even a 0 over a group's larger total. Texts and images
// report no minimum, so without an element or a group the answer is 0.
float LayoutUtility::GetMinSize(const RectTransform& r, int axis) {
  if (const LayoutElement* e = ElementOf(r)) {
    const float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = GroupOf(r)) return g->MinSize(axis);
  return 0;
}

// Never less than the minimum size. An element's preferred value ends the search, so the text,
// image and group are then not asked: with a minimum of 30 and an element value of 20 the result
// is 30.
float LayoutUtility::GetPreferredSize(const RectTransform& r, int axis) {
  float best = GetMinSize(r, axis);
  if (const LayoutElement* e = ElementOf(r)) {
    const float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return std::max(best, v);
  }
  const UISlots& s = r.slots();
  if (const Text* t = s.text; t && t->enabled()) {
    best = std::max(best, axis == 0 ? t->preferredWidth() : t->preferredHeight());
  } else if (const Image* img = s.image; img && img->enabled()) {
    best = std::max(best, img->preferredSize()[axis]);
  }
  if (const LayoutGroup* g = GroupOf(r)) best = std::max(best, g->PreferredSize(axis));
  return best;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& r, int axis) {
  if (const LayoutElement* e = ElementOf(r)) {
    const float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = GroupOf(r)) return g->FlexibleSize(axis);
  return 0;
}

// ---- layout group base ----

void LayoutGroup::Reflect(Reflector& r) {
  r.field("padding", &LayoutGroup::padding).field("childAlignment", &LayoutGroup::childAlignment);
}

// Refills and returns one buffer per group. A second call on the same group empties it under a
// caller still looping over the first result, so such a loop must not reach Children() again.
const std::vector<RectTransform*>& LayoutGroup::Children() const {
  std::vector<RectTransform*>& out = _children;
  out.clear();
  for (Transform* c : transform()->children()) {
    GameObject* o = c->gameObject();
    // Only the child's own flag is tested; LayoutTree arranges a group only when everything above
    // the children is active too.
    if (!o->activeSelf()) continue;
    auto* rt = RectTransform::Of(*o);
    if (!rt) continue;
    if (const LayoutElement* e = ElementOf(*rt); e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Reads the anchor as a 3 by 3 grid counted row by row and gives 0, 0.5 or 1 from the left or the
// top. Value 5 is column 2, row 1: 1 on x and 0.5 on y.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Distance from the left or top edge to the content. With 200 available, padding 10 + 10 and
// content of 100, the surplus is 80, so centred content starts at 10 + 40 = 50. Content that is
// too large gives a negative surplus, and centred content then sticks out on both sides.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
  const RectTransform* rt = RectTransform::Of(*gameObject());
  const float available = rt ? rt->size()[axis] : 0.0f;
  const float required =
      requiredWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// Here `pos` runs right from the left edge or down from the top edge. Both anchors meet at that
// edge, so the size delta is the size itself. The anchored position is where the pivot lies, and y
// points up: pos 10, size 40 and pivot 0.5 give 30 on x and -30 on y. The other axis keeps its
// values.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vec2 amin = child.anchorMin(), amax = child.anchorMax();
  Vec2 sd = child.sizeDelta();
  Vec2 ap = child.anchoredPosition();
  amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;  // top-left corner
  sd[axis] = size;
  ap[axis] = axis == 0 ? pos + size * child.pivot().x : -pos - size * (1 - child.pivot().y);
  // Writing unchanged values could mark the tree as changed, and LayoutTree would then not see it
  // as settled.
  if (amin != child.anchorMin() || amax != child.anchorMax()) child.SetAnchors(amin, amax);
  if (sd != child.sizeDelta()) child.SetSizeDelta(sd);
  if (ap != child.anchoredPosition()) child.SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, child.size()[axis]);
}

// ---- horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::Reflect(Reflector& r) {
  LayoutGroup::Reflect(r);
  r.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
      .field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

// Gives min <= pref in both branches, which the sums in Calc and the interpolation in SetLayout
// rely on. A child whose size is not controlled reports its current size as both.
void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, float& min,
                                                 float& pref, float& flex) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  if (!control) {
    min = pref = child.size()[axis];
    flex = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    pref = std::max(min, LayoutUtility::GetPreferredSize(child, axis));
    flex = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Force expand gives even a child with no flexible size one share of the spare room.
  if (expand) flex = std::max(flex, 1.0f);
}

// Adds the children up along the group's direction and takes the largest across it. Three children
// of 50 with spacing 10 and padding 5 + 5 total 180 along the row. Nothing is cached: each query
// measures the children again, nested groups included.
HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::Calc(int axis) const {
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  Totals t{pad, pad, 0};
  // True when the axis is not the one the children are lined up on: x for a vertical group, y for
  // a horizontal one.
  const bool across = _vertical != (axis == 1);
  const std::vector<RectTransform*>& kids = Children();
  for (const RectTransform* c : kids) {
    float mn, pf, fx;
    ChildSizes(*c, axis, mn, pf, fx);
    if (across) {
      t.min = std::max(mn + pad, t.min);
      t.preferred = std::max(pf + pad, t.preferred);
      t.flexible = std::max(fx, t.flexible);
    } else {
      t.min += mn + spacing;
      t.preferred += pf + spacing;
      t.flexible += fx;
    }
  }
  // The loop added a spacing after each child, one more than there are gaps.
  if (!across && !kids.empty()) {
    t.min -= spacing;
    t.preferred -= spacing;
  }
  t.preferred = std::max(t.min, t.preferred);
  return t;
}

float HorizontalOrVerticalLayoutGroup::MinSize(int axis) const { return Calc(axis).min; }
float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const { return Calc(axis).preferred; }
float HorizontalOrVerticalLayoutGroup::FlexibleSize(int axis) const { return Calc(axis).flexible; }

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  const RectTransform* rt = RectTransform::Of(*gameObject());
  if (!rt) return;
  const float size = rt->size()[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool across = _vertical != (axis == 1);
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float align = AlignmentOnAxis(axis);
  const std::vector<RectTransform*>& kids = Children();
  if (across) {
    const float inner = size - pad;
    for (RectTransform* c : kids) {
      float mn, pf, fx;
      ChildSizes(*c, axis, mn, pf, fx);
      // The child fills the inner size within its limits. With 180 inside, a child with minimum 20
      // and preferred 50 gets 50, or 180 if it is flexible. The upper limit is never below `mn`,
      // as std::clamp requires.
      const float required = std::clamp(inner, mn, fx > 0 ? std::max(mn, size) : std::max(mn, pf));
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*c, axis, start, required);
      } else {
        // An uncontrolled child keeps its size and is aligned inside the slot it would have
        // filled.
        SetChildAlongAxis(*c, axis, start + (required - c->size()[axis]) * align);
      }
    }
    return;
  }
  // Calc refills the buffer `kids` refers to, with the same children, before the loop below
  // starts.
  const Totals t = Calc(axis);
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0;
  const float surplus = size - t.preferred;
  if (surplus > 0) {
    // With nobody to take the spare room, the row as a whole is aligned. Otherwise it is shared by
    // flexible weight: 60 spare over weights 1 and 2 gives 20 and 40.
    if (t.flexible == 0) {
      pos = StartOffset(axis, t.preferred - pad);
    } else {
      flexMultiplier = surplus / t.flexible;
    }
  }
  float lerp = 0;
  // Between the two totals all children shrink by the same fraction: size 150 with minimum 100 and
  // preferred 200 gives 0.5, halfway for each. Below the minimum it stays 0 and the children run
  // past the edge.
  if (t.min != t.preferred) lerp = std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f);
  for (RectTransform* c : kids) {
    float mn, pf, fx;
    ChildSizes(*c, axis, mn, pf, fx);
    const float s = mn + (pf - mn) * lerp + fx * flexMultiplier;
    if (control) {
      SetChildAlongAxis(*c, axis, pos, s);
    } else {
      SetChildAlongAxis(*c, axis, pos + (s - c->size()[axis]) * align);
    }
    pos += s + spacing;
  }
}

// ---- grid ----

void GridLayoutGroup::Reflect(Reflector& r) {
  LayoutGroup::Reflect(r);
  r.field("cellSize", &GridLayoutGroup::cellSize)
      .field("spacing", &GridLayoutGroup::spacing)
      .field("startCorner", &GridLayoutGroup::startCorner)
      .field("startAxis", &GridLayoutGroup::startAxis)
      .field("constraint", &GridLayoutGroup::constraint)
      .field("constraintCount", &GridLayoutGroup::constraintCount);
}

// The count that is not fixed or fitted is rounded up to hold every child: 7 children in 3 columns
// take (7 + 2) / 3 = 3 rows.
void GridLayoutGroup::CellCounts(int n, int& cols, int& rows) const {
  const int k = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cols = k;
    rows = (n + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = k;
    cols = (n + rows - 1) / rows;
  } else {
    const RectTransform* rt = GetComponent<RectTransform>();
    const Vec2 s = rt ? rt->size() : Vec2(0);
    // How many cells fit; a cell with no size (or a negative spacing eating it) fits n times.
    auto fit = [n](float room, float step) {
      if (!(step > 0.001f)) return std::max(1, n);
      const float k = std::floor(room / step);
      // The limit is tested before the cast, because converting a float too large for an int is
      // undefined.
      return std::clamp(k > 1e9f ? n : static_cast<int>(std::max(k, 1.0f)), 1, std::max(1, n));
    };
    if (startAxis == StartAxis::Horizontal) {
      // One spacing is added to the room since the last cell needs none after it: 320 wide with
      // cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps rounding from
      // losing a cell that fits exactly.
      cols = fit(s.x - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f, cellSize.x + spacing.x);
      rows = (n + cols - 1) / cols;
    } else {
      rows = fit(s.y - static_cast<float>(padding.vertical()) + spacing.y + 0.001f, cellSize.y + spacing.y);
      cols = (n + rows - 1) / rows;
    }
  }
  if (n == 0) cols = rows = 0;
}

// A flexible grid can narrow to one column, so its minimum width is one cell. The minimum height
// is the preferred height, as the rows cannot be squeezed.
float GridLayoutGroup::MinSize(int axis) const {
  const std::vector<RectTransform*>& kids = Children();
  const int n = static_cast<int>(kids.size());
  int count = 1;
  if (axis == 0) {
    if (constraint == Constraint::FixedColumnCount) count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedRowCount) count = (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    return static_cast<float>(padding.horizontal()) + (cellSize.x + spacing.x) * count - spacing.x;
  }
  return PreferredSize(1);
}

float GridLayoutGroup::PreferredSize(int axis) const {
  const std::vector<RectTransform*>& kids = Children();
  const int n = static_cast<int>(kids.size());
  int cols = 0, rows = 0;
  if (axis == 0 && constraint == Constraint::Flexible) {
    // The preferred width of a flexible grid assumes a roughly square block, whatever the current
    // width: 7 children ask for 3 columns.
    cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
  } else {
    CellCounts(n, cols, rows);
  }
  if (axis == 0) {
    // An empty grid still asks for the room of one cell, here and for the height below.
    return static_cast<float>(padding.horizontal()) + (cellSize.x + spacing.x) * std::max(cols, 1) - spacing.x;
  }
  return static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * std::max(rows, 1) - spacing.y;
}

// Both counts and offsets are worked out in each pass, but only the given axis is written to the
// children.
void GridLayoutGroup::SetLayout(int axis) {
  const std::vector<RectTransform*>& kids = Children();
  const int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols, rows;
  CellCounts(n, cols, rows);
  const int corner = static_cast<int>(startCorner);
  // Matches the order of Corner: the low bit means right, the high bit means lower.
  const int cornerX = corner % 2, cornerY = corner / 2;
  int cellsX, cellsY;
  if (startAxis == StartAxis::Horizontal) {
    // The block covers only the cells in use, so 3 children in a grid with room for 5 columns are
    // aligned as a block 3 wide.
    cellsX = std::min(cols, n);
    cellsY = std::min(rows, (n + cellsX - 1) / cellsX);
  } else {
    cellsY = std::min(rows, n);
    cellsX = std::min(cols, (n + cellsY - 1) / cellsY);
  }
  const Vec2 required((cellSize.x + spacing.x) * cellsX - spacing.x,
                      (cellSize.y + spacing.y) * cellsY - spacing.y);
  const Vec2 start(StartOffset(0, required.x), StartOffset(1, required.y));
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == StartAxis::Horizontal) {
      px = i % cellsX;
      py = i / cellsX;
    } else {
      px = i / cellsY;
      py = i % cellsY;
    }
    // Filling from the right or the bottom mirrors the index: in 3 columns, column 0 becomes 2.
    if (cornerX == 1) px = cellsX - 1 - px;
    if (cornerY == 1) py = cellsY - 1 - py;
    if (axis == 0) {
      SetChildAlongAxis(*kids[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    } else {
      SetChildAlongAxis(*kids[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
  }
}

// ---- fitter ----

void ContentSizeFitter::Reflect(Reflector& r) {
  r.field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::SetLayout(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  RectTransform* rt = RectTransform::Of(*gameObject());
  if (!rt || mode == FitMode::Unconstrained) return;
  const float s = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                           : LayoutUtility::GetPreferredSize(*rt, axis);
  // The tolerance keeps rounding differences from resizing the rectangle again on each pass.
  if (std::abs(rt->size()[axis] - s) > 1e-4f) rt->SetSizeWithCurrentAnchors(static_cast<Axis>(axis), s);
}

// ---- the pass ----

namespace {
// Inactive rectangles are only placed (in the height pass), never sized or arranged; while the
// root's settled versions hold, placing them again would change nothing, so they are left out.
void Visit(RectTransform& node, int axis, bool active, const RectTransform::Settled& settled) {
  GameObject* o = node.gameObject();
  const bool here = active && o->activeSelf();
  if (!here && (axis == 0 || settled.Holds())) return;
  // Sizes come from anchors and size deltas, so positions are written once, in the last pass.
  if (axis == 1) node.Apply();
  if (here) {
    const UISlots& s = node.slots();
    // The group reads the rectangle's size, so the fitter has to set it first.
    if (s.fitter && s.fitter->enabled()) s.fitter->SetLayout(axis);
    if (s.layoutGroup && s.layoutGroup->enabled()) s.layoutGroup->SetLayout(axis);
  }
  // Children come after their parent, so the group above has already written their rectangle for
  // this axis. An inactive node passes `here` as false to its whole subtree.
  for (Transform* child : node.transform()->children()) {
    if (auto* rt = RectTransform::Of(*child->gameObject())) Visit(*rt, axis, here, settled);
  }
}
}  // namespace

void LayoutTree(RectTransform& root) {
  // The earlier flag is put back at the end, so a call made inside another layout pass does not
  // end that pass.
  const bool was = RectTransform::InLayoutPass();
  RectTransform::SetInLayoutPass(true);
  const bool active = root.gameObject()->activeInHierarchy();
  // A copy, taken before the root's record is replaced below; both visits compare against the
  // state the last pass left.
  const RectTransform::Settled before = root.settled();
  const RectTransform::Settled start = RectTransform::Settled::Now();
  Visit(root, 0, active, before);
  Visit(root, 1, active, before);
  // A pass that changed nothing has placed every rectangle for the versions it started with.
  root.settled() = start.Holds() ? start : RectTransform::Settled{};
  RectTransform::SetInLayoutPass(was);
}

}  // namespace eng::ui
