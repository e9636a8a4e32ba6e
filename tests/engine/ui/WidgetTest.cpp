// Toggles, sliders, scroll views and drop-downs driven through the pointer path.

#include "tests/engine/ui/UITestSupport.h"

namespace eng::ui::test {
namespace {

// Drives toggles, sliders, scroll views and drop-downs with scripted mouse input and reads back
// their values, events and rectangles. A test builds its widget tree under a canvas on a 1080 x
// 1920 screen, runs a frame or a layout pass so that rectangles are current, and then presses,
// drags or scrolls at computed screen points. ScrollTest and DropdownTest keep their shared trees
// in Build, which a test must call first, since the pointers they hold are null until then. One
// canvas unit is one pixel here, so expected positions follow directly from the sizes given.
TEST_F(UITest, ToggleGroupKeepsExactlyOneOn) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  auto* group = MakeRect("Group", canvas, {900, 200})->gameObject()->AddComponent<ToggleGroup>();
  Toggle* t[3];
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    Image* img = MakeImage(i == 0 ? "A" : i == 1 ? "B" : "C", group, {200, 200}, {-300.0f + 300 * i, 0});
    // The mark covers the middle of its toggle, which is where the test clicks, so a press that
    // lands on the mark must still work the toggle.
    Image* mark = MakeImage("Check", img, {50, 50});
    t[i] = img->gameObject()->AddComponent<Toggle>();
    t[i]->graphic = mark;
    t[i]->SetGroup(group);
    // Logs a letter and a sign, such as "A-" when the first toggle goes off. i is captured by
    // value because the loop variable is gone when the events come.
    t[i]->onValueChanged.AddListener([&changes, i](bool on) {
      changes.push_back(std::string(1, char('A' + i)) + (on ? "+" : "-"));
    });
  }
  Frames(2);  // the group turns its first toggle on
  EXPECT_TRUE(t[0]->isOn());
  EXPECT_EQ(t[0]->graphic->crossFadeAlpha(), 1);
  EXPECT_EQ(t[1]->graphic->crossFadeAlpha(), 0);
  // Drops whatever was reported while the group set its first toggle on, so only the click's
  // events are compared.
  changes.clear();

  MouseAt(Centre(*t[2]->GetComponent<RectTransform>()), true);
  MouseAt(Centre(*t[2]->GetComponent<RectTransform>()), false);
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[2]->isOn());
  // The order counts too: the old toggle reports off before the clicked one reports on.
  EXPECT_EQ(changes, (std::vector<std::string>{"A-", "C+"}));
  // Clicking the one that is on does not switch it off (switching off is not allowed).
  MouseAt(Centre(*t[2]->GetComponent<RectTransform>()), true);
  MouseAt(Centre(*t[2]->GetComponent<RectTransform>()), false);
  EXPECT_TRUE(t[2]->isOn());
  // Must come before SetIsOn(false), or the group would hold on to its last active toggle.
  group->allowSwitchOff = true;
  t[2]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
  // Without notification nothing is reported.
  changes.clear();
  t[1]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{t[1]}));
}

TEST_F(UITest, SliderMovesItsFillAndHandleAndFollowsThePointer) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  RectTransform* root = MakeRect("Slider", canvas, {500, 40});
  root->gameObject()->AddComponent<Image>();
  RectTransform* area = MakeRect("Fill Area", root);
  // Stretched over the slider with no extra size, the area is 500 wide, so an anchor of 0.25
  // inside it means 125 units.
  area->SetAnchors({0, 0}, {1, 1});
  area->SetSizeDelta({0, 0});
  RectTransform* fill = MakeRect("Fill", area);
  // With zero size the fill's extent comes from its anchors alone.
  fill->SetSizeDelta({0, 0});
  fill->gameObject()->AddComponent<Image>();
  RectTransform* handle = MakeRect("Handle", area, {20, 0});
  auto* s = root->gameObject()->AddComponent<Slider>();
  s->fillRect = fill;
  s->handleRect = handle;
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> values;
  s->onValueChanged.AddListener([&values](float v) { values.push_back(v); });
  // Within the range 0 to 10 this is 2.5 / 10 = 0.25, the anchor expected for both the fill's
  // right edge and the handle.
  s->SetValue(2.5f);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);
  EXPECT_EQ(fill->anchorMax().x, 0.25f);
  EXPECT_EQ(handle->anchorMin().x, 0.25f);
  s->SetValue(99);
  EXPECT_EQ(s->value(), 10);
  Layout();
  // Pressing at 80 % of the width jumps there; dragging follows.
  const float left = 540 - 250;
  // 400 of 500 pixels is 0.8, and 0.8 * 10 gives 8. The second point is 100 pixels in and gives 2.
  MouseAt({left + 400, 960}, true);
  EXPECT_NEAR(s->value(), 8, 0.01f);
  MouseAt({left + 100, 960}, true);
  EXPECT_NEAR(s->value(), 2, 0.01f);
  MouseAt({left + 100, 960}, false);
  s->wholeNumbers = true;
  s->SetValue(3.4f);
  EXPECT_EQ(s->value(), 3);
  EXPECT_EQ(values.front(), 2.5f);
  // A range changed in code moves the fill by the next frame, with no new value.
  s->maxValue = 6;
  Frames(1);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);
}

