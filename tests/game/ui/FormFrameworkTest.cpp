// The form framework's rules: show modes, closing, layers, masks, the tall-screen inset, the
// click listener and the registry.

#include <gtest/gtest.h>

#include "engine/render/Components.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/SUIFW/ConfigManagerByJson.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/UiNodeHelper.h"
#include "tests/game/ui/UITestFixture.h"

namespace velmora::test {
namespace {

using SUIFW::UIMaskMgr;
using Strings = std::vector<std::string>;

// Drives a real UIManager over form files and a registry that each test writes to disk first,
// because the manager reads the registry when it is created. Forms append their lifecycle events
// to a log, and TakeLog() hands that log over and empties it, so each check sees only the events
// since the last call. The remaining checks read parents, sibling order, mask colour and camera
// depth straight from the scene. The node search and class name tests further down need no manager
// and run on their own.
class FormFrameworkTest : public UIFixture {
 protected:
  // A and B use the default layer and show mode, Hud sits on the fixed layer, R1 and R2 stack, H
  // hides the others, and P1 to P4 are pop-ups that differ only in lucency. Call it before the
  // first UI(), or the manager starts without these names.
  void StandardForms() {
    WriteForm("A", "");
    WriteForm("B", "");
    WriteForm("Hud", "\"_layer\": \"Fixed\"");
    WriteForm("R1", "\"_showMode\": 1");
    WriteForm("R2", "\"_showMode\": 1");
    WriteForm("H", "\"_showMode\": 2");
    WriteForm("P1", "\"_layer\": \"PopUp\", \"_lucency\": 1");
    WriteForm("P2", "\"_layer\": \"PopUp\", \"_lucency\": 0");
    WriteForm("P3", "\"_layer\": \"PopUp\", \"_lucency\": 2");
    WriteForm("P4", "\"_layer\": \"PopUp\", \"_lucency\": 3");
    // A loadable object with no form component, so showing it gets past loading and fails at the
    // check for the form script.
    WriteFile("UITest/NoForm.json", R"({"name": "NoForm", "components": [{"type": "RectTransform"}]})");
    // "Never" is registered here but gets no form file, which lets a test tell a known name from a
    // loaded form. The start-up test counts these twelve names, so adding one changes its expected
    // size.
    WriteRegistry({"A", "B", "Hud", "R1", "R2", "H", "P1", "P2", "P3", "P4", "NoForm", "Never"});
  }
  eng::ui::Image* Mask() { return UIMaskMgr::GetInstance().MaskPanel(); }
};

TEST_F(FormFrameworkTest, StartUpFindsTheCanvasNodesAndTheRegistry) {
  StandardForms();
  SUIFW::UIManager& ui = UI();
  ASSERT_NE(ui.CanvasRoot(), nullptr);
  EXPECT_EQ(ui.CanvasRoot()->gameObject()->name(), "Canvas(Clone)");
  // The canvas has to live in the persistent scene, otherwise a scene change would take all forms
  // down with it.
  EXPECT_EQ(ui.CanvasRoot()->gameObject()->scene(), engine->scenes().persistentScene());
  ASSERT_NE(ui.NormalNode(), nullptr);
  ASSERT_NE(ui.FixedNode(), nullptr);
  ASSERT_NE(ui.PopUpNode(), nullptr);
  EXPECT_EQ(ui.transform()->parent()->gameObject()->name(), "_ScriptMgr");
  EXPECT_EQ(ui.FormsPaths().size(), 12u);
  EXPECT_EQ(ui.CanvasRoot()->position(), eng::Vec3(30, 0, 0));
}

// Showing a form twice must give it both data values but run its display steps once.
TEST_F(FormFrameworkTest, NormalFormsShowOnceAndTakeDataEveryTime) {
  StandardForms();
  UI().ShowUIForms("A", 7);
  TestForm* a = Form("A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsShow());
  EXPECT_EQ(a->transform()->parent(), UI().NormalNode());
  EXPECT_EQ(TakeLog(), (Strings{"A Init", "A Display"}));
  // Already shown: the data arrives, the form is not displayed again.
  UI().ShowUIForms("A", 8);
  EXPECT_EQ(a->data, (std::vector<int>{7, 8}));
  EXPECT_TRUE(TakeLog().empty());
  // After two shows each of these counters still stands at one, so the second show passed on its
  // data and repeated nothing else.
  EXPECT_EQ(a->refreshes, 1);
  EXPECT_EQ(a->languageRefreshes, 1);
  EXPECT_EQ(a->popped, 1);
  UI().ShowUIForms("Hud");
  EXPECT_EQ(Form("Hud")->transform()->parent(), UI().FixedNode());
  EXPECT_EQ(UI().ShownFormNames(), (Strings{"A", "Hud"}));
  // Closing every Normal-layer form leaves the fixed one.
  UI().CloseAllUI_NormalForms();
  EXPECT_FALSE(a->IsShow());
  EXPECT_TRUE(Form("Hud")->IsShow());
  EXPECT_EQ(UI().ShownFormNames(), (Strings{"Hud"}));
}

// Forms with show mode 1 form a stack where only the top one is visible. Opening R2 initialises
// it, then freezes and hides R1, and displays R2 last; closing R2 hides it before R1 comes back.
TEST_F(FormFrameworkTest, ReverseChangeFormsStack) {
  StandardForms();
  UI().ShowUIForms("R1");
  UI().ShowUIForms("R2");
  EXPECT_EQ(TakeLog(), (Strings{"R1 Init", "R1 Display", "R2 Init", "R1 Freeze", "R1 Hiding", "R2 Display"}));
  EXPECT_EQ(UI().StackCount(), 2u);
  UI().CloseUIForms("R2");
  // A form that returns from under another gets Redisplay followed by the ordinary Display, so
  // code in Display also runs on each return.
  EXPECT_EQ(TakeLog(), (Strings{"R2 Hiding", "R1 Redisplay", "R1 Display"}));
  EXPECT_TRUE(Form("R1")->IsShow());
  UI().CloseUIForms("R1");
  EXPECT_EQ(TakeLog(), (Strings{"R1 Hiding"}));
  EXPECT_EQ(UI().StackCount(), 0u);
  UI().CloseUIForms("R1");  // an empty stack
  EXPECT_TRUE(TakeLog().empty());
}

// H hides both the plain form A and the stacked form R1 before it displays itself, and closing H
// restores them in the same order, A first.
TEST_F(FormFrameworkTest, HideOtherHidesEverythingAndBringsItBack) {
  StandardForms();
  UI().ShowUIForms("A");
  UI().ShowUIForms("R1");
  // Drops the Init and Display lines of A and R1 so that the next check starts with H.
  TakeLog();
  UI().ShowUIForms("H");
  EXPECT_EQ(TakeLog(), (Strings{"H Init", "A Hiding", "R1 Hiding", "H Display"}));
  // R1 is missing from this list although it was open: stacked forms are counted by StackCount(),
  // not named here.
  EXPECT_EQ(UI().ShownFormNames(), (Strings{"A", "H"}));  // hidden forms stay listed
  EXPECT_FALSE(Form("A")->IsShow());
  UI().CloseUIForms("H");
  EXPECT_EQ(TakeLog(), (Strings{"H Hiding", "A Redisplay", "A Display", "R1 Redisplay", "R1 Display"}));
  EXPECT_TRUE(Form("A")->IsShow());
  EXPECT_TRUE(Form("R1")->IsShow());
}

TEST_F(FormFrameworkTest, FormsKeepTheirTemplateLayoutOnTheirLayer) {
  // A full-screen form and a fixed-size pop-up, on a half-size screen (canvas scale 0.5).
  WriteFile("UITest/Full.json", R"({"name": "Full", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "TestForm", "_formName": "Full"}]})");
  WriteFile("UITest/Box.json", R"({"name": "Box", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 400], "anchoredPosition": [0, 100]},
      {"type": "TestForm", "_formName": "Box", "_layer": "PopUp", "_lucency": 2}]})");
  WriteRegistry({"Full", "Box"});
  SetScreen(540, 960);
  Frames(1);
  UI().ShowUIForms("Full");
  UI().ShowUIForms("Box");
  Frames(1);
  auto corners = [](eng::Component* c) {
    eng::Vec3 w[4];
    c->GetComponent<eng::ui::RectTransform>()->GetWorldCorners(w);
    // Corners 0 and 2 are the lower left and the upper right, which is enough to describe an
    // upright rectangle.
    return std::make_pair(eng::Vec2(w[0]), eng::Vec2(w[2]));
  };
  const auto full = corners(Form("Full"));
  EXPECT_NEAR(full.first.x, 0, 1e-3f);
  EXPECT_NEAR(full.first.y, 0, 1e-3f);
  EXPECT_NEAR(full.second.x, 540, 1e-3f);
  EXPECT_NEAR(full.second.y, 960, 1e-3f);
  const auto box = corners(Form("Box"));
  // The template's 600 by 400 units become 300 by 200 pixels at canvas scale 0.5.
  EXPECT_NEAR(box.second.x - box.first.x, 300, 1e-3f);
  EXPECT_NEAR(box.second.y - box.first.y, 200, 1e-3f);
  // The lower edge is the screen centre 480, plus the offset 100 * 0.5 = 50, minus half the scaled
  // height, 100, which gives 430.
  EXPECT_NEAR(box.first.y, 480 + 50 - 100, 1e-3f);
  // The halving must come from the canvas alone; a form with its own scale on top would be shrunk
  // twice.
  EXPECT_EQ(Form("Box")->transform()->localScale(), eng::Vec3(1, 1, 1));
}

TEST_F(FormFrameworkTest, ClosingUnknownNeverShownOrHiddenFormsDoesNothing) {
  StandardForms();
  eng::LogCapture log;
  // Four kinds of name: empty, not registered, registered without a file, and registered with a
  // file but not loaded yet.
  for (const char* name : {"", "Nope", "Never", "A"}) UI().CloseUIForms(name);
  EXPECT_TRUE(UI().LoadedFormNames().empty());  // closing never loads
  UI().ShowUIForms("A");
  UI().CloseUIForms("A");
  TakeLog();
  UI().CloseUIForms("A");
  EXPECT_TRUE(TakeLog().empty());
  // The capture has been running since before the first close, so this covers the closes of
  // unknown names as well as the second close of A.
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
  EXPECT_EQ(UI().GetUI("B"), nullptr);  // GetUI never loads either
}

// Covers two stages of failure: "Nope" has no registry entry, while "NoForm" loads but carries no
// form script. Neither may end up in the list of loaded forms.
TEST_F(FormFrameworkTest, FormsThatCannotLoadAreLoggedAndNotShown) {
  StandardForms();
  eng::LogCapture log;
  UI().ShowUIForms("Nope");
  // The messages are matched character by character, odd spelling included, so rewording them in
  // the framework breaks this test. An unknown name logs two messages, one for the load and one
  // for the show.
  EXPECT_TRUE(log.Contains("_TraCanvasTransfrom==null Or goCloneUIPrefabs==null!! ,Plese Check!, 参数uiFormName=Nope"));
  EXPECT_TRUE(log.Contains("出现不可以预估的错误，请检查，参数 uiFormName=Nope"));
  UI().ShowUIForms("NoForm");
  EXPECT_TRUE(log.Contains("baseUiForm==null! ,请先确认窗体预设对象上是否加载了baseUIForm的子类脚本！ 参数 uiFormName=NoForm"));
  EXPECT_TRUE(UI().LoadedFormNames().empty());
  UI().ShowUIForms("");
  EXPECT_TRUE(UI().LoadedFormNames().empty());
}

// Lucency 0, 1 and 2 choose color1, color2 and color3, and 3 leaves the mask switched off. Each
// case opens and closes one pop-up and must leave the mask and the camera as it found them.
TEST_F(FormFrameworkTest, PopUpMaskTakesTheColourOfTheLucency) {
  StandardForms();
  struct Case {
    const char* form;
    bool maskActive;
    eng::Color color;
  };
  const Case cases[] = {
      {"P1", true, UIMaskMgr::color2},
      {"P2", true, UIMaskMgr::color1},
      {"P3", true, UIMaskMgr::color3},
      {"P4", false, UIMaskMgr::color1},
  };
  UIMaskMgr& mask = UIMaskMgr::GetInstance();
  ASSERT_NE(mask.UICamera(), nullptr);
  const float depth = mask.OriginalUICameraDepth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Gives each case the same starting colour, so P4's expected color1 means that the mask was
    // left untouched.
    Mask()->SetColor(UIMaskMgr::color1);
    UI().ShowUIForms(c.form);
    EXPECT_EQ(Mask()->gameObject()->activeSelf(), c.maskActive);
    // No frame has run since the show: these pop-ups are written without a show animation, so the
    // mask takes its full colour at once.
    EXPECT_EQ(Mask()->color(), c.color);
    // The form draws over the mask; the UI camera is raised while the pop-up is up.
    EXPECT_EQ(Form(c.form)->transform()->GetSiblingIndex(), UI().PopUpNode()->childCount() - 1);
    EXPECT_EQ(mask.UICamera()->depth(), depth + UIMaskMgr::kCameraDepthRaise);
    UI().CloseUIForms(c.form);
    // The camera depth drops back during the close call itself, whereas the mask is checked only
    // after two more frames.
    EXPECT_EQ(mask.UICamera()->depth(), depth);
    Frames(2);
    EXPECT_FALSE(Mask()->gameObject()->activeSelf());
    EXPECT_EQ(Mask()->color(), UIMaskMgr::color1);
  }
}

