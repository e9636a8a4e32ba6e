// The menu's pop-ups on the booted game: "Setting" (switches, language, legal pages),
// "SelectLanguage" (one toggle per language, the wheel scrolls it) and "RateUs".

#include "engine/anim/Animator.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/widgets/UIKit.h"
#include "game/ui/screens/UI_IF_Game.h"
#include "game/ui/screens/UI_IF_Select_Language.h"
#include "game/ui/screens/UI_IF_Setting.h"
#include "tests/game/screens/BootedGame.h"

namespace velmora {
namespace {

class PopUps : public testing::BootedGame {
 protected:
  void SetUp() override {
    BootedGame::SetUp();
    GL_AD_Logic::instance().Hooks().openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
  }
  void Open(const char* form) {
    UI_Diplomats::instance().ShowUI(form);
    Frames(12);  // the show animation
  }
  KitForm* Setting() { return Form<KitForm>("Setting"); }
  std::vector<std::string> opened;
};

TEST_F(PopUps, TheSettingsButtonOfTheMenuOpensTheSettingsAndTheCloseButtonOrEscapeCloseThem) {
  Tap("Main/BtnSet");
  Frames(12);
  EXPECT_TRUE(Shown("Setting"));
  Tap("Setting/BtnClose");
  Frames(16);  // the hide animation, then the mask's fade
  EXPECT_FALSE(Shown("Setting"));
  Tap("Main/BtnSet");
  Frames(12);
  Escape();
  Frames(8);
  EXPECT_FALSE(Shown("Setting"));
  EXPECT_TRUE(Shown("Main"));
  // The pop-up sorts above the screens, the HUD and the mask.
  EXPECT_TRUE(Setting()->GetComponent<eng::ui::Canvas>()->overrideSorting);
  EXPECT_EQ(Setting()->GetComponent<eng::ui::Canvas>()->sortingOrder, UI_IF_Setting::kSortingOrder);
}

TEST_F(PopUps, TheSwitchesShowAndSetTheMusicAndVibrationSettings) {
  GL_CoreData& data = GL_CoreData::instance();
  data.BGMAudioOn(true);
  data.IsVibrate(false);
  Open("Setting");
  auto* sound = Setting()->Child<eng::ui::Toggle>("ToggleSound");
  auto* vibration = Setting()->Child<eng::ui::Toggle>("ToggleVibration");
  EXPECT_TRUE(sound->isOn());
  EXPECT_FALSE(vibration->isOn());
  EXPECT_TRUE(Setting()->Child<eng::Animator>("ToggleSound")->IsName("ToggleSet_On"));
  EXPECT_TRUE(Setting()->Child<eng::Animator>("ToggleVibration")->IsName("ToggleSet_Off"));
  Tap("Setting/ToggleSound");
  EXPECT_FALSE(data.BGMAudioOn());
  EXPECT_TRUE(Setting()->Child<eng::Animator>("ToggleSound")->IsName("ToggleSet_TrunOff"));
  Tap("Setting/ToggleVibration");
  EXPECT_TRUE(data.IsVibrate());
  EXPECT_TRUE(Setting()->Child<eng::Animator>("ToggleVibration")->IsName("ToggleSet_TrunOn"));
  // Shown again, the switches read the saved values (and the knob stands still there).
  UI().CloseUIForms("Setting");
  Frames(8);
  data.IsVibrate(false);
  Open("Setting");
  EXPECT_FALSE(vibration->isOn());
  EXPECT_TRUE(Setting()->Child<eng::Animator>("ToggleVibration")->IsName("ToggleSet_Off"));
}

TEST_F(PopUps, TheLegalButtonsOpenTheirPagesAndTheLanguageButtonSwapsThePopUps) {
  Open("Setting");
  Tap("Setting/btnPolicy");
  Tap("Setting/btnTerms");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], GL_AD_Logic::instance().Links().privacyPolicy);
  EXPECT_EQ(opened[1], GL_AD_Logic::instance().Links().termsOfUse);
  Tap("Setting/BtnLanguage");
  Frames(12);
  EXPECT_TRUE(Shown("SelectLanguage"));
  EXPECT_FALSE(Shown("Setting"));
}

