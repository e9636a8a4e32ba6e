// "SignInAndTask" on the booted game: the tabs and their page views, the days and missions with
// their rewards and states, claiming with the colour change, closing.

#include "engine/ui/RectTransform.h"
#include "game/data/tables/TextIds.h"
#include "game/meta/GL_SignInSystem.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/screens/UI_IF_SignInAndTask.h"
#include "tests/game/screens/MetaScreens.h"

namespace velmora {
namespace {

// The form is opened with a bool that picks the sign-in tab (true) or the mission tab (false),
// then driven by taps on object paths. Results are read from three places: the item widgets, the
// sign-in, task and save singletons, and the recorded log events. Item pointers are taken once and
// used again after closing and reopening, so these tests rely on the form keeping its items
// between showings.
class SignInAndTask : public testing::MetaScreens {
 protected:
  // This hides the base class's functions of the same name, so tests that want another form, such
  // as Main, must write BootedGame::Form.
  UI_IF_SignInAndTask* Form() { return BootedGame::Form<UI_IF_SignInAndTask>("SignInAndTask"); }
  // The index starts at 0 while the object names start at 1: Day(0) is the item tapped as "Day1".
  // It must be less than the number of items.
  UI_Item_ToggleSignIn* Day(int index) { return Form()->SignInItems()[static_cast<size_t>(index)]; }
  // Also counted from 0: Task(0) is the item tapped as "Task1001".
  UI_Item_ToggleTask* Task(int index) { return Form()->TaskItems()[static_cast<size_t>(index)]; }
  static float X(eng::GameObject* go) { return go->GetComponent<eng::ui::RectTransform>()->anchoredPosition().x; }
  // The Normal level index the missions count, as after that many won levels.
  static void ReachLevel(int index) {
    GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex = index;
    // The level index is written straight into the save, so the missions are told to check
    // themselves here. An open form is not refreshed by this helper; the mission test calls
    // RefreshTask for that.
    GL_TaskSystem::instance().CheckAllTask();
  }
};

TEST_F(SignInAndTask, TheDataPicksTheTabAndItsPageViewIsSent) {
  const struct {
    bool signIn;
    const char* view;
  } cases[] = {{true, "Signin"}, {false, "Mission"}, {true, "Signin"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    // Events pile up over the whole test, so the count is taken before opening and compared as a
    // difference. "Signin" comes up twice in the table.
    const size_t before = Heard(std::string("logEvent ") + c.view + " PageView");
    Open("SignInAndTask", std::any(c.signIn));
    EXPECT_EQ(Form()->IsActive("ScrollViewSignIn"), c.signIn);
    EXPECT_EQ(Form()->IsActive("ScrollViewTask"), !c.signIn);
    EXPECT_EQ(Form()->IsActive("objToggleSignInOn"), c.signIn);
    EXPECT_EQ(Form()->IsActive("objToggleTaskOn"), !c.signIn);
    EXPECT_EQ(Heard(std::string("logEvent ") + c.view + " PageView"), before + 1);
    UI().CloseUIForms("SignInAndTask");
    // Lets the closing finish before the next case opens the same form with other data.
    Frames(2);
  }
  // The tabs switch the lists and send their page views.
  Open("SignInAndTask", std::any(true));
  Tap("SignInAndTask/ToggleTask");
  EXPECT_TRUE(Form()->IsActive("ScrollViewTask"));
  EXPECT_FALSE(Form()->IsActive("ScrollViewSignIn"));
  // One from the table's mission case and one from the tap on the tab.
  EXPECT_EQ(Heard("logEvent Mission PageView"), 2u);
}

TEST_F(SignInAndTask, TodaysDaySitsLeftWithTheClaimTextAndEveryDayShowsItsReward) {
  ASSERT_EQ(GL_SignInSystem::instance().DayState(0), ESignInState::CanSignIn);  // the first start
  Open("SignInAndTask", std::any(true));
  ASSERT_EQ(Form()->SignInItems().size(), 7u);
  UI_Item_ToggleSignIn* today = Day(0);
  EXPECT_EQ(today->_textDes->text(), "Day 1");
  EXPECT_EQ(X(today->_imgItemBG->gameObject()), -85.0f);
  // Today's item is shifted 85 to the left, both the icon background and the coins, whichever of
  // the two its reward shows. Tomorrow's background stays at 0.
  EXPECT_EQ(X(today->_coinRoot.Get()), -85.0f);
  EXPECT_TRUE(today->_btnGet->gameObject()->activeSelf());
  EXPECT_EQ(today->_textGet->text(), KitForm::Text(TextId::SignInClaim));
  // The line before ties the label to its text id, and this one pins the wording that id gives.
  EXPECT_EQ(today->_textGet->text(), "Claim");
  UI_Item_ToggleSignIn* tomorrow = Day(1);
  EXPECT_EQ(X(tomorrow->_imgItemBG->gameObject()), 0.0f);
  EXPECT_FALSE(tomorrow->_btnGet->gameObject()->activeSelf());
  EXPECT_EQ(tomorrow->_textGet->text(), "");
  EXPECT_EQ(tomorrow->_imgBG->color(), tomorrow->_colorTasking);
  EXPECT_EQ(today->_imgBG->color(), today->_colorCompleted);
  // One day for each kind of reward: coins show an amount, while a trail or a skin shows an icon
  // and hides the coin part.
  const struct {
    int day;
    bool coins, skin, trail;
    std::string text, icon;
  } rewards[] = {{0, true, false, false, "100", ""},
                 {3, false, false, true, "", "Image/Icon/Trailing/Trailing02"},
                 {6, false, true, false, "", "Image/Icon/Skin/Skin11"}};
  for (const auto& r : rewards) {
    SCOPED_TRACE(r.day);
    UI_Item_ToggleSignIn* item = Day(r.day);
    EXPECT_EQ(item->_coinRoot->activeSelf(), r.coins);
    EXPECT_EQ(item->_imgItemBG->gameObject()->activeSelf(), !r.coins);
    EXPECT_EQ(item->_ImgSkinIcon->gameObject()->activeSelf(), r.skin);
    EXPECT_EQ(item->_ImgTrailingIcon->gameObject()->activeSelf(), r.trail);
    if (r.coins) {
      EXPECT_EQ(item->_textCoin->text(), r.text);
    } else {
      // Only coin days have an amount to compare; for the others the sprite's path shows that the
      // right picture was loaded.
      EXPECT_EQ((r.skin ? item->_ImgSkinIcon : item->_ImgTrailingIcon)->sprite()->path(), r.icon);
    }
  }
  // Index 6 is the seventh day, so its label is the day text filled with 7.
  EXPECT_EQ(KitForm::Text(TextId::SignInDay, 7), Day(6)->_textDes->text());
}

TEST_F(SignInAndTask, ClaimingTheDayPaysItAndFadesItToClaimedOnlyOnce) {
  Open("SignInAndTask", std::any(true));
  const int coins = Coins();
  UI_Item_ToggleSignIn* today = Day(0);
  Tap("SignInAndTask/Day1/BtnGet");
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_EQ(GL_SignInSystem::instance().DayState(0), ESignInState::AlreadySignIn);
  EXPECT_TRUE(today->_imgCheck->activeSelf());
  EXPECT_FALSE(today->_btnGet->gameObject()->activeSelf());
  EXPECT_FALSE(today->_rewardRoot->activeSelf());
  EXPECT_EQ(X(today->_imgItemBG->gameObject()), 0.0f);
  // A claimed day holds a single space here, unlike the empty text of a day that cannot be claimed
  // yet.
  EXPECT_EQ(today->_textGet->text(), " ");
  EXPECT_NE(today->GetComponentInChildren<UI_Burst>(), nullptr);  // the coins pop
  // 0.4 s from the claimable colour through white to the claimed one.
  EXPECT_NE(today->_imgBG->color(), today->_colorFinished);
  Frames(20);
  EXPECT_EQ(today->_imgBG->color(), today->_colorFinished);
  // Shown again later: claimed at once, no colour change.
  UI().CloseUIForms("SignInAndTask");
  Frames(2);
  Open("SignInAndTask", std::any(true));
  EXPECT_EQ(today->_imgBG->color(), today->_colorFinished);
  // The colour alone could also be the end of a second fade; no running routine shows that none
  // was started.
  EXPECT_EQ(today->runningRoutineCount(), 0);
}

TEST_F(SignInAndTask, AReachedMissionIsClaimedOnceWithItsColourChangeAndItsMoneyEffect) {
  Open("SignInAndTask", std::any(false));
  // The form has one item for each mission in the system's list, so the indexes used below stand
  // for positions in that list.
  ASSERT_EQ(Form()->TaskItems().size(), GL_TaskSystem::instance().TaskList().size());
  UI_Item_ToggleTask* first = Task(0);
  EXPECT_EQ(first->_textDes->text(), "Pass 3 levels");
  EXPECT_EQ(first->_textProgress->text(), "0/3");
  EXPECT_FALSE(first->_btnGet->gameObject()->activeSelf());
  EXPECT_EQ(first->_textCoin->text(), "200");
  EXPECT_TRUE(Task(2)->_ImgSkinIcon->gameObject()->activeSelf());  // a skin reward
  // Three levels won: the coordinator refreshes the shown form.
  ReachLevel(3);
  // The form is already open and ReachLevel changed only the data, so the items pick up the new
  // state through this call.
  UI_Diplomats::instance().RefreshTask();
  EXPECT_TRUE(first->_btnGet->gameObject()->activeSelf());
  EXPECT_EQ(first->_textGet->text(), "Claim");
  EXPECT_EQ(first->_imgBG->color(), first->_colorCompleted);
  EXPECT_EQ(first->_textDes->color(), first->_colorDesCompleted);
  // The menu's mark is on while a reward waits to be claimed, and the check further down finds it
  // off after the claim.
  EXPECT_TRUE(BootedGame::Form("Main")->IsActive("ImgRed_TaskEN"));
  const int coins = Coins();
  Tap("SignInAndTask/Task1001/BtnGet");
  EXPECT_EQ(Coins(), coins + 200);
  // The mission is finished as soon as the button is tapped, and the text colour is back to normal
  // at once. Only the background takes time to reach its final colour.
  EXPECT_EQ(first->_task->TaskState(), ETaskState::Finished);
  EXPECT_TRUE(first->_imgCheck->activeSelf());
  EXPECT_NE(first->GetComponentInChildren<UI_Burst>(), nullptr);
  EXPECT_EQ(first->_textDes->color(), first->_colorDesNormal);
  Frames(20);
  EXPECT_EQ(first->_imgBG->color(), first->_colorFinished);
  EXPECT_FALSE(BootedGame::Form("Main")->IsActive("ImgRed_TaskEN"));
  UI().CloseUIForms("SignInAndTask");
  Frames(2);
  Open("SignInAndTask", std::any(false));
  EXPECT_EQ(first->runningRoutineCount(), 0);
  EXPECT_EQ(first->_imgBG->color(), first->_colorFinished);
}

TEST_F(SignInAndTask, ClosingChecksThePackNotice) {
  // Set before the form opens, because the notice is looked for when it closes. The missions are
  // not checked here, since only the saved level matters to this test.
  GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex = 30;  // the packs' level
  Open("SignInAndTask", std::any(false));
  Tap("SignInAndTask/BtnClose");
  // The closing and the notice that follows it take some frames, so both are checked only after
  // these.
  Frames(12);
  EXPECT_FALSE(Shown("SignInAndTask"));
  EXPECT_TRUE(Shown("PlotTips"));
}

}  // namespace
}  // namespace velmora
