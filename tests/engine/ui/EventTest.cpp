// Pointer casts and event routing: which graphic a pointer hits, clicks, presses that turn
// into drags, touches.

#include "tests/engine/ui/UITestSupport.h"

namespace eng::ui::test {
namespace {

std::vector<std::string> HitNames(Vec2 p, uint32_t mask = 0xFFFFFFFFu) {
  std::vector<RaycastResult> hits;
  RaycastAll(p, hits, mask);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.gameObject->name());
  return names;
}

using Names = std::vector<std::string>;

TEST_F(UITest, TopmostGraphicComesFirstAndNonTargetsAreSkipped) {
  Canvas* low = MakeCanvas("Low", 0);
  Canvas* high = MakeCanvas("High", 5);
  MakeImage("Back", low, {400, 400});
  MakeImage("Front", low, {200, 200});  // later sibling: drawn over Back
  MakeImage("Overlay", high, {100, 100});
  Image* ghost = MakeImage("Ghost", high, {300, 300});
  ghost->raycastTarget = false;
  Image* other = MakeImage("OtherLayer", high, {300, 300});
  other->gameObject()->SetLayer(layers::Default);
  Image* hidden = MakeImage("Hidden", high, {300, 300});
  hidden->gameObject()->SetActive(false);
  Image* passThrough = MakeImage("PassThrough", high, {300, 300});
  passThrough->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Layout();
  const Vec2 centre(540, 960);
  const uint32_t ui = LayerMask::Bit(layers::UI);

  // Higher sorting order first, then later in the hierarchy first.
  EXPECT_EQ(HitNames(centre, ui), (Names{"Overlay", "Front", "Back"}));
  // Without a mask the object on the other layer is hit too.
  EXPECT_EQ(HitNames(centre), (Names{"OtherLayer", "Overlay", "Front", "Back"}));
  // Outside the small ones only the large one remains.
  EXPECT_EQ(HitNames(centre + Vec2(150, 150), ui), (Names{"Back"}));
  EXPECT_TRUE(HitNames({5, 5}, ui).empty());
  // Sorting order decides between canvases, not the order they were made.
  high->sortingOrder = -1;
  EXPECT_EQ(HitNames(centre, ui), (Names{"Front", "Back", "Overlay"}));
}

TEST_F(UITest, MasksAndDisabledRaycastersStopHits) {
  Canvas* canvas = MakeCanvas();
  Image* viewport = MakeImage("Viewport", canvas, {200, 200});
  viewport->gameObject()->AddComponent<Mask>();
  MakeImage("Inside", viewport, {600, 100});  // reaches past the mask on both sides
  Layout();
  EXPECT_EQ(HitNames({540, 960}), (Names{"Inside", "Viewport"}));
  EXPECT_TRUE(HitNames({540 + 250, 960}).empty());  // on Inside, but outside the mask
  // A graphic turned to face away is not hit unless the caster allows it.
  viewport->transform()->SetLocalEulerAngles({0, 180, 0});
  EXPECT_TRUE(HitNames({540, 960}).empty());
  canvas->GetComponent<GraphicRaycaster>()->ignoreReversedGraphics = false;
  EXPECT_EQ(HitNames({540, 960}), (Names{"Inside", "Viewport"}));
  canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_TRUE(HitNames({540, 960}).empty());
}

TEST_F(UITest, ButtonClicksOnlyWhenInteractable) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* b = MakeButton("Btn", canvas, {200, 100}, {0, 0}, &clicks);
  b->colors.fadeDuration = 0;  // tints at once
  Frames(1);
  const Vec2 at(540, 960);
  MouseAt(at, true);
  EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
  EXPECT_EQ(b->targetGraphic->tint(), b->colors.pressedColor);
  MouseAt(at, false);
  EXPECT_EQ(clicks, 1);

