// "Guide" on a guide floor's pause and the message box "Tips", on the booted game.

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "game/player/GL_Character.h"
#include "game/skills/GL_SkillBase.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/UI_IF_Guide.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace velmora {
namespace {

// Opens the guide and the message box through the coordinator and checks their texts and every way
// of closing them that a player has here, by button or back key. The guide is raised over a paused
// level, and confirming it both unlocks the Gun skill and returns the game to play. The message
// box is opened from the menu and must leave the game there.
class GuideAndTips : public testing::ScreenGame {
 protected:
  // The cage of the guide floor was opened: the game pauses and the guide comes up.
  void OpenGuide() {
    Play();
    // The pause comes before the guide, as both ways of closing the guide are expected to bring
    // the game back from it to Playing.
    Game().GamePause(true);
    Frames(1);
    UI_Diplomats::instance().ShowUI("Guide");
    Frames(12);
  }
  static bool GunUnlocked() { return GL_SkillSystem::instance().GetSkill(ESkillType::Gun)->_isUnlock; }
};

TEST_F(GuideAndTips, TheGuideShowsTheChaptersSkillAndItsButtonUnlocksItAndResumes) {
  // The skill has to start locked, or the check after the tap would prove nothing.
  ASSERT_FALSE(GunUnlocked());
  OpenGuide();
  auto* guide = Form<UI_IF_Guide>("Guide");
  ASSERT_TRUE(Shown("Guide"));
  EXPECT_EQ(guide->_type, ESkillType::Gun);
  EXPECT_EQ(guide->GetText("textTittle"), "Gun");
  EXPECT_EQ(guide->GetText("textTip"), "Shoots the nearest guard in sight.");
  EXPECT_EQ(guide->Child<eng::ui::Image>("imgIcon")->sprite(), GL_SkillSystem::instance().GetSkill(ESkillType::Gun)->_icon);
  EXPECT_EQ(guide->GetComponent<eng::ui::Canvas>()->sortingOrder, UI_IF_Guide::kCanvasSortingOrder);
  Tap("Guide/btnOK");
  EXPECT_TRUE(GunUnlocked());
  EXPECT_EQ(State(), EGameState::Playing);
  // The unlock and the state are checked right after the tap; the form itself gets eight frames to
  // disappear.
  Frames(8);
  EXPECT_FALSE(Shown("Guide"));
}

TEST_F(GuideAndTips, TheBackKeyOnTheGuideUnlocksAndResumesAsItsButtonDoes) {
  OpenGuide();
  Escape();
  EXPECT_TRUE(GunUnlocked());
  EXPECT_EQ(State(), EGameState::Playing);
  Frames(8);
  EXPECT_FALSE(Shown("Guide"));
}

TEST_F(GuideAndTips, TheFigureStandsStillWhileTheGuideIsUp) {
  Play();
  Frames(5);
  auto* body = GL_Character::instance().GetComponent<eng::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // A body that kept this speed would travel about 4 units in the 40 frames of 0.025 s below, far
  // beyond the 0.05 allowed.
  body->SetVelocity({0, 0, 4});  // walking when the cage opens
  Game().GamePause(true);
  Frames(1);
  // Taken one frame after the pause, so a last step made in that frame does not count as drift.
  const eng::Vec3 at = GL_Character::instance().transform()->position();
  UI_Diplomats::instance().ShowUI("Guide");
  Frames(40);
  const eng::Vec3 now = GL_Character::instance().transform()->position();
  EXPECT_NEAR(now.x, at.x, 0.05f);
  EXPECT_NEAR(now.z, at.z, 0.05f);
}

TEST_F(GuideAndTips, TipsShowTheirTitleAndMessageAndEitherButtonOrTheBackKeyClosesThem) {
  // The box is opened anew for each way of closing it, so one that stayed open would fail its own
  // round.
  for (const char* close : {"Tips/BtnOK", "Tips/BtnClose", "escape"}) {
    SCOPED_TRACE(close);
    UI_Diplomats::instance().ShowTips("Title", "A message");
    Frames(12);
    auto* tips = Form("Tips");
    ASSERT_TRUE(Shown("Tips"));
    EXPECT_EQ(tips->GetText("TextTittle"), "Title");
    EXPECT_EQ(tips->GetText("TextTips"), "A message");
    EXPECT_EQ(tips->GetText("TextNum"), "OK");
    if (std::string(close) == "escape") Escape();
    else Tap(close);
    Frames(8);
    EXPECT_FALSE(Shown("Tips"));
    // The back key must close only the box and not act on the menu behind it.
    EXPECT_EQ(State(), EGameState::GameMain);
  }
}

}  // namespace
}  // namespace velmora
