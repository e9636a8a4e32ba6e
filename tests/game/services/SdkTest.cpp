/*
 * Exercises GL_SDK through the bridge it owns, first with no bridge at all, then with a recording
 * bridge, then with DesktopSdk working from files in a temporary folder. Calls go down from GL_SDK
 * to the bridge, and ad callbacks come back up as a method name with JSON text, which ends in the
 * listener held by GL_AD_Interface. Installing a bridge also tries to start it, so whatever a
 * start depends on, such as a settings file or a log capture, has to be in place before SetBridge.
 * The ad interface is shared by the whole process, so a test that sets its listener clears it
 * again before its locals go away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "game/services/DesktopSdk.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_SDK.h"
#include "tests/game/services/RecordingBridge.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// --- records -----------------------------------------------------------------------------

TEST(SdkRecords, AgeLimitDataFromJson) {
  // Only text that is not a JSON object gives no record. Inside an object a missing, null or array
  // field is left empty, and a number is turned into text, so 13 is read as "13".
  struct Case {
    const char* text;
    bool present;
    AgeLimitData expected;
  };
  const Case cases[] = {
      {R"({"country_code":"KR","continent_code":"AS","login_age_limit":"14","pay_age_limit":"19"})",
       true, {"KR", "AS", "14", "19"}},
      {R"({"country_code":"US","login_age_limit":13})", true, {"US", "", "13", ""}},
      {R"({"country_code":null,"pay_age_limit":[1]})", true, {}},
      {"", false, {}},
      {"{not json", false, {}},
      {R"(["KR"])", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto data = AgeLimitData::FromJson(c.text);
    // A fatal check, because the comparison below dereferences the optional and must not run when
    // parsing gave nothing.
    ASSERT_EQ(data.has_value(), c.present);
    if (c.present) {
      EXPECT_EQ(*data, c.expected);
    }
  }
  AgeLimitData round{"FR", "EU", "15", "18"};
  EXPECT_EQ(AgeLimitData::FromJson(round.ToJson()), round);
}

TEST(SdkRecords, SJsonReadsAdSite) {
  EXPECT_EQ(SJson{"MoreCoin"}.ToJson(), R"({"adSite":"MoreCoin"})");
  EXPECT_EQ(SJson::FromJson(R"({"adSite":"AddCard","x":1})")->adSite, "AddCard");
  // The site holds non-ASCII text and a double quote, so writing has to escape the quote and
  // reading has to restore both unchanged.
  EXPECT_EQ(SJson::FromJson(SJson{"引号\"site"}.ToJson())->adSite, "引号\"site");
  // Here the one field is required: an absent adSite or one that is a number gives no record,
  // whereas AgeLimitData accepts the object and leaves the field empty.
  for (const char* bad : {"", "[]", R"({"adSite":5})", R"({"site":"AddCoin"})", "{"}) {
    EXPECT_FALSE(SJson::FromJson(bad).has_value()) << bad;
  }
}

// --- the bridge --------------------------------------------------------------------------

TEST(SdkBridgeDefaults, WithoutAnSdkEveryCallAnswersTheDefault) {
  eng::LogCapture log;
  GL_SDK sdk;
  // No bridge has been set, so this start leaves the SDK unstarted and the calls below get
  // built-in answers.
  sdk.InitSdk();
  EXPECT_FALSE(sdk.IsStarted());
  EXPECT_TRUE(sdk.IsAvailableAD("AddCoin"));
  // Even an empty answer is logged, and that is the single line counted at the end of the test.
  EXPECT_EQ(sdk.GetTestAB("mystery_unlock_level"), "");
  EXPECT_TRUE(log.Contains("~~~ABTest result :"));
  EXPECT_FALSE(sdk.IsShowAgePopup());
  EXPECT_FALSE(sdk.GetAddressIpInfo().has_value());
  // The rest do nothing, and say nothing.
  sdk.DisplayAd("AddCoin");
  sdk.Vibrate(50, 1);
  sdk.LogEvent("LevelPlay", "1");
  sdk.SetLevel(0);
  sdk.StrimoEventAD("AddCoin", "gt_ad_button_show");
  sdk.SubmitAgeInfo(20);
  sdk.FirebaseLogEvent("velmora_game_init", "{}");
  sdk.Tick(1.0f);
  // The capture was opened before InitSdk, so the count also shows that starting without a bridge
  // logs nothing.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SdkBridgeDefaults, AFailedStartLogsAndFallsBackAndIsRetriedBeforeAgeAndAbCalls) {
  eng::LogCapture log;
  GL_SDK sdk;
  auto owned = std::make_unique<testing::RecordingBridge>();
  // Ownership moves into the SDK below; this plain pointer stays usable for as long as the SDK
  // keeps that bridge.
  testing::RecordingBridge* bridge = owned.get();
  // Has to be set before SetBridge, which makes the first start attempt itself: the count is
  // already 1 below without a call to InitSdk.
  bridge->startOk = false;
  sdk.SetBridge(std::move(owned));
  EXPECT_TRUE(log.Contains("~~~SDK Initialize Failure no activity"));
  EXPECT_FALSE(sdk.IsStarted());

  EXPECT_TRUE(sdk.IsAvailableAD("AddCoin"));  // default, bridge not asked
  sdk.DisplayAd("AddCoin");
  // The recorder counts starts apart from calls, so an empty list means that neither the ad query
  // nor DisplayAd was passed on, nor did they try another start.
  EXPECT_TRUE(bridge->calls.empty());
  EXPECT_EQ(bridge->starts, 1);
  EXPECT_FALSE(sdk.IsShowAgePopup());  // retried first, still failing
  EXPECT_EQ(bridge->starts, 2);

  bridge->startOk = true;
  // The third attempt succeeds and the same call then goes through to the bridge, whose answer is
  // "7" rather than the empty default.
  EXPECT_EQ(sdk.GetTestAB("k"), "7");
  EXPECT_TRUE(sdk.IsStarted());
  EXPECT_EQ(bridge->starts, 3);
}

TEST(SdkBridgeDefaults, OperationsMapOntoTheNativeCalls) {
  eng::LogCapture log;
  GL_SDK sdk;
  auto owned = std::make_unique<testing::RecordingBridge>();
  testing::RecordingBridge* bridge = owned.get();
  // The bridge returns raw text; turning it into an AgeLimitData is done in GL_SDK.
  bridge->ipInfo = R"({"country_code":"KR","login_age_limit":"14"})";
  sdk.SetBridge(std::move(owned));
  ASSERT_TRUE(sdk.IsStarted());

  // The recorder answers false, the opposite of the default, which shows that the bridge was
  // really asked.
  EXPECT_FALSE(sdk.IsAvailableAD("MoreCoin"));
  sdk.DisplayAd("MoreCoin");
  sdk.Vibrate(50, 1);
  sdk.LogEvent("LevelDeath", "12");
  EXPECT_EQ(sdk.GetTestAB("mystery_unlock_level"), "7");
  // The bridge receives the argument plus one: 4 here is recorded as "setLevel 5".
  sdk.SetLevel(4);
  sdk.StrimoEventAD("0", "gt_module_conversion");
  EXPECT_TRUE(sdk.IsShowAgePopup());
  auto ip = sdk.GetAddressIpInfo();
  sdk.SubmitAgeInfo(17);
  sdk.FirebaseLogEvent("velmora_game_age", R"({"module_id":1})");

  // Comparing the whole list fixes the order and the arguments, and shows that no extra native
  // call slips in. LogEvent swaps its arguments on the way: type "LevelDeath" and value "12"
  // arrive as value, then type.
  EXPECT_EQ(bridge->calls,
            (std::vector<std::string>{"adAvailable MoreCoin", "displayAd MoreCoin", "runShake 50 1",
                                      "logEvent 12 LevelDeath", "abtest mystery_unlock_level",
                                      "setLevel 5", "strimo 0 gt_module_conversion",
                                      "isShowAnitPop", "getIpInfo", "submitAge 17",
                                      R"(firebase velmora_game_age {"module_id":1})"}));
  ASSERT_TRUE(ip.has_value());
  EXPECT_EQ(ip->country_code, "KR");
  EXPECT_TRUE(log.Contains("~~~ABTest result :7"));

  // An unreadable answer is treated like no answer, but the received text is quoted in the log.
  bridge->ipInfo = "garbage";
  EXPECT_FALSE(sdk.GetAddressIpInfo().has_value());
  EXPECT_TRUE(log.Contains("~~~SDK getIpInfo answer is not a JSON object: garbage"));
}

TEST(SdkBridgeDefaults, CallbacksReachTheAdInterfaceUnchanged) {
  eng::LogCapture log;
  std::vector<std::string> completed;
  // The lambda refers to a local vector while the interface outlives the test, hence the reset to
  // nullptr on the last line.
  GL_AD_Interface::instance().SetPlayCompletedListener(
      [&](const std::string& site) { completed.push_back(site); });
  GL_SDK sdk;
  auto owned = std::make_unique<testing::RecordingBridge>();
  testing::RecordingBridge* bridge = owned.get();
  sdk.SetBridge(std::move(owned));

  const char* methods[] = {"onAdAvailable", "onAdClicked", "onAdClosed", "onAdImpressed",
                           "onAdPlayCompleted", "onAdShowFailed"};
  for (const char* method : methods) bridge->Send(method, R"({"adSite":"AddCard"})");
  for (const char* method : methods) {
    EXPECT_TRUE(log.Contains(std::string("~~~") + method + R"(: {"adSite":"AddCard"})")) << method;
  }
  // Six callbacks were sent and all were logged, but only onAdPlayCompleted reaches the listener,
  // which gets the bare site name instead of the JSON.
  EXPECT_EQ(completed, (std::vector<std::string>{"AddCard"}));

  // A completion without a readable site must not reward anybody, so it is logged and the listener
  // is not called.
  bridge->Send("onAdPlayCompleted", "broken");
  bridge->Send("onSomethingElse", "x");
  EXPECT_EQ(completed.size(), 1u);
  EXPECT_TRUE(log.Contains("~~~onAdPlayCompleted: no adSite in broken"));
  EXPECT_TRUE(log.Contains("~~~SDK: unknown callback onSomethingElse"));
  GL_AD_Interface::instance().SetPlayCompletedListener(nullptr);
}

// --- the desktop stand-in ----------------------------------------------------------------

class DesktopSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps the folders of different tests apart, and removing the folder first
    // clears what an interrupted run may have left, which matters because events are appended.
    dir = fs::path(::testing::TempDir()) / (std::string("velmora_sdk_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteSettings(const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // bridge reads it.
    std::ofstream(dir / DesktopSdk::kSettingsFile, std::ios::binary) << text;
  }
  // A GL_SDK on a desktop stand-in, with the ad callbacks collected.
  DesktopSdk* Install(GL_SDK& sdk) {
    auto owned = std::make_unique<DesktopSdk>(dir);
    DesktopSdk* desktop = owned.get();
    sdk.SetBridge(std::move(owned));
    return desktop;
  }
  std::vector<nlohmann::json> EventLines() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir / DesktopSdk::kEventsFile);
    // Each line has to be a complete JSON document by itself; parse throws on anything else and so
    // fails the test. A file that does not exist gives an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  fs::path dir;
};

TEST_F(DesktopSdkTest, SettingsFileGivesCountryAgeLimitsPopupAbValuesAndAds) {
  // One age limit is text and the other a number, and the same goes for the two A/B values; both
  // forms come out as text, 18 as "18" and 12 as "12".
  WriteSettings(R"({"country_code":"DE","continent_code":"EU","login_age_limit":"16",
    "pay_age_limit":18,"show_age_popup":true,"ab":{"mystery_unlock_level":"25","n":12},
    "ad_available":false,"ad_seconds":0.5})");
  GL_SDK sdk;
  Install(sdk);
  EXPECT_EQ(sdk.GetTestAB("mystery_unlock_level"), "25");
  EXPECT_EQ(sdk.GetTestAB("n"), "12");
  EXPECT_EQ(sdk.GetTestAB("absent"), "");
  EXPECT_TRUE(sdk.IsShowAgePopup());
  EXPECT_FALSE(sdk.IsAvailableAD("AddCoin"));
  auto ip = sdk.GetAddressIpInfo();
  ASSERT_TRUE(ip.has_value());
  EXPECT_EQ(*ip, (AgeLimitData{"DE", "EU", "16", "18"}));
}

TEST_F(DesktopSdkTest, MissingOrMalformedSettingsLogClearlyAndGiveTheDefaults) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    const char* logged;
  };
  // Bad settings do not count as a failed start. In the last case each wrongly typed key falls
  // back to its own default, so ad_seconds of -3 ends up as 2 seconds, the same as with no file.
  const Case cases[] = {
      {"missing", nullptr, "no settings file"},
      {"malformed", "{\"ab\": ", "is not a JSON object"},
      {"not an object", "[1,2]", "is not a JSON object"},
      {"wrong type", R"({"show_age_popup":"yes","ad_seconds":-3,"ab":[],"country_code":{}})",
       "\"show_age_popup\" must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the preceding case, so a case without text really runs without one.
    fs::remove(dir / DesktopSdk::kSettingsFile);
    if (c.text) WriteSettings(c.text);
    // Opened before Install, because the settings are read and complained about while the bridge
    // starts.
    eng::LogCapture log;
    GL_SDK sdk;
    DesktopSdk* desktop = Install(sdk);
    EXPECT_TRUE(sdk.IsStarted());
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(log.Contains((dir / DesktopSdk::kSettingsFile).string()));
    EXPECT_FALSE(sdk.IsShowAgePopup());
    EXPECT_TRUE(sdk.IsAvailableAD("AddCoin"));
    EXPECT_EQ(sdk.GetTestAB("mystery_unlock_level"), "");
    EXPECT_FALSE(sdk.GetAddressIpInfo().has_value());
    EXPECT_FLOAT_EQ(desktop->Settings().adSeconds, 2.0f);
  }
}

TEST_F(DesktopSdkTest, RewardedAdReportsCompletionAfterItsLengthThroughTheFrameLoop) {
  // One second split into ticks of 0.25 adds up exactly in binary floating point, so the ad ends
  // on the fourth tick with no rounding to allow for.
  WriteSettings(R"({"ad_seconds":1.0})");
  std::vector<std::string> completed;
  GL_AD_Interface::instance().SetPlayCompletedListener(
      [&](const std::string& site) { completed.push_back(site); });
  eng::LogCapture log;
  GL_SDK sdk;
  DesktopSdk* desktop = Install(sdk);

  sdk.DisplayAd("MoreCoin");
  // The ad counts as playing as soon as it is requested, while its callbacks wait for a tick.
  EXPECT_TRUE(desktop->IsAdPlaying());
  EXPECT_FALSE(sdk.IsAvailableAD("AddCoin"));  // one ad at a time
  EXPECT_FALSE(log.Contains("~~~onAdImpressed"));  // nothing before the next frame
  sdk.Tick(0.25f);
  EXPECT_TRUE(log.Contains(R"(~~~onAdImpressed: {"adSite":"MoreCoin"})"));
  sdk.Tick(0.25f);
  sdk.Tick(0.25f);
  EXPECT_TRUE(completed.empty());
  sdk.Tick(0.25f);  // 1 s has passed
  EXPECT_EQ(completed, (std::vector<std::string>{"MoreCoin"}));
  EXPECT_TRUE(log.Contains(R"(~~~onAdPlayCompleted: {"adSite":"MoreCoin"})"));
  EXPECT_TRUE(log.Contains(R"(~~~onAdClosed: {"adSite":"MoreCoin"})"));
  EXPECT_FALSE(desktop->IsAdPlaying());
  // A long tick after the end shows that the finished ad is forgotten and cannot reward twice.
  sdk.Tick(5.0f);
  EXPECT_EQ(completed.size(), 1u);
  GL_AD_Interface::instance().SetPlayCompletedListener(nullptr);
}

TEST_F(DesktopSdkTest, AdThatCannotPlayOrIsClosedEarlyNeverCompletes) {
  std::vector<std::string> completed;
  GL_AD_Interface::instance().SetPlayCompletedListener(
      [&](const std::string& site) { completed.push_back(site); });
  eng::LogCapture log;
  GL_SDK sdk;
  DesktopSdk* desktop = Install(sdk);  // defaults: 2 s ads

  sdk.DisplayAd("AddCoin");
  // The second request neither replaces nor queues behind the first. It fails under its own site,
  // and AddCoin is still the ad that gets closed below.
  sdk.DisplayAd("AddCard");  // while one plays
  sdk.Tick(0.1f);
  EXPECT_TRUE(log.Contains(R"(~~~onAdShowFailed: {"adSite":"AddCard"})"));
  // Closing by hand also reports through the next tick. The 10 second tick that follows is well
  // past the 2 second length, so a completion still pending would show up there.
  desktop->CloseAd();
  sdk.Tick(0.1f);
  EXPECT_TRUE(log.Contains(R"(~~~onAdClosed: {"adSite":"AddCoin"})"));
  sdk.Tick(10.0f);
  EXPECT_TRUE(completed.empty());

  WriteSettings(R"({"ad_available":false})");
  std::string error;
  // Starting the same bridge again makes it take up the rewritten settings, without installing a
  // new one.
  desktop->Start(error);
  sdk.DisplayAd("UnlockTheme");
  // DisplayAd checks availability itself and does not rely on the caller having asked first.
  EXPECT_FALSE(desktop->IsAdPlaying());
  sdk.Tick(0.1f);
  EXPECT_TRUE(log.Contains(R"(~~~onAdShowFailed: {"adSite":"UnlockTheme"})"));
  EXPECT_TRUE(completed.empty());
  GL_AD_Interface::instance().SetPlayCompletedListener(nullptr);
}

TEST_F(DesktopSdkTest, EventsAreAppendedAsJsonLinesAndVibrationAndLevelAreLogged) {
  eng::LogCapture log;
  {
    GL_SDK sdk;
    Install(sdk);
    sdk.LogEvent("LevelDeath", "12");
    sdk.FirebaseLogEvent("velmora_game_end", R"({"playtype":1,"result":"fail"})");
    // Parameters that parse as JSON are stored as nested values; text that does not parse is kept
    // as a plain string, so the event is not lost.
    sdk.FirebaseLogEvent("odd", "not json");
    sdk.StrimoEventAD("AddCoin", "gt_ad_button_show");
    sdk.SubmitAgeInfo(17);
    sdk.Vibrate(50, 1);
    sdk.SetLevel(4);
  }
  {
    GL_SDK again;  // a later run appends
    Install(again);
    again.LogEvent("LevelPlay", "5");
  }
  using nlohmann::json;
  // Seven calls of the first run leave five lines, since vibration and level go only to the log;
  // the sixth line comes from the second run. Parsed values are compared, so the order of keys
  // does not matter.
  const std::vector<json> expected = {
      {{"call", "logEvent"}, {"type", "LevelDeath"}, {"value", "12"}},
      {{"call", "firebaseLogEvent"}, {"name", "velmora_game_end"},
       {"params", {{"playtype", 1}, {"result", "fail"}}}},
      {{"call", "firebaseLogEvent"}, {"name", "odd"}, {"params", "not json"}},
      {{"call", "logStrimoAdEvent"}, {"a", "AddCoin"}, {"kind", "gt_ad_button_show"}},
      {{"call", "submitAge"}, {"age", 17}},
      {{"call", "logEvent"}, {"type", "LevelPlay"}, {"value", "5"}},
  };
  EXPECT_EQ(EventLines(), expected);
  EXPECT_TRUE(log.Contains("~~~Desktop SDK: vibrate 50 ms, power 1"));
  EXPECT_TRUE(log.Contains("~~~Desktop SDK: level 5"));
}

TEST_F(DesktopSdkTest, UnwritableEventsFileIsReportedOnce) {
  // A folder of that name makes opening the file fail whatever rights the user running the tests
  // has.
  fs::create_directories(dir / DesktopSdk::kEventsFile);  // a folder where the file should be
  eng::LogCapture log;
  GL_SDK sdk;
  Install(sdk);
  sdk.LogEvent("LevelPlay", "1");
  sdk.LogEvent("LevelPlay", "2");
  // Two events failed to be written, yet the message appears once, which keeps a bad path from
  // flooding the log.
  EXPECT_EQ(log.Count("~~~Desktop SDK: cannot write"), 1u);
}

}  // namespace
}  // namespace velmora