TEST_F(PopUps, ALanguageToggleSetsTheLanguageAndTheCurrentOneDoesNothing) {
  Open("SelectLanguage");
  auto* list = Form<UI_IF_Select_Language>("SelectLanguage");
  ASSERT_EQ(list->Items().size(), 14u);
  for (UI_Item_LanguageToggle* item : list->Items()) {
    SCOPED_TRACE(item->gameObject()->name());
    EXPECT_EQ(static_cast<int>(item->_languageType), std::stoi(item->gameObject()->name()));
    const bool current = item->_languageType == ELanguage::EN;
    EXPECT_EQ(item->_toggle->isOn(), current);
    EXPECT_EQ(item->_label->color(), current ? eng::Color::White() : UIKit::TextDark());
  }
  // The current language: nothing changes, the list stays.
  Tap("SelectLanguage/0");
  Frames(10);
  EXPECT_TRUE(Shown("SelectLanguage"));
  EXPECT_EQ(GL_CoreData::instance().Language(), ELanguage::EN);
  EXPECT_TRUE(list->Items()[0]->_toggle->isOn());
  // Another: set, saved, shown at once in the HUD's own texts, and the list closes.
  Tap("SelectLanguage/1");
  EXPECT_EQ(GL_CoreData::instance().Language(), ELanguage::CN);
  EXPECT_EQ(GL_CoreData::instance().ArchivedData()._languageIndex, static_cast<int>(ELanguage::CN));
  EXPECT_EQ(Form<UI_IF_Game>("Game")->GetText("TextLevelNum"), "第1关");
  Frames(10);
  EXPECT_FALSE(Shown("SelectLanguage"));
  // Opened again, the new language's toggle is the one on.
  Open("SelectLanguage");
  EXPECT_TRUE(list->Items()[1]->_toggle->isOn());
  EXPECT_FALSE(list->Items()[0]->_toggle->isOn());
}

TEST_F(PopUps, TheMouseWheelScrollsTheLanguageList) {
  Open("SelectLanguage");
  auto* scroll = Form<KitForm>("SelectLanguage")->Child<eng::ui::ScrollRect>("Scroll View");
  ASSERT_NE(scroll, nullptr);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);  // the top of the list
  const Session::TapTarget at = Session::FindTapTarget("SelectLanguage/Panel/Scroll View");
  EXPECT_EQ(Session::FindTapTarget("SelectLanguage/13").problem, "clipped by Viewport");
  device.Script().SetMouse(at.screen).Scroll({0, -3});
  Frames(2);
  EXPECT_LT(scroll->verticalNormalizedPosition(), 0.9f);
  device.Script().Scroll({0, -30});
  Frames(40);  // past the end, the list springs back to its end
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 0.02f);
  // The last language can now be tapped.
  EXPECT_EQ(Session::FindTapTarget("SelectLanguage/13").problem, "");
}

TEST_F(PopUps, TheRatingPromptEndsTheScheduleOnlyWhenAccepted) {
  GL_CoreData& data = GL_CoreData::instance();
  data.ArchivedData()._isRateUs = 1;
  Open("RateUs");
  Tap("RateUs/btn_Later");
  Frames(8);
  EXPECT_FALSE(Shown("RateUs"));
  EXPECT_EQ(data.ArchivedData()._isRateUs, 1);
  EXPECT_TRUE(opened.empty());
  Open("RateUs");
  Tap("RateUs/btn_sure");
  Frames(8);
  EXPECT_FALSE(Shown("RateUs"));
  EXPECT_EQ(data.ArchivedData()._isRateUs, -1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], GL_AD_Logic::instance().Links().storePage);
}

TEST_F(PopUps, TheRateScheduleOpensThePromptAtItsLevel) {
  GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex = 20;
  GL_AD_Logic::instance().CheckRateUs();
  Frames(12);
  EXPECT_TRUE(Shown("RateUs"));
  EXPECT_EQ(GL_CoreData::instance().ArchivedData()._isRateUs, 1);
}

}  // namespace
}  // namespace velmora