// Closing the top pop-up must not take the mask away from one that still needs it. P1 alone would
// use color2, but once P2 closes above it the mask settles on color3.
TEST_F(FormFrameworkTest, ARemainingMaskedPopUpKeepsTheDarkMask) {
  StandardForms();
  UI().ShowUIForms("P1");  // Translucence stays open
  UI().ShowUIForms("P2");  // Lucency on top
  EXPECT_EQ(Mask()->color(), UIMaskMgr::color1);
  UI().CloseUIForms("P2");
  Frames(3);
  EXPECT_EQ(Mask()->color(), UIMaskMgr::color3);  // not P1's own colour
  EXPECT_TRUE(Mask()->gameObject()->activeSelf());
  EXPECT_EQ(UI().ReturnPopRootLastActiveUI(), Form("P1"));
  // The mask has to move below P1 again, or it would cover the pop-up that is still open.
  EXPECT_GT(Form("P1")->transform()->GetSiblingIndex(), Mask()->transform()->GetSiblingIndex());
  // With only a Lucency pop-up left the mask fades out and goes.
  UI().ShowUIForms("P2");
  // Closes the lower pop-up first, so the mask has to follow what remains open and not the order
  // of opening.
  UI().CloseUIForms("P1");
  EXPECT_EQ(UI().ReturnPopRootLastActiveUI(), Form("P2"));
  Frames(3);
  EXPECT_EQ(Mask()->color(), UIMaskMgr::color1);
  EXPECT_FALSE(Mask()->gameObject()->activeSelf());
}

