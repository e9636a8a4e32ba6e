// The age gate: the country table, the limit and date rules, and the four shipped forms played
// through real clicks: pass, refusal, enter again, the consent boxes, the reports and the save.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Widgets.h"
#include "game/core/GL_Time.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/SUIFW/UiNodeHelper.h"
#include "game/services/GL_SDK.h"
#include "game/ui/forms/UI_AgeForm.h"
#include "game/ui/forms/UI_IF_SelectAge.h"
#include "game/ui/forms/UI_IF_SelectAge2.h"
#include "game/ui/forms/UI_IF_SelectAge3.h"
#include "tests/game/services/RecordingBridge.h"
#include "tests/game/ui/UITestFixture.h"

namespace velmora::test {
namespace {

using Calls = std::vector<std::string>;

// The lookup takes the code as it stands, without trimming or changing case. The misses include
// lower and mixed case, a trailing blank and the empty text, and each must give no form and not a
// default one.
TEST(AgeRules, TheCountryTableIsExactAndCaseSensitive) {
  struct Case {
    const char* code;
    const char* form;  // nullptr: none
  };
  const Case cases[] = {
      {"US", "SelectAge"},   {"GB", "SelectAge"},   {"BR", "SelectAge2"}, {"CO", "SelectAge2"},
      {"DE", "SelectAge3"},  {"EEA", "SelectAge3"}, {"FR", "SelectAge3"}, {"JP", "SelectAge3"},
      {"VN", "SelectAge3"},  {"CAU", "SelectAge4"}, {"CA", "SelectAge4"}, {"ZW", "SelectAge4"},
      {"AF", "SelectAge4"},  {"de", nullptr},       {"Us", nullptr},      {"EE ", nullptr},
      {"", nullptr},         {"XX", nullptr},       {"CN", nullptr},      {"EU", nullptr},
  };
  for (const Case& c : cases) {
    const char* form = UI_Diplomats::AgeFormFor(c.code);
    // Both sides become strings because == on two char pointers compares addresses, and a string
    // must not be made from nullptr, which therefore turns into "none".
    EXPECT_EQ(form ? std::string(form) : "none", c.form ? std::string(c.form) : "none") << "\"" << c.code << "\"";
  }
}

TEST(AgeRules, LimitsDatesAndAges) {
  struct Limit {
    const char* text;
    std::optional<int> limit;
  };
  // Outer blanks and a plus sign are accepted, and the range is 0 to 150 with both ends included.
  // Anything left over after the number makes it invalid, so 16.5 is not read as 16, and a value
  // too large for an int gives no limit instead of a wrapped one.
  const Limit limits[] = {{"16", 16},         {" 13 ", 13},         {"+18", 18},      {"0", 0},
                          {"150", 150},       {"151", std::nullopt}, {"-1", std::nullopt}, {"16.5", std::nullopt},
                          {"abc", std::nullopt}, {"", std::nullopt}, {"1 6", std::nullopt}, {"99999999999", std::nullopt}};
  for (const Limit& l : limits) EXPECT_EQ(UI_AgeForm::ParseAgeLimit(l.text), l.limit) << "\"" << l.text << "\"";

  struct Date {
    int y, m, d;
    bool real;
  };
  // 1900 and 2000 cover the century rule: divisible by 100 is a common year unless 400 divides it
  // too. The other rows test the ends of months, month 13 and day 0.
  const Date dates[] = {{2024, 2, 29, true}, {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
                        {2024, 4, 31, false}, {2024, 4, 30, true},  {2024, 12, 31, true}, {2024, 13, 1, false},
                        {2024, 1, 0, false}};
  for (const Date& d : dates) EXPECT_EQ(UI_AgeForm::IsRealDate(d.y, d.m, d.d), d.real) << d.y << "-" << d.m << "-" << d.d;

  // Today 2024-03-09.
  EXPECT_EQ(UI_AgeForm::AgeOn(2008, 3, 9, 2024, 3, 9), 16);   // the birthday itself
  // The year difference is 16, and one is taken off because month and day have not been reached
  // yet.
  EXPECT_EQ(UI_AgeForm::AgeOn(2008, 3, 10, 2024, 3, 9), 15);  // one day short
  EXPECT_EQ(UI_AgeForm::AgeOn(2008, 4, 1, 2024, 3, 9), 15);
  EXPECT_EQ(UI_AgeForm::AgeOn(2025, 1, 1, 2024, 3, 9), 0);    // a date to come: never below 0
  // Born on 29 February: a full year only once 1 March comes in a common year.
  EXPECT_EQ(UI_AgeForm::AgeOn(2008, 2, 29, 2025, 2, 28), 16);
  EXPECT_EQ(UI_AgeForm::AgeOn(2008, 2, 29, 2025, 3, 1), 17);
}

class AgeGate : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    // Ages depend on the date, so the clock stands still at noon on 9 March 2024. It is set before
    // any form opens and builds its year list.
    GL_Time::instance().SetClock(std::make_shared<FixedClock>(LocalDateTime{2024, 3, 9, 12, 0, 0}));
    auto owned = std::make_unique<testing::RecordingBridge>();
    // The raw pointer is taken before the move, because ownership goes to GL_SDK. It stays usable
    // as long as that bridge is installed.
    sdk = owned.get();
    GL_SDK::instance().SetBridge(std::move(owned));
    UI_Diplomats& ui = UI_Diplomats::instance();
    ui.Init();
    // Requests for a new state are only written down, so the tests can see both that the gate
    // moved on and that it did not.
    ui.Queries().setGameState = [this](EGameState s) { states.push_back(s); };
    // A settled gate is not asked again, so the stored state goes back to asking before each test.
    GL_CoreData::instance().AgeLimitStates(UI_Diplomats::kAgeGateAsk);
  }
  void TearDown() override {
    // GL_Time outlives the test, and the fixed date would otherwise reach the tests that follow.
    GL_Time::instance().SetClock(nullptr);
    UIFixture::TearDown();
  }
  // Opens the gate for a country and lets the form come up.
  template <typename T>
  T* Open(const char* country, const char* limit, const char* form) {
    UI_Diplomats::instance().ShowAgeLimit(AgeLimitData{country, "", limit, ""});
    Frames(2);
    T* shown = UI_Diplomats::ShowingForm<T>(form);
    // The ASSERT macros cannot be used in a function that returns a value, so a missing form is
    // noted here and the caller asserts on the pointer.
    EXPECT_NE(shown, nullptr) << form;
    return shown;
  }
  eng::GameObject* Child(eng::Component* form, const char* name) {
    eng::Transform* node = SUIFW::UiNodeHelper::FindTheChildNode(form->gameObject(), name);
    EXPECT_NE(node, nullptr) << name;
    return node ? node->gameObject() : nullptr;
  }
  // A press and release of the mouse on the middle of the named child, a frame each.
  void Click(eng::Component* form, const char* name) {
    eng::Vec3 c[4];
    Child(form, name)->GetComponent<eng::ui::RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 lie opposite each other, so their average is the middle, whatever the size
    // or anchor of the child.
    const eng::Vec2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    device.Script().SetMouse(at, 0, true).Wait(1).SetMouse(at, 0, false).Wait(1);
    Frames(3);
  }
  // The age reports, in order: the SDK's value and analytics' id.
  Calls Reports() {
    Calls out;
    for (const std::string& call : sdk->calls) {
      // rfind with position 0 can match only at the start of the text, which makes it a prefix
      // test.
      if (call.rfind("strimo ", 0) == 0 || call.rfind("firebase velmora_game_age", 0) == 0 ||
          call.rfind("submitAge", 0) == 0)
        out.push_back(call);
    }
    sdk->calls.clear();
    return out;
  }
  bool RefusalShown(eng::Component* form) { return Child(form, "imgBG2")->activeSelf(); }
  // Picks by the visible text, so the tests do not depend on the offset that the "---" entry adds.
  // If no option has the text, the choice stays as it was.
  static void Choose(eng::ui::Dropdown* d, const std::string& text) {
    for (size_t i = 0; i < d->options.size(); ++i) {
      if (d->options[i].text == text) d->SetValue(static_cast<int>(i));
    }
  }

