// The coordinator: forms per game state, and forwarders that reach only loaded, showing forms of
// the right class.

#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/core/EGameState.h"
#include "game/ui/forms/UI_FormCalls.h"
#include "game/ui/forms/ui_test.h"
#include "tests/game/ui/UITestFixture.h"

namespace velmora::test {
namespace {

using Strings = std::vector<std::string>;

// A form that answers every forwarded call by writing "<name> <call>" to the log.
class StandInForm : public TestForm,
                    public UI_IF_GameCalls,
                    public UI_IF_MainCalls,
                    public UI_IF_GetItemCalls,
                    public UI_IF_ChestRoomCalls,
                    public UI_IF_SettlementSucceedCalls,
                    public UI_IF_GetPlotRewardCalls,
                    public UI_IF_SelectSkinCalls,
                    public UI_IF_GetDiscountSkinCalls,
                    public UI_IF_GetSpecialSkinCalls,
                    public UI_IF_PlotWindowCalls,
                    public UI_IF_GetTrailingCalls,
                    public UI_IF_SignInAndTaskCalls {
 public:
  static void Reflect(eng::Reflector& r) { TestForm::Reflect(r); }
  // One class plays many forms, so each line starts with the form's own name. That is how the
  // tests see which form a call reached.
  void Call(const std::string& what) { Log().push_back(_formName + " " + what); }
  void Refresh() override { Call("Refresh"); }
  void RefreshItemNumberText() override { Call("RefreshItemNumberText"); }
  void RefreshKey() override { Call("RefreshKey"); }
  // The flag becomes part of the text, so a forwarder that dropped or inverted it would be
  // noticed.
  void RefreshMoneyNum(bool isDelay) override { Call(isDelay ? "RefreshMoneyNum delayed" : "RefreshMoneyNum"); }
  // Only x is written, cut to a whole number: {12, 0, 0} gives "PlayCoinEffect 12". That is enough
  // to see that the position was passed on.
  void PlayCoinEffect(const eng::Vec3& p) override { Call("PlayCoinEffect " + std::to_string(int(p.x))); }
  void GuideUnlockItem(ESkillType type) override { Call("GuideUnlockItem " + std::to_string(int(type))); }
  void SwitchItemList() override { Call("SwitchItemList"); }
  void HideCoinBG() override { Call("HideCoinBG"); }
  void ShowCoinBG() override { Call("ShowCoinBG"); }
  void SetCoinBGBule() override { Call("SetCoinBGBule"); }
  void SetCoinBG() override { Call("SetCoinBG"); }
  void SetSkinRed() override { Call("SetSkinRed"); }
  void SetSkillRed() override { Call("SetSkillRed"); }
  void SetTaskRed() override { Call("SetTaskRed"); }
  void SetPlotBtnAnim(bool jump) override { Call(jump ? "SetPlotBtnAnim jump" : "SetPlotBtnAnim"); }
  void CB_AddCoin() override { Call("CB_AddCoin"); }
  void CB_KeyNumberChanged() override { Call("CB_KeyNumberChanged"); }
  // In C++ one override answers for each base that declares the same virtual function, so forms
  // reached through different interfaces can share this line.
  void CB_CloseSettlementSucceed() override { Call("CB_CloseSettlementSucceed"); }
  void CB_UnlockTrailing(int id) override { Call("CB_UnlockTrailing " + std::to_string(id)); }
  void CB_UnlockBossSkin(int id) override { Call("CB_UnlockBossSkin " + std::to_string(id)); }
  void CB_UnlockedPlot(ELevelType type) override { Call("CB_UnlockedPlot " + std::to_string(int(type))); }
  void ClickClose() override { Call("ClickClose"); }
  void RefreshAllTaskToggle() override { Call("RefreshAllTaskToggle"); }
  void RefreshAllSignInToggle() override { Call("RefreshAllSignInToggle"); }
};

const Strings kForms = {"Main", "PlotWindow", "SelectLevel", "GameRevive", "Settlement", "SettlementSucceed",
                        "PlotSettlementSucceed", "GetTrailing", "Test", "GetItem", "ChestRoom", "GetPlotReward",
                        "SelectSkin", "GetDiscountSkin", "GetSpecialSkin", "SignInAndTask"};

class DiplomatsTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    // The JSON written next names this type, so it has to be registered before the first form is
    // loaded.
    eng::RegisterComponent<StandInForm>("StandInForm");
    for (const std::string& name : kForms) WriteStandIn(name, "");
    WriteStandIn("Game", "\"_layer\": \"Fixed\"");
    WriteForm("WrongGame", "\"_layer\": \"Fixed\"");  // a form of another class under a forwarded name
    Strings all = kForms;
    all.push_back("Game");
    all.push_back("WrongGame");
    // Forms are opened by name through the registry, so the two extra names must be in it, and it
    // has to be written before Init.
    WriteRegistry(all);
    UI_Diplomats::instance().Init();
  }
  void WriteStandIn(const std::string& name, const std::string& fields) {
    // The comma is written only when there are extra fields; a trailing one would make the JSON
    // invalid.
    WriteFile("UITest/" + name + ".json",
              "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"RectTransform\"}, {\"type\": \"StandInForm\", "
              "\"_formName\": \"" + name + "\"" + (fields.empty() ? "" : ", " + fields) + "}]}");
  }
  void Enter(EGameState state) {
    // The event goes out without the third argument that the loading test sets to true, so a frame
    // has to pass before its effect can be checked.
    GL_GameEvent::instance().SendEvent(EEventID::GameState, MakeEventParam(state));
    Frames(1);
  }
  // Empties the log and leaves out the lines about opening and closing, which depend on the forms
  // and not on the forwarders. The blank before each word keeps it from matching the start of a
  // line.
  static Strings Calls() {
    Strings calls;
    for (const std::string& line : TakeLog()) {
      if (line.find(" Init") == std::string::npos && line.find(" Display") == std::string::npos &&
          line.find(" Hiding") == std::string::npos)
        calls.push_back(line);
    }
    return calls;
  }
};