TEST_F(FormFrameworkTest, OpeningFadeMixesTowardsTheColour) {
  StandardForms();
  // Scaling from 1 to 1 changes nothing on screen; the animation is there for its 0.1 s timer,
  // which sets the length of the mask's fade.
  WriteForm("Slow", "\"_layer\": \"PopUp\", \"_lucency\": 2",
            R"({"type": "UIAnim", "str": "show", "list": [{"rectT": "", "style": "scale", "ScaleData": [{"timer": 0.1, "startScale": 1, "targetScale": 1}]}]})");
  WriteRegistry({"Slow"});
  Frames(1);  // the fade steps by the frame time
  UI().ShowUIForms("Slow");
  // 0.1 s at 1/40 s a frame: a quarter of the way after the first frame.
  EXPECT_NEAR(Mask()->color().a, 0.8f * 0.25f, 1e-4f);
  Frames(2);
  EXPECT_NEAR(Mask()->color().a, 0.8f * 0.75f, 1e-4f);
  Frames(3);
  // Six steps add up to 0.15 s, more than the fade lasts, so the colour must stop exactly on the
  // target and not overshoot.
  EXPECT_EQ(Mask()->color(), UIMaskMgr::color3);
}

TEST_F(FormFrameworkTest, RootInsetOnlyOnScreensTwiceAsTallAsWide) {
  struct Case {
    int w, h;
    eng::Vec2 offsetMax;
  };
  // The limit itself counts as tall: 2160 / 1080 is exactly 2 and gets the inset, while 2159, one
  // pixel less, does not.
  const Case cases[] = {{1080, 2160, {0, -50}}, {1080, 2400, {0, -50}}, {1080, 1920, {0, 0}}, {1080, 2159, {0, 0}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    std::string name = "F";
    name += std::to_string(n++);
    // The inset goes to the child called "root". It is stretched over its parent, so an offsetMax
    // of (0, -50) lowers its top edge by 50 units and leaves the right edge alone.
    WriteForm(name, "", "",
              R"({"name": "root", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]})");
  }
  WriteRegistry({"F0", "F1", "F2", "F3"});
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    SetScreen(c.w, c.h);
    // Each case uses a form of its own, so every form is loaded and shown for the first time at
    // the size under test.
    std::string name = "F";
    name += std::to_string(n++);
    UI().ShowUIForms(name);
    auto* root = Form(name)->transform()->Find("root")->gameObject()->GetComponent<eng::ui::RectTransform>();
    EXPECT_EQ(root->offsetMax(), c.offsetMax);
  }
}

