// Rectangles at the phone resolutions the game ships for, layout groups, fitters and text
// measurement.

#include "tests/engine/ui/UITestSupport.h"

#include <cmath>

namespace eng::ui::test {
namespace {

struct Corners {
  Vec2 min, max;
};
Corners ScreenCorners(const RectTransform& rt) {
  Vec3 c[4];
  rt.GetWorldCorners(c);
  return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
}

#define EXPECT_VEC2_NEAR(a, b, tol)        \
  do {                                      \
    EXPECT_NEAR((a).x, (b).x, tol) << #a;   \
    EXPECT_NEAR((a).y, (b).y, tol) << #a;   \
  } while (0)

struct ScreenCase {
  const char* name;
  int width, height;
  float match;
  float scale;  // expected canvas scale factor
};

class ScreenLayout : public UITest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenLayout, AnchorsAndPivotsPlaceRectanglesOnTheScreen) {
  const ScreenCase sc = GetParam();
  SetScreen(sc.width, sc.height);
  Canvas* canvas = MakeCanvas();
  canvas->matchWidthOrHeight = sc.match;
  const float W = float(sc.width), H = float(sc.height), s = sc.scale;

  // Top-right corner, pivot at its own top-right, 20 / 30 units in.
  RectTransform* corner = MakeRect("Corner", canvas, {200, 100}, {-20, -30});
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  // Stretched over the canvas with edges 10, 20, 30, 40 units in.
  RectTransform* full = MakeRect("Full", canvas);
  full->SetAnchors({0, 0}, {1, 1});
  full->SetOffsetMin({10, 20});
  full->SetOffsetMax({-30, -40});
  // A bar along the bottom edge, 150 units high.
  RectTransform* bar = MakeRect("Bar", canvas, {0, 150});
  bar->SetAnchors({0, 0}, {1, 0});
  bar->SetPivot({0.5f, 0});
  // Pivot in its lower-left corner at the screen centre.
  RectTransform* centre = MakeRect("Centre", canvas, {50, 50});
  centre->SetPivot({0, 0});
  // Child of the corner: its centre is the corner's centre.
  RectTransform* inner = MakeRect("Inner", corner, {20, 20});
  Layout();

  EXPECT_NEAR(canvas->scaleFactor(), s, 1e-3f);
  const Vec2 canvasSize = canvas->GetComponent<RectTransform>()->size();
  EXPECT_VEC2_NEAR(canvasSize, Vec2(W / s, H / s), 1e-2f);

  const Corners c = ScreenCorners(*corner);
  EXPECT_VEC2_NEAR(c.max, Vec2(W - 20 * s, H - 30 * s), 0.01f);
  EXPECT_VEC2_NEAR(c.min, Vec2(W - 220 * s, H - 130 * s), 0.01f);

  const Corners f = ScreenCorners(*full);
  EXPECT_VEC2_NEAR(f.min, Vec2(10 * s, 20 * s), 0.01f);
  EXPECT_VEC2_NEAR(f.max, Vec2(W - 30 * s, H - 40 * s), 0.01f);
  EXPECT_VEC2_NEAR(full->size(), canvasSize - Vec2(40, 60), 0.01f);

  const Corners b = ScreenCorners(*bar);
  EXPECT_VEC2_NEAR(b.min, Vec2(0, 0), 0.01f);
  EXPECT_VEC2_NEAR(b.max, Vec2(W, 150 * s), 0.01f);

  EXPECT_VEC2_NEAR(ScreenCorners(*centre).min, Vec2(W / 2, H / 2), 0.01f);
  EXPECT_VEC2_NEAR(Centre(*inner), Centre(*corner), 0.01f);