TEST_F(DiplomatsTest, EachStateClosesTheNormalFormsAndOpensItsOwn) {
  struct Case {
    const char* what;
    EGameState state;
    bool exitInPlot;
    ELevelType type;
    int tryTrail;
    Strings shown;
  };
  // Game is in each list because it is Fixed. The trail trial has the same level type as the pack
  // level above it and still shows GetTrailing, so a running trial outranks the type; -1 means
  // none is running.
  const Case cases[] = {
      {"main menu", EGameState::GameMain, false, ELevelType::Normal, -1, {"Game", "Main"}},
      {"main menu after a pack level", EGameState::GameMain, true, ELevelType::Normal, -1, {"Game", "Main", "PlotWindow"}},
      {"level select", EGameState::SelectLevel, false, ELevelType::Normal, -1, {"Game", "SelectLevel"}},
      {"playing", EGameState::Playing, false, ELevelType::Normal, -1, {"Game"}},
      {"revive", EGameState::Revive, false, ELevelType::Normal, -1, {"Game", "GameRevive"}},
      {"failed", EGameState::Settlement, false, ELevelType::Normal, -1, {"Game", "Settlement"}},
      {"won", EGameState::SettlementSucceed, false, ELevelType::Normal, -1, {"Game", "SettlementSucceed"}},
      {"won a pack level", EGameState::SettlementSucceed, false, ELevelType::Space, -1, {"Game", "PlotSettlementSucceed"}},
      {"won on a trail trial", EGameState::SettlementSucceed, false, ELevelType::Space, 4, {"Game", "GetTrailing"}},
      {"loading", EGameState::Loading, false, ELevelType::Normal, -1, {"Game", "Test"}},
      // No SDK, so no address data: on to loading at once.
      {"age gate", EGameState::AgeVerification, false, ELevelType::Normal, -1, {"Game", "Test"}},
  };
  UI_Diplomats& ui = UI_Diplomats::instance();
  std::vector<EGameState> changes;
  ui.Queries().setGameState = [&](EGameState s) { changes.push_back(s); };
  // Opened once, before the loop: none of the states may close it.
  UI().ShowUIForms("Game");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GetItem is in none of the expected lists, so a state that forgot to close the normal forms
    // would fail here.
    UI().ShowUIForms("GetItem");  // any open normal form goes
    ui._exitGameInPlot = c.exitInPlot;
    // The queries are answered from the current case and must be in place before Enter, since the
    // coordinator asks them while it handles the event.
    ui.Queries().curLevelType = [&c] { return c.type; };
    ui.Queries().curTryTrailingID = [&c] { return c.tryTrail; };
    Enter(c.state);
    Strings shown;
    for (const std::string& name : UI().ShownFormNames()) {
      if (UI().GetUI(name)->IsShow()) shown.push_back(name);
    }
    // The forms come in the order of the manager. Sorting makes the comparison independent of it,
    // which is why the lists above are alphabetical.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_EQ(changes, std::vector<EGameState>{EGameState::Loading});  // from the age gate
}