  testing::RecordingBridge* sdk = nullptr;
  std::vector<EGameState> states;
  // The module ids are 0 for shown, 1 for passed and -1 for failed, each sent once to the SDK and
  // once to analytics, in that order.
  static inline const Calls kShown = {"strimo 0 gt_module_conversion",
                                      R"(firebase velmora_game_age {"module_id":0,"module_name":"age gate show"})"};
  static inline const Calls kFail = {"strimo -1 gt_module_conversion",
                                     R"(firebase velmora_game_age {"module_id":-1,"module_name":"fail"})"};
  // An age is reported only by forms that ask for one. The notice and the consent form learn none,
  // so their tests pass nullopt and expect no submitAge.
  static Calls Pass(std::optional<int> age) {
    Calls out = {"strimo 1 gt_module_conversion", R"(firebase velmora_game_age {"module_id":1,"module_name":"pass"})"};
    if (age) out.push_back("submitAge " + std::to_string(*age));
    return out;
  }
};

TEST_F(AgeGate, NoticeFormShowsTheLimitAndConfirmSettlesTheGateAndLoads) {
  auto* form = Open<UI_IF_SelectAge3>("DE", "16", "SelectAge3");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->_textOld->text(), "This game is for players aged 16 and over.");
  EXPECT_EQ(form->GetComponent<eng::ui::Canvas>()->sortingOrder, UI_AgeForm::kCanvasSortingOrder);
  // Reading the reports also clears them, so the comparison after the click holds only what
  // confirming caused.
  EXPECT_EQ(Reports(), kShown);
  EXPECT_TRUE(states.empty());  // waiting for the player
  Click(form, "btnConfirm");
  EXPECT_EQ(Reports(), Pass(std::nullopt));
  EXPECT_EQ(GL_CoreData::instance().AgeLimitStates(), UI_Diplomats::kAgeGateSettled);
  EXPECT_EQ(states, std::vector<EGameState>{EGameState::Loading});
  EXPECT_FALSE(form->IsShow());
  // A settled gate is never asked again.
  EXPECT_FALSE(UI_Diplomats::instance().IsShowAgeLimit());
}

