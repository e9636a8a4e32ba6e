// The desktop stand-in's rewarded ad in a running engine: the overlay with the site, the seconds
// left and a close button; the game's time stands still under it; playing through grants the
// reward, closing early does not; ads switched off offer nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIModule.h"
#include "game/core/GL_Tools.h"
#include "game/flow/ServicesWiring.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/DesktopAdOverlay.h"
#include "game/services/DesktopSdk.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_SDK.h"
#include "tests/game/core/TestEngine.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Adds up the game time its object sees, as any gameplay component would.
class GameClockProbe : public eng::Component {
 public:
  // Stays the same while the time scale is 0, which is how the tests see that the game is paused.
  float seen = 0.0f;

 protected:
  void Update() override { seen += eng::Time::deltaTime(); }
};

// Each test gets its own engine, save folder and fresh singletons, then calls Install with the
// settings it needs. Install creates the SDK, the overlay and the clock probe, after which an ad
// is requested through GL_AD_Logic. The outcome is read from the overlay, the log, the saved coins
// or cards and the time scale.
class AdOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the folder, so no two tests here share a save or a settings file.
    dir = fs::path(::testing::TempDir()) / (std::string("velmora_overlay_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The singletons outlive a single test, so they are dropped here to keep values loaded by an
    // earlier one from showing up.
    GL_CoreData::DestroyInstance();
    GL_AD_Logic::DestroyInstance();
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    // The path has to be set before loading, or the save would not be read from this test's
    // folder.
    GL_CoreData::instance().Configure(settings);
    GL_CoreData::instance().LoadArchivedData();
    t->engine->AddModule<eng::ui::UIModule>(eng::module_order::UI);
    WireAdButtons();
    GL_AD_Logic::instance().Init();
  }
  void TearDown() override {
    // The engine goes first, and its game objects with it, before the singletons are destroyed.
    // From here on overlay and probe point to nothing.
    t.reset();
    GL_AD_Interface::instance().SetPlayCompletedListener(nullptr);
    // These hooks are shared by the whole process, so they are cleared to keep them from reaching
    // the next test.
    ToolsHooks::Get().ads = {};
    GL_AD_Logic::DestroyInstance();
    GL_CoreData::DestroyInstance();
    fs::remove_all(dir);
  }
  void Install(const std::string& settings) {
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before DesktopSdk is given the folder.
    std::ofstream(dir / DesktopSdk::kSettingsFile) << settings;
    GL_SDK::instance().SetBridge(std::make_unique<DesktopSdk>(dir));
    overlay = eng::GameObject::Create("DesktopAdOverlay")->AddComponent<DesktopAdOverlay>();
    probe = eng::GameObject::Create("Probe")->AddComponent<GameClockProbe>();
  }
  DesktopSdk& Sdk() { return *dynamic_cast<DesktopSdk*>(GL_SDK::instance().Bridge()); }
  int32_t Coins() { return GL_CoreData::instance().MoneyNumber(); }
  static eng::Vec2 Centre(eng::Component* c) {
    eng::Vec3 corners[4];
    // Corners 0 and 2 lie opposite each other, so their average is the middle: 100 and 300 give
    // 200.
    c->GetComponent<eng::ui::RectTransform>()->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  // A press and release of the mouse at `at`, a frame each.
  void Click(eng::Vec2 at) {
    t->device.mousePosition = at;
    t->device.mouseHeld = true;
    // The press needs a frame of its own; without it the release would overwrite it before the
    // engine had looked at the mouse.
    t->Frames(1);
    t->device.mouseHeld = false;
    t->Frames(1);
  }

  // Made with the fixture, so the engine already exists when SetUp adds the UI module to it.
  std::unique_ptr<testing::TestEngine> t = std::make_unique<testing::TestEngine>();
  fs::path dir;
  DesktopAdOverlay* overlay = nullptr;
  GameClockProbe* probe = nullptr;
};

TEST_F(AdOverlay, PlayingThroughShowsTheCountdownStopsTheGameAndGrants) {
  Install(R"({"ad_seconds": 2})");
  eng::LogCapture log;
  const int32_t before = Coins();
  GL_AD_Logic::instance().AD_AddCoin();
  t->Frames(1);
  ASSERT_TRUE(overlay->IsShown());
  EXPECT_EQ(overlay->SiteText()->text(), "AddCoin");
  EXPECT_EQ(overlay->CountdownText()->text(), "2");
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
  // Read once the ad is up, so any game time from before it does not count.
  const float seenAtStart = probe->seen;
  t->Frames(40);  // one second
  // The countdown moves on although the time scale is 0, so it does not run on scaled game time.
  EXPECT_EQ(overlay->CountdownText()->text(), "1");
  EXPECT_FLOAT_EQ(probe->seen, seenAtStart);  // no game time passed under the ad
  EXPECT_EQ(Coins(), before);
  // With 40 frames to the second, 1 + 40 + 41 = 82 frames make 2.05 s, just past the 2 s of the
  // ad.
  t->Frames(41);
  EXPECT_TRUE(log.Contains(R"(~~~onAdPlayCompleted: {"adSite":"AddCoin"})"));
  EXPECT_EQ(Coins(), before + 200);
  EXPECT_FALSE(overlay->IsShown());
  EXPECT_FALSE(overlay->Root()->activeSelf());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
  t->Frames(2);
  EXPECT_GT(probe->seen, seenAtStart);  // the game runs again
}

TEST_F(AdOverlay, ClosingEarlyReportsClosedAndGrantsNothingAndTheOverlayTakesEveryClick) {
  Install(R"({"ad_seconds": 3})");
  // A button of the game's own UI in the middle of the screen, under the overlay.
  eng::GameObject* canvas = eng::GameObject::Create("GameCanvas");
  canvas->SetLayer(eng::layers::UI);
  canvas->AddComponent<eng::ui::RectTransform>();
  canvas->AddComponent<eng::ui::Canvas>();
  canvas->AddComponent<eng::ui::GraphicRaycaster>();
  eng::GameObject* under = eng::GameObject::Create("Under", canvas->transform());
  under->SetLayer(eng::layers::UI);
  under->AddComponent<eng::ui::RectTransform>()->SetSizeDelta({600, 600});
  under->AddComponent<eng::ui::Image>();
  int underClicks = 0;
  under->AddComponent<eng::ui::Button>()->onClick.AddListener([&] { ++underClicks; });
  eng::GameObject::Create("EventSystem")->AddComponent<eng::ui::EventSystem>();

  eng::LogCapture log;
  // A known starting count; if it is still 1 at the end, no card was granted.
  GL_CoreData::instance().CardNumber(1);
  GL_AD_Logic::instance().AD_AddCard();
  t->Frames(2);
  ASSERT_TRUE(overlay->IsShown());
  Click(Centre(under->GetComponent<eng::ui::RectTransform>()));
  // This zero means something only because the same click at the end of the test does reach the
  // button.
  EXPECT_EQ(underClicks, 0);
  EXPECT_TRUE(overlay->IsShown());
  Click(Centre(overlay->CloseButton()));
  EXPECT_FALSE(overlay->IsShown());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
  // At 40 frames a second this is 5 s against an ad of 3 s, so a countdown still running after the
  // close would show up as a completed ad.
  t->Frames(200);  // well past the ad's length
  EXPECT_TRUE(log.Contains(R"(~~~onAdClosed: {"adSite":"AddCard"})"));
  EXPECT_FALSE(log.Contains("~~~onAdPlayCompleted"));
  EXPECT_EQ(GL_CoreData::instance().CardNumber(), 1);
  Click(Centre(under->GetComponent<eng::ui::RectTransform>()));
  EXPECT_EQ(underClicks, 1);  // the game's UI takes clicks again
}

TEST_F(AdOverlay, AdsSwitchedOffOfferNothingAndNeverShow) {
  Install(R"({"ad_available": false})");
  eng::LogCapture log;
  for (const char* site : {GL_AD_Interface::AddCoin, GL_AD_Interface::AddCoin2, GL_AD_Interface::MoreCoin,
                           GL_AD_Interface::AddCard, GL_AD_Interface::BossSkin, GL_AD_Interface::UnlockTheme,
                           GL_AD_Interface::UnlockTail, GL_AD_Interface::Skip}) {
    EXPECT_FALSE(GL_Tools::IsAD_Strimo(site)) << site;
    EXPECT_FALSE(GL_AD_Logic::instance().IsAvailableAD(site)) << site;
  }
  const int32_t before = Coins();
  // Calls the ad without asking whether one is available, so the refusal has to come from further
  // down and be reported as a failed showing.
  GL_AD_Logic::instance().AD_AddCoin();  // a form that tapped through anyway
  t->Frames(100);
  EXPECT_FALSE(overlay->IsShown());
  EXPECT_TRUE(log.Contains(R"(~~~onAdShowFailed: {"adSite":"AddCoin"})"));
  EXPECT_EQ(Coins(), before);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace velmora