TEST_F(DiplomatsTest, OtherStatesChangeNothing) {
  // Main serves as the witness: any state that closed the normal forms would hide it.
  UI().ShowUIForms("Main");
  for (EGameState s : {EGameState::None, EGameState::GamePassing, EGameState::Pause}) Enter(s);
  EXPECT_TRUE(UI().GetUI("Main")->IsShow());
  // A payload of another kind is ignored too.
  GL_GameEvent::instance().SendEvent(EEventID::GameState, MakeEventParam(3));
  Frames(1);
  EXPECT_TRUE(UI().GetUI("Main")->IsShow());
}

TEST_F(DiplomatsTest, ForwardersReachOnlyLoadedShowingFormsOfTheirClass) {
  UI_Diplomats& ui = UI_Diplomats::instance();
  // The order of the calls is the order of the expected lists below; a new forwarder needs a line
  // in the same place there.
  auto everything = [&ui] {
    ui.CB_RefreshGetItem();
    ui.CB_KeyNumberChanged();
    ui.CB_CloseSettlementSucceed();
    ui.RefreshShowMoneyText(true);
    ui.PlayCoinEffect({12, 0, 0});
    ui.CB_AddCoin();
    ui.GuideUnlockItem(ESkillType::Potion);
    ui.SwitchItemList();
    ui.RefreshItemNumberText();
    ui.SetSkinRed();
    ui.SetSkillRed();
    ui.SetTaskRed();
    ui.CB_UnlockBossSkin(7);
    ui.HideCoinBG();
    ui.ShowCoinBG();
    ui.SetCoinBGBule();
    ui.SetCoinBG();
    // The level type travels on as the argument: Dark arrives at PlotWindow as CB_UnlockedPlot 6.
    ui.CB_UnlockTheme(ELevelType::Dark);
    // Two forms are involved: SelectSkin gets the id, and GetTrailing is told to close because its
    // offer is done.
    ui.CB_UnlockTrailing(5);
    ui.RefreshTask();
    ui.RefreshSignIn();
    ui.SetPlotBtnAnim(true);
    ui.RefreshHaveMoneyUI();
  };
  // A forwarder must not load a form just to talk to it, so nothing may answer here.
  everything();  // nothing loaded
  EXPECT_TRUE(Calls().empty());

  // A form loads when it is first shown, so this makes each receiver both loaded and showing.
  for (const char* name : {"Game", "Main", "GetItem", "ChestRoom", "SettlementSucceed", "GetPlotReward", "SelectSkin",
                           "GetDiscountSkin", "GetSpecialSkin", "PlotWindow", "GetTrailing", "SignInAndTask"})
    UI().ShowUIForms(name);
  // Drops what opening the forms has logged, so the comparison starts with the first forwarder.
  Calls();
  everything();
  // 23 calls give 30 lines, since some reach more than one form: CB_AddCoin goes to three,
  // CB_KeyNumberChanged and RefreshTask to two each. The order within a group is part of the
  // check.
  EXPECT_EQ(Calls(), (Strings{"GetItem Refresh",
                              "Game RefreshItemNumberText",
                              "ChestRoom CB_KeyNumberChanged",
                              "Game RefreshKey",
                              "SettlementSucceed CB_CloseSettlementSucceed",
                              "GetPlotReward CB_CloseSettlementSucceed",
                              "Game RefreshMoneyNum delayed",
                              "Game PlayCoinEffect 12",
                              "SelectSkin CB_AddCoin",
                              "GetDiscountSkin CB_AddCoin",
                              "GetItem CB_AddCoin",
                              "Game GuideUnlockItem 3",
                              "Game SwitchItemList",
                              "Game RefreshItemNumberText",
                              "Main SetSkinRed",
                              "Main SetSkillRed",
                              "Main SetTaskRed",
                              "GetSpecialSkin CB_UnlockBossSkin 7",
                              "Game HideCoinBG",
                              "Game ShowCoinBG",
                              "Game SetCoinBGBule",
                              "Game SetCoinBG",
                              "PlotWindow CB_UnlockedPlot 6",
                              "SelectSkin CB_UnlockTrailing 5",
                              "GetTrailing ClickClose",
                              "SignInAndTask RefreshAllTaskToggle",
                              "Main SetTaskRed",
                              "SignInAndTask RefreshAllSignInToggle",
                              "Main SetPlotBtnAnim jump",
                              "GetItem Refresh"}));

  // Hidden forms take nothing.
  UI().CloseAllUI_NormalForms();
  Calls();
  everything();
  // Only Game is left. CB_RefreshGetItem still updates its item number although GetItem is hidden,
  // so each receiver is checked by itself and one that is hidden does not end the forwarding.
  EXPECT_EQ(Calls(), (Strings{"Game RefreshItemNumberText", "Game RefreshKey", "Game RefreshMoneyNum delayed",
                              "Game PlayCoinEffect 12", "Game GuideUnlockItem 3", "Game SwitchItemList",
                              "Game RefreshItemNumberText", "Game HideCoinBG", "Game ShowCoinBG", "Game SetCoinBGBule",
                              "Game SetCoinBG"}));
}

