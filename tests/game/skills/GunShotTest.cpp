// The skills and items with the real player figure: the drawn gun shoots a guard through the
// character's shot routine, the Gun's cool-down starts then, and the shot ends the potion.

#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"
#include "game/flow/SkillWiring.h"
#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

class GunShot : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // Cleared before the wiring further down, which would be lost if this came after it.
    SkillHooks::Get() = SkillHooks{};
    RegisterSkillComponents();
    core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    // Above the unlock level of 2 given to the three skills below, so they can be used.
    core.ArchivedData()._levelUnlockInfo->_curLevelIndex = 10;
    SkillTableData tables;
    for (ESkillType type : {ESkillType::Gun, ESkillType::Reducer, ESkillType::Potion}) {
      DataModule::TableSkillData row;
      row.ID = row.SkillType = static_cast<int>(type);
      row.IsActiveSkill = true;
      row.UnlockLevel = 2;
      tables.skills.push_back(row);
      DataModule::TableSkillInfoData level;
      level.ID = row.ID * 100 + 1;
      level.SkillType = row.SkillType;
      level.SkillLevel = 1;
      // For these active skills the parameter is the cool-down in seconds; the shot test expects
      // exactly this 90.
      level.SkillParam = 90;
      tables.levels.push_back(level);
    }
    GL_SkillSystem::DestroyInstance();
    ASSERT_TRUE(GL_SkillSystem::instance().Init(core, tables));
    WireSkillsAndPlayer();
    items = &GL_ItemSystem::instance();
    items->Init(core);
  }
  void TearDown() override {
    // The skill system is destroyed while the hooks are still filled; only then are they emptied.
    GL_SkillSystem::DestroyInstance();
    SkillHooks::Get() = SkillHooks{};
    PlayerFixture::TearDown();
  }
  // One frame of play: the engine, then the items as the controller drives them.
  void PlayFrames(int n) {
    for (int i = 0; i < n; ++i) {
      engine->RunFrame();
      if (state == EGameState::Playing) items->DoUpdate(kFrame);
    }
  }

  GL_CoreData core;
  GL_ItemSystem* items = nullptr;
};

TEST_F(GunShot, TheDrawnGunShootsAndTheShotEndsThePotion) {
  Ground();
  GL_Character* c = Main();
  StartPlaying();
  GL_GuardBase* guard = Guard({0, 1, 4});
  // The wall is four wide around x = 0 and stands at z = 2, between the character and the guard at
  // z = 4.
  Box("Wall", {0, 1, 2}, {4, 4, 0.2f}, eng::layers::Wall);
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  GL_SkillBase& gun = *skills.GetSkill(ESkillType::Gun);

  skills.UseSkillPotion();
  skills.UseSkillGun();
  EXPECT_TRUE(c->_gunObj->activeSelf());
  EXPECT_TRUE(PlayerHooks::Get().IsPotioning());
  PlayFrames(10);  // the wall hides the guard
  EXPECT_TRUE(items->IsGunning());
  // Drawing the gun costs nothing yet: the cool-down has to wait until a target is found.
  EXPECT_EQ(gun.SkillState(), ESkillState::Usable);
  EXPECT_FALSE(c->isShooting);

  guard->transform()->SetPosition({-5, 1, 1});  // out from behind the wall
  // The items update after the engine in a frame, so the moved guard is found within this one.
  // Nothing advances the cool-down afterwards, which is why it can be compared with exactly 90.
  PlayFrames(1);
  EXPECT_FALSE(items->IsGunning());
  EXPECT_TRUE(c->isShooting);
  EXPECT_EQ(gun.SkillState(), ESkillState::CoolDown);
  EXPECT_EQ(gun.CoolDown(), 90.0f);
  EXPECT_TRUE(items->IsPotioning()) << "invisible until the shot routine ends";

  // The limit turns a shot routine that never ends into a failed check instead of a hang.
  for (int i = 0; i < 100 && c->isShooting; ++i) PlayFrames(1);
  PlayFrames(1);
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
  EXPECT_FALSE(items->IsPotioning());
  EXPECT_FALSE(c->_gunObj->activeSelf());
}

TEST_F(GunShot, ShrinkScalesTheFigureUntilTheEffectsAreCleared) {
  Ground();
  GL_Character* c = Main();
  StartPlaying();
  items->_reducerScale = 0.4f;
  GL_SkillSystem::instance().UseSkillReducer();
  // The scale changes over several frames, so the check waits for it to settle.
  PlayFrames(60);
  EXPECT_NEAR(c->transform()->localScale().x, 0.4f, 1e-3f);
  EXPECT_TRUE(items->IsReducering());
  ASSERT_NE(c->_rootWorld.Get(), nullptr);
  // The counter-scale is the inverse of the figure's scale: 1 / 0.4 = 2.5, so the product stays 1.
  EXPECT_NEAR(c->_rootWorld->localScale().x, 2.5f, 1e-3f) << "world-sized parts are counter-scaled";
  items->ClearEffect();  // the game state changes
  PlayFrames(60);
  EXPECT_NEAR(c->transform()->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(c->_rootWorld->localScale().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace velmora::test