  b->SetInteractable(false);
  MouseAt(at, true);
  MouseAt(at, false);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->targetGraphic->tint(), b->colors.disabledColor);

  // A canvas group above that is not interactable has the same effect.
  b->SetInteractable(true);
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  MouseAt(at, true);
  MouseAt(at, false);
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  MouseAt(at, true);
  MouseAt(at, false);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UITest, DisablingTheEventSystemReleasesWhatIsPressed) {
  EventSystem* es = MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* b = MakeButton("Btn", canvas, {200, 100}, {0, 0}, &clicks);
  Frames(1);
  MouseAt({540, 960}, true);
  ASSERT_TRUE(b->isPointerDown());
  es->SetEnabled(false);
  EXPECT_FALSE(b->isPointerDown());
  EXPECT_FALSE(b->isPointerInside());
  MouseAt({540, 960}, false);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(UITest, TintFadesToThePressedColourOverTheFadeTime) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  Button* b = MakeButton("Btn", canvas, {200, 100}, {0, 0}, nullptr);
  b->colors.fadeDuration = 0.1f;  // four frames of 1/40 s
  b->colors.highlightedColor = b->colors.normalColor;
  b->colors.pressedColor = Color(0.2f, 0.2f, 0.2f, 1);
  Frames(1);
  EXPECT_EQ(b->targetGraphic->tint(), Color::White());  // applied at once when enabled
  MouseAt({540, 960}, true);
  const Color first = b->targetGraphic->tint();
  EXPECT_NEAR(first.r, 1 - 0.8f * 0.25f, 1e-3f);  // a quarter of the way after one frame
  Frames(3);
  EXPECT_NEAR(b->targetGraphic->tint().r, 0.2f, 1e-3f);
  MouseAt({540, 960}, false);
  Frames(4);
  EXPECT_NEAR(b->targetGraphic->tint().r, 1, 1e-3f);
}

TEST_F(UITest, PressThatLeavesTheButtonClicksOnlyWhenReleasedBackOnIt) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* b = MakeButton("Btn", canvas, {200, 100}, {0, 0}, &clicks);
  Frames(1);
  const Vec2 on(540, 960), off(540, 1400);
  MouseAt(on, true);
  MouseAt(off, true);
  EXPECT_EQ(b->currentState(), Selectable::State::Normal);  // pressed but outside
  MouseAt(off, false);
  EXPECT_EQ(clicks, 0);

  MouseAt(on, true);
  MouseAt(off, true);
  MouseAt(on, true);
  MouseAt(on, false);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, DragStartingOnAButtonInsideAScrollViewScrollsAndDoesNotClick) {
  EventSystem* es = MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  RectTransform* view = MakeRect("Scroll", canvas, {600, 600});
  view->gameObject()->AddComponent<Image>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = MakeRect("Content", view, {600, 2000});
  scroll->content = content;
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  scroll->inertia = false;
  int clicks = 0;
  Button* b = MakeButton("Btn", content, {300, 100}, {0, 0}, &clicks);

  struct Log : Component, IBeginDragHandler, IEndDragHandler {
    std::vector<Vec2> presses;
    int ends = 0;
    void OnBeginDrag(PointerEventData& e) override { presses.push_back(e.pressPosition); }
    void OnEndDrag(PointerEventData&) override { ++ends; }
  };
  Log* log = view->gameObject()->AddComponent<Log>();
  Frames(1);

  const Vec2 start(540, 960);
  MouseAt(start, true);
  EXPECT_TRUE(b->isPointerDown());
  // Below the drag threshold nothing moves.
  MouseAt(start + Vec2(0, 5), true);
  EXPECT_EQ(content->anchoredPosition().y, 0);
  EXPECT_TRUE(log->presses.empty());
  // Past it the scroll view takes over: the button is released, the content follows.
  MouseAt(start + Vec2(0, 60), true);
  ASSERT_EQ(log->presses.size(), 1u);
  EXPECT_EQ(log->presses[0], start);
  EXPECT_FALSE(b->isPointerDown());
  EXPECT_NEAR(content->anchoredPosition().y, 60, 0.01f);
  MouseAt(start + Vec2(0, 160), true);
  EXPECT_NEAR(content->anchoredPosition().y, 160, 0.01f);
  ASSERT_NE(es->GetPointer(-1), nullptr);
  EXPECT_TRUE(es->GetPointer(-1)->dragging);
  // Released over the button (it moved along with the content): still no click.
  MouseAt(start + Vec2(0, 160), false);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log->ends, 1);
}

TEST_F(UITest, TouchesAreUsedWhenPresentAndEachFingerIsTrackedAlone) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas();
  int left = 0, right = 0;
  MakeButton("Left", canvas, {200, 200}, {-300, 0}, &left);
  MakeButton("Right", canvas, {200, 200}, {300, 0}, &right);
  Frames(1);
  const Vec2 l(240, 960), r(840, 960);
  // The mouse is held elsewhere; touches win.
  engine->input().SetMouseButton(0, true);
  engine->input().SetMousePosition(r);
  device.Script().Press(7, l).Press(9, r);  // both Began
  Frames(1);
  device.Script().Release(9);  // 7 Stationary, 9 Ended
  Frames(1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  // Finger 7 vanishes without an end: released where it was, which clicks.
  device.Script().Lose(7);
  Frames(1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);  // no touches: the mouse is read again; its press is new, over Right
  engine->input().SetMouseButton(0, false);
  Frames(1);
  EXPECT_EQ(right, 2);
}

}  // namespace
}  // namespace eng::ui::test
