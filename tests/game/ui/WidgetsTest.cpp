// Animation, paging scroller, helpers, mesh effects and graphics of the forms.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/Components.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/widgets/ColorChanger.h"
#include "game/ui/widgets/MC_DropDown.h"
#include "game/ui/widgets/MeshEffects.h"
#include "game/ui/widgets/ScrollViweCenterOnChild.h"
#include "game/ui/widgets/UIAnim.h"
#include "game/ui/widgets/UIGraphics.h"
#include "game/ui/widgets/UIUtils.h"
#include "game/ui/widgets/UI_AutoTextHeight.h"
#include "tests/game/ui/UITestFixture.h"

namespace velmora::test {
namespace {

using eng::Vec2;
using eng::ui::RectTransform;

// Checks the form widgets against values worked out by hand: positions, scales, callbacks, meshes,
// colours and touch results. The fixtures build small object trees in code or write JSON
// templates, attach the widget and let time pass with Frames. Timed expectations fit a frame step
// of 1/40 s, so a 0.1 s animation takes four steps and changing either number shifts the results.
// The scroller tests share one view whose listener collects the centred children, while mesh
// effects and text spacing are mostly fed vertices directly or read back through GetMesh.
class WidgetTest : public UIFixture {
 protected:
  eng::GameObject* MakeCanvas() {
    eng::GameObject* c = eng::GameObject::Create("C");
    c->SetLayer(eng::layers::UI);
    c->AddComponent<RectTransform>();
    c->AddComponent<eng::ui::Canvas>();
    return c;
  }
  // Without a parent the object becomes a root. The size is a size delta, so it equals the real
  // size just as long as the anchors coincide.
  RectTransform* MakeRect(const std::string& name, eng::GameObject* parent, Vec2 size = {100, 100}) {
    eng::GameObject* o = eng::GameObject::Create(name, parent ? parent->transform() : nullptr);
    o->SetLayer(eng::layers::UI);
    auto* r = o->AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    return r;
  }
  // The record names its own target, which need not be the object that carries the UIAnim.
  static UI_AnimData Move(RectTransform* r, bool isHide, std::vector<UI_MoveData> steps) {
    UI_AnimData d;
    d.rectT = r;
    d.style = UI_Anim_Style::move;
    d.isHide = isHide;
    d.MoveData = std::move(steps);
    return d;
  }
  static UI_AnimData Scale(RectTransform* r, std::vector<UI_ScaleData> steps) {
    UI_AnimData d;
    d.rectT = r;
    d.style = UI_Anim_Style::scale;
    d.ScaleData = std::move(steps);
    return d;
  }
};

// ---- UIAnim ----

TEST_F(WidgetTest, AllTimeSumsTheStepsOfEveryRecord) {
  RectTransform* r = MakeRect("R", MakeCanvas());
  auto* anim = r->gameObject()->AddComponent<UIAnim>();
  anim->list = {Move(r, false, {{EDirection::Left, 0.2f, 10}, {EDirection::Left, 0.3f, 10}}),
                Scale(r, {{0.25f, 0, 1}})};
  // Scale steps of a move record do not count, nor move steps of a scale record.
  anim->list[0].ScaleData = {{5, 0, 1}};
  anim->list[1].MoveData = {{EDirection::Top, 7, 1}};
  // 0.2 + 0.3 + 0.25. Counting the stray 5 and 7 as well would give 12.75.
  EXPECT_FLOAT_EQ(anim->GetAllTime(), 0.75f);
}

TEST_F(WidgetTest, MoveStepsEndAtHomeOrAwayAndZeroTheCrossAxis) {
  struct Case {
    EDirection dir;
    bool isHide;
    Vec2 start, end;
  };
  // A show move runs from the current position to zero and does not use the offset of 200: Left
  // starts at 300. A hide move ends one offset away in its direction, so Left ends at -200 and Top
  // at 200. None leaves both axes as they are.
  const Case cases[] = {
      {EDirection::Left, false, {300, 40}, {0, 0}},    {EDirection::Bottom, false, {25, -500}, {0, 0}},
      {EDirection::Right, true, {0, 0}, {200, 0}},      {EDirection::Left, true, {0, 0}, {-200, 0}},
      {EDirection::Top, true, {10, 0}, {0, 200}},       {EDirection::None, true, {10, 20}, {10, 20}},
  };
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.dir));
    RectTransform* r = MakeRect("R", MakeCanvas());
    r->SetAnchoredPosition(c.start);
    auto* anim = r->gameObject()->AddComponent<UIAnim>();
    anim->list = {Move(r, c.isHide, {{c.dir, 0.1f, 200}})};
    // Playing takes its first step at once, before another frame runs: 0.025 of 0.1 s is a quarter
    // of the way, so 300 is already 225 below.
    anim->StyleMove_Play(nullptr);
    if (c.dir == EDirection::Left || c.dir == EDirection::Right) {
      EXPECT_EQ(r->anchoredPosition().y, 0);  // the cross axis is zero from the first frame
      EXPECT_NEAR(r->anchoredPosition().x, c.start.x + (c.end.x - c.start.x) * 0.25f, 1e-3f);
    }
    // Four steps fill the 0.1 s; eight frames leave room for the routine to finish.
    Frames(8);
    EXPECT_NEAR(r->anchoredPosition().x, c.end.x, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition().y, c.end.y, 1e-3f);
  }
}