TEST_F(AgeGate, ALimitThatIsNotAWholeNumberShowsTheFormWithTheStrictestLimit) {
  auto* form = Open<UI_IF_SelectAge3>("AT", "sixteen", "SelectAge3");
  ASSERT_NE(form, nullptr);
  // The word cannot be parsed, so the fallback applies. The gate neither stays closed nor lets the
  // player through unasked.
  EXPECT_EQ(form->LimitAge(), UI_AgeForm::kFallbackAgeLimit);
  EXPECT_EQ(form->_textOld->text(), "This game is for players aged 18 and over.");
}

TEST_F(AgeGate, BirthDateExactlyAtTheLimitPassesOneDayShortIsRefused) {
  auto* form = Open<UI_IF_SelectAge>("US", "16", "SelectAge");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Reports(), kShown);
  // 125 years and the entry "---" make 126.
  EXPECT_EQ(form->Year()->options.size(), 2u + (2024 - 1900));  // "---", 2024 down to 1900
  EXPECT_EQ(form->Year()->options[1].text, "2024");
  EXPECT_EQ(form->Day()->options.size(), 32u);
  EXPECT_EQ(form->Month()->options.size(), 13u);

  Click(form, "btnSelectAgeOK");  // nothing chosen yet: ignored
  // Together with 2008 this is a birthday on 10 March, so the player turns 16 one day after the
  // fixed date.
  Choose(form->Day(), "10");
  Choose(form->Month(), "3");
  Click(form, "btnSelectAgeOK");  // the year still at "---"
  // Covers both clicks above: an incomplete date is neither a pass nor a refusal, and nothing is
  // reported.
  EXPECT_TRUE(Reports().empty());
  Choose(form->Year(), "2008");
  Click(form, "btnSelectAgeOK");  // 15 until tomorrow
  EXPECT_EQ(Reports(), kFail);
  EXPECT_TRUE(RefusalShown(form));
  EXPECT_TRUE(states.empty());
  Click(form, "btnReEnter");
  EXPECT_FALSE(RefusalShown(form));
  EXPECT_EQ(Reports(), kShown);

  Choose(form->Day(), "31");
  Choose(form->Month(), "4");
  Click(form, "btnSelectAgeOK");  // 31 April: the day is asked again
  // Only the day falls back to "---"; a date that does not exist is a slip and is not reported as
  // a failure.
  EXPECT_EQ(form->Day()->captionText->text(), UI_IF_SelectAge::kUnset);
  EXPECT_TRUE(Reports().empty());

  // The year is not chosen again, and the pass at 16 proves that 2008 outlived both the refusal
  // and the impossible date.
  Choose(form->Day(), "9");
  Choose(form->Month(), "3");
  Click(form, "btnSelectAgeOK");  // 16 today
  EXPECT_EQ(Reports(), Pass(16));
  EXPECT_EQ(states, std::vector<EGameState>{EGameState::Loading});
  EXPECT_EQ(GL_CoreData::instance().AgeLimitStates(), UI_Diplomats::kAgeGateSettled);
}

