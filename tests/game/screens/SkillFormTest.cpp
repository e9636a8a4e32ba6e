// The skill screen "GetItem" on the booted game: a row per skill in unlocking order, its values
// and upgrade, the lock and its burst, the coin ad and what the first, hidden showing reports.

#include "engine/anim/Animator.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/ui/screens/UI_IF_GetItem.h"
#include "tests/game/screens/MetaScreens.h"

namespace velmora {
namespace {

// The tests change skills, coins or ad availability through the game's singletons and the fake
// SDK, then compare what the rows and the coin ad button show. The menu creates this form hidden
// at start, so the same form and rows serve every showing, and a test can keep a row pointer
// across closing and reopening. Animator states tell a burst that is playing from a row that was
// already open.
class Skills : public testing::MetaScreens {
 protected:
  UI_IF_GetItem* Form() { return BootedGame::Form<UI_IF_GetItem>("GetItem"); }
  // Finds the row by its skill and not by position, so tests do not depend on the unlocking order.
  // Returns null if no row has that type.
  UI_Item_Skill* Row(ESkillType type) {
    for (UI_Item_Skill* row : Form()->Rows())
      if (row->_skillInfo->_skillType == type) return row;
    return nullptr;
  }
  static GL_SkillBase& Skill(ESkillType type) { return *GL_SkillSystem::instance().GetSkill(type); }
  // Returns nothing because ASSERT macros need a void function. A failed assertion leaves only
  // this helper, and the test that called it goes on.
  void OpenSkills() {
    Open("GetItem");
    ASSERT_TRUE(Shown("GetItem"));
  }
};

TEST_F(Skills, TheMenuMakesTheScreenHiddenAndThatShowingReportsNoAdButtonButEveryLaterOneDoes) {
  ASSERT_NE(Form(), nullptr);  // made by the menu at start
  EXPECT_FALSE(Shown("GetItem"));
  EXPECT_TRUE(Form()->_isInit);
  // Gives a late report time to arrive, so the zero below is not just a matter of looking too
  // early.
  Frames(20);
  EXPECT_EQ(Heard("strimo AddCoin2 gt_ad_button_show"), 0u);
  for (size_t showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    Tap("Main/BtnSkill");
    Frames(12);
    EXPECT_TRUE(Shown("GetItem"));
    // The count equals the number of visible showings: 1 after the first and 2 after the second.
    // The hidden one at start added nothing.
    EXPECT_EQ(Heard("strimo AddCoin2 gt_ad_button_show"), showing);
    EXPECT_TRUE(HasAD(Form()->Child<eng::Animator>("BtnGetMoneyAD")));
    Tap("GetItem/BtnBack");
    EXPECT_FALSE(Shown("GetItem"));
  }
}

TEST_F(Skills, RowsFollowTheUnlockingOrderWithTheirRoadOfLevels) {
  OpenSkills();
  const GL_SkillSystem::SkillDic& dic = GL_SkillSystem::instance().SkillDictionary();
  ASSERT_EQ(Form()->Rows().size(), dic.size());
  eng::Transform* road = Form()->Child("IconList")->transform();
  for (size_t i = 0; i < dic.size(); ++i) {
    SCOPED_TRACE(i);
    UI_Item_Skill* row = Form()->Rows()[i];
    EXPECT_EQ(row->_skillInfo, dic[i].second.get());
    // Three lists must stay in step: row i, skill i of the dictionary and child i of IconList. A
    // skill unlocked at level 5 would read "5F" on its icon.
    EXPECT_EQ(row->_skillIcon, road->GetChild(static_cast<int>(i))->gameObject()->GetComponent<UI_Item_SkillIcon>());
    EXPECT_EQ(row->_skillIcon->_textDes1->text(), std::to_string(dic[i].second->_unlockLevel) + "F");
    EXPECT_EQ(row->_textUnlockFloor->text(), "Clear level " + std::to_string(dic[i].second->_unlockLevel) + " to unlock");
  }
}

TEST_F(Skills, ValuesCostAndUpgradeOfActiveAndPassiveSkillsAndNoUpgradeAtTheTop) {
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  skills.UnlockSkill(ESkillType::Gun);
  skills.UnlockSkill(ESkillType::Shoe);
  GL_SkillBase& gun = Skill(ESkillType::Gun);
  GL_SkillBase& shoe = Skill(ESkillType::Shoe);
  // One coin below the price tests the edge: the button must be off here and on again at exactly
  // the price.
  Coins(gun._cost - 1);
  OpenSkills();
  UI_Item_Skill* gunRow = Row(ESkillType::Gun);
  UI_Item_Skill* shoeRow = Row(ESkillType::Shoe);
  EXPECT_EQ(gunRow->_textLevel->text(), "LV.1");
  EXPECT_EQ(gunRow->_textCold->text(), "1m30s");      // 90 s
  EXPECT_EQ(gunRow->_textNextCold->text(), "1m15s");  // 75 s
  EXPECT_EQ(gunRow->_textStat->text(), "Cool-down");
  EXPECT_EQ(gunRow->_textCost->text(), std::to_string(gun._cost));
  EXPECT_EQ(gunRow->_textName->text(), "Gun");
  EXPECT_EQ(gunRow->_textDes1->text(), KitForm::Text(gun._des1));
  EXPECT_EQ(gunRow->_textDes2->text(), KitForm::Text(gun._des2));
  // A passive skill shows its value as a rounded percentage, so 0.25 would read "+25%"; an active
  // one shows its cool-down in minutes and seconds.
  EXPECT_EQ(shoeRow->_textCold->text(), "+" + std::to_string(std::lround(shoe._curParam * 100)) + "%");
  EXPECT_EQ(shoeRow->_textStat->text(), "Bonus");
  // One coin short; then enough, and the upgrade lights the row.
  EXPECT_FALSE(gunRow->_btnUpgrade->interactable());
  Coins(gun._cost);
  // The balance was changed behind the open form, so it is told to look at the money again before
  // the button is checked.
  UI_Diplomats::instance().RefreshHaveMoneyUI();
  ASSERT_TRUE(gunRow->_btnUpgrade->interactable());
  // gun refers to the live skill, so the price is copied before the upgrade to have the old one to
  // compare with.
  const int cost = gun._cost;
  Tap("GetItem/Skillgun/BtnUpgrade");
  EXPECT_EQ(gun._skillLevel, 2);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(gunRow->_textLevel->text(), "LV.2");
  EXPECT_EQ(gunRow->_textCold->text(), "1m15s");
  EXPECT_NE(gunRow->_textCost->text(), std::to_string(cost));
  EXPECT_TRUE(gunRow->_AnimLight->IsName("UpgradeLight"));
  EXPECT_NE(gunRow->GetComponentInChildren<UI_Burst>(), nullptr);
  // At the top level: no upgrade button and no next value.
  while (shoe.UpgradeSkill(false)) {
  }
  ASSERT_TRUE(shoe._isMax);
  EXPECT_FALSE(shoeRow->_btnUpgrade->gameObject()->activeSelf());
  EXPECT_FALSE(shoeRow->_textNext->gameObject()->activeSelf());
  // The gun is only at level 2, so its button must stay: reaching the top affects just that
  // skill's own row.
  EXPECT_TRUE(gunRow->_btnUpgrade->gameObject()->activeSelf());
}

TEST_F(Skills, ALockedSkillShowsItsLockAndBurstsOpenTheFirstTimeItIsSeenUnlocked) {
  OpenSkills();
  UI_Item_Skill* row = Row(ESkillType::Reducer);
  ASSERT_FALSE(row->_isUnlock);
  EXPECT_TRUE(row->_AnimLocked->gameObject()->activeSelf());
  EXPECT_TRUE(row->_skillIcon->_anim->IsName("SkillIconLockedIdle"));
  EXPECT_TRUE(BootedGame::Form("Main")->Child("ImgSkillRed") != nullptr);
  Tap("GetItem/BtnBack");
  // Unlocked while the form is closed, so the next opening is the first to show the change and has
  // to play the burst.
  GL_SkillSystem::instance().UnlockSkill(ESkillType::Reducer);
  EXPECT_TRUE(GL_SkillSystem::instance()._showSkillRed);
  Open("GetItem");
  EXPECT_FALSE(GL_SkillSystem::instance()._showSkillRed);  // seen: the menu's dot goes
  EXPECT_FALSE(BootedGame::Form("Main")->IsActive("ImgSkillRed"));
  EXPECT_TRUE(row->_isUnlock);
  EXPECT_TRUE(row->_AnimLocked->IsName("SkillUnlock"));
  EXPECT_TRUE(row->_skillIcon->_anim->IsName("SkillIconUnLock"));
  // Long enough for the burst to end, after which the row switches its lock object off.
  Frames(30);
  EXPECT_FALSE(row->_AnimLocked->gameObject()->activeSelf());
  // Later showings: unlocked at once.
  Tap("GetItem/BtnBack");
  Open("GetItem");
  EXPECT_FALSE(row->_AnimLocked->gameObject()->activeSelf());
  EXPECT_TRUE(row->_skillIcon->_anim->IsName("SkillIconUnLockedIdle"));
}

TEST_F(Skills, TheCoinAdPaysAndItsButtonIsPolledWhileQuiet) {
  sdk->available = false;
  OpenSkills();
  auto* animator = Form()->Child<eng::Animator>("BtnGetMoneyAD");
  EXPECT_FALSE(HasAD(animator));
  sdk->available = true;
  // Nothing tells the form that an ad has become available. It has to notice by itself, within 45
  // frames.
  EXPECT_TRUE(RunUntil([&] { return HasAD(animator); }, 45));
  // Starting from zero makes the balance afterwards equal to the payment.
  Coins(0);
  Tap("GetItem/BtnGetMoneyAD");
  CompleteAd("AddCoin2");
  EXPECT_EQ(Coins(), kSkinPriceAD);
  EXPECT_EQ(Form()->GetText("TextGetMoneyAD"), "+" + std::to_string(kSkinPriceAD));
}

}  // namespace
}  // namespace velmora
