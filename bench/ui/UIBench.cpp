// A form of 200 widgets (buttons with labels, toggles, sliders, labels, icons) in a masked
// scroll view laid out by a vertical group with grid rows: layout, draw-list building, a
// pointer cast and a whole headless frame.

#include "engine/core/Core.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace eng::ui {
namespace {

// Builds one large form and times the stages of a UI frame on it, apart and together. Form creates
// the objects through its helpers Rect, Label and Img, then runs the engine once before anything
// is measured. TheForm builds it on first use and hands the same form to every benchmark, so a
// benchmark that changed it would alter the figures of those after it. The layout, draw-list and
// raycast calls take no form: they work on the canvases that exist, so TheForm has to be called
// first even where its result is unused.
const char* kLabels[] = {"Start the game", "开始游戏", "ゲームを始める", "게임 시작", "Начать игру",
                         "Commencer à jouer", "ابدأ اللعبة", "Oyuna başla"};

struct Form {
  // Declared before the engine, which is built on it, so it is also destroyed after the engine.
  HeadlessDevice device;
  std::unique_ptr<Engine> engine;
  // Pointers only, collected by Label and Img so that a benchmark can mark every graphic dirty.
  // There are 401: the view's background and 10 for each group of five widgets.
  std::vector<Graphic*> graphics;
  int widgets = 0;

