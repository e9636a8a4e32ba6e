// The seven-day sign-in over the local calendar of the fixed clock: new days, repeated starts on
// one day, month and year ends, a clock set back, and the end after seven claims.

#include "game/core/ValueRanges.h"
#include "game/meta/GL_SignInSystem.h"
#include "tests/game/meta/MetaFixture.h"

namespace velmora::test {
namespace {

class SignIn : public MetaEngineFixture {
 protected:
  void SetUp() override {
    MetaEngineFixture::SetUp();
    MetaHooks::Get().theDayPassed = [this] { ++daysPassed; };
  }
  // One start of the game on `date`: the first uses the new player's save, later ones restart
  // from the file.
  GL_SignInSystem& Start(LocalDateTime date) {
    clock->Set(date);
    if (started) Restart();
    started = true;
    InitSkins();
    InitTrails();
    auto* signIn = eng::GameObject::Create("GL_SignInSystem")->AddComponent<GL_SignInSystem>();
    signIn->Init(*core, tables);
    return *signIn;
  }
  const SSignInData& Data() const { return *core->ArchivedData()._signInData; }
  std::vector<ESignInState> States() const { return *Data()._signInState; }
  static std::vector<ESignInState> Claimable(int n) {
    std::vector<ESignInState> states(7, ESignInState::NotSignIn);
    for (int i = 0; i < n; ++i) states[static_cast<size_t>(i)] = ESignInState::CanSignIn;
    return states;
  }