// Holds a vertical scroll view of 400 x 400 over content 1200 high, which leaves 1200 - 400 = 800
// units to scroll.
class ScrollTest : public UITest {
 protected:
  void Build(ScrollRect::MovementType type) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    view = MakeRect("Scroll View", canvas, {400, 400});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<Mask>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect("Content", view, {400, 1200});
    // Pivot and anchors sit at the top edge, so anchoredPosition().y is 0 with the top shown and
    // grows to 800 at the bottom end.
    content->SetPivot({0.5f, 1});
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = type;
    // Lets the view start and be laid out before a test touches it.
    Frames(1);
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, UnrestrictedDragMovesTheContentWithThePointerFromThePress) {
  Build(ScrollRect::MovementType::Unrestricted);
  // With inertia on, the content could coast after the release and the exact positions below would
  // not hold.
  scroll->inertia = false;
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // top shown
  // The content covers the full 300 pixels, so no part of the way is lost to a drag threshold.
  Drag({540, 960}, {540, 960 - 300}, 6);  // down past the top: nothing stops it
  EXPECT_NEAR(content->anchoredPosition().y, -300, 0.01f);
  Frames(10);
  EXPECT_NEAR(content->anchoredPosition().y, -300, 0.01f);  // and it stays there
  // Starts from -300, so 1500 upwards ends at 1200, past the normal end of 800. The pointer leaves
  // both the view and the screen on the way, and the drag must go on.
  Drag({540, 960}, {540, 960 + 1500}, 10);
  EXPECT_NEAR(content->anchoredPosition().y, 1200, 0.01f);
}

TEST_F(ScrollTest, ElasticContentSpringsBackAndInertiaCarriesItOn) {
  Build(ScrollRect::MovementType::Elastic);
  Drag({540, 960}, {540, 960 - 200}, 4);  // pulled down past the top
  const float pulled = content->anchoredPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -200);  // rubber band: less than the pointer moved
  Frames(40);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);

  // A fast upward fling keeps going after release and slows down.
  Drag({540, 800}, {540, 1100}, 3);
  const float released = content->anchoredPosition().y;
  const float v = scroll->velocity().y;
  EXPECT_GT(v, 0);
  Frames(1);
  EXPECT_GT(content->anchoredPosition().y, released);
  EXPECT_LT(scroll->velocity().y, v);
  Frames(200);
  // Compared with exactly 0: the velocity must reach a full stop and not just shrink.
  EXPECT_EQ(scroll->velocity().y, 0);
  // It comes to rest inside the content's range.
  EXPECT_LE(content->anchoredPosition().y, 800 + 0.5f);
}

TEST_F(ScrollTest, ClampedStopsAtTheEndsAndNormalizedPositionMapsTheRange) {
  Build(ScrollRect::MovementType::Clamped);
  // The content is already at its top end, so pulling it down moves nothing.
  Drag({540, 960}, {540, 760}, 4);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
  // Normalized 1 is the top and 0 the bottom, so y = (1 - n) * 800: 0 gives 800 and 0.5 gives 400.
  scroll->SetVerticalNormalizedPosition(0);  // bottom end
  EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 400, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollTest, MouseWheelScrollsWithinTheEnds) {
  Build(ScrollRect::MovementType::Clamped);
  scroll->scrollSensitivity = 100;
  // The wheel acts on what lies under the pointer, so the mouse is first put over the view's
  // centre.
  engine->input().SetMousePosition({540, 960});
  auto wheel = [&](float y) {
    device.Script().Scroll({0, y});
    Frames(1);
  };
  // Two steps at a sensitivity of 100 move 200. The next ten would lead to 1200 and stop at 800,
  // and three back give 800 - 300 = 500.
  wheel(-2);  // towards the user: further down the list
  EXPECT_NEAR(content->anchoredPosition().y, 200, 0.01f);
  wheel(-10);
  EXPECT_NEAR(content->anchoredPosition().y, 800, 0.01f);  // clamped at the bottom end
  wheel(3);
  EXPECT_NEAR(content->anchoredPosition().y, 500, 0.01f);
}