// Builds a canvas, a button and an event system by hand and sends mouse input through them, so the
// listener is tested without UIManager.
TEST_F(FormFrameworkTest, ClicksAreDroppedWhileAnItemMovesOrTheButtonIsOff) {
  SetScreen(1080, 1920);
  eng::GameObject* canvas = eng::GameObject::Create("C");
  canvas->SetLayer(eng::layers::UI);
  canvas->AddComponent<eng::ui::RectTransform>();
  canvas->AddComponent<eng::ui::Canvas>();
  canvas->AddComponent<eng::ui::GraphicRaycaster>();
  eng::GameObject* btn = eng::GameObject::Create("Btn", canvas->transform());
  btn->SetLayer(eng::layers::UI);
  // Centred on the 1080 by 1920 screen, the 300 by 300 button lies under the click point (540,
  // 960).
  btn->AddComponent<eng::ui::RectTransform>()->SetSizeDelta({300, 300});
  btn->AddComponent<eng::ui::Image>();
  auto* button = btn->AddComponent<eng::ui::Button>();
  eng::GameObject::Create("ES")->AddComponent<eng::ui::EventSystem>();
  int clicks = 0;
  SUIFW::EventTriggerListener::Get(btn)->onClick.AddListener([&](eng::GameObject* o) {
    EXPECT_EQ(o, btn);
    ++clicks;
  });
  // A second Get() must return the listener already on the object; another one would lack the
  // handler added above.
  EXPECT_EQ(SUIFW::EventTriggerListener::Get(btn), btn->GetComponent<SUIFW::EventTriggerListener>());
  bool moving = false;
  SUIFW::EventTriggerListener::SetItemMovingSource([&] { return moving; });
  // Press and release each get a frame, because the event system has to see the button down in one
  // frame and up in a later one.
  auto click = [&] {
    engine->input().SetMousePosition({540, 960});
    engine->input().SetMouseButton(0, true);
    Frames(1);
    engine->input().SetMouseButton(0, false);
    Frames(1);
  };
  click();
  EXPECT_EQ(clicks, 1);
  moving = true;
  click();
  EXPECT_EQ(clicks, 1);
  moving = false;
  button->SetInteractable(false);
  click();
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  click();
  EXPECT_EQ(clicks, 2);
  // The source is static and the lambda refers to the local variable moving, so it must be cleared
  // before this test returns.
  SUIFW::EventTriggerListener::SetItemMovingSource(nullptr);
}

