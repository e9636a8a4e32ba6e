// "Main" on the booted game, through the coordinator: what opens it, its texts and buttons, its
// red dots and the accent colour it follows.

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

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
  EXPECT_EQ(Main()->GetText("TextPlotUnlockLevel"), KitForm::Text(47, 30));  // the pack unlock level
  EXPECT_NE(Main()->GetText("TextPlotUnlockLevel").find("30"), std::string::npos);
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

namespace velmora {
namespace {

// The shipped menu with a second page and its tab (the tab bar shown), as a designer would add.
class MainWithTwoTabs : public MainForm {
 protected:
  void BeforeBoot() override {
    std::ifstream in(std::filesystem::path(VELMORA_ASSETS_DIR) / "UIForms/Main.json");
    nlohmann::json main = nlohmann::json::parse(in);
    nlohmann::json& root = main["children"][0];
    for (nlohmann::json& child : root["children"]) {
      if (child["name"] == "WindowRoot") {
        child["children"].push_back({{"name", "PageMore"}, {"layer", "UI"}, {"components", {{{"type", "RectTransform"}}}}});
      }
      if (child["name"] == "ToolsRoot") {
        child["active"] = true;
        nlohmann::json tab = child["children"][0];
        tab["name"] = "TabMore";
        tab["components"][0]["anchoredPosition"] = {140, 0};
        for (nlohmann::json& c : tab["components"])
          if (c["type"] == "Toggle") c["isOn"] = false;
        child["children"].push_back(tab);
      }
    }
    _root = DataDir() / "assets";
    std::filesystem::create_directories(_root / "UIForms");
    std::ofstream(_root / "UIForms/Main.json") << main.dump();
    engine->resources().AddSearchRoot(_root.string(), true);
  }
  float WindowX() { return Main()->Child("WindowRoot")->transform()->localPosition().x; }
  std::filesystem::path _root;
};

TEST_F(MainWithTwoTabs, TheFirstTabOpensTheTopBarAndAnyOtherClosesItWhileThePagesSlide) {
  ASSERT_EQ(Main()->_childrenPos.size(), 2u);
  const float width = KitForm::CanvasSize().x;
  EXPECT_FLOAT_EQ(Main()->_childrenPos[0], -width * 0.5f);
  EXPECT_FLOAT_EQ(Main()->_childrenPos[1], -width * 1.5f);
  EXPECT_NEAR(WindowX(), Main()->_childrenPos[0], 1e-3f);
  EXPECT_TRUE(Shown("GameTop"));
  Tap("Main/ToolsRoot/#1");
  EXPECT_FALSE(Shown("GameTop"));
  EXPECT_EQ(Main()->curChildIndex, 1);
  Frames(10);  // part of the way (0.02 s, then 0.5 s)
  EXPECT_LT(WindowX(), Main()->_childrenPos[0] - 1.0f);
  EXPECT_GT(WindowX(), Main()->_childrenPos[1] + 1.0f);
  Frames(20);
  EXPECT_NEAR(WindowX(), Main()->_childrenPos[1], 1e-3f);
  Tap("Main/ToolsRoot/#0");
  EXPECT_TRUE(Shown("GameTop"));
  Frames(30);
  EXPECT_NEAR(WindowX(), Main()->_childrenPos[0], 1e-3f);
}

}  // namespace
}  // namespace velmora
