// The SDK bridge as a component in a running engine: ads through the frame loop, the A/B value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log/Log.h"
#include "game/services/DesktopSdk.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_Analytics_Logic.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_ABTest.h"
#include "tests/game/core/TestEngine.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class SdkInEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(::testing::TempDir()) / (std::string("velmora_sdk_engine_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // An instance left by an earlier test could still hold that test's A/B answer.
    MC_ABTest::DestroyInstance();
  }
  void TearDown() override {
    // The engine goes down first, while the listener and the folder still exist for anything
    // running in it.
    t.reset();
    GL_AD_Interface::instance().SetPlayCompletedListener(nullptr);
    fs::remove_all(dir);
  }
  void Install(const std::string& settings) {
    std::ofstream(dir / DesktopSdk::kSettingsFile) << settings;
    // Starts the bridge at once, so the settings have to be written before this line.
    GL_SDK::instance().SetBridge(std::make_unique<DesktopSdk>(dir));
  }

  // Created with the fixture object, so an engine is already running when SetUp and Install reach
  // for component instances. Each test gets its own.
  std::unique_ptr<testing::TestEngine> t = std::make_unique<testing::TestEngine>();
  fs::path dir;
};

TEST_F(SdkInEngine, RewardedAdCompletesThroughTheFrameLoop) {
  Install(R"({"ad_seconds": 0.5})");
  std::vector<std::string> completed;
  GL_AD_Interface::instance().SetPlayCompletedListener(
      [&](const std::string& site) { completed.push_back(site); });
  eng::LogCapture log;
  GL_AD_Interface& ads = GL_AD_Interface::instance();
  EXPECT_TRUE(ads.IsAvailableAD("AddCard"));
  EXPECT_TRUE(log.Contains("~~~IsAvailableAD:AddCard result: true"));
  ads.PlayAD("AddCard");
  EXPECT_TRUE(log.Contains("~~~PlayAD: AddCard"));
  // A frame is 1/40 s, so 0.5 s takes 20 frames. 19 frames give 0.475 s, just short, and the two
  // below reach 0.525 s, which leaves a frame to spare for rounding.
  t->Frames(19);  // 19/40 s
  EXPECT_TRUE(completed.empty());
  t->Frames(2);
  EXPECT_EQ(completed, (std::vector<std::string>{"AddCard"}));
  EXPECT_EQ(GL_SDK::instance().gameObject()->name(), "velmora::GL_SDK");
}

TEST_F(SdkInEngine, LogEventsReachTheSdkValueFirst) {
  Install("{}");
  GL_Analytics_Logic& analytics = GL_Analytics_Logic::instance();
  // The number is sent as text, so 3 arrives as "3"; types may be given as an enumerator or as a
  // free string.
  analytics.SendLogEvent(EAnalyticsType::LevelPlay, 3);
  analytics.SendLogEvent(EAnalyticsType::PageView, std::string("Skin-Tail"));
  analytics.SendLogEvent("ThemeUser-Space", "2");
  // Read while the SDK is still running, so an event has to be on disk by now. The raw text is
  // compared, which also fixes the compact form and the alphabetical order of keys.
  std::ifstream in(dir / DesktopSdk::kEventsFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"({"call":"logEvent","type":"LevelPlay","value":"3"})",
                       R"({"call":"logEvent","type":"PageView","value":"Skin-Tail"})",
                       R"({"call":"logEvent","type":"ThemeUser-Space","value":"2"})"}));
}

TEST_F(SdkInEngine, PackUnlockLevelFromTheAbValue) {
  struct Case {
    const char* answer;  // nullptr: no value
    int level;
  };
  // 30 is the fallback for no value, for zero and for text that is not one whole int: "3.5" has a
  // fraction, "99999999999" does not fit and "+-5" has two signs. Outer spaces and a single sign
  // are accepted, and a negative level is kept as it is.
  const Case cases[] = {
      {nullptr, 30}, {"25", 25}, {"0", 30}, {"abc", 30}, {"-5", -5}, {" 12 ", 12}, {"+3", 3},
      {"3.5", 30}, {"99999999999", 30}, {"", 30}, {"+-5", 30}, {"+", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "(none)");
    // A fresh instance for each case, otherwise the 25 of one case could survive into the next and
    // hide a missing fallback.
    MC_ABTest::DestroyInstance();
    nlohmann::json settings = nlohmann::json::object();
    // Without an answer the "ab" key is left out entirely, which is a different case from an empty
    // string stored under it.
    if (c.answer) settings["ab"] = {{"mystery_unlock_level", c.answer}};
    Install(settings.dump());
    MC_ABTest::instance().RequestABTest();
    EXPECT_EQ(MC_ABTest::instance().PlotUnlockLevel(), c.level);
  }
}

}  // namespace
}  // namespace velmora