TEST_F(FormFrameworkTest, ButtonRegistrationFindsDescendantsAndLogsMissingOnes) {
  // "BtnOk" is nested under "Panel", with "Panel2" and "BtnOk2" as near matches, so the search has
  // to go deep and compare whole names.
  WriteForm("A", "", "", R"({"name": "Panel", "children": [{"name": "Panel2"}, {"name": "BtnOk"}]}, {"name": "BtnOk2"})");
  WriteRegistry({"A"});
  UI().ShowUIForms("A");
  TestForm* a = Form("A");
  int clicks = 0;
  a->RigisterButtonObjectEvent("BtnOk", [&](eng::GameObject*) { ++clicks; });
  eng::Transform* ok = SUIFW::UiNodeHelper::FindTheChildNode(a->transform(), "BtnOk");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->parent()->gameObject()->name(), "Panel");
  // Registration put the listener on the button node; Click() calls it directly, with no input or
  // raycast involved.
  ok->gameObject()->GetComponent<SUIFW::EventTriggerListener>()->Click();
  EXPECT_EQ(clicks, 1);
  eng::LogCapture log;
  // A missing button is only logged, so a form whose layout lacks it carries on.
  a->RigisterButtonObjectEvent("BtnMissing", [&](eng::GameObject*) { ++clicks; });
  EXPECT_TRUE(log.Contains("~~~找不到UI 界面: BtnMissing"));
}

