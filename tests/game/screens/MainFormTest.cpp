// "Main" on the booted game, through the coordinator: what opens it, its texts and buttons, its
// red dots and the accent colour it follows.

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/UI_IF_Main.h"
#include "game/ui/widgets/UIKit.h"
#include "tests/game/screens/BootedGame.h"

namespace velmora {
namespace {

class MainForm : public testing::BootedGame {
 protected:
  UI_IF_Main* Main() { return Form<UI_IF_Main>("Main"); }
  // Leaves the menu for a level and comes back, as the coordinator sees it.
  void ReenterMenu() {
    GL_Game::instance().SetGameState(EGameState::Playing);
    Frames(2);
    GL_Game::instance().SetGameState(EGameState::GameMain);
    Frames(2);
  }
  eng::ui::Button* Button(const char* name) { return Main()->Child<eng::ui::Button>(name); }
};

TEST_F(MainForm, TheMenuOpensForGameMainAndClosesForPlay) {
  ASSERT_NE(Main(), nullptr);
  EXPECT_TRUE(Shown("Main"));
  GL_Game::instance().SetGameState(EGameState::Playing);
  Frames(2);
  EXPECT_FALSE(Shown("Main"));
  GL_Game::instance().SetGameState(EGameState::GameMain);
  Frames(2);
  EXPECT_TRUE(Shown("Main"));
}

TEST_F(MainForm, TheLevelTextFollowsTheLevelAndTheLanguage) {
  EXPECT_EQ(Main()->GetText("TextLevel"), "Level 1");
  EXPECT_EQ(Main()->GetText("TextPlotUnlockLevel"), "Clear level 30 to unlock");
  GL_Game::instance().SetGameState(EGameState::Playing);
  Frames(2);
  GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex = 4;
  GL_Game::instance().SetGameState(EGameState::GameMain);
  Frames(2);
  EXPECT_EQ(Main()->GetText("TextLevel"), "Level 5");
  // A new language reaches the form's own texts at once and its fixed labels one bus pass later.
  GL_CoreData::instance().Language(ELanguage::RU);
  EXPECT_EQ(Main()->GetText("TextLevel"), "Уровень 5");
  Frames(2);
  EXPECT_EQ(Main()->GetText("BtnSkin/Text"), Main()->Text(603));
  EXPECT_EQ(Main()->GetText("BtnSkin/Text"), "Образы");
}

TEST_F(MainForm, ButtonsToFormsTheRegistryLacksAreGreyedAndTheLockedPackButtonShows) {
  for (const auto& [button, form] : std::vector<std::pair<const char*, const char*>>{
           {"BtnSkin", "SelectSkin"}, {"BtnSkill", "GetItem"}, {"BtnSet", "Setting"}, {"BtnTask_EN", "SignInAndTask"}}) {
    SCOPED_TRACE(button);
    ASSERT_NE(Button(button), nullptr);
    EXPECT_EQ(Button(button)->interactable(), FormIsRegistered(form));
  }
  EXPECT_FALSE(FormIsRegistered("NoSuchForm"));
  // Packs open at the unlock level: until then the locked button, after it the pack button.
  EXPECT_TRUE(Main()->IsActive("BtnPlotLocked"));
  EXPECT_FALSE(Main()->IsActive("BtnPlot"));
  GL_SceneManager::instance().IsPlotUnlocked(true);
  ReenterMenu();
  EXPECT_FALSE(Main()->IsActive("BtnPlotLocked"));
  EXPECT_TRUE(Main()->IsActive("BtnPlot"));
  EXPECT_TRUE(Main()->IsActive("BtnTask_EN"));
  EXPECT_FALSE(Main()->IsActive("BtnTask_CN"));
}

TEST_F(MainForm, TheSkillRedDotFollowsTheSkillSystemThroughTheCoordinator) {
  EXPECT_FALSE(Main()->IsActive("ImgSkillRed"));
  GL_SkillSystem::instance()._showSkillRed = true;
  UI_Diplomats::instance().SetSkillRed();
  EXPECT_TRUE(Main()->IsActive("ImgSkillRed"));
  GL_SkillSystem::instance()._showSkillRed = false;
  ReenterMenu();  // the menu's own refresh reads it again
  EXPECT_FALSE(Main()->IsActive("ImgSkillRed"));
}

TEST_F(MainForm, TheMenuTakesTheSceneLooksUIColourAndFollowsANewOne) {
  auto expectAccent = [&] {
    const eng::Color accent = UIKit::ReadableOnWhite(GL_SceneManager::instance().GetCurUIColor());
    const eng::Color set = Main()->Child<eng::ui::Image>("ImageTittle")->color();
    const eng::Color title = Main()->Child<eng::ui::Text>("TextTittle")->color();
    EXPECT_NEAR(set.r, accent.r, 1e-4f);
    EXPECT_NEAR(set.b, accent.b, 1e-4f);
    EXPECT_NEAR(title.g, accent.g, 1e-4f);
  };
  expectAccent();
  // Rebuilding levels draws new background pairs; the open menu recolours with each.
  for (int i = 0; i < 4; ++i) {
    GL_SceneManager::instance().RefreshLevel();
    Frames(1);
    expectAccent();
  }
}

TEST_F(MainForm, NothingOfTheMenuCatchesATouchOnTheFloor) {
  // The first touch that does not start over the UI starts the level.
  TapScreen({540, 900});
  EXPECT_TRUE(RunUntil([] { return State() == EGameState::Playing; }, 5));
}

}  // namespace
}  // namespace velmora