  // Screen points convert to the rectangle's local space and back.
  Vec2 local;
  ASSERT_TRUE(corner->ScreenPointToLocal(c.max, local));
  EXPECT_VEC2_NEAR(local, Vec2(0, 0), 0.01f);  // the pivot
  EXPECT_VEC2_NEAR(corner->LocalToScreenPoint({-200, -100}), c.min, 0.01f);
  EXPECT_TRUE(corner->ContainsScreenPoint(c.min + Vec2(1, 1)));
  EXPECT_FALSE(corner->ContainsScreenPoint(c.min - Vec2(1, 1)));
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayout,
                         ::testing::Values(ScreenCase{"W1080xH1920", 1080, 1920, 0, 1.0f},
                                           ScreenCase{"W1080xH2160", 1080, 2160, 0, 1.0f},
                                           ScreenCase{"W1242xH2688", 1242, 2688, 0, 1.15f},
                                           ScreenCase{"W1242xH2688_MatchHeight", 1242, 2688, 1, 1.4f},
                                           ScreenCase{"W1080xH2160_MatchHalf", 1080, 2160, 0.5f, 1.0606602f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UITest, OffsetsSizesAndDirectTransformMoves) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("R", canvas, {100, 50}, {10, 20});
  rt->SetPivot({0.25f, 0.5f});
  Layout();
  // offsetMin / offsetMax follow the anchored position, size and pivot.
  EXPECT_VEC2_NEAR(rt->offsetMin(), Vec2(10 - 25, 20 - 25), 1e-4f);
  EXPECT_VEC2_NEAR(rt->offsetMax(), Vec2(10 + 75, 20 + 25), 1e-4f);
  rt->SetOffsetMax({100, 100});
  EXPECT_VEC2_NEAR(rt->offsetMin(), Vec2(-15, -5), 1e-4f);  // the other edge stays
  EXPECT_VEC2_NEAR(rt->sizeDelta(), Vec2(115, 105), 1e-4f);

  // Moving the Transform (as code that sets a local position does) moves the anchored position.
  rt->SetAnchoredPosition({0, 0});
  Vec3 lp = rt->transform()->localPosition();
  rt->transform()->SetLocalPosition(lp + Vec3(7, -3, 0));
  EXPECT_VEC2_NEAR(rt->anchoredPosition(), Vec2(7, -3), 1e-4f);
  Layout();  // and the layout pass keeps it
  EXPECT_VEC2_NEAR(rt->anchoredPosition(), Vec2(7, -3), 1e-4f);
  EXPECT_NEAR(rt->transform()->localPosition().x, lp.x + 7, 1e-4f);

  // Inset from an edge.
  rt->SetInsetAndSizeFromParentEdge(Edge::Top, 30, 200);
  const Corners c = ScreenCorners(*rt);
  EXPECT_NEAR(c.max.y, 1920 - 30, 0.01f);
  EXPECT_NEAR(c.min.y, 1920 - 230, 0.01f);
}

TEST_F(UITest, HorizontalGroupExpandsChildrenAndAlignsFixedOnes) {
  Canvas* canvas = MakeCanvas();
  RectTransform* row = MakeRect("Row", canvas, {1000, 200});
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->padding = {10, 20, 5, 5};
  h->spacing = 10;
  RectTransform* kids[3];
  for (int i = 0; i < 3; ++i) kids[i] = MakeRect(i == 0 ? "K0" : i == 1 ? "K1" : "K2", row, {50, 40});
  Layout();
  // Controlled and expanded: (1000 - 30 - 20) / 3 wide each, full inner height.
  const float w = (1000 - 30 - 20) / 3.0f;
  for (int i = 0; i < 3; ++i) {
    const Rect r = kids[i]->RectInParent();
    EXPECT_NEAR(r.width, w, 0.01f) << i;
    EXPECT_NEAR(r.height, 190, 0.01f) << i;
    EXPECT_NEAR(r.x, -500 + 10 + i * (w + 10), 0.01f) << i;
    EXPECT_NEAR(r.y + r.height, 100 - 5, 0.01f) << i;
  }
  // Not controlled, not expanded, centred: the row of 3 x 50 + 2 x 10 sits in the middle.
  h->childControlWidth = h->childControlHeight = false;
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  h->childAlignment = TextAnchor::MiddleCenter;
  for (auto* k : kids) k->SetSizeDelta({50, 40});
  Layout();
  const float inner = 1000 - 30, used = 3 * 50 + 2 * 10;
  const float left = -500 + 10 + (inner - used) / 2;
  for (int i = 0; i < 3; ++i) {
    const Rect r = kids[i]->RectInParent();
    EXPECT_NEAR(r.x, left + i * 60, 0.01f) << i;
    EXPECT_NEAR(r.width, 50, 0.01f);
    EXPECT_NEAR(r.center().y, 0, 0.01f);  // padding top == bottom
  }
  // An ignored child keeps its own place; an inactive one is skipped.
  kids[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  kids[1]->SetAnchoredPosition({333, 0});
  Layout();
  EXPECT_NEAR(kids[1]->anchoredPosition().x, 333, 0.01f);
  EXPECT_NEAR(kids[2]->RectInParent().x - kids[0]->RectInParent().x, 60, 0.01f);
}

TEST_F(UITest, VerticalGroupUsesPreferredSizesAndFitterGrowsToThem) {
  Canvas* canvas = MakeCanvas();
  RectTransform* col = MakeRect("Column", canvas, {300, 10});
  col->SetPivot({0.5f, 1});
  auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->spacing = 5;
  v->padding = {0, 0, 10, 10};
  v->childForceExpandHeight = false;
  auto* fit = col->gameObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  const float heights[3] = {40, 60, 80};
  RectTransform* kids[3];
  for (int i = 0; i < 3; ++i) {
    kids[i] = MakeRect(i == 0 ? "K0" : i == 1 ? "K1" : "K2", col);
    kids[i]->gameObject()->AddComponent<LayoutElement>()->preferredHeight = heights[i];
  }
  Layout();
  EXPECT_NEAR(col->size().y, 10 + 40 + 5 + 60 + 5 + 80 + 10, 0.01f);
  float top = 0 - 10;  // column's pivot is its top edge
  for (int i = 0; i < 3; ++i) {
    const Rect r = kids[i]->RectInParent();
    EXPECT_NEAR(r.y + r.height, top, 0.01f) << i;
    EXPECT_NEAR(r.height, heights[i], 0.01f) << i;
    EXPECT_NEAR(r.width, 300, 0.01f) << i;
    top -= heights[i] + 5;
  }
}

// A pass may leave out inactive rectangles while nothing they are placed against has changed;
// each case changes that in another way once the layout has settled, and the hidden badge (on
// its parent's top-right corner) must follow as it does when shown.
TEST_F(UITest, InactiveRectanglesFollowTheRectangleTheyAreAnchoredTo) {
  enum class Change { FitterGrowsTheParentInThePass, MovedToAnotherParent, ScreenTurned };
  for (Change change : {Change::FitterGrowsTheParentInThePass, Change::MovedToAnotherParent, Change::ScreenTurned}) {
    SCOPED_TRACE(static_cast<int>(change));
    SetScreen(1080, 1920);
    Canvas* canvas = MakeCanvas();
    RectTransform* col = MakeRect("Column", canvas, {300, 10});
    col->SetAnchors({1, 1}, {1, 1});
    col->SetPivot({1, 1});
    col->gameObject()->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    col->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* item = MakeRect("Item", col)->gameObject()->AddComponent<LayoutElement>();
    item->preferredHeight = 40;
    RectTransform* other = MakeRect("Other", canvas, {200, 200}, {-100, -300});
    RectTransform* badge = MakeRect("Badge", col, {30, 30});
    badge->SetAnchors({1, 0}, {1, 0});  // the parent's bottom-right corner
    badge->SetPivot({1, 0});
    badge->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    badge->gameObject()->SetActive(false);
    Layout();
    Layout();  // settled
    switch (change) {
      case Change::FitterGrowsTheParentInThePass: item->preferredHeight = 90; break;
      case Change::MovedToAnotherParent: badge->transform()->SetParent(other->transform(), false); break;
      case Change::ScreenTurned: SetScreen(1920, 1080); break;
    }
    Layout();
    const RectTransform* parent = change == Change::MovedToAnotherParent ? other : col;
    if (change == Change::FitterGrowsTheParentInThePass) {
      EXPECT_NEAR(col->size().y, 90, 0.01f);
    }
    const Corners p = ScreenCorners(*parent), b = ScreenCorners(*badge);
    EXPECT_VEC2_NEAR(Vec2(b.max.x, b.min.y), Vec2(p.max.x, p.min.y), 0.01f);
    Object::Destroy(canvas->gameObject());
    Frames(1);
  }
}

TEST_F(UITest, GridPlacesCellsRowByRowAndReportsItsSize) {
  Canvas* canvas = MakeCanvas();
  RectTransform* grid = MakeRect("Grid", canvas, {400, 400});
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  auto* fit = grid->gameObject()->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(MakeRect("Cell", grid));
  Layout();
  EXPECT_NEAR(grid->size().x, 3 * 100 + 2 * 10, 0.01f);
  EXPECT_NEAR(grid->size().y, 3 * 50 + 2 * 20, 0.01f);
  const Rect gr = grid->rect();
  for (int i = 0; i < 7; ++i) {
    const Rect r = cells[size_t(i)]->RectInParent();
    EXPECT_NEAR(r.x, gr.x + (i % 3) * 110, 0.01f) << i;
    EXPECT_NEAR(r.y + r.height, gr.y + gr.height - (i / 3) * 70, 0.01f) << i;
    EXPECT_NEAR(r.width, 100, 0.01f);
  }
}

TEST_F(UITest, TextPreferredHeightGrowsWithWrappedLines) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("Label", canvas, {600, 40});
  Text* text = rt->gameObject()->AddComponent<Text>();
  text->SetFontSize(40);
  text->SetText("Guards walk their rounds while you slip past them in the shadows");
  ASSERT_NE(UITextEngine(), nullptr);
  const float wide = text->preferredHeight();
  rt->SetSizeDelta({250, 40});
  const float narrow = text->preferredHeight();
  EXPECT_GT(wide, 0);
  EXPECT_GT(narrow, wide * 1.9f);  // at least twice the lines
  EXPECT_GT(text->preferredWidth(), 600);  // unwrapped it is one long line
  // A content size fitter makes the label exactly that tall.
  auto* fit = rt->gameObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Layout();
  EXPECT_NEAR(rt->size().y, narrow, 0.01f);
  // Empty text measures nothing wide.
  text->SetText("");
  EXPECT_EQ(text->preferredWidth(), 0);
}

}  // namespace
}  // namespace eng::ui::test

