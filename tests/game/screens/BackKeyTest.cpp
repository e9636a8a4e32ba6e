// The back key on small test forms: the top pop-up's close button, a pop-up without one, the
// close or back button of the top screen, a HUD form's back button, and nothing to answer.

#include "game/ui/SUIFW/UIBackKey.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/UiNodeHelper.h"
#include "tests/game/ui/UITestFixture.h"

namespace velmora::test {
namespace {

class BackKey : public UIFixture {
 protected:
  // A form with buttons of the given names, each logging "<form> <button>" when clicked.
  void WriteButtonsForm(const std::string& name, const std::string& fields, const std::vector<std::string>& buttons,
                        bool firstInactive = false) {
    std::string children;
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (i) children += ", ";
      children += "{\"name\": \"" + buttons[i] + "\", \"layer\": \"UI\"" +
                  std::string(firstInactive && i == 0 ? ", \"active\": false" : "") +
                  ", \"components\": [{\"type\": \"RectTransform\"}, {\"type\": \"Image\"}, {\"type\": \"Button\"}]}";
    }
    WriteForm(name, fields, "", children);
  }
  void Listen(const std::string& form, const std::string& button) {
    eng::Transform* t = SUIFW::UiNodeHelper::FindTheChildNode(Form(form)->transform(), button);
    ASSERT_NE(t, nullptr);
    SUIFW::EventTriggerListener::Get(t->gameObject())->onClick.AddListener([form, button](eng::GameObject*) {
      TestForm::Log().push_back(form + " " + button);
    });
  }
  // The button clicks logged since the last call (the forms also log their own life).
  static std::vector<std::string> Clicks() {
    std::vector<std::string> clicks;
    for (const std::string& line : TakeLog())
      if (line.find(" Btn") != std::string::npos) clicks.push_back(line);
    return clicks;
  }
  void Escape() {
    device.Script().SetKey(eng::Key::Escape, true).Wait(1).SetKey(eng::Key::Escape, false);
    Frames(2);
  }
};

TEST_F(BackKey, ClosesTheTopPopUpThroughItsCloseButtonElseClosesIt) {
  WriteButtonsForm("Screen", "", {"BtnBack"});
  WriteButtonsForm("Lower", "\"_layer\": \"PopUp\"", {"BtnClose"});
  WriteButtonsForm("Upper", "\"_layer\": \"PopUp\"", {"Other"});
  WriteRegistry({"Screen", "Lower", "Upper"});
  UI().ShowUIForms("Screen");
  UI().ShowUIForms("Lower");
  UI().ShowUIForms("Upper");
  Listen("Screen", "BtnBack");
  Listen("Lower", "BtnClose");
  Clicks();
  // The top pop-up has no close button: it is closed.
  Escape();
  EXPECT_FALSE(Form("Upper")->IsShow());
  EXPECT_TRUE(Form("Lower")->IsShow());
  // The next one's close button is pressed (its handler decides what closing means).
  Escape();
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"Lower BtnClose"}));
  UI().CloseUIForms("Lower");
  Frames(1);
  // No pop-up: the screen's back button.
  Escape();
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"Screen BtnBack"}));
}

TEST_F(BackKey, PrefersTheCloseButtonAndSkipsHiddenOrGreyedOnes) {
  WriteButtonsForm("Screen", "", {"BtnClose", "BtnNoThanks", "BtnBack"}, true);
  WriteRegistry({"Screen"});
  UI().ShowUIForms("Screen");
  Listen("Screen", "BtnClose");
  Listen("Screen", "BtnNoThanks");
  Listen("Screen", "BtnBack");
  Clicks();
  Escape();  // BtnClose is inactive
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"Screen BtnNoThanks"}));
  SUIFW::UiNodeHelper::FindTheChildNode(Form("Screen")->transform(), "BtnNoThanks")
      ->gameObject()->GetComponent<eng::ui::Button>()->SetInteractable(false);
  Escape();
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"Screen BtnBack"}));
}

TEST_F(BackKey, AHudBackButtonAnswersWhenNoScreenIsUpAndNothingElseDoes) {
  WriteButtonsForm("Hud", "\"_layer\": \"Fixed\"", {"BtnBack"});
  WriteButtonsForm("Menu", "", {"BtnPlay"});
  WriteRegistry({"Hud", "Menu"});
  UI().ShowUIForms("Hud");
  Listen("Hud", "BtnBack");
  Clicks();
  EXPECT_TRUE(SUIFW::UIBackKey::Press(UI()));
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"Hud BtnBack"}));
  // A screen without a close or back button takes the key and does nothing with it.
  UI().ShowUIForms("Menu");
  EXPECT_FALSE(SUIFW::UIBackKey::Press(UI()));
  EXPECT_TRUE(Clicks().empty());
}

}  // namespace
}  // namespace velmora::test