TEST_F(WidgetTest, ScaleStepsStartFromTheirOwnStartAndAZeroStepEndsAtOnce) {
  Frames(1);
  RectTransform* r = MakeRect("R", MakeCanvas());
  r->SetLocalScale({3, 3, 3});
  auto* anim = r->gameObject()->AddComponent<UIAnim>();
  // Each step is timer, start scale, target scale: 0 to 1 in 0.1 s, then 2 to 0.5 in no time.
  anim->list = {Scale(r, {{0.1f, 0, 1}, {0, 2, 0.5f}})};
  int done = 0;
  anim->StyleMove_Play([&] { ++done; });
  // One step of 0.025 s out of 0.1 s gives 0.25. Starting from the current scale of 3 would give
  // 2.5.
  EXPECT_NEAR(r->localScale().x, 0.25f, 1e-4f);  // from startScale 0, not from 3
  Frames(5);
  EXPECT_NEAR(r->localScale().x, 0.5f, 1e-4f);  // the zero-length step is at its end value
  Frames(2);
  // Two steps but one call: the callback belongs to the record, not to its steps.
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(r->localScale().y, 0.5f, 1e-4f);
}

TEST_F(WidgetTest, ARecordCallsBackOnceAtItsEndAndEachRecordCallsBack) {
  Frames(1);
  RectTransform* r = MakeRect("R", MakeCanvas());
  RectTransform* r2 = MakeRect("R2", r->gameObject());
  auto* anim = r->gameObject()->AddComponent<UIAnim>();
  // Offsets of 0 are enough here, since just the durations matter: the first record is reported
  // between frames 3 and 6, the second by frame 12.
  anim->list = {Move(r, false, {{EDirection::Left, 0.1f, 0}}), Move(r2, false, {{EDirection::Top, 0.2f, 0}})};
  int done = 0;
  anim->StyleMove_Play([&] { ++done; });
  Frames(3);
  EXPECT_EQ(done, 0);
  Frames(3);
  EXPECT_EQ(done, 1);
  Frames(6);
  EXPECT_EQ(done, 2);
  // Finished routines must leave the object, or the count would grow with each play.
  EXPECT_EQ(anim->runningRoutineCount(), 0);
}

TEST_F(WidgetTest, PlayingAgainCutsEveryAnimationOnTheObject) {
  Frames(1);
  RectTransform* r = MakeRect("R", MakeCanvas());
  RectTransform* other = MakeRect("Other", r->gameObject());
  other->SetAnchoredPosition({400, 0});
  auto* first = r->gameObject()->AddComponent<UIAnim>();
  auto* second = r->gameObject()->AddComponent<UIAnim>();
  // The first component moves a child, not its own object, which shows that the cut follows the
  // object carrying the component and not the animated target.
  first->list = {Move(other, false, {{EDirection::Left, 0.2f, 0}})};
  second->list = {Move(r, true, {{EDirection::Right, 0.1f, 100}})};
  int firstDone = 0, secondDone = 0;
  first->StyleMove_Play([&] { ++firstDone; });
  Frames(2);
  // Read while the slide from 400 to 0 is under way, so a cut can be told from a finished move.
  const float cutAt = other->anchoredPosition().x;
  second->StyleMove_Play([&] { ++secondDone; });
  Frames(10);
  // A cut animation drops its callback for good; code waiting for the end of a show must not count
  // on it after a second play.
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_EQ(other->anchoredPosition().x, cutAt);  // stopped where it was
  EXPECT_GT(cutAt, 0);
}

TEST_F(WidgetTest, FormsPlayTheirShowAnimationsWithEndCallbacks) {
  const std::string twoMoves =
      R"({"type": "UIAnim", "str": "show", "list": [)"
      R"({"rectT": "", "style": "move", "MoveData": [{"dir": "Left", "timer": 0.1, "offset": 0}]},)"
      R"({"rectT": "Panel", "style": "move", "MoveData": [{"dir": "Top", "timer": 0.1, "offset": 0}]}]})";
  const std::string oneMove =
      R"({"type": "UIAnim", "str": "show", "list": [{"rectT": "Panel", "style": "move", "MoveData": [{"dir": "Top", "timer": 0.1, "offset": 0}]}]})";
  const std::string hide =
      R"({"type": "UIAnim", "str": "hide", "list": [{"rectT": "Panel", "style": "move", "isHide": true, "MoveData": [{"dir": "Bottom", "timer": 0.1, "offset": 500}]}]})";
  const std::string panel = R"({"name": "Panel", "components": [{"type": "RectTransform"}]})";
  WriteForm("Two", "", twoMoves, panel);
  // Two components named "show" on one form: starting the second stops both records of the first,
  // so of three possible callbacks one arrives.
  WriteForm("Cut", "", twoMoves + ", " + oneMove, panel);
  WriteForm("Hides", "", oneMove + ", " + hide, panel);
  WriteForm("ShowOnly", "", oneMove, panel);
  WriteRegistry({"Two", "Cut", "Hides", "ShowOnly"});
  Frames(1);
  for (const char* name : {"Two", "Cut", "Hides", "ShowOnly"}) UI().ShowUIForms(name);
  // No end callback comes from within ShowUIForms itself, even though the animation has begun.
  for (const char* name : {"Two", "Cut", "Hides", "ShowOnly"}) EXPECT_EQ(Form(name)->popped, 0) << name;
  // Ten frames are 0.25 s, well past the 0.1 s moves.
  Frames(10);
  EXPECT_EQ(Form("Two")->popped, 2);  // one call per record
  EXPECT_EQ(Form("Cut")->popped, 1);  // the second "show" cut the first
  EXPECT_EQ(Form("Cut")->refreshes, 2);
  // A hide animation keeps the form up until it has played.
  UI().CloseUIForms("Hides");
  // Checked with no frame in between: closing has merely started the hide move.
  EXPECT_TRUE(Form("Hides")->IsShow());
  Frames(10);
  EXPECT_FALSE(Form("Hides")->IsShow());
  // Without a "hide" animation the form goes at once.
  UI().CloseUIForms("ShowOnly");
  EXPECT_FALSE(Form("ShowOnly")->IsShow());
}