namespace eng::ui::test {
namespace {

// Values a template may carry that must not break the layout or the mesh.
TEST_F(UITest, DegenerateLayoutAndImageSettingsStayFinite) {
  Canvas* canvas = MakeCanvas();
  RectTransform* grid = MakeRect("Grid", canvas, {300, 300});
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  g->cellSize = {0, 0};
  g->spacing = {0, 0};
  g->constraintCount = 0;
  for (int i = 0; i < 4; ++i) MakeRect("Cell", grid);
  // A fill amount past the range, written straight into the field as a template would.
  auto tmpl = Template::Parse(R"({"name": "X", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
                     {"type": "Image", "imageType": "Filled", "fillAmount": 7}]})", "t", engine->resources());
  ASSERT_NE(tmpl, nullptr);
  GameObject* x = Object::Instantiate(*tmpl, canvas->transform());
  Layout();
  float area = 0;
  const auto& mesh = x->GetComponent<Image>()->GetMesh();
  for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
    const Vec2 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  EXPECT_NEAR(area, 100 * 100, 0.5f);  // a full fill, not seven turns
  for (Transform* c : grid->transform()->children()) {
    const Vec3 p = c->localPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
  int cols = 0, rows = 0;
  g->CellCounts(4, cols, rows);
  EXPECT_GE(cols, 1);
  EXPECT_GE(rows, 1);
}

}  // namespace
}  // namespace eng::ui::test