  bool started = false;
  int daysPassed = 0;
};

TEST_F(SignIn, FirstStartMakesDayOneClaimableWithoutOpeningTheForm) {
  GL_SignInSystem& first = Start({2026, 3, 10});
  EXPECT_EQ(States(), Claimable(1));
  EXPECT_EQ(Data()._oneDayNumber, 0);
  EXPECT_FALSE(first.isOpen);
  EXPECT_EQ(Data()._loginNumber, 1);
  EXPECT_EQ(std::make_tuple(Data()._timeYear, Data()._timeMonth, Data()._timeDay), std::make_tuple(2026, 3, 10));
  EXPECT_EQ(daysPassed, 1);
  ASSERT_EQ(first.SignInRewardList().size(), 7u);
  EXPECT_EQ(first.SignInRewardList()[6]._rewardType, ERewardType::Skin);
  EXPECT_EQ(first.SignInRewardList()[6]._rewardValue, 11);

  // Second start that day: the form opens by itself; a third start leaves it closed.
  EXPECT_TRUE(Start({2026, 3, 10, 18}).isOpen);
  EXPECT_EQ(Data()._oneDayNumber, 1);
  EXPECT_FALSE(Start({2026, 3, 10, 23}).isOpen);
  EXPECT_EQ(Data()._oneDayNumber, 2);
  EXPECT_EQ(States(), Claimable(1));
  EXPECT_EQ(daysPassed, 1);

  // The next day: one more claimable day, and its first start opens the form.
  EXPECT_TRUE(Start({2026, 3, 11, 8}).isOpen);
  EXPECT_EQ(Data()._oneDayNumber, 1);
  EXPECT_EQ(States(), Claimable(2));
  EXPECT_FALSE(Start({2026, 3, 11, 9}).isOpen);
  EXPECT_EQ(Data()._oneDayNumber, 2);
  EXPECT_EQ(daysPassed, 2);
}

// The start-up count of a day stops at the top of its range instead of wrapping over.
TEST_F(SignIn, StartUpCountOfADaySaturates) {
  Start({2026, 3, 10});
  core->ArchivedData()._signInData->_oneDayNumber = kInt32Max;
  core->SaveData();
  EXPECT_FALSE(Start({2026, 3, 10, 12}).isOpen);
  EXPECT_EQ(Data()._oneDayNumber, kInt32Max);
  EXPECT_EQ(States(), Claimable(1));
}

TEST_F(SignIn, UnclaimedDaysStayClaimable) {
  Start({2026, 3, 10});
  Start({2026, 3, 12});
  Start({2026, 3, 20});
  EXPECT_EQ(States(), Claimable(3));
  EXPECT_EQ(Data()._loginNumber, 3);
}

TEST_F(SignIn, CalendarDayChanges) {
  struct Case {
    LocalDateTime from, to;
    bool newDay;
  };
  const Case cases[] = {
      {{2026, 1, 31, 23, 59}, {2026, 2, 1, 0, 1}, true},   // month end
      {{2026, 12, 31, 23, 59}, {2027, 1, 1, 0, 0}, true},  // year end
      {{2024, 2, 28}, {2024, 2, 29}, true},                // leap day
      {{2026, 3, 10, 0, 0}, {2026, 3, 10, 23, 59}, false},  // same day
      {{2026, 3, 10}, {2026, 3, 9}, false},                 // clock set back a day
      {{2027, 1, 1}, {2026, 12, 31}, false},                // set back across a year
      {{2026, 4, 30}, {2026, 5, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day << " -> "
                                      << c.to.year << "-" << c.to.month << "-" << c.to.day);
    core->ArchivedData()._signInData = nullptr;
    started = false;
    Start(c.from);
    Start(c.to);
    EXPECT_EQ(States(), Claimable(c.newDay ? 2 : 1));
    EXPECT_EQ(Data()._loginNumber, c.newDay ? 2 : 1);
    const LocalDateTime& kept = c.newDay ? c.to : c.from;
    EXPECT_EQ(std::make_tuple(Data()._timeYear, Data()._timeMonth, Data()._timeDay),
              std::make_tuple(kept.year, kept.month, kept.day));
  }
}

TEST_F(SignIn, ClockSetBackChangesNothingUntilTheSavedDatePasses) {
  Start({2026, 3, 10});
  Start({2026, 3, 5});
  Start({2026, 3, 9});
  EXPECT_EQ(States(), Claimable(1));
  EXPECT_EQ(Data()._oneDayNumber, 0);
  Start({2026, 3, 10, 12});
  EXPECT_EQ(Data()._oneDayNumber, 1);
  Start({2026, 3, 11});
  EXPECT_EQ(States(), Claimable(2));
}

TEST_F(SignIn, ClaimsPayOnceAndEndAfterSeven) {
  int coins = core->MoneyNumber();
  GL_SignInSystem* signIn = &Start({2026, 3, 28});
  signIn->UI_SignIn(1);  // not claimable yet
  signIn->UI_SignIn(7);
  signIn->UI_SignIn(-1);
  EXPECT_EQ(Data()._yetSignInNumber, 0);
  EXPECT_EQ(core->MoneyNumber(), coins);

  const int dayCoins[] = {100, 150, 200, 0, 300, 500, 0};
  for (int day = 0; day < 7; ++day) {
    if (day > 0) signIn = &Start({2026, day < 4 ? 3 : 4, day < 4 ? 28 + day : day - 3});
    SCOPED_TRACE(day);
    EXPECT_EQ(signIn->DayState(day), ESignInState::CanSignIn);
    signIn->UI_SignIn(day);
    signIn->UI_SignIn(day);  // a second tap pays nothing
    EXPECT_EQ(signIn->DayState(day), ESignInState::AlreadySignIn);
    coins += dayCoins[day];
    EXPECT_EQ(core->MoneyNumber(), coins);
    EXPECT_EQ(Data()._yetSignInNumber, day + 1);
    EXPECT_EQ(logEvents.back(), (LogEventCall{"SignIn", day + 1}));
    std::string name = "day";
    name += std::to_string(day + 1);
    EXPECT_EQ(taskEvents.back(), (TaskEventCall{"1", std::to_string(day + 1), name}));
  }
  EXPECT_TRUE(Trails().CheckUnlocked(2));             // day 4
  EXPECT_TRUE(Skins().GetSkinInfo(11)->IsUnlocked());  // day 7
  EXPECT_EQ(money.front(), (MoneyFlowCall{1, 100, "signin"}));

  // Over: later days change nothing.
  Start({2026, 4, 10});
  EXPECT_EQ(Data()._loginNumber, 7);
  EXPECT_EQ(std::make_tuple(Data()._timeMonth, Data()._timeDay), std::make_tuple(4, 3));
  EXPECT_EQ(States(), std::vector<ESignInState>(7, ESignInState::AlreadySignIn));
}

TEST_F(SignIn, MoreThanSevenDaysWithoutClaimingAndDamagedRecords) {
  for (int day = 1; day <= 9; ++day) Start({2026, 5, day});
  EXPECT_EQ(States(), Claimable(7));
  EXPECT_EQ(Data()._loginNumber, 9);

  // A record whose day list is missing or short gets its seven days.
  auto damaged = std::make_shared<SSignInData>();
  damaged->_signInState = std::make_shared<SaveList<ESignInState>>(3, ESignInState::CanSignIn);
  damaged->_timeYear = 2026;
  damaged->_timeMonth = 5;
  damaged->_timeDay = 9;
  damaged->_loginNumber = 5;
  core->ArchivedData()._signInData = damaged;
  GL_SignInSystem& signIn = Start({2026, 5, 10});
  ASSERT_EQ(States().size(), 7u);
  EXPECT_EQ(States()[5], ESignInState::CanSignIn);
  signIn.UI_SignIn(5);
  EXPECT_EQ(signIn.DayState(5), ESignInState::AlreadySignIn);
}

}  // namespace
}  // namespace velmora::test
