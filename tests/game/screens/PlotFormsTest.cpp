// The pack window "PlotWindow" and the pack notice "PlotTips" on the booted game: cells per pack,
// locked or unlocked by ads watched and by progress, the ad buttons, playing a pack, the notice.

#include "engine/anim/Animator.h"
#include "game/level/GL_SceneManager.h"
#include "game/ui/screens/UI_IF_PlotWindow.h"
#include "tests/game/screens/MetaScreens.h"

namespace velmora {
namespace {

class Packs : public testing::MetaScreens {
 protected:
  UI_IF_PlotWindow* Window() { return BootedGame::Form<UI_IF_PlotWindow>("PlotWindow"); }
  static SPlotPackageArchiveInfo& Archive(ELevelType type) {
    return *GL_SceneManager::instance().PlotPackageDic().at(type)->_archiveInfo;
  }
  static int AdsNeeded(ELevelType type) { return GL_SceneManager::instance().PlotPackageDic().at(type)->_unlockParam; }
  void OpenWindow() {
    Open("PlotWindow");
    ASSERT_NE(Window(), nullptr);
  }
};

TEST_F(Packs, OneCellPerPackInTableOrderThenTheMoreCellWithNamesAndUnlockLevels) {
  OpenWindow();
  const ELevelType order[] = {ELevelType::Space, ELevelType::Football, ELevelType::Mirror, ELevelType::Hard,
                              ELevelType::Glass, ELevelType::Dark,     ELevelType::Kill,   ELevelType::Small};
  ASSERT_EQ(Window()->Cells().size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Window()->Cells()[i]->_levelType, order[i]) << i;
  eng::Transform* root = Window()->Child("CellRoot")->transform();
  ASSERT_EQ(root->childCount(), 9);
  EXPECT_EQ(root->GetChild(8)->gameObject()->name(), "CellMore");
  UI_Item_PlotCell* football = Window()->Cell(ELevelType::Football);
  EXPECT_EQ(football->_textName->text(), "Football");
  const int level = GL_SceneManager::instance().PlotPackageDic().at(ELevelType::Football)->_unlockLevel;
  EXPECT_EQ(football->_textUnlockLevel->text(), "Clear level " + std::to_string(level));
  EXPECT_EQ(football->_imgIcon->sprite()->path(), "Image/Icon/Plot/Football");
}

TEST_F(Packs, ACellIsUnlockedByItsAdsOrByHavingBeenStarted) {
  const ELevelType type = ELevelType::Football;
  ASSERT_EQ(AdsNeeded(type), 2);
  const int count = GL_SceneManager::instance().PlotPackageDic().at(type)->LevelCount();
  const std::string of = "/" + std::to_string(count);
  const struct {
    const char* what;
    int ads, level, maxLevel;
    bool cashed;
    bool unlocked, bar, check;
    std::string progress;
  } cases[] = {
      {"new", 0, 0, 0, false, false, true, false, "0" + of},
      {"one ad of two", 1, 0, 0, false, false, true, false, "0" + of},
      {"both ads", 2, 0, 0, false, true, true, false, "0" + of},
      {"started without its ads", 0, 1, 0, false, true, true, false, "1" + of},
      {"finished and paid", 2, 0, count - 1, true, true, false, true, "0" + of},
  };
  OpenWindow();
  UI_Item_PlotCell* cell = Window()->Cell(type);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SPlotPackageArchiveInfo& archive = Archive(type);
    archive._unlockParam = c.ads;
    archive._curLevelIndex = c.level;
    archive._maxPlayLevel = c.maxLevel;
    archive._isCashing = c.cashed;
    cell->Refresh();
    EXPECT_EQ(cell->_btnPlot->interactable(), c.unlocked);
    EXPECT_EQ(cell->_objUnlocked->activeSelf(), c.unlocked);
    EXPECT_EQ(cell->_imgLocked->activeSelf(), !c.unlocked);
    EXPECT_EQ(cell->_objSlideBG->activeSelf(), c.bar);
    EXPECT_EQ(cell->_imgRewardCheck->activeSelf(), c.check);
    EXPECT_EQ(cell->_textProgress->text(), c.progress);
  }
  // One level of the pack won: the bar that share full.
  Archive(type)._curLevelIndex = 1;
  cell->Refresh();
  EXPECT_NEAR(cell->_imgSlide->fillAmount(), 1.0f / static_cast<float>(count), 1e-5f);
}

TEST_F(Packs, AdButtonsComeWithinASecondOfAnAdAndStayUntilTheWindowShowsAgain) {
  sdk->available = false;
  OpenWindow();
  for (UI_Item_PlotCell* cell : Window()->Cells()) EXPECT_FALSE(HasAD(cell->_animAD.Get()));
  EXPECT_EQ(Heard("strimo UnlockTheme gt_ad_button_show"), 0u);
  sdk->available = true;
  EXPECT_TRUE(RunUntil([&] { return HasAD(Window()->Cells()[0]->_animAD.Get()); }, 45));
  for (UI_Item_PlotCell* cell : Window()->Cells()) EXPECT_TRUE(HasAD(cell->_animAD.Get()));
  // Ready once: no more asking, and the buttons keep their look.
  sdk->available = false;
  const size_t asked = Heard("adAvailable UnlockTheme");
  Frames(100);
  EXPECT_EQ(Heard("adAvailable UnlockTheme"), asked);
  EXPECT_TRUE(HasAD(Window()->Cells()[0]->_animAD.Get()));
  // Shown again: checked (and reported) afresh.
  UI().CloseUIForms("PlotWindow");
  sdk->available = true;
  Open("PlotWindow");
  EXPECT_EQ(Heard("strimo UnlockTheme gt_ad_button_show"), 1u);
}

TEST_F(Packs, TheAdUnlocksThePackWithABurstAndThenItsPlayButtonStartsItsFirstLevel) {
  OpenWindow();
  ASSERT_EQ(AdsNeeded(ELevelType::Space), 1);
  UI_Item_PlotCell* cell = Window()->Cell(ELevelType::Space);
  Tap("PlotWindow/CellSpace/BtnAD");
  EXPECT_EQ(Heard("displayAd UnlockTheme"), 1u);
  CompleteAd("UnlockTheme");
  EXPECT_EQ(Archive(ELevelType::Space)._unlockParam, 1);
  EXPECT_FALSE(cell->_btnAD->gameObject()->activeSelf());
  EXPECT_TRUE(cell->_animUnlock->IsName("SkillUnlock"));
  EXPECT_TRUE(cell->_imgLocked->activeSelf());  // until the burst is over
  Frames(64);                                  // 1.5 s
  EXPECT_FALSE(cell->_imgLocked->activeSelf());
  EXPECT_TRUE(cell->_btnPlot->interactable());
  Tap("PlotWindow/CellSpace/BtnPlot");
  EXPECT_EQ(State(), EGameState::Playing);
  EXPECT_EQ(GL_SceneManager::instance().CurLevelType(), ELevelType::Space);
  EXPECT_FALSE(Shown("PlotWindow"));
  // Back to the menu from a pack level: the pack window opens again.
  GL_Game::instance().SetGameState(EGameState::GameMain);
  Frames(12);
  EXPECT_TRUE(Shown("PlotWindow"));
}

TEST_F(Packs, APackNeedingMoreAdsOffersTheNextOneAfterTheBurst) {
  OpenWindow();
  UI_Item_PlotCell* cell = Window()->Cell(ELevelType::Football);
  Tap("PlotWindow/CellFootball/BtnAD");
  CompleteAd("UnlockTheme");
  Frames(64);
  EXPECT_TRUE(cell->_imgLocked->activeSelf());
  EXPECT_TRUE(cell->_btnAD->gameObject()->activeSelf());
  EXPECT_FALSE(cell->_btnPlot->interactable());
  // Without an ad the button goes quiet and nothing plays.
  sdk->available = false;
  Tap("PlotWindow/CellFootball/BtnAD");
  EXPECT_FALSE(HasAD(cell->_animAD.Get()));
  EXPECT_EQ(Heard("displayAd UnlockTheme"), 1u);
}

TEST_F(Packs, TheNoticeStopsTheMenusPackHintPlaysItsUnlockAndOpensThePacks) {
  ASSERT_FALSE(GL_SceneManager::instance().IsPlotUnlocked());
  auto* plotIcon = BootedGame::Form("Main")->Child<eng::Animator>("ImgPlot");
  Open("PlotTips");
  auto* tips = BootedGame::Form<UI_IF_PlotTips>("PlotTips");
  ASSERT_NE(tips, nullptr);
  Tap("PlotTips/btnMoveOn");
  EXPECT_TRUE(tips->_anim->IsName("UnlockPlot"));
  Frames(40);
  EXPECT_TRUE(Shown("PlotTips"));  // 2 s of unlock first
  Frames(50);
  EXPECT_FALSE(Shown("PlotTips"));
  EXPECT_TRUE(GL_SceneManager::instance().IsPlotUnlocked());
  EXPECT_TRUE(BootedGame::Form("Main")->IsActive("BtnPlot"));
  EXPECT_FALSE(BootedGame::Form("Main")->IsActive("BtnPlotLocked"));
  EXPECT_TRUE(plotIcon->IsName("PlotIconJump"));
  // The menu's pack button opens the window (once the notice's mask has faded).
  Frames(12);
  Tap("Main/BtnPlot");
  Frames(12);
  EXPECT_TRUE(Shown("PlotWindow"));
  // Shown again, the notice stills the menu's hint 0.02 s later.
  UI().CloseUIForms("PlotWindow");
  Open("PlotTips");
  EXPECT_TRUE(plotIcon->IsName("PlotIconIdle"));
}

}  // namespace
}  // namespace velmora
