// The end-of-level screens on the booted game, through the coordinator and the touch path: the
// caught screen, the lost level, the won Normal and pack levels, and where each button leads.

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/ui/screens/UI_IF_GameRevive.h"
#include "game/ui/screens/UI_IF_PlotSettlementSucceed.h"
#include "game/ui/screens/UI_IF_SettlementSucceed.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace velmora {
namespace {

// Plays levels to their end on the booted game and checks which screen comes up, what it shows as
// time passes and which state its buttons lead to. A test starts a level with Play or PlayPack,
// ends it with Lose, Win or StartSettlement, lets time run with Seconds or Frames, then taps a
// button by its path. Delayed panels are checked on both sides of their moment, so the waits add
// up and their order matters. The archive helpers hand out references into the live save data,
// which lets a test place the skin bar or the pack's stage before the level is won.
class EndScreens : public testing::ScreenGame {
 protected:
  static float& SkinProgress() { return Core().ArchivedData()._skinArchiveInfo->_SkinProgress; }
  static float SliderValue(KitForm& form) { return form.Child<eng::ui::Slider>("SliderProgress")->value(); }
  // Follows the currently selected pack without a null check, so PlayPack has to come first.
  static SPlotPackageArchiveInfo& SpaceArchive() {
    return *Scenes().GetCurPlotLevelInfo()->_archiveInfo;
  }
};

// --- "GameRevive" --------------------------------------------------------------------------

TEST_F(EndScreens, ACatchShowsTheFigureForASecondThenThePanelWithTheLevel) {
  const struct {
    const char* what;
    ELevelType type;
    const char* level;
  } cases[] = {{"normal level", ELevelType::Normal, "Level 1"}, {"pack level", ELevelType::Space, "Stage 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.type == ELevelType::Normal) Play();
    else PlayPack(c.type);
    Lose();
    auto* revive = Form("GameRevive");
    ASSERT_NE(revive, nullptr);
    ASSERT_TRUE(Shown("GameRevive"));
    EXPECT_FALSE(revive->IsActive("root"));
    EXPECT_FALSE(revive->IsActive("BGroot"));
    // The two waits bracket the delay: the panel is still hidden 0.9 s after the catch and has to
    // be up at 1.1 s.
    Seconds(0.9f);
    EXPECT_FALSE(revive->IsActive("root"));
    Seconds(0.2f);
    EXPECT_TRUE(revive->IsActive("root"));
    EXPECT_TRUE(revive->IsActive("BGroot"));
    EXPECT_TRUE(revive->IsActive("BtnSkip"));
    EXPECT_EQ(revive->GetText("TextLevel"), c.level);
    // Off the phone every ad counts as ready: the hidden skip-ad node keeps it.
    EXPECT_TRUE(AnimatorFlag(*revive, "BtnSkipAD"));
    EXPECT_FALSE(revive->IsActive("BtnSkipAD"));
    // Both cases share one booted game, so the caught level is left for the menu before the next
    // one starts.
    Game().SetGameState(EGameState::GameMain);
    Frames(2);
  }
}

TEST_F(EndScreens, ACatchLeftWithinItsFirstSecondLeavesNothingPendingForTheNext) {
  Play();
  Lose();
  Seconds(0.5f);
  Game().SetGameState(EGameState::GameMain);  // left before its panel came up
  Frames(2);
  Play();
  Lose();
  auto* revive = Form("GameRevive");
  // A timer left over from the first catch would show here: its 0.5 s and these 0.6 s make at
  // least 1.1 s, while the second catch is only 0.6 s old. The next wait brings the second catch
  // itself to 1.1 s.
  Seconds(0.6f);  // past the first catch's second, not yet the second's
  EXPECT_FALSE(revive->IsActive("root"));
  Seconds(0.5f);
  EXPECT_TRUE(revive->IsActive("root"));
}

TEST_F(EndScreens, RetryGoesBackToTheMenuOnANormalLevelAndStraightIntoPlayOnAPackLevel) {
  Play();
  Lose();
  Seconds(1.1f);
  Tap("GameRevive/BtnRevive");
  EXPECT_EQ(State(), EGameState::GameMain);
  Frames(1);
  EXPECT_TRUE(Shown("Main"));
  EXPECT_FALSE(Shown("GameRevive"));
  // A lost level is not passed: the number stays at 1, whereas skipping moves it to 2.
  EXPECT_EQ(LevelNumber(), 1);

  PlayPack(ELevelType::Space);
  Lose();
  Seconds(1.1f);
  Tap("GameRevive/BtnRevive");
  EXPECT_EQ(State(), EGameState::Playing);
  EXPECT_EQ(Scenes().CurLevelType(), ELevelType::Space);
  // The state changes with the tap, but the forms are given one more frame to follow before they
  // are checked.
  Frames(1);
  EXPECT_FALSE(Shown("GameRevive"));
}

TEST_F(EndScreens, SkipPassesTheCaughtLevelWithItsCoins) {
  // Read before the level starts, so that the 50 coins paid for the skipped level are the whole
  // difference at the end.
  const int coins = Core().MoneyNumber();
  Play();
  Lose();
  Seconds(1.1f);
  Tap("GameRevive/BtnSkip");
  EXPECT_EQ(State(), EGameState::SettlementSucceed);
  Frames(1);
  EXPECT_TRUE(Shown("SettlementSucceed"));
  EXPECT_FALSE(Shown("GameRevive"));
  EXPECT_EQ(LevelNumber(), 2);
  EXPECT_EQ(Core().MoneyNumber(), coins + 50);
}

// --- "Settlement" --------------------------------------------------------------------------

TEST_F(EndScreens, TheLostLevelVeilsTheFloorAfterASecondAndItsButtonGoesToTheMenu) {
  Play();
  // Goes straight to the lost state, without the catch and its "GameRevive" screen.
  Game().StartSettlement();
  Frames(2);
  auto* lost = Form("Settlement");
  ASSERT_TRUE(Shown("Settlement"));
  auto* veil = lost->Child<eng::ui::Image>("BG");
  EXPECT_FALSE(lost->IsActive("root"));
  EXPECT_FLOAT_EQ(veil->color().a, 0.0f);
  Seconds(1.0f);
  EXPECT_TRUE(lost->IsActive("root"));
  // The veil fades in rather than jumping: when the panel appears it is still below 0.35, half of
  // its final 0.7, and 0.6 s later it has arrived.
  EXPECT_LT(veil->color().a, 0.35f);
  Seconds(0.6f);
  EXPECT_NEAR(veil->color().a, 0.7f, 1e-4f);
  EXPECT_EQ(lost->GetText("TextLevel"), "Level 1");
  Tap("Settlement/BtnClose");
  EXPECT_EQ(State(), EGameState::GameMain);
}

// --- "SettlementSucceed" -------------------------------------------------------------------

TEST_F(EndScreens, AWinShowsItsCoinsAndFillsTheSkinBarByTheLevelsStepBeforeTheButtons) {
  Play();
  Win();
  auto* won = Form<UI_IF_SettlementSucceed>("SettlementSucceed");
  ASSERT_TRUE(Shown("SettlementSucceed"));
  EXPECT_EQ(won->GetText("TextCoin"), "+50");
  EXPECT_EQ(won->GetText("TextMult"), "x3");
  EXPECT_EQ(won->GetText("TextLevel"), "Level 2");  // the level just won, by its number
  EXPECT_EQ(won->GetText("TextProgress"), "0%");
  EXPECT_TRUE(won->IsActive("SliderProgress"));
  EXPECT_TRUE(won->IsActive("TextLucky"));
  EXPECT_FALSE(won->IsActive("BtnRoot"));
  Seconds(1.3f);  // the bar is moving
  EXPECT_GT(SliderValue(*won), 0.0f);
  EXPECT_LT(SliderValue(*won), 0.25f);
  EXPECT_FALSE(won->IsActive("BtnRoot"));
  Seconds(0.5f);
  // One win adds a quarter to an empty bar. The fill is caught strictly between 0 and 0.25 at 1.3
  // s and is complete by 1.8 s, and only then are the buttons expected.
  EXPECT_FLOAT_EQ(SliderValue(*won), 0.25f);
  EXPECT_EQ(won->GetText("TextProgress"), "25%");
  EXPECT_TRUE(won->IsActive("BtnRoot"));
  EXPECT_TRUE(AnimatorFlag(*won, "BtnMultAD"));
  EXPECT_FLOAT_EQ(GL_SkinSystem::instance().GetSkinProgress(), 0.25f);
}

TEST_F(EndScreens, TheCoinAdMultipliesTheShownRewardAndItsButtonGoes) {
  Play();
  Win();
  // Taken after the win, when the plain 50 coins are already paid. The ad therefore adds only the
  // rest of the tripled reward: 3 x 50 - 50 = 100.
  const int coins = Core().MoneyNumber();
  Seconds(1.8f);
  auto* won = Form<UI_IF_SettlementSucceed>("SettlementSucceed");
  Tap("SettlementSucceed/BtnMultAD");
  EXPECT_EQ(won->GetText("TextCoin"), "+50");  // nothing before the ad has played
  AdPlayedThrough("MoreCoin");
  EXPECT_EQ(won->GetText("TextCoin"), "+150");
  EXPECT_FALSE(won->IsActive("BtnMultAD"));
  EXPECT_EQ(Core().MoneyNumber(), coins + 100);
  Tap("SettlementSucceed/BtnClose");
  EXPECT_EQ(State(), EGameState::GameMain);  // no keys: no chest room
}

TEST_F(EndScreens, ASkinBarThatReachesFullHandsOverToTheSkinOfferAndOneJustShortStays) {
  const struct {
    float before;
    // With the step of 0.25 a win takes 0.75 to exactly 1.0, which is full, and 0.74 to 0.99,
    // which is not. The full case runs first because it ends in the menu, ready for another Play;
    // the short one stays on the result screen.
    bool full;
  } cases[] = {{0.75f, true}, {0.74f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // Has to be set before Win, since the win adds its step to the saved value.
    SkinProgress() = c.before;
    Play();
    Win();
    Seconds(1.8f);
    auto* won = Form<UI_IF_SettlementSucceed>("SettlementSucceed");
    if (!c.full) {
      EXPECT_NEAR(GL_SkinSystem::instance().GetSkinProgress(), 0.99f, 1e-5f);
      EXPECT_EQ(won->GetText("TextProgress"), "99%");
      EXPECT_TRUE(won->IsActive("BtnRoot"));
      EXPECT_EQ(State(), EGameState::SettlementSucceed);
      continue;
    }
    EXPECT_EQ(won->GetText("TextProgress"), "100%");
    EXPECT_TRUE(Shown("SettlementSucceed"));  // the full bar's flourish first
    Seconds(1.35f);
    EXPECT_FALSE(Shown("SettlementSucceed"));
    const SSkinInfo* skin = GL_SkinSystem::instance().CurDropSkinInfo();
    ASSERT_NE(skin, nullptr);
    // The test does not fix which skin is dropped, so the expected offer follows from that skin's
    // way of unlocking.
    const char* offer = skin->_unlockType == EUnlockType::SpecialUnlock ? "GetSpecialSkin" : "GetDiscountSkin";
    EXPECT_TRUE(Shown(offer));
    // Handing over to the offer empties the bar, even though the skin has not been taken yet.
    EXPECT_FLOAT_EQ(GL_SkinSystem::instance().GetSkinProgress(), 0.0f);
    // Declined, the game goes on to the menu.
    Tap(std::string(offer) + "/BtnClose");
    Frames(10);
    EXPECT_EQ(State(), EGameState::GameMain);
    EXPECT_FALSE(Shown(offer));
    EXPECT_TRUE(Shown("Main"));
  }
}

TEST_F(EndScreens, AWinOnATrailTrialOffersTheTrailAndThenShowsTheResultScreen) {
  // The trial has to be running before the level is won: the trail offer then comes first and
  // holds the result screen back until it is closed.
  GL_TrailingSystem::instance().TryOutTrailing(3);
  ASSERT_EQ(GL_TrailingSystem::instance().CurTryTrailingID(), 3);
  Play();
  Win();
  EXPECT_TRUE(Shown("GetTrailing"));
  EXPECT_FALSE(Shown("SettlementSucceed"));
  Tap("GetTrailing/BtnClose");
  Frames(2);
  EXPECT_TRUE(Shown("SettlementSucceed"));
}

// --- "PlotSettlementSucceed" ---------------------------------------------------------------

TEST_F(EndScreens, APackWinMovesThePacksBarOnAndItsButtonPlaysTheNextStage) {
  PlayPack(ELevelType::Space);
  const int count = Scenes().GetCurPlotLevelInfo()->LevelCount();
  // With a single stage the first win would already finish the pack and lead to the reward instead
  // of a next stage.
  ASSERT_GE(count, 2);
  Win();
  auto* won = Form<UI_IF_PlotSettlementSucceed>("PlotSettlementSucceed");
  ASSERT_TRUE(Shown("PlotSettlementSucceed"));
  EXPECT_EQ(won->GetText("TextLevel"), "Stage 1");
  EXPECT_EQ(won->GetText("TextPlotName"), "Space");
  // The bar opens on the count before this win and moves on afterwards, so 0 turns into 1 within
  // the 1.7 s.
  EXPECT_EQ(won->GetText("TextProgress"), "0/" + std::to_string(count));
  EXPECT_FALSE(won->IsActive("BtnClose"));
  Seconds(1.7f);
  EXPECT_EQ(won->GetText("TextProgress"), "1/" + std::to_string(count));
  EXPECT_FLOAT_EQ(SliderValue(*won), 1.0f / float(count));
  EXPECT_TRUE(won->IsActive("BtnClose"));
  Tap("PlotSettlementSucceed/BtnClose");
  EXPECT_EQ(State(), EGameState::Playing);
  EXPECT_EQ(Scenes().CurLevelType(), ELevelType::Space);
  // The saved index counts from 0 while the title counts from 1: after "Stage 1" is won, index 1
  // stands for the second stage.
  EXPECT_EQ(SpaceArchive()._curLevelIndex, 1);
}

TEST_F(EndScreens, ThePacksLastStageFillsTheBarAndGoesOnToThePackReward) {
  PlayPack(ELevelType::Space);
  const int count = Scenes().GetCurPlotLevelInfo()->LevelCount();
  // The last stage by its zero-based index; with 5 stages that is index 4, titled "Stage 5". It is
  // set after PlayPack, which selects the pack, and before Win, which ends that stage.
  SpaceArchive()._curLevelIndex = count - 1;
  Win();
  auto* won = Form<UI_IF_PlotSettlementSucceed>("PlotSettlementSucceed");
  EXPECT_EQ(won->GetText("TextLevel"), "Stage " + std::to_string(count));
  Seconds(1.7f);
  EXPECT_FLOAT_EQ(SliderValue(*won), 1.0f);
  EXPECT_FALSE(won->IsActive("BtnClose"));  // this game paid the pack: no button, the reward comes
  Seconds(1.05f);
  EXPECT_FALSE(Shown("PlotSettlementSucceed"));
  EXPECT_TRUE(Shown("GetPlotReward"));
  // Its close button ends the pack for now: back to the menu.
  Tap("GetPlotReward/BtnClose");
  Frames(4);
  EXPECT_EQ(State(), EGameState::GameMain);
}

TEST_F(EndScreens, APackPaidOutBeforeShowsNoBarAndItsButtonAtOnce) {
  PlayPack(ELevelType::Space);
  // Marks the pack as paid before the win. With no bar to wait for, the button is checked and
  // tapped without letting time pass, unlike after a first run's win.
  SpaceArchive()._isCashing = true;
  Win();
  auto* won = Form<UI_IF_PlotSettlementSucceed>("PlotSettlementSucceed");
  EXPECT_FALSE(won->IsActive("SliderProgress"));
  EXPECT_TRUE(won->IsActive("BtnClose"));
  Tap("PlotSettlementSucceed/BtnClose");
  EXPECT_EQ(State(), EGameState::Playing);
}

}  // namespace
}  // namespace velmora
