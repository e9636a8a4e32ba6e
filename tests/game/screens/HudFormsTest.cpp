// The HUD forms "Game" and "GameTop" on the booted game: what shows in play and in the menu,
// the skill buttons' cool-down text and locks, the coin counter, the keys, and the top bar's
// cells per chapter.

#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/UI_IF_Game.h"
#include "game/ui/screens/UI_IF_GameTop.h"
#include "game/ui/widgets/UIKit.h"
#include "tests/game/screens/BootedGame.h"

namespace velmora {
namespace {

class Hud : public testing::BootedGame {
 protected:
  UI_IF_Game* Game() { return Form<UI_IF_Game>("Game"); }
  UI_IF_GameTop* Top() { return Form<UI_IF_GameTop>("GameTop"); }
  void Play() {
    GL_Game::instance().SetGameState(EGameState::Playing);
    Frames(2);
  }
  void Menu() {
    GL_Game::instance().SetGameState(EGameState::GameMain);
    Frames(2);
  }
  static GL_SkillBase& Skill(ESkillType type) { return *GL_SkillSystem::instance().GetSkill(type); }
};

TEST_F(Hud, BothOpenWithTheMenuAndThePlayPartShowsOnlyInPlay) {
  ASSERT_NE(Game(), nullptr);
  ASSERT_NE(Top(), nullptr);
  EXPECT_TRUE(Shown("Game"));
  EXPECT_TRUE(Shown("GameTop"));
  EXPECT_FALSE(Game()->IsActive("GameRoot"));
  EXPECT_TRUE(Top()->IsActive("LevelTop"));
  Play();
  EXPECT_TRUE(Game()->IsActive("GameRoot"));
  // Closing the screens for play leaves the HUD alone.
  EXPECT_TRUE(Shown("Game"));
  EXPECT_TRUE(Shown("GameTop"));
  GL_Game::instance().SetGameState(EGameState::Revive);
  Frames(2);
  EXPECT_FALSE(Game()->IsActive("GameRoot"));
  EXPECT_FALSE(Top()->IsActive("LevelTop"));
}

TEST_F(Hud, TheBackButtonLeavesPlayAndHidesTheFlyingGuideIconInTheSameFrame) {
  Play();
  Game()->GuideUnlockItem(ESkillType::Gun);
  Frames(3);
  ASSERT_TRUE(Game()->IsActive("ImgItemIcon"));
  Tap("Game/BtnBack");
  EXPECT_EQ(State(), EGameState::GameMain);
  // The frame after the click: the state changed, the HUD followed at once.
  EXPECT_FALSE(Game()->IsActive("GameRoot"));
  EXPECT_FALSE(Game()->IsActive("ImgItemIcon"));
  EXPECT_TRUE(Shown("Main"));
}

TEST_F(Hud, TheCoolDownShowsWholeSecondsAndMinutesFromSixty) {
  GL_SkillSystem::instance().UnlockSkill(ESkillType::Gun);
  Play();
  ASSERT_TRUE(Game()->IsActive("BtnGun"));
  GL_SkillBase& gun = Skill(ESkillType::Gun);
  gun.SkillState(ESkillState::CoolDown);
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{59.9f, "59s"}, {60.0f, "1m0s"}, {75.4f, "1m15s"}, {3725.0f, "1h2m5s"}, {0.5f, "0s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The countdown runs each frame, before or after the HUD reads it: 0.05 s of slack keeps
    // one frame (0.025 s) on the same side of the second.
    gun._archiveInfo->_coolDown = c.seconds + 0.05f;
    Frames(1);
    EXPECT_EQ(Game()->GetText("TextGunTimer"), c.text);
    EXPECT_TRUE(Game()->IsActive("ImgGunMask"));
    EXPECT_FALSE(Game()->Child<eng::ui::Button>("BtnGun")->interactable());
    EXPECT_NEAR(Game()->Child<eng::ui::Image>("ImgGunMask")->fillAmount(), std::min(1.0f, gun.CoolDown() / gun._curParam), 0.01f);
  }
  gun._archiveInfo->_coolDown = 0.01f;  // runs out in the next frame
  Frames(2);
  EXPECT_FALSE(Game()->IsActive("ImgGunMask"));
  EXPECT_TRUE(Game()->Child<eng::ui::Button>("BtnGun")->interactable());
}

TEST_F(Hud, APackThatAllowsTheGunButNotThePotionLocksOnlyThePotion) {
  GL_SkillSystem::instance().UnlockSkill(ESkillType::Gun);
  GL_SkillSystem::instance().UnlockSkill(ESkillType::Potion);
  GL_Game::instance().SelectLevelTypeToPlay(ELevelType::Kill);  // gun yes, potion no
  Frames(2);
  ASSERT_EQ(GL_SceneManager::instance().CurLevelType(), ELevelType::Kill);
  EXPECT_TRUE(Game()->Child<eng::ui::Button>("BtnGun")->interactable());
  EXPECT_FALSE(Game()->IsActive("ImgGunLock"));
  EXPECT_FALSE(Game()->Child<eng::ui::Button>("BtnPotion")->interactable());
  EXPECT_TRUE(Game()->IsActive("ImgPotionLock"));
  EXPECT_FALSE(Game()->IsActive("ImgPotionMask"));
  EXPECT_EQ(Session::FindTapTarget("Game/BtnGun").problem, "");
  EXPECT_EQ(Session::FindTapTarget("Game/BtnPotion").problem, "not interactable");
  // On a pack level the counter and the back button turn white with dark ink.
  EXPECT_EQ(Game()->Child<eng::ui::Image>("ImgCoinBg")->color(), eng::Color::White());
  EXPECT_EQ(Game()->Child<eng::ui::Text>("TextCion")->color(), UI_IF_Game::PackTextColor());
}

TEST_F(Hud, LockedSkillsHaveNoButton) {
  Play();
  for (const char* button : {"BtnGun", "BtnReducer", "BtnPotion"}) EXPECT_FALSE(Game()->IsActive(button)) << button;
  GL_SkillSystem::instance().UnlockSkill(ESkillType::Reducer);
  Menu();
  Play();
  EXPECT_TRUE(Game()->IsActive("BtnReducer"));
  EXPECT_FALSE(Game()->IsActive("BtnGun"));
}

TEST_F(Hud, CountingCoinsUpWaitsAFifthOfASecondAndDownStartsAtOnce) {
  GL_CoreData& data = GL_CoreData::instance();
  const int start = data.MoneyNumber();
  data.AddMoneyNumber(100, true);
  Frames(4);  // 0.1 s: still waiting
  EXPECT_EQ(Game()->GetText("TextCion"), UI_IF_Game::CoinText(start));
  EXPECT_EQ(Game()->Child<eng::ui::Text>("TextCion")->fontSize(), Game()->_minfontSize);
  Frames(8);  // 0.3 s: counting, the big size
  EXPECT_EQ(Game()->Child<eng::ui::Text>("TextCion")->fontSize(), Game()->_maxfontSize);
  EXPECT_NE(Game()->GetText("TextCion"), UI_IF_Game::CoinText(start));
  Frames(24);  // past 0.2 + 0.6 s
  EXPECT_EQ(Game()->GetText("TextCion"), UI_IF_Game::CoinText(start + 100));
  EXPECT_EQ(Game()->Child<eng::ui::Text>("TextCion")->fontSize(), Game()->_minfontSize);
  // Spending counts down from the next frame on.
  data.MoneyNumber(start + 40);
  UI_Diplomats::instance().RefreshShowMoneyText(true);
  Frames(1);
  EXPECT_EQ(Game()->Child<eng::ui::Text>("TextCion")->fontSize(), Game()->_maxfontSize);
  EXPECT_NE(Game()->GetText("TextCion"), UI_IF_Game::CoinText(start + 100));
  // An immediate refresh stops the count and shows the number.
  UI_Diplomats::instance().RefreshShowMoneyText(false);
  EXPECT_EQ(Game()->GetText("TextCion"), UI_IF_Game::CoinText(start + 40));
  EXPECT_EQ(Game()->Child<eng::ui::Text>("TextCion")->fontSize(), Game()->_minfontSize);
}

// The pill grows with the count, so four and five digits stay inside it, and three keep the
// layout's width.
TEST_F(Hud, TheCoinCountStaysInsideItsPill) {
  auto* label = Game()->Child<eng::ui::Text>("TextCion");
  auto* pill = Game()->Child<eng::ui::RectTransform>("ImgCoinBg");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(pill, nullptr);
  const float layoutWidth = pill->sizeDelta().x;
  for (int coins : {7, 999, 1000, 12345, 99999}) {
    GL_CoreData::instance().MoneyNumber(coins);
    UI_Diplomats::instance().RefreshShowMoneyText(false);
    const float room = label->GetComponent<eng::ui::RectTransform>()->rect().width;
    EXPECT_GT(label->preferredWidth(), 0.0f) << coins;
    EXPECT_LE(label->preferredWidth(), room + 4.0f) << coins << " coins in a pill of " << pill->sizeDelta().x;
    if (coins < 1000) {
      EXPECT_EQ(pill->sizeDelta().x, layoutWidth) << coins;
    }
  }
}

TEST_F(Hud, KeysShowTheKeyCountThroughTheCoordinator) {
  Play();
  for (int keys : {0, 2, 3, 1}) {
    SCOPED_TRACE(keys);
    GL_CoreData::instance().CardNumber(keys);
    UI_Diplomats::instance().CB_KeyNumberChanged();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Game()->IsActive("Key" + std::to_string(i)), i < keys) << i;
  }
}

TEST_F(Hud, TheCoinBackgroundHidesShowsAndTakesBlueOrTheAccent) {
  UI_Diplomats& ui = UI_Diplomats::instance();
  ui.HideCoinBG();
  EXPECT_FALSE(Game()->Child<eng::ui::Image>("ImgCoinBg")->enabled());
  EXPECT_EQ(Game()->Child<eng::ui::Text>("TextCion")->color(), eng::Color::White());
  ui.ShowCoinBG();
  EXPECT_TRUE(Game()->Child<eng::ui::Image>("ImgCoinBg")->enabled());
  ui.SetCoinBGBule();
  EXPECT_EQ(Game()->Child<eng::ui::Image>("ImgCoinBg")->color(), UI_IF_Game::BlueCoinColor());
  ui.SetCoinBG();
  EXPECT_EQ(Game()->Child<eng::ui::Image>("ImgCoinBg")->color(), UIKit::ReadableOnWhite(GL_SceneManager::instance().GetCurUIColor()));
}

TEST_F(Hud, TheLevelTextFollowsTheLanguageAtOnce) {
  EXPECT_EQ(Game()->GetText("TextLevelNum"), "Level 1");
  GL_CoreData::instance().Language(ELanguage::RU);
  EXPECT_EQ(Game()->GetText("TextLevelNum"), KitForm::Text(16, 1));
  EXPECT_EQ(Game()->GetText("TextLevelNum"), "Уровень 1");
}

TEST_F(Hud, TheTopBarRebuildsItsCellsOnlyForANewChapter) {
  const SChapterInfo* chapter = GL_SceneManager::instance().GetCurChapterData();
  ASSERT_NE(chapter, nullptr);
  EXPECT_EQ(Top()->RebuildCount(), 1);
  EXPECT_EQ(static_cast<int>(Top()->_levelsList.size()), chapter->_levelNumber);
  EXPECT_EQ(Top()->GetText("TextLevelBegin"), std::to_string(chapter->_beginNumber) + "F");
  EXPECT_EQ(Top()->GetText("TextLevelEnd"), std::to_string(chapter->_endNumber) + "F");
  // The current cell in its colour, the ones to come white.
  EXPECT_EQ(Top()->_levelsList[0]->color(), Top()->_colorCurrLevel);
  EXPECT_EQ(Top()->_levelsList[1]->color(), eng::Color::White());
  // The same chapter again: the cells stay.
  Play();
  Menu();
  EXPECT_EQ(Top()->RebuildCount(), 1);
  // The next chapter's first level: new cells.
  Play();
  GL_CoreData::instance().ArchivedData()._levelUnlockInfo->_curLevelIndex = chapter->_levelNumber;
  GL_SceneManager::instance().CalculateCurChapterInfo();
  Menu();
  EXPECT_EQ(Top()->RebuildCount(), 2);
  EXPECT_EQ(Top()->GetText("TextLevelBegin"), std::to_string(chapter->_levelNumber + 1) + "F");
}

TEST_F(Hud, InPlayTheTopBarFadesToTheLevelName) {
  Play();
  EXPECT_TRUE(Top()->IsActive("TextLevelNum"));
  EXPECT_EQ(Top()->GetText("TextLevelNum"), "Level 1");
  EXPECT_TRUE(Top()->IsActive("LevelsParent"));  // fading out
  Frames(25);                                     // past 0.5 s
  EXPECT_FALSE(Top()->IsActive("LevelsParent"));
  EXPECT_FLOAT_EQ(Top()->Child<eng::ui::Text>("TextLevelNum")->color().a, 1.0f);
  // Back in the menu the cells come back at full alpha.
  Menu();
  EXPECT_TRUE(Top()->IsActive("LevelsParent"));
  EXPECT_FALSE(Top()->IsActive("TextLevelNum"));
  EXPECT_FLOAT_EQ(Top()->_levelsList[0]->color().a, 1.0f);
}

}  // namespace
}  // namespace velmora