TEST_F(WidgetTest, AnimationRecordsInTemplatesAreCheckedAndCopied) {
  // The record has the scale style yet carries move steps too. Both lists must survive loading,
  // whatever the style; the target scale is left out to show its default.
  WriteFile("UITest/Anim.json", R"({"name": "Anim", "components": [{"type": "RectTransform"},
      {"type": "UIAnim", "str": "show", "list": [{"rectT": "Panel", "style": "scale", "isHide": true,
        "MoveData": [{"dir": "Bottom", "timer": 0.5, "offset": 30}], "ScaleData": [{"timer": 0.25, "startScale": 0.5}]}]}],
      "children": [{"name": "Panel", "components": [{"type": "RectTransform"}]}]})");
  // One wrong enum name deep inside a record is enough to refuse the whole template, and so is one
  // unknown key in the next file.
  WriteFile("UITest/BadDir.json", R"({"name": "Bad", "components": [
      {"type": "UIAnim", "list": [{"MoveData": [{"dir": "Sideways"}]}]}]})");
  WriteFile("UITest/BadKey.json", R"({"name": "Bad", "components": [
      {"type": "UIAnim", "list": [{"rect": "Panel"}]}]})");
  auto tmpl = eng::Resources::Load<eng::Template>("UITest/Anim");
  ASSERT_NE(tmpl, nullptr);
  eng::GameObject* copy = eng::Object::Instantiate(*tmpl);
  auto* anim = copy->GetComponent<UIAnim>();
  ASSERT_EQ(anim->list.size(), 1u);
  const UI_AnimData& d = anim->list[0];
  // The path "Panel" must lead to the panel of this copy; pointing into the template would animate
  // the wrong object.
  EXPECT_EQ(d.rectT.Get(), copy->transform()->Find("Panel")->gameObject()->GetComponent<RectTransform>());
  EXPECT_EQ(d.style, UI_Anim_Style::scale);
  EXPECT_TRUE(d.isHide);
  ASSERT_EQ(d.MoveData.size(), 1u);
  EXPECT_EQ(d.MoveData[0].dir, EDirection::Bottom);
  EXPECT_FLOAT_EQ(d.MoveData[0].offset, 30);
  ASSERT_EQ(d.ScaleData.size(), 1u);
  EXPECT_FLOAT_EQ(d.ScaleData[0].startScale, 0.5f);
  EXPECT_FLOAT_EQ(d.ScaleData[0].targetScale, 1);  // left out: the default
  // Created before the two failing loads so that it catches their messages.
  eng::LogCapture log;
  EXPECT_EQ(eng::Resources::Load<eng::Template>("UITest/BadDir"), nullptr);
  EXPECT_TRUE(log.Contains("no enum value named \"Sideways\""));
  EXPECT_EQ(eng::Resources::Load<eng::Template>("UITest/BadKey"), nullptr);
  EXPECT_TRUE(log.Contains("unknown key \"rect\""));
}

// ---- ScrollViweCenterOnChild ----

class CenterOnChildTest : public WidgetTest {
 protected:
  // A 1000-wide view, cells 600 wide with 50 spacing: children centred at content x = 200,
  // -450, -1100, -1750.
  void SetUp() override {
    // The base fixture goes first, as everything below creates objects.
    WidgetTest::SetUp();
    eng::GameObject* canvas = MakeCanvas();
    view = MakeRect("View", canvas, {1000, 800});
    content = MakeRect("Content", view->gameObject(), {2500, 800});
    // The grid, its cell size and the cells all have to exist before Init, which works out the
    // positions from them: the first is (1000 - 600) / 2 = 200, and each next one lies 600 + 50
    // lower.
    auto* grid = content->gameObject()->AddComponent<eng::ui::GridLayoutGroup>();
    grid->cellSize = {600, 800};
    grid->spacing = {50, 0};
    for (int i = 0; i < 4; ++i) MakeRect("Cell" + std::to_string(i), content->gameObject());
    scroll = view->gameObject()->AddComponent<eng::ui::ScrollRect>();
    scroll->content = content;
    centre = view->gameObject()->AddComponent<ScrollViweCenterOnChild>();
    // Keeps the names in the order of the calls, so a test can check both how often and for which
    // child the event came. A null object would show up as "none".
    centre->onCenter.AddListener([this](eng::GameObject* o) { centred.push_back(o ? o->name() : "none"); });
    centre->Init();
    Frames(1);
  }
  float ContentX() const { return content->transform()->localPosition().x; }

  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  eng::ui::ScrollRect* scroll = nullptr;
  ScrollViweCenterOnChild* centre = nullptr;
  std::vector<std::string> centred;
};

TEST_F(CenterOnChildTest, InitComputesOneCentringPositionPerChild) {
  EXPECT_EQ(centre->childrenPos(), (std::vector<float>{200, -450, -1100, -1750}));
  // Init lifts the view's own limits, which could otherwise pull the content away from a centring
  // position.
  EXPECT_EQ(scroll->movementType, eng::ui::ScrollRect::MovementType::Unrestricted);
}

TEST_F(CenterOnChildTest, InitWithoutScrollViewOrGridLogs) {
  eng::LogCapture log;
  MakeRect("Bare", nullptr)->gameObject()->AddComponent<ScrollViweCenterOnChild>()->Init();
  EXPECT_TRUE(log.Contains("CenterOnChild: No ScrollRect"));
  RectTransform* v = MakeRect("V", nullptr);
  // This view has content but no grid on it, so Init gets past the first check and stops at the
  // second, leaving the position list empty.
  v->gameObject()->AddComponent<eng::ui::ScrollRect>()->content = MakeRect("Cn", v->gameObject());
  auto* c = v->gameObject()->AddComponent<ScrollViweCenterOnChild>();
  c->Init();
  EXPECT_TRUE(log.Contains("CenterOnChild: No GridLayoutGroup on the ScrollRect's content"));
  EXPECT_TRUE(c->childrenPos().empty());
}