class DropdownTest : public UITest {
 protected:
  void Build() {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas();
    // Placed 300 above the centre to leave room for the list below it.
    Image* img = MakeImage("Dropdown", canvas, {400, 80}, {0, 300});
    dropdown = img->gameObject()->AddComponent<Dropdown>();
    caption = MakeRect("Label", img)->gameObject()->AddComponent<Text>();
    caption->SetFontSize(30);
    // Template: a scroll view whose content holds one item with a toggle and a label.
    RectTransform* tmpl = MakeRect("Template", img, {400, 300});
    // Anchored along the button's bottom edge with the pivot at its own top, the list hangs below
    // the button and takes its width.
    tmpl->SetAnchors({0, 0}, {1, 0});
    tmpl->SetPivot({0.5f, 1});
    tmpl->SetSizeDelta({0, 300});
    tmpl->gameObject()->AddComponent<Image>();
    auto* sr = tmpl->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = MakeRect("Viewport", tmpl);
    viewport->SetAnchors({0, 0}, {1, 1});
    viewport->SetSizeDelta({0, 0});
    viewport->gameObject()->AddComponent<Image>();
    viewport->gameObject()->AddComponent<Mask>();
    RectTransform* content = MakeRect("Content", viewport, {0, 60});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    // The 60 high item is the pattern for the rows, so four options need 240 units and fit the 300
    // high list without scrolling.
    RectTransform* item = MakeRect("Item", content, {0, 60});
    item->SetAnchors({0, 1}, {1, 1});
    item->SetPivot({0.5f, 1});
    item->gameObject()->AddComponent<Image>();
    item->gameObject()->AddComponent<Toggle>();
    Text* label = MakeRect("Item Label", item)->gameObject()->AddComponent<Text>();
    sr->content = content;
    sr->viewport = viewport;
    dropdown->templateRect = tmpl;
    dropdown->captionText = caption;
    dropdown->itemText = label;
    dropdown->AddOptions({"1990", "1991", "1992", "1993"});
    // After this frame the template is hidden and the caption shows the first option, as the first
    // test checks.
    Frames(1);
  }
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
};

TEST_F(DropdownTest, CaptionShowsTheValueAndTheListOffersEveryOption) {
  Build();
  EXPECT_FALSE(dropdown->templateRect->gameObject()->activeSelf());
  EXPECT_EQ(caption->text(), "1990");
  std::vector<int> changes;
  dropdown->onValueChanged.AddListener([&changes](int v) { changes.push_back(v); });
  dropdown->SetValue(2);
  EXPECT_EQ(caption->text(), "1992");
  dropdown->SetValue(2);  // no change, no event
  dropdown->SetValue(40);  // clamped to the last option
  EXPECT_EQ(dropdown->value(), 3);
  // The repeated 2 adds nothing, and 40 is reported as the clamped 3.
  EXPECT_EQ(changes, (std::vector<int>{2, 3}));
  // Leaves option 1 selected, which is why only the second toggle of the opened list is on.
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->text(), "1991");

  // A click opens the list: the child "Dropdown List" with one toggle per option.
  const Vec2 at = Centre(*dropdown->GetComponent<RectTransform>());
  MouseAt(at, true);
  MouseAt(at, false);
  ASSERT_TRUE(dropdown->IsExpanded());
  Transform* list = dropdown->transform()->Find("Dropdown List");
  ASSERT_NE(list, nullptr);
  Transform* content = list->Find("Viewport/Content");
  ASSERT_NE(content, nullptr);
  std::vector<Toggle*> toggles = content->gameObject()->GetComponentsInChildren<Toggle>();
  // Exactly four, so the item that served as the pattern must not turn up among the rows.
  ASSERT_EQ(toggles.size(), 4u);
  const char* names[4] = {"Item 0: 1990", "Item 1: 1991", "Item 2: 1992", "Item 3: 1993"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(toggles[i]->name(), names[i]);
    EXPECT_EQ(toggles[i]->isOn(), i == 1) << i;
    EXPECT_EQ(toggles[i]->GetComponentInChildren<Text>()->text(), dropdown->options[i].text);
  }
  EXPECT_NEAR(content->gameObject()->GetComponent<RectTransform>()->size().y, 4 * 60, 0.01f);

  // Choosing an item sets the value and closes the list.
  Layout();
  const Vec2 third = Centre(*toggles[3]->GetComponent<RectTransform>());
  MouseAt(third, true);
  MouseAt(third, false);
  EXPECT_EQ(dropdown->value(), 3);
  EXPECT_EQ(caption->text(), "1993");
  EXPECT_FALSE(dropdown->IsExpanded());
  // IsExpanded turns false at once, but the list object is only required to be gone after another
  // frame.
  Frames(1);
  EXPECT_EQ(dropdown->transform()->Find("Dropdown List"), nullptr);
}

TEST_F(DropdownTest, ClickOutsideTheOpenListClosesItWithoutAChange) {
  Build();
  const Vec2 at = Centre(*dropdown->GetComponent<RectTransform>());
  MouseAt(at, true);
  MouseAt(at, false);
  ASSERT_TRUE(dropdown->IsExpanded());
  // The screen's lower left corner, clear of the button, which spans x 340 to 740, and of the list
  // under it.
  MouseAt({20, 20}, true);
  MouseAt({20, 20}, false);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 0);
  // Not interactable: it does not open.
  dropdown->SetInteractable(false);
  MouseAt(at, true);
  MouseAt(at, false);
  EXPECT_FALSE(dropdown->IsExpanded());
}

}  // namespace
}  // namespace eng::ui::test