// The tree is root with children a, b and y; a holds a1, which holds an x, and b holds its own x
// and y. The two names that occur twice show which match wins.
TEST(UiNodeHelperTest, DirectChildrenWinThenDepthFirstInChildOrder) {
  eng::HeadlessDevice device;
  eng::Engine engine(device);
  eng::GameObject* root = eng::GameObject::Create("root");
  eng::GameObject* a = eng::GameObject::Create("a", root->transform());
  eng::GameObject* deepX = eng::GameObject::Create("x", eng::GameObject::Create("a1", a->transform())->transform());
  eng::GameObject* b = eng::GameObject::Create("b", root->transform());
  eng::GameObject* bx = eng::GameObject::Create("x", b->transform());
  eng::GameObject* y = eng::GameObject::Create("y", b->transform());
  eng::GameObject* directY = eng::GameObject::Create("y", root->transform());
  using SUIFW::UiNodeHelper;
  EXPECT_EQ(UiNodeHelper::FindTheChildNode(root, "y"), directY->transform());  // direct child first
  // The x below a1 is three levels down and still beats the one two levels down under b, so the
  // search is not level by level.
  EXPECT_EQ(UiNodeHelper::FindTheChildNode(root, "x"), deepX->transform());   // a's subtree before b's
  EXPECT_EQ(UiNodeHelper::FindTheChildNode(b, "x"), bx->transform());
  EXPECT_EQ(UiNodeHelper::FindTheChildNode(root, "none"), nullptr);
  (void)y;
}