TEST_F(AgeGate, BirthYearPickerStartsOnThisYearAndTheArrowsMoveIt) {
  auto* form = Open<UI_IF_SelectAge2>("BR", "16", "SelectAge2");
  ASSERT_NE(form, nullptr);
  Frames(2);
  EXPECT_EQ(form->CentredYear(), 2024);
  // 1900 to 2024 makes 125 items in rising order, so the last one is the current year.
  EXPECT_EQ(form->_listItemYear.size(), 125u);
  // The centred year is the large one in the select colour.
  const UI_Item_SelectAge2Year& last = *form->_listItemYear.back();
  EXPECT_NEAR(last._textYear->transform()->localScale().x, 1.2f, 0.01f);
  // Item 120 is the year 2020, four places from the centre and therefore at normal size.
  EXPECT_NEAR(form->_listItemYear[120]->_textYear->transform()->localScale().x, 1.0f, 0.01f);
  Reports();
  // The starting year gives 2024 - 2024 = 0, so confirming without moving the picker is refused.
  Click(form, "btnSelectAgeOK");  // age 0
  EXPECT_EQ(Reports(), kFail);
  Click(form, "btnReEnter");
  Reports();
  // Sixteen steps from 2024 lead to 2008. Each click runs only a few frames, so the steps have to
  // add up even if a slide is still under way.
  for (int i = 0; i < 16; ++i) Click(form, "btnYearLeft");
  Frames(40);  // the slide ends
  EXPECT_EQ(form->CentredYear(), 2008);
  // One step each way ends on 2008 again, which shows that the right arrow moves too and that both
  // cover the same distance.
  Click(form, "btnYearRight");
  Click(form, "btnYearLeft");
  Frames(40);
  Click(form, "btnSelectAgeOK");
  // The form knows only the year, so the age is the plain difference, 2024 - 2008 = 16.
  EXPECT_EQ(Reports(), Pass(16));
}

TEST_F(AgeGate, ConsentConfirmOnlyWhileBothBoxesAreTicked) {
  auto* form = Open<UI_IF_SelectAge4>("CAU", "13", "SelectAge4");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->_textOld->text(), "I am 13 or older and accept the Terms of Use and the Privacy Policy.");
  eng::ui::Button* confirm = form->_btnConfirm.Get();
  EXPECT_FALSE(confirm->IsInteractable());
  // A real click on the greyed button has to go nowhere; checking the flag alone would not show
  // that.
  Click(form, "btnConfirm");
  EXPECT_TRUE(states.empty());
  Click(form, "ToggleTerms");
  EXPECT_TRUE(form->_toggleTerms->isOn());
  EXPECT_FALSE(confirm->IsInteractable());
  Click(form, "TogglePolicy");
  EXPECT_TRUE(confirm->IsInteractable());
  // Taking one tick away must lock the button again, so the state has to follow each change and
  // not just the first time both are set.
  Click(form, "ToggleTerms");
  EXPECT_FALSE(confirm->IsInteractable());
  Click(form, "ToggleTerms");
  // Drops the report of the form being shown, which is still waiting.
  Reports();
  Click(form, "btnConfirm");
  EXPECT_EQ(Reports(), Pass(std::nullopt));
  EXPECT_EQ(states, std::vector<EGameState>{EGameState::Loading});
}

TEST_F(AgeGate, LegalButtonsOpenTheTermsAndThePolicy) {
  std::vector<std::string> opened;
  // The comma stores the address and then returns true as the answer of the hook.
  GL_AD_Logic::instance().Hooks().openUrl = [&](const std::string& url) { return opened.push_back(url), true; };
  GL_AD_Logic::instance().SetLinks({"s", "https://p.example", "https://t.example", "https://t.example/fr"});
  auto* form = Open<UI_IF_SelectAge3>("DE", "16", "SelectAge3");
  ASSERT_NE(form, nullptr);
  Click(form, "btnTerms");
  Click(form, "btnPolicy");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://t.example", "https://p.example"}));
  // The hook refers to the local list by reference and the singleton lives on, so it is removed
  // before the list goes out of scope.
  GL_AD_Logic::instance().Hooks().openUrl = nullptr;
}

TEST_F(AgeGate, ACountryWithoutAFormSettlesTheGateAndLoadsAtOnce) {
  // One code is unknown and the other has the wrong case; both find no form in the table.
  for (const char* country : {"XX", "de"}) {
    SCOPED_TRACE(country);
    states.clear();
    // The first round settles the gate, so it has to be set back to asking for the second.
    GL_CoreData::instance().AgeLimitStates(UI_Diplomats::kAgeGateAsk);
    UI_Diplomats::instance().ShowAgeLimit(AgeLimitData{country, "", "16", ""});
    EXPECT_EQ(states, std::vector<EGameState>{EGameState::Loading});
    EXPECT_EQ(GL_CoreData::instance().AgeLimitStates(), UI_Diplomats::kAgeGateSettled);
    // No frame has run since the call, so the loading form must have come up inside it.
    EXPECT_TRUE(UI().GetUI("Test") != nullptr && UI().GetUI("Test")->IsShow());  // the Loading event, at once
  }
  // No address data at all: loads too, and the gate is asked again next time.
  states.clear();
  GL_CoreData::instance().AgeLimitStates(UI_Diplomats::kAgeGateAsk);
  UI_Diplomats::instance().ShowAgeLimit(std::nullopt);
  EXPECT_EQ(states, std::vector<EGameState>{EGameState::Loading});
  EXPECT_EQ(GL_CoreData::instance().AgeLimitStates(), UI_Diplomats::kAgeGateAsk);
}

}  // namespace
}  // namespace velmora::test