TEST_F(DiplomatsTest, AFormOfAnotherClassUnderTheNameTakesNothing) {
  // "Game" is looked up by name; a plain form shown under that name is not the HUD.
  UI().ShowUIForms("WrongGame");
  UI_Diplomats::instance().SwitchItemList();
  EXPECT_TRUE(Calls().empty());
  // The name is found and the form is showing, but it does not implement the interface, so the
  // result is null.
  EXPECT_EQ(UI_Diplomats::ShowingForm<UI_IF_GameCalls>("WrongGame"), nullptr);
  // The same form is found under its real class, which proves that the null above comes from the
  // class and not from a form that failed to open.
  EXPECT_NE(UI_Diplomats::ShowingForm<TestForm>("WrongGame"), nullptr);
}

// ---- the loading form ----

class LoadingFormTest : public UIFixture {};

TEST_F(LoadingFormTest, LoadingOpensTheShippedFormWhoseBarFollowsTheLoader) {
  // Has to happen before the first form is asked for, otherwise the registry of the fixture would
  // be in use.
  std::filesystem::remove(_root / "SUIFW/Json/UIFormsConfigInfo.json");  // the shipped registry
  float progress = 0;
  // The form hands its loader object to the source, and the test checks that it is the node named
  // Root before it answers.
  ui_test::SetProgressSource([&](eng::GameObject& root) {
    EXPECT_EQ(root.name(), "Root");
    return progress;
  });
  UI_Diplomats::instance().Init();
  // With the third argument true the event is handled inside the call, so the form can be checked
  // without running a frame.
  GL_GameEvent::instance().SendEvent(EEventID::GameState, MakeEventParam(EGameState::Loading), true);
  auto* form = SUIFW::UIManager::GetInstance().GetUI<ui_test>("Test");
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsShow());
  // Being a normal form is what lets the main menu close it at the end of the test.
  EXPECT_EQ(form->CurrentUIType().UIForms_Type, SUIFW::UIFormType::Normal);
  EXPECT_EQ(form->CurrentUIType().UIForm_LucencyType, SUIFW::UIFormLucenyType::ImPenetrable);
  EXPECT_EQ(form->transform()->parent(), UI().NormalNode());
  ASSERT_NE(form->Bar(), nullptr);
  ASSERT_NE(form->LoaderRoot(), nullptr);
  for (float p : {0.0f, 40.0f, 100.0f}) {
    progress = p;
    Frames(1);
    // The source counts from 0 to 100 and the bar from 0 to 1, so 40 becomes 0.4.
    EXPECT_FLOAT_EQ(form->Bar()->value(), p / 100.0f);
  }
  // Entering the main menu closes it.
  GL_GameEvent::instance().SendEvent(EEventID::GameState, MakeEventParam(EGameState::GameMain), true);
  EXPECT_FALSE(form->IsShow());
  // The source refers to a local variable by reference, so it must not stay set once the test
  // returns.
  ui_test::SetProgressSource(nullptr);
}

}  // namespace
}  // namespace velmora::test
