// Skills: building from the tables and the save, order, unlocking, upgrades, cool-downs across a
// restart, the passive bonuses and the guide levels they mark.

#include <set>

#include "engine/log/Log.h"
#include "game/data/tables/DataModuleManager.h"
#include "game/data/tables/TextSource.h"
#include "tests/game/skills/SkillFixture.h"

namespace velmora::test {
namespace {

// The tests set the rows, the saved list and the level index first and then call Skills(), because
// the order, the levels and the unlock flags are worked out while the system is built from them. A
// later change of the index reaches the skills only through CheckUnlockSkill or UnlockSkill.
class Skills_ : public SkillFixture {};

// Takes the types in the iteration order of the dictionary, so the comparison is about order as
// well as content. The dictionary has to keep the sorted order it was filled in; one that sorted
// by key would fail the tests that use this.
std::vector<ESkillType> Order(const GL_SkillSystem& system) {
  std::vector<ESkillType> order;
  for (const auto& [type, skill] : system.SkillDictionary()) order.push_back(type);
  return order;
}

TEST_F(Skills_, OrderedByUnlockLevelStableAndSavedEntriesByTableRow) {
  // The rows are out of unlock order on purpose and hold two ties, Gun and Briefcase at 2, Potion
  // and Shoe at 8. Within a tie the row that comes first in the table has to stay first, which
  // only a stable sort promises.
  SkillRow(ESkillType::Potion, true, 8, {90, 75});
  SkillRow(ESkillType::Gun, true, 2, {90, 75});
  SkillRow(ESkillType::Shoe, false, 8, {0.05f, 0.1f});
  SkillRow(ESkillType::Reducer, true, 5, {90, 75});
  SkillRow(ESkillType::Briefcase, false, 2, {0.1f, 0.2f});
  // An older save knew only the first two rows.
  auto list = std::make_shared<SaveList<std::shared_ptr<SSkillArchiveInfo>>>();
  // Entry 0 carries level 2 and no time left, entry 1 level 1 and 12.5 seconds, so a swap of the
  // two would show up in both skills below.
  list->push_back(std::make_shared<SSkillArchiveInfo>(SSkillArchiveInfo{2, 0.0f}));
  list->push_back(std::make_shared<SSkillArchiveInfo>(SSkillArchiveInfo{1, 12.5f}));
  core.ArchivedData()._skillArchiveInfoList = list;

  GL_SkillSystem& system = Skills();

  EXPECT_EQ(Order(system), (std::vector<ESkillType>{ESkillType::Gun, ESkillType::Briefcase, ESkillType::Reducer,
                                                    ESkillType::Potion, ESkillType::Shoe}));
  ASSERT_EQ(list->size(), 5u);
  // The system must extend the record's own list and not a copy: levels and cool-downs written
  // later reach the save only through this shared object.
  EXPECT_EQ(system._archiveInfo, list);
  for (size_t j = 2; j < 5; ++j) {
    EXPECT_EQ((*list)[j]->_level, 1);
    EXPECT_EQ((*list)[j]->_coolDown, 0.0f);
  }
  // Entry j belongs to row j: the Potion (row 0) is at level 2, the Gun (row 1) cools down.
  EXPECT_EQ(Skill(ESkillType::Potion)._skillLevel, 2);
  // Level 2 reads the second value of {90, 75}; levels count from 1, list positions from 0.
  EXPECT_EQ(Skill(ESkillType::Potion)._curParam, 75.0f);
  // The skill holds the very entry of the list, so what it changes is in the record without being
  // copied back.
  EXPECT_EQ(Skill(ESkillType::Potion)._archiveInfo, (*list)[0]);
  EXPECT_EQ(Skill(ESkillType::Gun).SkillState(), ESkillState::CoolDown);
  EXPECT_EQ(Skill(ESkillType::Gun).CoolDown(), 12.5f);
  EXPECT_EQ(Skill(ESkillType::Reducer).SkillState(), ESkillState::Usable);
  // Rows with the flag false are the passive skills. They rest in Disable, so neither Usable nor
  // CoolDown applies to them.
  EXPECT_EQ(Skill(ESkillType::Shoe).SkillState(), ESkillState::Disable);

  // No list at all: one is made in the record.
  core.ArchivedData()._skillArchiveInfoList = nullptr;
  Skills();
  ASSERT_NE(core.ArchivedData()._skillArchiveInfoList, nullptr);
  EXPECT_EQ(core.ArchivedData()._skillArchiveInfoList->size(), 5u);
}

TEST_F(Skills_, CreateSkillMakesTheSubclassOfTheType) {
  GL_SkillSystem& system = GL_SkillSystem::instance();
  // The returned smart pointer is a temporary that lives until the end of the statement, long
  // enough for the cast to look at the object.
  EXPECT_NE(dynamic_cast<GL_Skill_Gun*>(system.CreateSkill(ESkillType::Gun).get()), nullptr);
  EXPECT_NE(dynamic_cast<GL_Skill_Reducer*>(system.CreateSkill(ESkillType::Reducer).get()), nullptr);
  EXPECT_NE(dynamic_cast<GL_Skill_Potion*>(system.CreateSkill(ESkillType::Potion).get()), nullptr);
  EXPECT_NE(dynamic_cast<GL_Skill_Shoe*>(system.CreateSkill(ESkillType::Shoe).get()), nullptr);
  EXPECT_NE(dynamic_cast<GL_Skill_Briefcase*>(system.CreateSkill(ESkillType::Briefcase).get()), nullptr);
  // A type without a subclass still gives an object, the plain base. typeid compares the exact
  // class here, where a dynamic_cast to the base would accept the subclasses as well.
  auto other = system.CreateSkill(ESkillType::None);
  EXPECT_EQ(typeid(*other), typeid(GL_SkillBase));
}

TEST_F(Skills_, ABrokenTableBuildsNoSkills) {
  struct Case {
    const char* what;
    bool duplicateType;
  } cases[] = {{"a type twice", true}, {"a level row without a skill", false}};
  for (const Case& c : cases) {
    // Rows are added to what is already there, so without this reset the second case would inherit
    // the two Gun rows and fail for the first case's reason.
    skillTables = {};
    SkillRow(ESkillType::Gun, true, 2, {90});
    if (c.duplicateType) {
      SkillRow(ESkillType::Gun, true, 3, {80});
    } else {
      DataModule::TableSkillInfoData stray;
      stray.ID = 999;
      // The level row names the Potion while the only skill row is the Gun's, so it has nothing to
      // belong to.
      stray.SkillType = static_cast<int>(ESkillType::Potion);
      stray.SkillLevel = 1;
      skillTables.levels.push_back(stray);
    }
    eng::LogCapture log;
    // A fresh instance makes sure that an empty dictionary is the result of this Init. One bad row
    // rejects the whole table: the valid Gun row is not kept either.
    GL_SkillSystem::DestroyInstance();
    GL_SkillSystem& system = GL_SkillSystem::instance();
    EXPECT_FALSE(system.Init(core, skillTables)) << c.what;
    EXPECT_TRUE(system.SkillDictionary().empty()) << c.what;
    EXPECT_TRUE(log.Contains("~~~Skill")) << c.what;
    // With no skills the factor is the neutral 1, so speed can be multiplied by it without asking
    // whether the tables loaded.
    EXPECT_EQ(system.SpeedUp(), 1.0f);
  }
}

TEST_F(Skills_, UnlockAtTheLevelIndexOnTheSettlement) {
  ShippedSkills();
  SaveIndex(4);
  GL_SkillSystem& system = Skills();
  // Unlocked at start once the index has reached the unlock level.
  EXPECT_TRUE(Skill(ESkillType::Gun)._isUnlock);
  EXPECT_FALSE(Skill(ESkillType::Reducer)._isUnlock);
  EXPECT_FALSE(system._showSkillRed);

  // The index reaches 5 while a level is won: nothing unlocks until the settlement checks.
  Skill(ESkillType::Reducer)._archiveInfo->_coolDown = 40.0f;
  SaveIndex(5);
  EXPECT_FALSE(Skill(ESkillType::Reducer)._isUnlock);
  // Writing the save here clears the pending flag, so that IsSave further down can only come from
  // the unlock itself.
  core.RealSaveData();
  system.CheckUnlockSkill();
  EXPECT_TRUE(Skill(ESkillType::Reducer)._isUnlock);
  // The 40 seconds put into the entry are gone: unlocking sets the stored time to 0, so a new
  // skill can be used at once.
  EXPECT_EQ(Skill(ESkillType::Reducer).CoolDown(), 0.0f);
  EXPECT_FALSE(Skill(ESkillType::Potion)._isUnlock);
  EXPECT_TRUE(system._showSkillRed);
  EXPECT_TRUE(core.IsSave());

  // Already unlocked skills are left alone (no red dot again).
  system._showSkillRed = false;
  system.CheckUnlockSkill();
  EXPECT_FALSE(system._showSkillRed);

  // The skill guide unlocks early.
  system.UnlockSkill(ESkillType::Briefcase);
  // Index 5 is too low for the Briefcase, as the passive test shows for index 12. UnlockSkill does
  // not look at the index.
  EXPECT_TRUE(Skill(ESkillType::Briefcase)._isUnlock);
  EXPECT_TRUE(system._showSkillRed);
  EXPECT_TRUE(system.IsSkillLocked(ESkillType::Potion));
  EXPECT_FALSE(system.IsSkillLocked(ESkillType::Briefcase));
  EXPECT_FALSE(system.IsSkillLocked(ESkillType::None));  // no such skill
}

TEST_F(Skills_, UpgradeCostSpendAndMaximum) {
  ShippedSkills();
  Skills();
  // Upgrades change the skill in place, so this reference stays good for the whole test and shows
  // the values after each step.
  GL_SkillBase& gun = Skill(ESkillType::Gun);
  EXPECT_EQ(gun._skillLevel, 1);
  EXPECT_EQ(gun._curParam, 90.0f);
  EXPECT_EQ(gun._nextParam, 75.0f);
  EXPECT_EQ(gun._cost, 300);
  EXPECT_FALSE(gun._isMax);

  // One coin below the price of 300, the closest balance that must still be refused.
  core.MoneyNumber(299);
  // Clears the pending flag, so that the check after the refusal proves that a refused upgrade
  // asks for no save.
  core.RealSaveData();
  calls.clear();
  EXPECT_FALSE(gun.UpgradeSkill(true));
  EXPECT_EQ(core.MoneyNumber(), 299);
  EXPECT_EQ(gun._skillLevel, 1);
  EXPECT_FALSE(core.IsSave());
  EXPECT_TRUE(calls.empty());

  core.MoneyNumber(1000);
  EXPECT_TRUE(gun.UpgradeSkill(true));
  // 1000 less the price of level 1, 300. The new price of 600 is not what was charged, so the cost
  // has to be taken before the level moves on.
  EXPECT_EQ(core.MoneyNumber(), 700);
  EXPECT_EQ(gun._skillLevel, 2);
  EXPECT_EQ(gun._archiveInfo->_level, 2);
  EXPECT_EQ(gun._curParam, 75.0f);
  EXPECT_EQ(gun._nextParam, 60.0f);
  EXPECT_EQ(gun._cost, 600);
  EXPECT_TRUE(core.IsSave());
  // The order counts: the coins are reported as spent first, then the item window refreshes, then
  // the level-up event goes out with the level already raised to 2.
  EXPECT_EQ(calls, (std::vector<std::string>{"flow 0 300 upgrade", "refreshGetItem", "levelUp gun 2"}));

  // Granted upgrades cost nothing; the last level is the maximum.
  calls.clear();
  EXPECT_TRUE(gun.UpgradeSkill(false));
  EXPECT_TRUE(gun.UpgradeSkill(false));
  // Three granted steps lead from level 2 over 3 and 4 to 5, the last of the five rows.
  EXPECT_TRUE(gun.UpgradeSkill(false));
  EXPECT_EQ(core.MoneyNumber(), 700);
  EXPECT_EQ(gun._skillLevel, 5);
  EXPECT_EQ(gun._curParam, 30.0f);
  EXPECT_TRUE(gun._isMax);
  EXPECT_EQ(calls.back(), "levelUp gun 5");
  // At the maximum both kinds of upgrade return false. The paid one has 100000 coins at hand, so
  // it is the level and not the balance that stops it, and nothing is taken.
  EXPECT_FALSE(gun.UpgradeSkill(false));
  core.MoneyNumber(100000);
  EXPECT_FALSE(gun.UpgradeSkill(true));
  EXPECT_EQ(core.MoneyNumber(), 100000);
  EXPECT_EQ(gun._skillLevel, 5);

  // Names of the other types in the level-up event.
  calls.clear();
  Skill(ESkillType::Briefcase).UpgradeSkill(false);
  Skill(ESkillType::Reducer).UpgradeSkill(false);
  Skill(ESkillType::Potion).UpgradeSkill(false);
  Skill(ESkillType::Shoe).UpgradeSkill(false);
  // There is no flow entry in the list because granted upgrades move no coins; refresh and event
  // follow in the same order as for a paid one.
  EXPECT_EQ(calls, (std::vector<std::string>{"refreshGetItem", "levelUp bag 2", "refreshGetItem", "levelUp shrink 2",
                                             "refreshGetItem", "levelUp potion 2", "refreshGetItem", "levelUp shoes 2"}));
}

TEST_F(Skills_, UpgradeDuringACoolDownMakesTheSkillUsable) {
  ShippedSkills();
  SaveIndex(10);
  GL_SkillSystem& system = Skills();
  system.UseSkillReducer();
  ASSERT_EQ(Skill(ESkillType::Reducer).SkillState(), ESkillState::CoolDown);
  // Leaves 80 of the 90 seconds, so that the upgrade really has a running countdown to end.
  Run(10);
  EXPECT_TRUE(Skill(ESkillType::Reducer).UpgradeSkill(false));
  EXPECT_EQ(Skill(ESkillType::Reducer).SkillState(), ESkillState::Usable);
  EXPECT_EQ(Skill(ESkillType::Reducer).CoolDown(), 0.0f);
  // Its next cool-down is the new level's.
  system.UseSkillReducer();
  EXPECT_EQ(Skill(ESkillType::Reducer).CoolDown(), 75.0f);
}

TEST_F(Skills_, UnlockingASkillThatCoolsDownEndsTheCoolDown) {
  ShippedSkills();
  SaveIndex(10);
  GL_SkillSystem& system = Skills();
  system.UseSkillReducer();
  ASSERT_EQ(Skill(ESkillType::Reducer).SkillState(), ESkillState::CoolDown);
  // Unlocking again (a reward, the guide) clears the time left: the next step makes it usable
  // instead of leaving it cooling down with nothing left to count.
  system.UnlockSkill(ESkillType::Reducer);
  EXPECT_EQ(Skill(ESkillType::Reducer).CoolDown(), 0.0f);
  Run(1);
  EXPECT_EQ(Skill(ESkillType::Reducer).SkillState(), ESkillState::Usable);
}

TEST_F(Skills_, CoolDownKeptThroughASaveAndARestart) {
  ShippedSkills();
  SaveIndex(10);
  Skills();
  SkillHooks::Get().gameState = [] { return EGameState::GameMain; };
  GL_SkillSystem::instance().UseSkillPotion();
  EXPECT_EQ(calls.back(), "usePotion CoolDown");  // the cool-down starts before the effect
  EXPECT_EQ(Skill(ESkillType::Potion).CoolDown(), 90.0f);
  EXPECT_TRUE(core.IsSave());
  // The potion starts at 90, so 20 seconds leave 70. The tolerance allows for rounding in the
  // steps.
  Run(20);  // the countdown runs in menus as in levels: it knows no game state
  EXPECT_NEAR(Skill(ESkillType::Potion).CoolDown(), 70.0f, 1e-3f);
  // The remaining time has to be in the file before the second record reads it, which is why a
  // failed write ends the test here.
  ASSERT_TRUE(core.RealSaveData());

  // A new process reads the file.
  GL_CoreData restarted;
  // The same settings lead the second record to the file the first one wrote, and they have to be
  // in place before loading.
  restarted.Configure(Settings());
  restarted.LoadArchivedData();
  // The running instance still knows the countdown in memory. Destroying it leaves the file as the
  // only place the 70 seconds can come from.
  GL_SkillSystem::DestroyInstance();
  GL_SkillSystem& system = GL_SkillSystem::instance();
  ASSERT_TRUE(system.Init(restarted, skillTables));
  GL_SkillBase& potion = *system.GetSkill(ESkillType::Potion);
  EXPECT_EQ(potion.SkillState(), ESkillState::CoolDown);
  EXPECT_NEAR(potion.CoolDown(), 70.0f, 1e-3f);
  EXPECT_EQ(system.GetSkill(ESkillType::Gun)->SkillState(), ESkillState::Usable);
  // A quarter second before the end the potion must still be cooling down, and the next quarter
  // completes the 70. The pair catches a countdown that ends early as well as one that ends late.
  Run(69.75f);
  EXPECT_EQ(potion.SkillState(), ESkillState::CoolDown);
  Run(0.25f);
  EXPECT_EQ(potion.SkillState(), ESkillState::Usable);
  EXPECT_EQ(potion.CoolDown(), 0.0f);
}

TEST_F(Skills_, ASavedCoolDownOf12_5SecondsEndsAfter12_5SecondsOfRunning) {
  ShippedSkills();
  SaveIndex(10);
  core.ArchivedData()._skillArchiveInfoList = std::make_shared<SaveList<std::shared_ptr<SSkillArchiveInfo>>>();
  // A single entry belongs to the first row, the Gun. The other skills get new entries while the
  // system is built.
  core.ArchivedData()._skillArchiveInfoList->push_back(std::make_shared<SSkillArchiveInfo>(SSkillArchiveInfo{1, 12.5f}));
  Skills();
  GL_SkillBase& gun = Skill(ESkillType::Gun);
  ASSERT_EQ(gun.SkillState(), ESkillState::CoolDown);
  Run(12.25f);
  EXPECT_EQ(gun.SkillState(), ESkillState::CoolDown);
  // An exact comparison is possible because 12.5, 12.25 and 0.25 are sums of powers of two and
  // have no rounding error as floats.
  EXPECT_EQ(gun.CoolDown(), 0.25f);
  Run(0.25f);
  EXPECT_EQ(gun.SkillState(), ESkillState::Usable);
  EXPECT_EQ(gun.CoolDown(), 0.0f);
}

TEST_F(Skills_, ActiveSkillsFireOnlyWhenUsable) {
  ShippedSkills();
  SaveIndex(10);
  GL_SkillSystem& system = Skills();
  calls.clear();

  // The gun is drawn; its cool-down waits for the shot.
  system.UseSkillGun();
  // The entry has no state after it, unlike the reducer's below: drawing the gun leaves it Usable,
  // so a player who puts it away loses nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"useGun"}));
  EXPECT_EQ(Skill(ESkillType::Gun).SkillState(), ESkillState::Usable);
  // The report of the shot is what starts the 90 seconds. Without this call the gun could be drawn
  // again and again.
  system.UseSkillGunSuccessed();
  EXPECT_EQ(Skill(ESkillType::Gun).SkillState(), ESkillState::CoolDown);
  EXPECT_EQ(Skill(ESkillType::Gun).CoolDown(), 90.0f);

  system.UseSkillReducer();
  system.UseSkillGun();      // cooling down: nothing
  system.UseSkillReducer();  // cooling down: nothing
  // Four attempts, two entries: a use during a cool-down reaches neither the effect nor the log.
  EXPECT_EQ(calls, (std::vector<std::string>{"useGun", "useReducer CoolDown"}));

  // Debug reset: active skills usable at once, passive ones stay Disable.
  system.ResetAllSkillCD();
  // The Potion was never used, so the loop also covers a reset that finds nothing to end.
  for (ESkillType t : {ESkillType::Gun, ESkillType::Reducer, ESkillType::Potion}) {
    EXPECT_EQ(Skill(t).SkillState(), ESkillState::Usable);
    EXPECT_EQ(Skill(t).CoolDown(), 0.0f);
  }
  EXPECT_EQ(Skill(ESkillType::Shoe).SkillState(), ESkillState::Disable);
  EXPECT_EQ(Skill(ESkillType::Briefcase).SkillState(), ESkillState::Disable);
}

TEST_F(Skills_, PassiveBonusesOnlyWhileUnlocked) {
  ShippedSkills();
  // One below the Shoe's unlock level of 12, so both factors are still the neutral 1.
  SaveIndex(11);
  GL_SkillSystem& system = Skills();
  EXPECT_EQ(system.SpeedUp(), 1.0f);
  EXPECT_EQ(system.GoldBonus(), 1.0f);
  SaveIndex(12);
  system.CheckUnlockSkill();
  // A bonus of 0.05 becomes the factor 1 + 0.05. The sum is rounded, hence the float comparison,
  // while the neutral 1 can be compared exactly.
  EXPECT_FLOAT_EQ(system.SpeedUp(), 1.05f);
  EXPECT_EQ(system.GoldBonus(), 1.0f);
  // The second level's 0.1 replaces the first level's 0.05; the two are not added.
  Skill(ESkillType::Shoe).UpgradeSkill(false);
  EXPECT_FLOAT_EQ(system.SpeedUp(), 1.1f);
  system.UnlockSkill(ESkillType::Briefcase);
  EXPECT_FLOAT_EQ(system.GoldBonus(), 1.1f);
}

TEST_F(Skills_, TheLevelCoinsCarryTheBriefcaseBonusTruncated) {
  Levels(12);
  Chapters({{12, -1}});
  SkillRow(ESkillType::Briefcase, false, 3, {0.15f, 0.3f});
  struct Case {
    int levelIndex;  // level n pays 10 * n
    // Index i is level i + 1. Indices 1 and 2 pay the plain 20 and 30; index 8 pays 90 * 1.15 =
    // 103.5, cut to 103. Rounding up would give 104 there and 81 at index 6.
    int coins;
  } cases[] = {{1, 20}, {2, 30}, {6, 80}, {8, 103}};  // locked below index 3; 70 * 1.15 = 80.5
  for (const Case& c : cases) {
    // The index has to be set before Skills() runs, since building the system decides whether the
    // Briefcase is unlocked.
    auto& p = Start(c.levelIndex);
    GL_SkillSystem& system = Skills();
    system.WireLevelHooks(p.Hooks());
    p.RefreshLevelInfo();
    // Starting from 0 makes the balance after the win equal to what the level paid.
    core.MoneyNumber(0);
    p.GamePass();
    EXPECT_EQ(core.MoneyNumber(), c.coins) << "index " << c.levelIndex;
  }
}

TEST_F(Skills_, GuideLevelsAreMarkedByTheUnlockLevels) {
  Levels(25);
  // The first chapter covers indices 0 to 9, the second 10 to 24. Each chapter can name one skill
  // to teach.
  Chapters({{10, -1}, {15, -1}});
  SkillRow(ESkillType::Gun, true, 5, {90});
  SkillRow(ESkillType::Reducer, true, 10, {90});  // chapter 1's first index: no guide level
  SkillRow(ESkillType::Potion, true, 18, {90});
  auto& p = Start(0);
  GL_SkillSystem& system = Skills();
  system.WireLevelHooks(p.Hooks());
  // Each row reports its type number and unlock level in table order. Only the first three calls
  // are compared; later ones do not matter here.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
            (std::vector<std::string>{"guide 1 5", "guide 2 10", "guide 3 18"}));
  EXPECT_EQ(p.ChapterList()[0]._skillType, ESkillType::Gun);
  EXPECT_EQ(p.ChapterList()[1]._skillType, ESkillType::Potion);

