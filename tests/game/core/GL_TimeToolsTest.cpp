/*
 * Checks the date, angle, random, language and hook helpers of GL_Tools together with the clock in
 * GL_Time. Date tests replace the clock that GL_Time reads, and random tests seed the shared
 * generator first so that their draws repeat. Language, projection and ad tests install callbacks
 * in ToolsHooks and look at what reaches them. Clock and hooks are shared by the whole process, so
 * a test that sets them puts them back before the next one runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/core/GL_Time.h"
#include "game/core/GL_Tools.h"

namespace velmora {
namespace {

// Puts a fixed clock in place for one test and restores the device clock afterwards.
class FixedClockTest : public ::testing::Test {
 protected:
  // Sets the time and installs the clock in one step, so a test can call it again to move to
  // another moment.
  void SetNow(const LocalDateTime& now) {
    _clock->Set(now);
    GL_Time::instance().SetClock(_clock);
  }
  // A null clock selects the device clock. Without this a later test would still read the fixed
  // date.
  void TearDown() override { GL_Time::instance().SetClock(nullptr); }

 private:
  // Shared ownership, as GL_Time is handed the same clock and reads it while the test runs.
  std::shared_ptr<FixedClock> _clock = std::make_shared<FixedClock>();
};

// ---- PassOneDay: the given date lies before today's local date.

struct PassOneDayCase {
  // The date in year, month and day is the one being tested. The result is true when it lies
  // strictly before today.
  LocalDateTime today;
  int year, month, day;
  bool expected;
};

class PassOneDayTest : public FixedClockTest,
                       public ::testing::WithParamInterface<PassOneDayCase> {};

TEST_P(PassOneDayTest, ComparesYearThenMonthThenDay) {
  const auto& c = GetParam();
  SetNow(c.today);
  EXPECT_EQ(GL_Tools::PassOneDay(c.year, c.month, c.day), c.expected)
      << c.year << "-" << c.month << "-" << c.day;
}

// The larger unit decides first. For 2021-2-31 against 1 March the month settles it, although 31
// is greater than 1, and the date need not exist in the calendar. For 2021-4-1 against 15 March
// the smaller day must not make it count as past.
INSTANTIATE_TEST_SUITE_P(
    Dates, PassOneDayTest,
    ::testing::Values(
        // Across the year end, at any time of the new day.
        PassOneDayCase{{2021, 1, 1, 0, 0, 0}, 2020, 12, 31, true},
        PassOneDayCase{{2021, 1, 1, 23, 59, 59}, 2020, 12, 31, true},
        // Today is not before today; a future date never is.
        PassOneDayCase{{2021, 1, 1, 12, 0, 0}, 2021, 1, 1, false},
        PassOneDayCase{{2021, 1, 1, 12, 0, 0}, 2021, 1, 2, false},
        PassOneDayCase{{2021, 1, 1, 12, 0, 0}, 2022, 1, 1, false},
        // Across a month end; an earlier month wins over a larger day.
        PassOneDayCase{{2021, 3, 1}, 2021, 2, 28, true},
        PassOneDayCase{{2021, 3, 1}, 2021, 2, 31, true},
        PassOneDayCase{{2021, 3, 15}, 2021, 4, 1, false},
        // A later year is never before, whatever its month and day.
        PassOneDayCase{{2021, 12, 31}, 2022, 1, 1, false},
        // The empty login date of a new save (0-0-0) is before any real day.
        PassOneDayCase{{2021, 6, 1}, 0, 0, 0, true}));

// ---- GL_Time

TEST_F(FixedClockTest, CalculateMinuteCountsLocalMinutesFrom1970) {
  GL_Time::instance().Init();
  SetNow({1970, 1, 2, 0, 1, 30, 0});
  // One full day is 1440 minutes, 00:01 adds 1 and the 30 seconds add 0.5.
  EXPECT_DOUBLE_EQ(GL_Time::instance().CalculateMinute(), 1441.5);
  // 2021-01-01 is day 18628; 12:30 adds 750 minutes.
  SetNow({2021, 1, 1, 12, 30, 0, 0});
  // The product is 26,824,320 minutes, and with 750 added the result is 26,825,070.
  EXPECT_DOUBLE_EQ(GL_Time::instance().CalculateMinute(), 18628.0 * 1440.0 + 750.0);
}

// Day 0 is 1 January 1970 and earlier dates are negative. 2000 divides by 400 and has a 29
// February, so the step to 1 March is 2 days. 1900 divides by 100 but not by 400, so there it is
// 1. For 2021 the count is 51 * 365 = 18615 plus 13 leap days.
TEST(GL_Time, DaysFromCivilAcrossLeapYears) {
  EXPECT_EQ(GL_Time::DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(GL_Time::DaysFromCivil(1969, 12, 31), -1);
  EXPECT_EQ(GL_Time::DaysFromCivil(2000, 3, 1) - GL_Time::DaysFromCivil(2000, 2, 28), 2);
  EXPECT_EQ(GL_Time::DaysFromCivil(1900, 3, 1) - GL_Time::DaysFromCivil(1900, 2, 28), 1);
  EXPECT_EQ(GL_Time::DaysFromCivil(2021, 1, 1), 18628);
}

// The real date is unknown to the test, so it checks just that the fields lie in sensible ranges.
TEST(GL_Time, DeviceClockGivesAPlausibleDate) {
  GL_Time::instance().SetClock(nullptr);
  LocalDateTime now = GL_Time::instance().Now();
  EXPECT_GE(now.year, 2000);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
}

// ---- Angles and smoothing

TEST(GL_Tools, AngleSignedFollowsTheWorldConventions) {
  // The sign follows the cross product of the two vectors measured along the axis: z cross x is
  // +y, which gives +90 about y, and swapping the vectors or flipping the axis turns it negative.
  const eng::Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  EXPECT_NEAR(GL_Tools::AngleSigned(x, z, y), -90.0f, 1e-4f);
  EXPECT_NEAR(GL_Tools::AngleSigned(z, x, y), 90.0f, 1e-4f);
  EXPECT_NEAR(GL_Tools::AngleSigned(z, x, -y), -90.0f, 1e-4f);  // the axis decides the sign
  EXPECT_NEAR(GL_Tools::AngleSigned(x, x, y), 0.0f, 1e-4f);
  // Opposite vectors have a zero cross product, so either sign is right and the test compares the
  // size alone.
  EXPECT_NEAR(std::abs(GL_Tools::AngleSigned(x, -x, y)), 180.0f, 1e-3f);
  // Lengths do not matter.
  EXPECT_NEAR(GL_Tools::AngleSigned(3.0f * x, 0.5f * z, y), -90.0f, 1e-4f);
}

TEST(GL_Tools, DampenFactor) {
  // The expected value matches 1 - e^(-9 * 0.02) = 1 - e^(-0.18), about 0.165. A rate of 0 gives
  // no movement however long the time.
  EXPECT_NEAR(GL_Tools::DampenFactor(9.0f, 0.02f), 0.165f, 1e-3f);
  EXPECT_FLOAT_EQ(GL_Tools::DampenFactor(0.0f, 5.0f), 0.0f);
  // A negative rate means the full step at once, even with no time elapsed, where the exponential
  // form would give 0.
  for (float elapsed : {0.0f, 0.02f, 1.0f, 100.0f})
    EXPECT_FLOAT_EQ(GL_Tools::DampenFactor(-1.0f, elapsed), 1.0f) << elapsed;
}

// ---- Random helpers

TEST(GL_Tools, ListRandomLeavesShortListsAsTheyAre) {
  std::vector<int> empty;
  // Compares addresses: the function returns the caller's own list and not a copy.
  EXPECT_EQ(&GL_Tools::ListRandom(empty), &empty);
  EXPECT_TRUE(empty.empty());
  std::vector<int> one{7};
  EXPECT_EQ(GL_Tools::ListRandom(one), std::vector<int>{7});
}

TEST(GL_Tools, ListRandomIsAPermutationThatMovesEntries) {
  // A fixed seed makes the 50 shuffles the same in each run, so the count at the end cannot fail
  // by chance.
  GL_Tools::SeedRandom(12345);
  const std::vector<int> original{1, 2, 3, 4, 5, 6, 7, 8};
  std::set<std::vector<int>> orders;
  for (int run = 0; run < 50; ++run) {
    std::vector<int> list = original;
    GL_Tools::ListRandom(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    // Equal after sorting means that no entry was lost, doubled or changed.
    ASSERT_EQ(sorted, original);
    orders.insert(list);
  }
  // Eight entries have 40320 orders, so 50 fair shuffles rarely repeat, while a shuffle that moves
  // little would give few distinct ones.
  EXPECT_GT(orders.size(), 40u);
}

TEST(GL_Tools, RandomListDrawsEveryElementAndNothingFromAnEmptyList) {
  GL_Tools::SeedRandom(7);
  // An empty list yields the element type's default value, 0 for int, so a caller cannot tell it
  // from a drawn 0.
  EXPECT_EQ(GL_Tools::RandomList(std::vector<int>{}), 0);
  EXPECT_EQ(GL_Tools::RandomList(std::vector<std::string>{"only"}), "only");
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(GL_Tools::RandomList(std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

// The draws are the game's own arithmetic on the generator's bits, so a seed gives the same
// numbers with every standard library (the web build's libc++ as well as libstdc++).
TEST(GL_Tools, SeededDrawsAreTheSameNumbersEverywhere) {
  // These numbers pin both the arithmetic and how many generator draws each call uses. A change to
  // either gives other values and alters what existing seeds produce.
  GL_Tools::SeedRandom(1);
  std::vector<std::uint32_t> below;
  for (int i = 0; i < 6; ++i) below.push_back(GL_Tools::RandomBelow(10));
  EXPECT_EQ(below, (std::vector<std::uint32_t>{5, 9, 4, 8, 3, 3}));
  // Seeded again so that RandomUnit starts from the same first bits. The hexadecimal literal,
  // about 0.417, states the float exactly, which allows a comparison without tolerance.
  GL_Tools::SeedRandom(1);
  EXPECT_EQ(GL_Tools::RandomUnit(), 0x1.ab07dp-2f);
}

TEST(GL_Tools, RandomBelowStaysInItsRange) {
  GL_Tools::SeedRandom(3);
  // The bounds include 1, where 0 is the sole result, and two values too large for a signed 32-bit
  // integer.
  for (std::uint32_t n : {1u, 2u, 3u, 1000u, 0x80000001u, 0xffffffffu}) {
    for (int i = 0; i < 200; ++i) ASSERT_LT(GL_Tools::RandomBelow(n), n) << n;
  }
  // Nothing lies below 0, so this input has a result of its own instead of a division by zero.
  EXPECT_EQ(GL_Tools::RandomBelow(0), 0u);
  // Each starts at the far end, so the first draw replaces both. Of 2000 even draws about 20 fall
  // in the lowest hundredth and 20 in the highest.
  float lo = 1, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const float u = GL_Tools::RandomUnit();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    lo = std::min(lo, u);
    hi = std::max(hi, u);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

// ---- First-run language

struct LanguageCase {
  const char* system;
  ELanguage expected;
};

class SetLanguageTest : public ::testing::TestWithParam<LanguageCase> {
 protected:
  // The callback refers to a local variable of the finished test and must not stay installed.
  void TearDown() override { ToolsHooks::Get().language = nullptr; }
};

TEST_P(SetLanguageTest, MapsTheDeviceLanguageAndHandsItOn) {
  const auto& c = GetParam();
  // Starts at a value that no case expects, so a hook that is never called shows up as a failure.
  ELanguage handed = static_cast<ELanguage>(-1);
  ToolsHooks::Get().language = [&handed](ELanguage l) { handed = l; };
  EXPECT_EQ(GL_Tools::SetLanguage(c.system), c.expected) << c.system;
  EXPECT_EQ(handed, c.expected) << c.system;
}

// Chinese needs more than its first letters: ChineseTraditional, zh_TW, zh_HK and zh-Hant go to
// HK, while plain Chinese, zh_CN and zh-Hans go to CN. For the other tags the language part
// decides, whatever region or encoding follows. Languages without an entry, such as Dutch, fall
// back to EN.
INSTANTIATE_TEST_SUITE_P(
    Languages, SetLanguageTest,
    ::testing::Values(
        // Language names.
        LanguageCase{"Chinese", ELanguage::CN}, LanguageCase{"ChineseSimplified", ELanguage::CN},
        LanguageCase{"Chinese Simplified", ELanguage::CN},
        LanguageCase{"ChineseTraditional", ELanguage::HK},
        LanguageCase{"Japanese", ELanguage::JA}, LanguageCase{"Korean", ELanguage::KO},
        LanguageCase{"French", ELanguage::FR}, LanguageCase{"German", ELanguage::DE},
        LanguageCase{"Italian", ELanguage::IT}, LanguageCase{"Portuguese", ELanguage::PT},
        LanguageCase{"Spanish", ELanguage::ES}, LanguageCase{"Russian", ELanguage::RU},
        LanguageCase{"Indonesian", ELanguage::ID}, LanguageCase{"Turkish", ELanguage::TR},
        LanguageCase{"Arabic", ELanguage::AR}, LanguageCase{"English", ELanguage::EN},
        LanguageCase{"Dutch", ELanguage::EN}, LanguageCase{"", ELanguage::EN},
        // Locale tags.
        LanguageCase{"zh_CN.UTF-8", ELanguage::CN}, LanguageCase{"zh-Hans-CN", ELanguage::CN},
        LanguageCase{"zh_TW.UTF-8", ELanguage::HK}, LanguageCase{"zh-Hant", ELanguage::HK},
        LanguageCase{"zh_HK", ELanguage::HK}, LanguageCase{"ja_JP.UTF-8", ELanguage::JA},
        LanguageCase{"pt-BR", ELanguage::PT}, LanguageCase{"de_DE@euro", ELanguage::DE},
        LanguageCase{"in_ID", ELanguage::ID}, LanguageCase{"ar_EG", ELanguage::AR},
        LanguageCase{"C", ELanguage::EN}, LanguageCase{"nl_NL", ELanguage::EN}));

// ---- Hooks for systems that are wired in later

TEST(GL_Tools, WorldToUIPositionComposesTheProjections) {
  auto toScreen = [](const eng::Vec3& w) { return eng::Vec2(w.x * 10.0f, w.z * 10.0f); };
  auto toUI = [](const eng::Vec2& s) { return s - eng::Vec2(540.0f, 960.0f); };
  // (60, 5, 100) becomes (600, 1000) on the screen, and taking away (540, 960) leaves (60, 40).
  // The height of 5 plays no part in this projection.
  EXPECT_EQ(GL_Tools::WorldToUIPosition({60, 5, 100}, toScreen, toUI), eng::Vec2(60.0f, 40.0f));

  EXPECT_EQ(GL_Tools::WorldToUIPosition({60, 5, 100}), eng::Vec2(0.0f));  // nothing installed
  ToolsHooks::Get().worldToScreen = toScreen;
  ToolsHooks::Get().screenToUI = toUI;
  EXPECT_EQ(GL_Tools::WorldToUIPosition({60, 5, 100}), eng::Vec2(60.0f, 40.0f));
  // Removed again so that a later call without projections gets the zero result.
  ToolsHooks::Get().worldToScreen = nullptr;
  ToolsHooks::Get().screenToUI = nullptr;
}

TEST(GL_Tools, IsAD_StrimoReportsOnlyAReadyAd) {
  std::vector<std::string> sent;
  // Builds hooks that write down each report. The ready flag is captured by value because it ends
  // with this call, while the list is shared by reference and must outlive the installed hooks.
  auto recordingHooks = [&sent](bool ready) {
    AdButtonHooks hooks;
    hooks.isAvailable = [ready](std::string_view) { return ready; };
    hooks.sdkEvent = [&sent](std::string_view site, std::string_view event) {
      sent.push_back("sdk " + std::string(site) + " " + std::string(event));
    };
    hooks.analyticsButtonShow = [&sent](std::string_view site) {
      sent.push_back("analytics " + std::string(site));
    };
    return hooks;
  };

  ToolsHooks::Get().ads = {};  // no ad system: never ready
  EXPECT_FALSE(GL_Tools::IsAD_Strimo("Skip"));

  ToolsHooks::Get().ads = recordingHooks(false);
  EXPECT_FALSE(GL_Tools::IsAD_Strimo("Skip"));
  // An ad that is not ready must leave no trace, as a button that is not offered should not count
  // as shown.
  EXPECT_TRUE(sent.empty());

  ToolsHooks::Get().ads = recordingHooks(true);
  EXPECT_TRUE(GL_Tools::IsAD_Strimo("UnlockTheme"));
  // Comparing the whole list also fixes the order, SDK event before analytics, and that each is
  // sent once.
  EXPECT_EQ(sent, (std::vector<std::string>{"sdk UnlockTheme gt_ad_button_show",
                                            "analytics UnlockTheme"}));
  // The hooks point at the local list, so they are cleared before it goes out of scope.
  ToolsHooks::Get().ads = {};
}

}  // namespace
}  // namespace velmora