// The name is what follows the last underscore, so "velmora::UI_IF_GameTop" gives "GameTop".
// Without an underscore only the namespace is dropped, and "velmora::Plain" gives "Plain".
TEST(RegistryNameTest, LastUnderscorePartOfTheClassName) {
  const std::pair<const char*, const char*> cases[] = {
      {"velmora::UI_IF_GameTop", "GameTop"}, {"UI_IF_Main", "Main"}, {"velmora::Plain", "Plain"}};
  for (const auto& [cls, name] : cases) EXPECT_EQ(SUIFW::BaseUIForm::RegistryNameOfClass(cls), name);
}

// ---- registry ----

class RegistryTest : public UIFixture {};

TEST_F(RegistryTest, ReadsPairsInFileOrderIntoOneSharedDictionary) {
  WriteFile("SUIFW/Json/Reg.json", R"({"ConfigInfo": [{"Key": "B", "Value": "p/b"}, {"Key": "A", "Value": "p/a"}]})");
  SUIFW::ConfigManagerByJson reader("SUIFW/Json/Reg");
  EXPECT_EQ(reader.GetAppSettingMaxNumber(), 2);
  EXPECT_EQ(reader.AppSetting().at("A"), "p/a");
  // An empty path raises nothing but still clears the shared dictionary, so readers made earlier
  // lose their entries.
  SUIFW::ConfigManagerByJson empty("");
  EXPECT_EQ(reader.GetAppSettingMaxNumber(), 0);  // shared: the empty reader replaced it
  EXPECT_EQ(empty.GetAppSettingMaxNumber(), 0);
}

// A missing file, an entry without "Value", cut-off JSON and a repeated key all raise the same
// exception, whose text ends in the path that was asked for.
TEST_F(RegistryTest, MissingBrokenOrDuplicatedRegistriesRaise) {
  WriteFile("SUIFW/Json/Bad.json", R"({"ConfigInfo": [{"Key": "A"}]})");
  WriteFile("SUIFW/Json/Broken.json", R"({"ConfigInfo": [)");
  WriteFile("SUIFW/Json/Dup.json", R"({"ConfigInfo": [{"Key": "A", "Value": "x"}, {"Key": "A", "Value": "y"}]})");
  for (const char* path : {"SUIFW/Json/Missing", "SUIFW/Json/Bad", "SUIFW/Json/Broken", "SUIFW/Json/Dup"}) {
    SCOPED_TRACE(path);
    try {
      SUIFW::ConfigManagerByJson reader(path);
      // Reached only if the constructor accepted the bad registry.
      ADD_FAILURE() << "no exception";
    } catch (const SUIFW::JsonAnlysisException& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("SUIFW.ConfigManagerByJson/InitAndAnalysisJson()/Json Analysis Exception ! Parameter jsonPath=") + path);
    }
  }
}

TEST_F(RegistryTest, AnUnreadableRegistryStopsTheManagersStartUp) {
  WriteFile("SUIFW/Json/UIFormsConfigInfo.json", "not json");
  // The manager reads the registry while it is being created and lets the exception through to
  // whoever asked for it first.
  EXPECT_THROW(SUIFW::UIManager::GetInstance(), SUIFW::JsonAnlysisException);
}

// The framework's own form from the shipped registry; every other shipped form is a game screen,
// loaded on the booted game by ShippedForms (tests/game/screens).
TEST_F(RegistryTest, TheShippedRegistryNamesTheLoadingFormThatLoads) {
  // A registry under _root would be used in place of the shipped one. remove() returns false when
  // there is no such file, so this line works either way.
  std::filesystem::remove(_root / "SUIFW/Json/UIFormsConfigInfo.json");
  SUIFW::UIManager& ui = UI();
  ASSERT_FALSE(ui.FormsPaths().empty());
  ui.ShowUIForms("Test");
  ASSERT_NE(ui.GetUI("Test"), nullptr);
  EXPECT_TRUE(ui.GetUI("Test")->IsShow());
  EXPECT_EQ(ui.GetUI("Test")->UIFormName(), "Test");
}

}  // namespace
}  // namespace velmora::test
