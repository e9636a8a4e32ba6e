// The rewarded-ad rules: what each placement grants, the reports around a button, a tap and a
// start, vibration, the rate-us schedule, the web pages and the level-play reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "game/core/GL_Tools.h"
#include "game/flow/ServicesWiring.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_FirebaseEventInterface.h"
#include "tests/game/core/TestEngine.h"
#include "tests/game/services/RecordingBridge.h"

namespace velmora {
namespace {

using Calls = std::vector<std::string>;

// Every test starts as a new player with an empty save folder and an SDK that only records. A tap
// goes to GL_AD_Logic, which remembers the reward and asks the bridge for the ad; the reward
// follows when the bridge sends onAdPlayCompleted for that site. What a reward reaches outside the
// ad rules lands in hooks, and what reaches the SDK lands in sdk->calls, so the tests compare
// these two lists with the expected order.
class AdRules : public ::testing::Test {
 protected:
  // The engine in t already exists here, because member initialisers run when the fixture is
  // constructed. Old singletons go first, then the save folder is set and loaded, and the bridge
  // and the hooks are in place before Init runs.
  void SetUp() override {
    GL_CoreData::DestroyInstance();
    GL_AD_Logic::DestroyInstance();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the path, so no two tests of this fixture share a save. Files
    // left by a run that stopped early are removed before the load.
    dir = std::filesystem::path(::testing::TempDir()) / (std::string("velmora_ads_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    GL_CoreData::instance().Configure(settings);
    GL_CoreData::instance().LoadArchivedData();  // a new player
    auto owned = std::make_unique<testing::RecordingBridge>();
    // Taken before the move below hands the bridge to GL_SDK; the fixture borrows the bridge and
    // must not delete it.
    sdk = owned.get();
    sdk->available = true;
    GL_SDK::instance().SetBridge(std::move(owned));
    GL_CoreData::instance().ArchivedData()._moneyNumber = 1000;
    AdHooks& h = GL_AD_Logic::instance().Hooks();
    // Each hook keeps its own copy of note, and with it a pointer to this fixture. That holds
    // because TearDown destroys GL_AD_Logic while the fixture is still alive.
    auto note = [this](std::string text) { hooks.push_back(std::move(text)); };
    h.unlockBossSkin = [note](int32_t uid) { note("unlock skin " + std::to_string(uid)); };
    h.unlockPlotLevel = [note](ELevelType type) { note(std::string("unlock pack ") + LevelTypeName(type)); };
    h.unlockTrailing = [note](int32_t id) { note("unlock trail " + std::to_string(id)); };
    h.cbAddCoin = [note] { note("CB_AddCoin"); };
    h.cbCloseSettlementSucceed = [note] { note("CB_CloseSettlementSucceed"); };
    h.cbKeyNumberChanged = [note] { note("CB_KeyNumberChanged"); };
    h.cbUnlockBossSkin = [note](int32_t uid) { note("CB_UnlockBossSkin " + std::to_string(uid)); };
    h.cbUnlockTheme = [note](ELevelType type) { note(std::string("CB_UnlockTheme ") + LevelTypeName(type)); };
    h.cbUnlockTrailing = [note](int32_t id) { note("CB_UnlockTrailing " + std::to_string(id)); };
    h.showUI = [note](const std::string& form) { note("show " + form); };
    // The comma expression records the address first and then yields true as the hook's result.
    h.openUrl = [note](const std::string& url) { return note("open " + url), true; };
    WireAdButtons();
    GL_AD_Logic::instance().Init();
  }
  void TearDown() override {
    t.reset();
    // The listener and the tool hooks are held outside GL_AD_Logic, so destroying it does not
    // clear them. They are emptied first, or they could carry over into the next test.
    GL_AD_Interface::instance().SetPlayCompletedListener(nullptr);
    ToolsHooks::Get().ads = {};
    GL_AD_Logic::DestroyInstance();
    GL_CoreData::DestroyInstance();
    std::filesystem::remove_all(dir);
  }
  // The SDK reports that the ad of `site` played through.
  void Complete(const std::string& site) { sdk->Send("onAdPlayCompleted", SJson{site}.ToJson()); }
  int32_t Coins() { return GL_CoreData::instance().MoneyNumber(); }

  std::unique_ptr<testing::TestEngine> t = std::make_unique<testing::TestEngine>();
  std::filesystem::path dir;
  testing::RecordingBridge* sdk = nullptr;
  Calls hooks;  // what the rewards reached outside the ad rules, in order
};

// Each row taps, checks that nothing has been granted yet, and then lets the SDK report the ad as
// played. The rows share one player, so the checks compare coin differences, while the key count
// is set anew for each row.
TEST_F(AdRules, EachSiteGrantsItsRewardAndTellsTheForms) {
  GL_AD_Logic& ads = GL_AD_Logic::instance();
  struct Case {
    const char* site;
    std::function<void()> tap;
    // Starting from 2 as well as from 0 tells a count that is set to 3 from one that is raised by
    // 3.
    int32_t keysBefore;
    int32_t coins;  // coins granted
    int32_t keys;   // keys afterwards
    Calls hooks;
  };
  // The skin, theme and trail rows pass a value at the tap and expect it back at completion, in
  // two hooks: the unlock first, then the notice to the forms.
  const Case cases[] = {
      {"AddCoin", [&] { ads.AD_AddCoin(); }, 0, 200, 0, {"CB_AddCoin"}},  // SkinPriceAD
      {"AddCoin2", [&] { ads.AD_AddCoin2(); }, 0, 200, 0, {"CB_AddCoin"}},
      // 50 x (SettlementMultiple 3 - 1): 100 more, then the result screen closes.
      {"MoreCoin", [&] { ads.AD_MoreCoin(50); }, 0, 100, 0, {"CB_CloseSettlementSucceed"}},
      {"AddCard", [&] { ads.AD_AddCard(); }, 2, 0, 3, {"CB_KeyNumberChanged"}},  // 3, not 5
      {"AddCard", [&] { ads.AD_AddCard(); }, 0, 0, 3, {"CB_KeyNumberChanged"}},
      {"BossSkin", [&] { ads.AD_BossSkin(7); }, 0, 0, 0, {"unlock skin 7", "CB_UnlockBossSkin 7"}},
      {"UnlockTheme", [&] { ads.AD_UnlockTheme(ELevelType::Dark); }, 0, 0, 0,
       {"unlock pack Dark", "CB_UnlockTheme Dark"}},
      {"UnlockTail", [&] { ads.AD_UnlockTrailing(4); }, 0, 0, 0, {"unlock trail 4", "CB_UnlockTrailing 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    GL_CoreData::instance().CardNumber(c.keysBefore);
    hooks.clear();
    c.tap();
    EXPECT_TRUE(hooks.empty());  // nothing before the ad has played
    // Read after the tap, so the difference below is what the completion alone paid.
    const int32_t before = Coins();
    // Drops the reports made by the tap, so that the money records found below belong to the
    // reward.
    sdk->calls.clear();
    Complete(c.site);
    EXPECT_EQ(Coins() - before, c.coins);
    EXPECT_EQ(GL_CoreData::instance().CardNumber(), c.keys);
    EXPECT_EQ(hooks, c.hooks);
    const Calls flow = sdk->Calls("firebase velmora_game_moneyflow");
    if (c.coins > 0) {
      // moneyleft is compared with the balance after the grant, so the record has to be written
      // once the coins are added. The MoreCoin row, for example, expects mchange 100 and a
      // moneyleft that already includes those 100.
      EXPECT_EQ(flow, (Calls{"firebase velmora_game_moneyflow {\"moneyid\":0,\"moneyname\":\"cash\",\"addorreduce\":1,"
                             "\"mchange\":" + std::to_string(c.coins) + ",\"moneyleft\":" + std::to_string(Coins()) +
                             ",\"reason\":\"ad\"}"}));
    } else {
      EXPECT_TRUE(flow.empty());
    }
  }
}

// One AddCoin reward is left pending while near misses arrive, so a loose match would show up as
// coins or as a hook.
TEST_F(AdRules, OnlyTheExactSiteNameGrants) {
  GL_AD_Logic::instance().AD_AddCoin();
  const int32_t before = Coins();
  // Covers wrong case, a space on either side, a site with no tap behind it, an unknown site and
  // an empty name.
  for (const char* site : {"addcoin", "ADDCOIN", "AddCoin ", " AddCoin", "Skip", "AddCoin3", ""}) {
    Complete(site);
  }
  sdk->Send("onAdPlayCompleted", "not json");
  // The site name is right here but the callback is not: closing, failing, showing or clicking an
  // ad must not pay.
  for (const char* other : {"onAdClosed", "onAdShowFailed", "onAdImpressed", "onAdClicked"}) {
    sdk->Send(other, SJson{"AddCoin"}.ToJson());
  }
  EXPECT_EQ(Coins(), before);
  EXPECT_TRUE(hooks.empty());
  // The reward still arrives in full, so none of the calls above used up or changed what was
  // pending.
  Complete("AddCoin");
  EXPECT_EQ(Coins(), before + 200);
}

// The coin sites share one pending amount, which each tap overwrites. MoreCoin(30) replaces the
// 200 with 60, so both completions pay 60 and the total is 120, not 260; the repeated completion
// adds another 60 and makes it 180.
TEST_F(AdRules, TheLastTapSetsTheCoinsOfEveryPendingCoinReward) {
  GL_AD_Logic& ads = GL_AD_Logic::instance();
  ads.AD_AddCoin();      // 200
  ads.AD_MoreCoin(30);   // 30 x 2 = 60, before the first ad completes
  const int32_t before = Coins();
  Complete("AddCoin");
  Complete("MoreCoin");
  EXPECT_EQ(Coins(), before + 120);
  EXPECT_EQ(hooks, (Calls{"CB_AddCoin", "CB_CloseSettlementSucceed"}));
  Complete("AddCoin");  // the SDK reporting twice: the parameter stays until the next tap
  EXPECT_EQ(Coins(), before + 180);
}

// Pins the whole sequence of one tap, including the reports that must come before displayAd and
// the button click that comes after it.
TEST_F(AdRules, ATapStartsTheAdWithItsReportsAndCountsIt) {
  eng::LogCapture log;
  GL_CoreData& coreData = GL_CoreData::instance();
  coreData.ArchivedData()._adPlayNumber = 4;
  GL_AD_Logic::instance().AD_AddCard();
  // The list was not cleared in this test, so an exact match also shows that SetUp made no
  // recorded SDK call.
  EXPECT_EQ(sdk->calls, (Calls{
                            "logEvent 0 ADReward",
                            "logEvent 0 AddCard",
                            "logEvent AddCard ADImpression",
                            "displayAd AddCard",
                            "strimo AddCard gt_ad_button_click",
                            "firebase velmora_game_button_click "
                            R"({"ad_type":"rewarded","ad_position":"prop_add_card","ad_position_type":"prop"})",
                        }));
  EXPECT_TRUE(log.Contains("~~~PlayAD: AddCard"));
  // The count goes from 4 to 5 at the tap, without waiting for a completion, and the save is
  // marked as having something to write.
  EXPECT_EQ(coreData.ADPlayNumber(), 5);
  EXPECT_TRUE(coreData.IsSave());
  // The SDK never calls back: nothing is granted, the attempt stays counted.
  EXPECT_EQ(coreData.CardNumber(), 0);
}

// IsAD_Strimo asks for an ad and also reports the button as shown, while IsAvailableAD only asks.
// Code that polls must use the second, or every poll would count as a shown button.
TEST_F(AdRules, TheButtonCheckReportsOnlyWhenAnAdIsReady) {
  struct Case {
    const char* site;
    bool available;
    Calls calls;
  };
  const Case cases[] = {
      {"UnlockTheme", false, {"adAvailable UnlockTheme"}},
      {"UnlockTheme", true,
       {"adAvailable UnlockTheme", "strimo UnlockTheme gt_ad_button_show",
        R"(firebase velmora_game_button_show {"ad_type":"rewarded","ad_position":"content_unlock_level","ad_position_type":"content"})"}},
      {"Skip", true,
       {"adAvailable Skip", "strimo Skip gt_ad_button_show",
        R"(firebase velmora_game_button_show {"ad_type":"rewarded","ad_position":"feature_skip","ad_position_type":"feature"})"}},
      // A site the reports do not know: empty position and position type.
      {"Banner", true,
       {"adAvailable Banner", "strimo Banner gt_ad_button_show",
        R"(firebase velmora_game_button_show {"ad_type":"rewarded","ad_position":"","ad_position_type":""})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    sdk->available = c.available;
    sdk->calls.clear();
    // A new capture for each row, so a line logged for an earlier row cannot satisfy the check.
    eng::LogCapture log;
    EXPECT_EQ(GL_Tools::IsAD_Strimo(c.site), c.available);
    // With no ad ready the query is the only call. With one ready the strimo report comes next and
    // the firebase record last.
    EXPECT_EQ(sdk->calls, c.calls);
    EXPECT_TRUE(log.Contains(std::string("~~~IsAvailableAD:") + c.site + " result: " + (c.available ? "true" : "false")));
    // The poll forms make to animate their buttons reports nothing.
    sdk->calls.clear();
    EXPECT_EQ(GL_AD_Logic::instance().IsAvailableAD(c.site), c.available);
    EXPECT_EQ(sdk->calls, (Calls{std::string("adAvailable ") + c.site}));
  }
}

// With the setting off the SDK gets no call at all; with it on, the duration and the power pass
// through unchanged.
TEST_F(AdRules, VibrationFollowsThePlayersSetting) {
  for (bool on : {false, true}) {
    GL_CoreData::instance().IsVibrate(on);
    sdk->calls.clear();
    GL_AD_Logic::instance().Vibrate(50, 1);
    EXPECT_EQ(sdk->calls, on ? Calls{"runShake 50 1"} : Calls{}) << on;
  }
}

TEST_F(AdRules, RatingPromptAtLevels20And45And70ThenNever) {
  int32_t level = 0;
  // The hook captures level by reference, so changing the variable moves the player without wiring
  // the hook again.
  GL_AD_Logic::instance().Hooks().normalLevelIndex = [&] { return level; };
  std::vector<int32_t> shownAt;
  // The check runs once at each level from 0 to 150, so the saved stage moves from 0 to 1, then 2,
  // and ends at -1 after the third prompt. Levels 71 to 150 show that no further prompt follows.
  for (level = 0; level <= 150; ++level) {
    hooks.clear();
    GL_AD_Logic::instance().CheckRateUs();
    if (hooks == Calls{"show RateUs"}) shownAt.push_back(level);
    else EXPECT_TRUE(hooks.empty());
  }
  EXPECT_EQ(shownAt, (std::vector<int32_t>{20, 45, 70}));
  EXPECT_EQ(GL_CoreData::instance().ArchivedData()._isRateUs, -1);

  // A stage waits for its own level only: passing it by (a skip over 20) loses that prompt
  // until the next stage's level is not reached either.
  struct Case {
    int32_t stage, level, nextStage;
    bool shows;
  };
  // Stage 0 waits for level 20, stage 1 for 45 and stage 2 for 70. So stage 0 at level 45 shows
  // nothing and stays 0, while stage 1 at level 45 shows the prompt and becomes 2. Values outside
  // the schedule, such as 5 and -3, show nothing and are left as they are.
  const Case cases[] = {{0, 45, 0, false}, {1, 45, 2, true}, {2, 20, 2, false}, {5, 20, 5, false}, {-3, 70, -3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " level " << c.level);
    GL_CoreData::instance().ArchivedData()._isRateUs = c.stage;
    level = c.level;
    hooks.clear();
    GL_AD_Logic::instance().CheckRateUs();
    EXPECT_EQ(!hooks.empty(), c.shows);
    EXPECT_EQ(GL_CoreData::instance().ArchivedData()._isRateUs, c.nextStage);
  }
}

// The language is looked up at each call, so the same button opens another page after a change.
// French has its own terms page; German gets the general one.
TEST_F(AdRules, StoreAndLegalPagesOpenTheirAddressesFrenchTermsForFrench) {
  GL_AD_Logic& ads = GL_AD_Logic::instance();
  ads.SetLinks({"https://s.example/store", "https://s.example/privacy", "https://s.example/terms",
                "https://s.example/fr/terms"});
  ads.Open_Evaluate();
  ads.Open_GDPR();
  ads.Open_TermsOfUse();
  GL_CoreData::instance().Language(ELanguage::FR);
  ads.Open_TermsOfUse();
  GL_CoreData::instance().Language(ELanguage::DE);
  ads.Open_TermsOfUse();
  EXPECT_EQ(hooks, (Calls{"open https://s.example/store", "open https://s.example/privacy", "open https://s.example/terms",
                          "open https://s.example/fr/terms", "open https://s.example/terms"}));
  // An address missing from the settings opens nothing and says which.
  ads.SetLinks({});
  // Forgets the pages opened above, so the empty list below speaks for the missing address alone.
  hooks.clear();
  eng::LogCapture log;
  ads.Open_GDPR();
  EXPECT_TRUE(hooks.empty());
  EXPECT_TRUE(log.Contains("~~~No address for the privacy policy page (Settings/Links)"));
}

TEST_F(AdRules, TheShippedAddressesAreReadAndGoToThePlatformsOpener) {
  // Init read the shipped settings resource.
  const AdLinks& links = GL_AD_Logic::instance().Links();
  // Each shipped address has to pass the platform's own check, so a mistyped setting fails here
  // before a player finds a dead button.
  for (const std::string* url : {&links.storePage, &links.privacyPolicy, &links.termsOfUse, &links.termsOfUseFR}) {
    EXPECT_TRUE(eng::Application::IsOpenableUrl(*url)) << *url;
  }
  EXPECT_NE(links.termsOfUse, links.termsOfUseFR);
  // Without a hook the platform opens it, the address as one argument.
  GL_AD_Logic::instance().Hooks().openUrl = nullptr;
  // Open_Evaluate is not handed this object and has to find the application by itself, so it must
  // be alive during the call. The launcher stands in for starting a real process and reports
  // success.
  eng::Application app(t->device);
  std::vector<std::vector<std::string>> launched;
  app.SetLauncher([&](const std::vector<std::string>& argv) { return launched.push_back(argv), true; });
  GL_AD_Logic::instance().Open_Evaluate();
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", links.storePage}}));

  std::string problems;
  // A number where text is expected counts as missing: the field stays empty and its key joins the
  // list. One bad entry does not discard the good store address.
  AdLinks partial = AdLinks::FromJson(R"({"store_page": "https://a.example", "terms_of_use": 5})", problems);
  EXPECT_EQ(partial.storePage, "https://a.example");
  EXPECT_EQ(partial.termsOfUse, "");
  EXPECT_EQ(problems, R"(no text "privacy_policy", no text "terms_of_use", no text "terms_of_use_fr")");
  // The same string is passed in again and holds only the new message afterwards, so a call
  // replaces the earlier problems and does not append to them.
  AdLinks::FromJson("[", problems);
  EXPECT_EQ(problems, "not a JSON object");
}

// Saved indexes count from 0 and reported levels from 1, so index 4 is reported as 5. Each start
// sends a play report; the user report is sent only when the level differs from the one noted in
// _levelIndexData, which normal levels and each pack keep separately.
TEST_F(AdRules, LevelPlayReportsNormalAndPackLevels) {
  ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
  record._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
  record._levelUnlockInfo->_curLevelIndex = 4;
  record._plotPackageArchiveInfoDic = std::make_shared<PlotPackageDic>();
  auto space = std::make_shared<SPlotPackageArchiveInfo>();
  space->_curLevelIndex = 2;
  (*record._plotPackageArchiveInfoDic)[ELevelType::Space] = space;
  ELevelType playing = ELevelType::Normal;
  GL_AD_Logic::instance().Hooks().curLevelType = [&] { return playing; };
  // Saving first clears the save mark, so IsSave afterwards tells whether this one report changed
  // the record. The calls are returned as a copy, which the next run's clear does not touch.
  auto play = [&] {
    sdk->calls.clear();
    GL_CoreData::instance().RealSaveData();
    GL_AD_Logic::instance().AddGameNumberAD();
    return sdk->calls;
  };
  EXPECT_EQ(play(), (Calls{"logEvent 5 LevelPlay", "logEvent 5 LevelUser"}));
  EXPECT_EQ(record._levelIndexData, 5);
  EXPECT_TRUE(GL_CoreData::instance().IsSave());
  EXPECT_EQ(play(), (Calls{"logEvent 5 LevelPlay"}));  // the same level again: no new user
  EXPECT_FALSE(GL_CoreData::instance().IsSave());

  playing = ELevelType::Space;
  // In a pack the normal report carries 0 and the pack's level goes into the theme reports: index
  // 2 gives 3. The pack's name is part of the user report's type.
  EXPECT_EQ(play(), (Calls{"logEvent 0 LevelPlay", "logEvent 3 ThemePlay", "logEvent 0 LevelUser",
                           "logEvent 3 ThemeUser-Space"}));
  EXPECT_EQ(space->_levelIndexData, 3);
  // The normal level's note is still 5, so playing a pack does not make the next normal start look
  // like a new level.
  EXPECT_EQ(record._levelIndexData, 5);
  EXPECT_EQ(play(), (Calls{"logEvent 0 LevelPlay", "logEvent 3 ThemePlay"}));
}

}  // namespace
}  // namespace velmora