  std::vector<int> guides;
  // Walks through all 25 indices, so a guide level too many fails as surely as a missing one. The
  // guide sits one below the unlock level: 5 gives index 4, 18 gives 17, and 10 gives none.
  for (int i = 0; i < 25; ++i) {
    SetIndex(i);
    if (p.IsGuideFloor()) guides.push_back(i);
  }
  EXPECT_EQ(guides, (std::vector<int>{4, 17}));

  // Unlocked by the guide: its level is an ordinary one afterwards.
  system.UnlockSkill(ESkillType::Potion);
  // The loop left the index at 24, so it has to go back to the level that was a guide before.
  SetIndex(17);
  EXPECT_FALSE(p.IsGuideFloor());
}

TEST_F(Skills_, TheShippedTablesBuildFiveSkills) {
  DataModule::DataModuleManager manager(std::make_shared<DataModule::FolderTextSource>(VELMORA_ASSETS_DIR));
  ASSERT_TRUE(manager.LoadAllDataModule().ok());
  skillTables = SkillTableData::From(manager);
  // Index 0 lies below the lowest unlock level, 3, so each skill must start locked.
  SaveIndex(0);
  GL_SkillSystem& system = Skills();
  // Ordered by unlock level: 3, 10, 13, 20, 23.
  EXPECT_EQ(Order(system), (std::vector<ESkillType>{ESkillType::Gun, ESkillType::Shoe, ESkillType::Reducer,
                                                    ESkillType::Briefcase, ESkillType::Potion}));
  for (const auto& [type, skill] : system.SkillDictionary()) {
    EXPECT_FALSE(skill->_isUnlock);
    // Five level rows each, and level 1 is not the last of them, so no skill may count as
    // finished.
    EXPECT_EQ(skill->_skillDataList.size(), 5u);
    EXPECT_FALSE(skill->_isMax);
    EXPECT_EQ(skill->_cost, 300);
  }
  EXPECT_EQ(Skill(ESkillType::Gun)._curParam, 90.0f);
  EXPECT_FLOAT_EQ(Skill(ESkillType::Briefcase)._curParam, 0.1f);
}

}  // namespace
}  // namespace velmora::test