namespace eng::ui::test {
namespace {

TEST_F(UITest, RotatedAndScaledRectanglesConvertScreenPoints) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("Turned", canvas, {200, 100});
  rt->transform()->SetLocalEulerAngles({0, 0, 90});
  rt->SetLocalScale({2, 2, 1});
  Layout();
  // Turned a quarter: local +x points up the screen, doubled.
  Vec2 local;
  ASSERT_TRUE(rt->ScreenPointToLocal({540, 960 + 100}, local));
  EXPECT_NEAR(local.x, 50, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
  EXPECT_TRUE(rt->ContainsScreenPoint({540, 960 + 190}));
  EXPECT_FALSE(rt->ContainsScreenPoint({540 + 190, 960}));
  // Scaled only: the fast path gives the same answer.
  rt->transform()->SetLocalEulerAngles({0, 0, 0});
  ASSERT_TRUE(rt->ScreenPointToLocal({540 + 100, 960 - 40}, local));
  EXPECT_NEAR(local.x, 50, 1e-3f);
  EXPECT_NEAR(local.y, -20, 1e-3f);
  EXPECT_NEAR(rt->LocalToScreenPoint(local).x, 640, 1e-3f);
}

}  // namespace
}  // namespace eng::ui::test

namespace eng::ui::test {
namespace {

TEST_F(UITest, ACanvasWithoutARectangleGetsOneSizedToTheScreen) {
  SetScreen(1242, 2688);
  GameObject* o = GameObject::Create("Bare");
  auto* canvas = o->AddComponent<Canvas>();
  RectTransform* rt = RectTransform::Of(*o);
  ASSERT_NE(rt, nullptr);
  EXPECT_NEAR(rt->size().x, 1080, 0.01f);
  EXPECT_NEAR(rt->size().y, 2688 / 1.15f, 0.01f);
  EXPECT_EQ(o->transform()->position(), Vec3(621, 1344, 0));
  // The screen changing size is picked up by the next layout.
  SetScreen(1080, 1920);
  Frames(1);
  EXPECT_NEAR(rt->size().y, 1920, 0.01f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

}  // namespace
}  // namespace eng::ui::test