TEST_F(CenterOnChildTest, ClosestPositionWithFlicks) {
  struct Case {
    const char* what;
    float x;
    int current;
    bool drag;
    float timer;
    Vec2 press, now;
    int expected;
  };
  // A flick is a drag that is both quick and long enough: 0.1 s over 100 px counts, while 0.3 s or
  // 40 px does not. It moves one child on or back from the current one, and just when the nearest
  // child is still the current one. At -400 the nearest is already 1, so a flick from 0 stays at 1
  // and does not go on to 2. The tie at -125 lies 325 from both 200 and -450.
  const Case cases[] = {
      {"nearest", -400, 0, false, 0, {}, {}, 1},
      {"tie goes to the lower index", -125, 3, false, 0, {}, {}, 0},
      {"flick left moves on", 150, 0, true, 0.1f, {600, 500}, {500, 500}, 1},
      {"flick right moves back", -500, 1, true, 0.1f, {500, 500}, {600, 500}, 0},
      {"flick at the first child stays", 190, 0, true, 0.1f, {500, 500}, {600, 500}, 0},
      {"flick at the last child stays", -1700, 3, true, 0.1f, {600, 500}, {500, 500}, 3},
      {"slow drag", 150, 0, true, 0.3f, {600, 500}, {500, 500}, 0},
      {"short drag", 150, 0, true, 0.1f, {540, 500}, {500, 500}, 0},
      {"nearest is not the current one", -400, 0, true, 0.1f, {600, 500}, {500, 500}, 1},
      {"beyond the ends", -5000, 0, false, 0, {}, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    centred.clear();
    centre->curChildIndex = c.current;
    centre->dargTimer = c.timer;
    eng::ui::PointerEventData e;
    e.pressPosition = c.press;
    e.position = c.now;
    // Without event data the choice is purely the nearest position. The call does more than look:
    // it sets curChildIndex and raises onCenter at once, before any slide.
    const float target = centre->FindClosestPos(c.x, c.drag ? &e : nullptr);
    EXPECT_EQ(centre->curChildIndex, c.expected);
    EXPECT_EQ(target, centre->childrenPos()[c.expected]);
    EXPECT_EQ(centred, (std::vector<std::string>{"Cell" + std::to_string(c.expected)}));
  }
}

TEST_F(CenterOnChildTest, SetChildInIndexJumpsOrSlidesAndIgnoresBadIndexes) {
  // Set to 1 so that an ignored call can be told from one that resets the index to 0.
  centre->curChildIndex = 1;
  centre->SetChildInIndex(-1, true);
  // There are four cells, so -1 and 4 are the first indexes outside on either side.
  centre->SetChildInIndex(4, true);
  Frames(2);
  EXPECT_EQ(centre->curChildIndex, 1);
  EXPECT_FALSE(centre->centering());
  EXPECT_EQ(ContentX(), 0);

  centre->SetChildInIndex(2, false);
  EXPECT_EQ(ContentX(), 0);  // 0.02 s later
  // The jump waits 0.02 s, less than one frame of 0.025 s, so a single frame is enough.
  Frames(1);
  EXPECT_EQ(ContentX(), -1100);
  EXPECT_EQ(centre->curChildIndex, 2);

  centre->SetChildInIndex(0, true);
  Frames(4);
  EXPECT_TRUE(centre->centering());
  EXPECT_GT(ContentX(), -1100);
  EXPECT_LT(ContentX(), 200);
  Frames(25);
  EXPECT_FALSE(centre->centering());
  // Compared exactly: the slide has to finish on the target itself, not merely close to it.
  EXPECT_EQ(ContentX(), 200);
  EXPECT_TRUE(centred.empty());  // neither raises onCenter
}

TEST_F(CenterOnChildTest, ADragStopsTheSlideAndTheDragEndSlidesToTheNearest) {
  // The longest way, from 0 to -1750, so that six frames later the slide is still running.
  centre->SetChildInIndex(3, true);
  Frames(6);
  ASSERT_TRUE(centre->centering());
  eng::ui::PointerEventData e;
  centre->OnBeginDrag(e);
  centre->OnDrag(e);
  EXPECT_FALSE(centre->centering());
  const float stoppedAt = ContentX();
  const float timer = centre->centerTimer();
  EXPECT_GT(timer, 0);  // kept: the next slide goes on from that fraction
  Frames(2);
  EXPECT_EQ(ContentX(), stoppedAt);
  // Two frames after the drag began its clock reads one step, not two. FindClosestPos uses this
  // time to tell a flick from a slow drag.
  EXPECT_FLOAT_EQ(centre->dargTimer, 1.0f / 40.0f);
  e.pressPosition = {500, 500};
  // A drag of 20 px is too short for a flick, so the nearest child wins.
  e.position = {480, 500};
  centre->OnEndDrag(e);
  EXPECT_TRUE(centre->centering());
  Frames(30);
  EXPECT_FALSE(centre->centering());
  EXPECT_EQ(ContentX(), centre->childrenPos()[centre->curChildIndex]);
  // One entry, from the drag end; the slide asked for by index at the start adds none.
  EXPECT_EQ(centred.size(), 1u);
}

TEST_F(CenterOnChildTest, TheWheelPagesOneChildPerTurnAndStopsAtTheEnds) {
  EXPECT_EQ(scroll->scrollSensitivity, 0);  // the view itself no longer scrolls by the wheel
  struct Case {
    const char* what;
    Vec2 wheel;
    int expected;
  };
  // The cases build on each other: each starts at the child where the one before ended, so their
  // order matters. The size of a turn does not count, as -3 still moves one child, and in {2, 0.5}
  // the larger sideways part beats the upward one.
  const Case cases[] = {
      {"down goes on", {0, -1}, 1},        {"down again", {0, -3}, 2},      {"sideways right goes on", {2, 0.5f}, 3},
      {"down at the last stays", {0, -1}, 3}, {"up goes back", {0, 1}, 2},  {"sideways left goes back", {-1, 0}, 1},
      {"no turn", {0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    centred.clear();
    eng::ui::PointerEventData e;
    e.scrollDelta = c.wheel;
    centre->OnScroll(e);
    // Lets the slide finish before the next turn.
    Frames(30);
    EXPECT_EQ(centre->curChildIndex, c.expected);
    EXPECT_EQ(ContentX(), centre->childrenPos()[c.expected]);
    // A turn at the last child changes nothing but still raises onCenter once; a zero turn raises
    // nothing.
    EXPECT_EQ(centred.size(), c.wheel == Vec2(0) ? 0u : 1u);
  }
}

// ---- helpers ----

TEST(UIUtilsTest, DurationText) {
  // Hours and minutes are left out when zero, even between other parts (3600 is "1h0s"), while
  // seconds are written in each case. There is no unit for days, so 86400 gives 24 hours.
  const std::pair<int, const char*> cases[] = {{0, "0s"},       {59, "59s"},     {60, "1m0s"},     {3599, "59m59s"},
                                               {3600, "1h0s"},  {3661, "1h1m1s"}, {7322, "2h2m2s"}, {86400, "24h0s"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(UIUtils::GetSecondString_HMS(seconds), text) << seconds;
}

TEST_F(WidgetTest, UIRootAndCameraComeFromTheFormCanvas) {
  WriteRegistry({});
  // Called for its effect: the form manager and its canvas must exist before UIUtils can find
  // them.
  UI();
  ASSERT_NE(UIUtils::GetUIRoot(), nullptr);
  EXPECT_EQ(UIUtils::GetUIRoot(), UI().CanvasRoot()->gameObject());
  ASSERT_NE(UIUtils::GetUICam(), nullptr);
  EXPECT_EQ(UIUtils::GetUICam()->gameObject()->tag(), "_TagUICamera");
  // A point in front of the main camera's axis lands at the centre of the root rectangle.
  eng::GameObject* cam = eng::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<eng::Camera>();
  // From z = -10 the camera looks along its axis through the origin, the point converted below.
  cam->transform()->SetPosition({0, 0, -10});
  Frames(1);
  RectTransform* r = MakeRect("Marker", UI().CanvasRoot()->gameObject());
  // Starts well away from the centre, so a call that moved nothing would be noticed.
  r->SetAnchoredPosition({123, 456});
  UIUtils::WorldPosToUIAnchoredPosition({0, 0, 0}, r);
  EXPECT_NEAR(r->anchoredPosition().x, 0, 1e-2f);
  EXPECT_NEAR(r->anchoredPosition().y, 0, 1e-2f);
}

TEST_F(WidgetTest, TextHeightFollowsTheText) {
  RectTransform* parent = MakeRect("Box", MakeCanvas(), {400, 50});
  RectTransform* label = MakeRect("Label", parent->gameObject(), {400, 20});
  auto* text = label->gameObject()->AddComponent<eng::ui::Text>();
  text->SetFontSize(30);
  text->SetText("one");
  auto* fit = label->gameObject()->AddComponent<UI_AutoTextHeight>();
  const float oneLine = text->preferredHeight();
  ASSERT_GT(oneLine, 0);
  // No frame has run since the component was added, so it fits the label as soon as it is
  // attached.
  EXPECT_FLOAT_EQ(label->size().y, oneLine);
  // The parent follows the label with a margin of 10.
  EXPECT_FLOAT_EQ(parent->size().y, oneLine + 10);
  text->SetText("one\ntwo\nthree");
  // A later change of text is picked up by the next frame, not by SetText.
  Frames(1);
  EXPECT_EQ(fit->text, "one\ntwo\nthree");
  EXPECT_GT(label->size().y, oneLine * 2);
  EXPECT_FLOAT_EQ(parent->size().y, label->size().y + 10);
  // The fit touches the height alone.
  EXPECT_FLOAT_EQ(label->size().x, 400);
}

TEST_F(WidgetTest, DropDownScrollsTheSelectedOptionToTheTop) {
  eng::GameObject* canvas = MakeCanvas();
  RectTransform* dd = MakeRect("Age", canvas, {300, 60});
  dd->gameObject()->AddComponent<eng::ui::Image>();
  RectTransform* tmpl = MakeRect("Template", dd->gameObject(), {300, 200});
  RectTransform* viewport = MakeRect("Viewport", tmpl->gameObject(), {300, 200});
  RectTransform* content = MakeRect("Content", viewport->gameObject(), {300, 40});
  content->SetAnchors({0, 1}, {1, 1});
  // Uneven side offsets of 12 and -7, so that the zeros checked at the end can come from nothing
  // but Show.
  content->SetOffsetMin({12, -40});
  content->SetOffsetMax({-7, 0});
  RectTransform* item = MakeRect("Item", content->gameObject(), {300, 40});
  item->gameObject()->AddComponent<eng::ui::Toggle>();
  auto* scroll = tmpl->gameObject()->AddComponent<eng::ui::ScrollRect>();
  scroll->content = content;
  scroll->viewport = viewport;
  // The template stays hidden; what opens is the separate list read from the dropdown below.
  tmpl->gameObject()->SetActive(false);
  auto* dropdown = dd->gameObject()->AddComponent<eng::ui::Dropdown>();
  dropdown->templateRect = tmpl;
  dropdown->AddOptions({"10", "11", "12", "13", "14"});
  dropdown->SetValueWithoutNotify(3);
  auto* mc = dd->gameObject()->AddComponent<MC_DropDown>();
  Frames(1);
  mc->Show();
  ASSERT_TRUE(dropdown->IsExpanded());
  auto* list = dropdown->list()->GetComponent<eng::ui::ScrollRect>();
  RectTransform* shown = list->content.Get();
  ASSERT_NE(shown, nullptr);
  // Option 3 has three rows of 40 above it, so the content moves up by 120.
  EXPECT_FLOAT_EQ(shown->transform()->localPosition().y, 40.0f * 3);
  EXPECT_EQ(shown->offsetMin().x, 0);
  EXPECT_EQ(shown->offsetMax().x, 0);
}

// ---- mesh effects ----

class EffectTest : public WidgetTest {
 protected:
  eng::ui::Image* MakeImage() {
    RectTransform* r = MakeRect("Img", MakeCanvas(), {100, 100});
    return r->gameObject()->AddComponent<eng::ui::Image>();
  }
  // Offsets of the copies from the originals (the last `base` vertices).
  static std::set<std::pair<int, int>> Offsets(const std::vector<eng::ui::UIVertex>& v, size_t base) {
    std::set<std::pair<int, int>> out;
    const eng::Vec2 origin = v[v.size() - base].position;
    // Compares the first vertex of each block with that of the original: 54 vertices in blocks of
    // 6 give eight offsets, as the last block is skipped.
    for (size_t k = 0; k + base < v.size(); k += base) {
      const eng::Vec2 d = v[k].position - origin;
      // Rounded to whole units, so fractional steps can be looked up; copies landing on the same
      // pair merge in the set.
      out.insert({static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y))});
    }
    return out;
  }
};

TEST_F(EffectTest, OutlineSampleCounts) {
  eng::ui::Image* img = MakeImage();
  const size_t base = img->GetMesh().size();
  ASSERT_EQ(base, 6u);
  auto* outline = img->gameObject()->AddComponent<Outline8>();
  outline->effectDistance = {2, 3};
  // Writing effectDistance directly does not mark the mesh as stale, so it is done by hand. The
  // sample count setters below need no such call.
  img->SetVerticesDirty();
  const auto& mesh = img->GetMesh();
  // Eight copies and the original: 9 * 6 = 54 vertices.
  EXPECT_EQ(mesh.size(), base * 9);
  EXPECT_EQ(Offsets(mesh, base), (std::set<std::pair<int, int>>{{-2, -3}, {-2, 0}, {-2, 3}, {0, -3}, {0, 3}, {2, -3}, {2, 0}, {2, 3}}));
  // The first vertices belong to a copy and carry the effect colour; with the original last, it is
  // drawn over its outline.
  EXPECT_EQ(mesh[0].color, outline->effectColor);
  // Disabled so that its copies do not multiply the counts of the next effect.
  outline->SetEnabled(false);

  auto* box = img->gameObject()->AddComponent<BoxOutline>();
  box->effectDistance = {4, 4};
  box->SetHalfSampleCountX(2);
  box->SetHalfSampleCountY(3);
  // Each half count n gives 2n + 1 positions on its axis, so 2 and 3 make 5 * 7 blocks, the
  // original included.
  EXPECT_EQ(img->GetMesh().size(), base * 5 * 7);
  EXPECT_TRUE(Offsets(img->GetMesh(), base).count({2, -4}));  // dx / halfX steps
  // Out of range on both sides: counts are held between 1 and 20, which makes 41 * 3 blocks.
  box->SetHalfSampleCountX(25);
  box->SetHalfSampleCountY(0);
  EXPECT_EQ(box->halfSampleCountX(), 20);
  EXPECT_EQ(box->halfSampleCountY(), 1);
  EXPECT_EQ(img->GetMesh().size(), base * 41 * 3);
  box->SetEnabled(false);

  auto* circle = img->gameObject()->AddComponent<CircleOutline>();
  circle->effectDistance = {10, 10};
  img->SetVerticesDirty();
  EXPECT_EQ(img->GetMesh().size(), base * (1 + 4 + 6));  // rings of 4 and 6
  // The first ring (odd) starts half a step in, at radius 1/2.
  const eng::Vec2 first = img->GetMesh()[0].position - img->GetMesh()[img->GetMesh().size() - base].position;
  // Four samples are 90 degrees apart, so half a step is 45 degrees; the first of two rings lies
  // at half the distance of 10.
  EXPECT_NEAR(first.x, 5 * std::cos(eng::math::kPi / 4), 1e-4f);
  EXPECT_NEAR(first.y, 5 * std::sin(eng::math::kPi / 4), 1e-4f);
  // Each value is below its lower limit. What remains is one ring of two copies, which with the
  // original makes three blocks.
  circle->SetCircleCount(0);
  circle->SetFirstSample(1);
  circle->SetSampleIncrement(0);
  EXPECT_EQ(circle->circleCount(), 1);
  EXPECT_EQ(circle->firstSample(), 2);
  EXPECT_EQ(circle->sampleIncrement(), 1);
  EXPECT_EQ(img->GetMesh().size(), base * 3);
}

TEST(TextSpacingTest, LinesCountTheirBreakExceptTheLast) {
  const auto lines = TextSpacing::SplitLines("abc\nde\nf");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].StartVertexIndex, 0);
  // Six vertices per character, with the line break counted as one: "abc" and its break make 4 * 6
  // = 24, so the next line starts at 24.
  EXPECT_EQ(lines[0].VertexCount, 24);
  EXPECT_EQ(lines[1].StartVertexIndex, 24);
  EXPECT_EQ(lines[1].EndVertexIndex, 41);
  EXPECT_EQ(lines[2].StartVertexIndex, 42);
  EXPECT_EQ(lines[2].VertexCount, 6);
  const auto single = TextSpacing::SplitLines("abcd");
  ASSERT_EQ(single.size(), 1u);
  // Four characters and one extra: 5 * 6.
  EXPECT_EQ(single[0].VertexCount, 30);  // the only line counts one more character
}

TEST(TextSpacingTest, ShiftsPerCharacterByAlignment) {
  // In a text of two lines a line of n characters moves character k by k, k - (n - 1) / 2 and
  // -(n - 1 - k) spacings.
  const auto lines = TextSpacing::SplitLines("abcd\nxyz");
  for (int li = 0; li < 2; ++li) {
    const auto& line = lines[li];
    const int n = li == 0 ? 4 : 3;
    for (int k = 0; k < n; ++k) {
      // All six vertices of a character must shift alike, or its quad would be stretched.
      for (int r = 0; r < 6; ++r) {
        const int v = line.StartVertexIndex + 6 * k + r;
        // The last line has no break in its vertex count, so ShiftOf has to be told, or it would
        // take the line for one character shorter or longer than it is.
        const bool last = li == 1;
        EXPECT_FLOAT_EQ(TextSpacing::ShiftOf(HorizontalAligmentType::Left, line, last, v), k);
        // For "abcd" the shifts are -1.5, -0.5, 0.5 and 1.5, so the line stays centred; aligned
        // right they run from -3 to 0.
        EXPECT_FLOAT_EQ(TextSpacing::ShiftOf(HorizontalAligmentType::Center, line, last, v), k - (n - 1) / 2.0f);
        EXPECT_FLOAT_EQ(TextSpacing::ShiftOf(HorizontalAligmentType::Right, line, last, v), -(n - 1 - k));
      }
    }
  }
  // Each anchor comes from a different row, as just the horizontal part decides.
  const std::pair<eng::TextAnchor, HorizontalAligmentType> anchors[] = {
      {eng::TextAnchor::LowerLeft, HorizontalAligmentType::Left},
      {eng::TextAnchor::MiddleCenter, HorizontalAligmentType::Center},
      {eng::TextAnchor::UpperRight, HorizontalAligmentType::Right}};
  for (const auto& [a, t] : anchors) EXPECT_EQ(TextSpacing::AlignmentOf(a), t);
}

TEST_F(EffectTest, TextSpacingMovesTextVerticesAndLeavesOtherGraphicsAlone) {
  RectTransform* r = MakeRect("T", MakeCanvas(), {400, 100});
  auto* text = r->gameObject()->AddComponent<eng::ui::Text>();
  text->SetText("ab\ncd");
  auto* spacing = r->gameObject()->AddComponent<TextSpacing>();
  spacing->Spacing = 10;
  // Five characters, the break included, at six vertices each. All start at x = 0, so a position
  // read back is the shift itself.
  std::vector<eng::ui::UIVertex> verts(30);
  spacing->ModifyMesh(verts, *text);
  EXPECT_EQ(verts[0].position.x, 0);
  EXPECT_EQ(verts[6].position.x, 10);   // "b"
  // The break fills vertices 12 to 17, which is why "c" begins at 18.
  EXPECT_EQ(verts[18].position.x, 0);   // "c", first of the second line
  EXPECT_EQ(verts[29].position.x, 10);  // "d"
  eng::ui::Image* img = MakeImage();
  eng::LogCapture log;
  std::vector<eng::ui::UIVertex> quad(6);
  // The graphic passed in decides, not the object holding the component: its own object does have
  // a text.
  spacing->ModifyMesh(quad, *img);
  EXPECT_TRUE(log.Contains("Missing Text component"));
  EXPECT_EQ(quad[5].position.x, 0);
}

TEST(GradientTest, BlendsTheGradientAcrossTheVertices) {
  Gradient g;  // default: black at 0 to white at 1, multiply, horizontal
  std::vector<eng::ui::UIVertex> verts(3);
  verts[0].position = {0, 0};
  verts[1].position = {50, 100};
  verts[2].position = {100, 0};
  for (auto& v : verts) v.color = {1, 0.5f, 1, 1};
  eng::ui::Image dummy;
  auto run = [&](Gradient::Type type, Gradient::Blend blend, float offset) {
    // Each run starts from the same vertices, so blends do not pile up. The settings stay on the
    // gradient, hence all three are set each time.
    auto copy = verts;
    g._gradientType = type;
    g._blendMode = blend;
    g._offset = offset;
    g.ModifyMesh(copy, dummy);
    return copy;
  };
  auto m = run(Gradient::Type::Horizontal, Gradient::Blend::Multiply, 0);
  EXPECT_EQ(m[0].color, eng::Color(0, 0, 0, 1));
  // Halfway across, the gradient is 0.5 grey and is multiplied into (1, 0.5, 1).
  EXPECT_EQ(m[1].color, eng::Color(0.5f, 0.25f, 0.5f, 1));
  EXPECT_EQ(m[2].color, eng::Color(1, 0.5f, 1, 1));
  auto o = run(Gradient::Type::Vertical, Gradient::Blend::Override, 0);
  // Vertex 1 is the highest at y = 100 and gets the end colour; Override drops the vertex colour.
  EXPECT_EQ(o[1].color, eng::Color::White());
  EXPECT_EQ(o[0].color, eng::Color::Black());
  auto a = run(Gradient::Type::Horizontal, Gradient::Blend::Add, 0.5f);
  // The offset moves the right end from 1 to 0.5. Adding covers alpha too, and nothing is clamped
  // to 1.
  EXPECT_EQ(a[2].color, eng::Color(1.5f, 1.0f, 1.5f, 2));  // gradient at 0.5: mid grey
}

TEST(RevertMaskTest, DrawsOutsideTheEnclosingMaskOnly) {
  eng::HeadlessDevice device;
  eng::Engine engine(device);
  eng::GameObject* o = eng::GameObject::Create("R");
  o->AddComponent<RectTransform>();
  auto* revert = o->AddComponent<RevertMask>();
  eng::StencilState none;
  eng::StencilState s;
  // At depth 0 there is no enclosing mask to invert, so the state stays as it was.
  revert->ModifyStencil(s, 0);
  EXPECT_EQ(s, none);
  revert->ModifyStencil(s, 2);
  EXPECT_EQ(s.func, eng::StencilFunc::NotEqual);
  // Depth 2 sets the two lowest bits, (1 << 2) - 1 = 3. NotEqual then draws where the two masks
  // are not both set.
  EXPECT_EQ(s.ref, 3);
  EXPECT_EQ(s.readMask, 3);
  // With no bits written and Keep on pass, the stencil stays intact for whatever is drawn
  // afterwards.
  EXPECT_EQ(s.writeMask, 0);
  EXPECT_EQ(s.pass, eng::StencilOp::Keep);
  o->AddComponent<eng::ui::Mask>();
  eng::StencilState own;
  // A Mask on the same object takes precedence, and RevertMask leaves the state alone.
  revert->ModifyStencil(own, 2);
  EXPECT_EQ(own, none);
}

TEST_F(WidgetTest, MutiRectLetsTouchesThroughItsShapes) {
  RectTransform* r = MakeRect("Guide", MakeCanvas());
  r->SetAnchors({0, 0}, {1, 1});
  // With stretched anchors a zero size delta means exactly the size of the canvas, so fractions of
  // the shapes refer to the whole screen.
  r->SetSizeDelta({0, 0});
  auto* shapes = r->gameObject()->AddComponent<MutiRect>();
  // Position and size as fractions: on a 1080 by 1920 canvas x runs from 108 to 324 and y from 192
  // to 384.
  shapes->AddRect({0.1f, 0.1f, 0.2f, 0.1f});
  shapes->AddCircle({0.5f, 0.5f}, 0.05f);  // 96 px at 1920 high
  Frames(1);
  // True means the graphic catches the touch; inside a shape it returns false and the touch goes
  // through.
  EXPECT_TRUE(shapes->Raycast({900, 1500}));
  EXPECT_FALSE(shapes->Raycast({200, 250}));  // inside the rectangle
  // The radius of 96 comes from the height but applies sideways too: 90 px from the centre is
  // inside, 100 px is not.
  EXPECT_FALSE(shapes->Raycast({540 + 90, 960}));
  EXPECT_TRUE(shapes->Raycast({540 + 100, 960}));
  // Six vertices for the rectangle and 36 triangles for the circle, 114 in all.
  EXPECT_EQ(shapes->GetMesh().size(), 6u + 36u * 3u);
  shapes->Clear();
  // Without shapes the guide blocks everywhere again, with no frame needed in between.
  EXPECT_TRUE(shapes->Raycast({200, 250}));
  EXPECT_TRUE(shapes->GetMesh().empty());
}

TEST_F(WidgetTest, ColorChangersRecolourTheirOwnMeshCopy) {
  EXPECT_EQ(ColorChanger::ColorAt(0, 0), eng::Color(0, 0, 0, 1));
  const eng::Color c = ColorChanger::ColorAt(2, 1);
  EXPECT_NEAR(c.r, std::abs(std::sin(3.0f)), 1e-6f);
  EXPECT_NEAR(c.g, std::abs(std::sin(1.9f)), 1e-6f);
  // The sine of 3.4 is negative; the absolute value keeps the channel from falling below 0.
  EXPECT_NEAR(c.b, std::abs(std::sin(3.4f)), 1e-6f);

  auto shared = std::make_shared<eng::Mesh>();
  // The vertices lie 0, 5 and 6 from the object's own origin, so a colour taken per vertex must
  // differ between the last two.
  shared->positions = {{0, 0, 0}, {3, 4, 0}, {0, 0, 6}};
  shared->indices = {0, 1, 2};
  auto make = [&](const char* name, bool perVertex) {
    eng::GameObject* o = eng::GameObject::Create(name);
    o->transform()->SetPosition({0, 3, 0});
    // Both renderers start with the same mesh, so colouring it in place would show on each of
    // them.
    o->AddComponent<eng::MeshRenderer>()->SetMesh(shared);
    if (perVertex) o->AddComponent<ColorChangerVertex>(); else o->AddComponent<ColorChanger>();
    return o->GetComponent<eng::MeshRenderer>();
  };
  eng::MeshRenderer* whole = make("Whole", false);
  eng::MeshRenderer* vertex = make("Vertex", true);
  Frames(5);
  EXPECT_TRUE(shared->colors.empty());  // the shared mesh is untouched
  // The renderer now holds another mesh: the changer swapped in its own copy before colouring.
  ASSERT_NE(whole->mesh(), shared);
  ASSERT_EQ(whole->mesh()->colors.size(), 3u);
  EXPECT_EQ(whole->mesh()->colors[0], whole->mesh()->colors[2]);  // one colour: d from the object
  ASSERT_EQ(vertex->mesh()->colors.size(), 3u);
  EXPECT_NE(vertex->mesh()->colors[1], vertex->mesh()->colors[2]);  // d = 5 and 6
}

}  // namespace
}  // namespace velmora::test