  RectTransform* Rect(const std::string& name, Transform* parent, Vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    // The pointer cast looks only at the UI layer, so an object created without this would never
    // be hit.
    o->SetLayer(layers::UI);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
  Text* Label(Transform* parent, int i, int size) {
    RectTransform* rt = Rect("Label", parent, {200, 60});
    rt->SetAnchors({0, 0}, {1, 1});
    // With the anchors at the parent's corners, the size delta is added to the parent's size. Zero
    // makes the label fill its parent exactly; the 200 x 60 given to Rect would make it overhang.
    rt->SetSizeDelta({0, 0});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(kLabels[i % 8]);
    t->SetFontSize(size);
    t->alignment = TextAnchor::MiddleCenter;
    graphics.push_back(t);
    return t;
  }
  Image* Img(RectTransform* rt, Color c) {
    Image* img = rt->gameObject()->AddComponent<Image>();
    img->SetColor(c);
    graphics.push_back(img);
    return img;
  }

  Form() {
    engine = std::make_unique<Engine>(device);
    engine->AddModule<UIModule>(module_order::UI);
    engine->input().SetScreen(1080, 1920, 400);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    RectTransform* view = Rect("Scroll View", root->transform(), {1000, 1800});
    Img(view, Color(0.1f, 0.1f, 0.1f));
    view->gameObject()->AddComponent<Mask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = Rect("Content", view->transform(), {1000, 100});
    // Anchors and pivot are both at the top edge, so the content grows downwards when the fitter
    // changes its height.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->childForceExpandHeight = false;
    // The height comes from the rows: 20 x 130 plus 19 gaps of 10 is 2790, more than the 1800 of
    // the view, so part of the form lies outside the mask.
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    // 20 rows of a grid with 10 widgets each.
    for (int row = 0; row < 20; ++row) {
      RectTransform* r = Rect("Row", content->transform(), {1000, 130});
      auto* g = r->gameObject()->AddComponent<GridLayoutGroup>();
      // Five cells of 190 with four gaps of 10 take 990 of the row's 1000. Ten widgets make two
      // lines, 60 + 10 + 60 = 130 high, which is the preferred height set below; change these
      // values together.
      g->cellSize = {190, 60};
      g->spacing = {10, 10};
      g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
      g->constraintCount = 5;
      r->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 130;
      for (int k = 0; k < 10; ++k) {
        const int i = row * 10 + k;
        RectTransform* cell = Rect("Widget", r->transform(), {190, 60});
        // Each row holds two widgets of each kind, which gives 40 of each in the form.
        switch (i % 5) {
          case 0: {  // button with a label
            Img(cell, Color(0.2f, 0.4f, 0.9f));
            cell->gameObject()->AddComponent<Button>();
            Label(cell->transform(), i, 28);
            break;
          }
          case 1: {  // toggle with a mark and a label
            Img(cell, Color(0.3f, 0.3f, 0.3f));
            RectTransform* mark = Rect("Checkmark", cell->transform(), {40, 40});
            auto* t = cell->gameObject()->AddComponent<Toggle>();
            t->graphic = Img(mark, Color(1, 0, 0));
            // Both states are present: in each row the toggle at k = 1 is off and the one at k = 6
            // is on.
            t->SetIsOn(i % 2 == 0);
            Label(cell->transform(), i, 24);
            break;
          }
          case 2: {  // slider with fill and handle
            Img(cell, Color(0.3f, 0.3f, 0.3f));
            RectTransform* fill = Rect("Fill", cell->transform(), {0, 0});
            Img(fill, Color(0, 1, 0));
            RectTransform* handle = Rect("Handle", cell->transform(), {20, 0});
            Img(handle, Color(1, 1, 1));
            auto* s = cell->gameObject()->AddComponent<Slider>();
            s->fillRect = fill;
            s->handleRect = handle;
            s->SetValue(0.3f);
            break;
          }
          case 3: Label(cell->transform(), i, 32); break;
          default: {  // radial cool-down icon
            Image* img = Img(cell, Color(1, 1, 1, 0.8f));
            img->type = ImageType::Filled;
            img->SetFillAmount(0.7f);
            break;
          }
        }
        ++widgets;
      }
    }
    // Start-up work is done here, so it is not charged to whichever benchmark runs first.
    engine->Run(2);
  }
};

Form& TheForm() {
  static Form form;
  return form;
}

void BM_UILayout(benchmark::State& state) {
  Form& f = TheForm();
  // Nothing is marked dirty between passes, so this is the cost of updating a form that has not
  // changed.
  for (auto _ : state) Canvas::ForceUpdateCanvases();
  state.counters["widgets"] = f.widgets;
}
BENCHMARK(BM_UILayout)->Unit(benchmark::kMicrosecond);

void BM_UIDrawList(benchmark::State& state) {
  Form& f = TheForm();
  // One list is reused for all iterations, and the counters after the loop describe its last
  // build.
  DrawList list;
  for (auto _ : state) {
    BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["graphics"] = list.graphics;
  state.counters["batches"] = double(list.batches.size());
  state.counters["triangles"] = double(list.TriangleCount());
  state.counters["widgets"] = f.widgets;
}
BENCHMARK(BM_UIDrawList)->Unit(benchmark::kMicrosecond);

// Every graphic's mesh rebuilt (texts keep their cached layout): the cost after a change that
// touches all of them, such as a colour change over the whole form.
void BM_UIDrawListAllDirty(benchmark::State& state) {
  Form& f = TheForm();
  DrawList list;
  for (auto _ : state) {
    // Marking has to be repeated in each pass, since the build that follows brings the meshes up
    // to date again. The marking loop is timed too.
    for (Graphic* g : f.graphics) g->SetVerticesDirty();
    BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
}
BENCHMARK(BM_UIDrawListAllDirty)->Unit(benchmark::kMicrosecond);

void BM_UILayoutAndDrawList(benchmark::State& state) {
  // Called only so that the form exists; otherwise there might be no canvas to lay out or draw.
  TheForm();
  DrawList list;
  for (auto _ : state) {
    Canvas::ForceUpdateCanvases();
    BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
}
BENCHMARK(BM_UILayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// The game's "did this touch start over the UI" test.
void BM_UIRaycast(benchmark::State& state) {
  TheForm();
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    // The point is the centre of the 1080 x 1920 screen set up in Form, so it falls inside the
    // scroll view. The counter reports the hits of the last cast.
    RaycastAll({540, 960}, hits, LayerMask::Bit(layers::UI));
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = double(hits.size());
}
BENCHMARK(BM_UIRaycast)->Unit(benchmark::kMicrosecond);

// A whole headless engine frame with the form: layout, events, widget hooks, draw list.
void BM_UIFrame(benchmark::State& state) {
  Form& f = TheForm();
  for (auto _ : state) f.engine->RunFrame();
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng::ui
