// In-level items: the drawn gun's choice of target through the physics world, the shot that
// starts the Gun's cool-down, shrink and potion, and ending effects.

#include <cstdint>
#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/PlayerHooks.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/flow/SkillWiring.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/skills/SkillFixture.h"

namespace velmora::test {
namespace {

// Guards are only handed through: any distinct address names one.
GL_GuardBase* GuardId(int i) { return reinterpret_cast<GL_GuardBase*>(static_cast<uintptr_t>(i + 1) * 64); }

// What the guardList hook reports for one guard. A dead guard stays in the list and keeps its body
// in the physics world.
struct Guard {
  eng::Vec3 position;
  bool dead = false;
};

class Items : public SkillFixture {
 protected:
  void SetUp() override {
    SkillFixture::SetUp();
    ShippedSkills();
    SaveIndex(10);
    Skills();
    // The skills reach the real item system through the wiring; the character and the HUD are
    // recorded.
    SkillHooks& links = SkillHooks::Get();
    // The base fixture put recorders here; they are cleared so that using a skill reaches the real
    // item system.
    links.useGun = links.useReducer = links.usePotion = nullptr;
    WireSkillsToItems();
    // Set after the wiring, so these recorders replace whatever it put in the same hooks.
    links.gameState = [this] { return state; };
    links.switchItemList = [this] { calls.push_back("switchItemList"); };
    links.refreshItemNumberText = [this] { calls.push_back("refreshItemNumberText"); };
    links.showGun = [this] { calls.push_back("showGun"); };
    links.characterReduce = [this] { calls.push_back("reduce"); };
    links.characterReduceResume = [this] { calls.push_back("reduceResume"); };
    links.characterInvisible = [this] { calls.push_back("invisible"); };
    links.characterInvisibleResume = [this] { calls.push_back("invisibleResume"); };
    links.character = [this] { return character; };
    links.guardList = [this](std::vector<GunTarget>& out) {
      for (size_t i = 0; i < guards.size(); ++i) out.push_back({GuardId(int(i)), guards[i].position, guards[i].dead});
    };
    // Turns the address back into its place in the list, so a shot is recorded as "shoot 0" for
    // the first guard.
    links.shootGuard = [this](GL_GuardBase* g) {
      for (size_t i = 0; i < guards.size(); ++i) {
        if (GuardId(int(i)) == g) calls.push_back("shoot " + std::to_string(i));
      }
    };
    StartEngine();
  }
  void TearDown() override {
    // The engine is destroyed while the hooks still point at this fixture; the base class empties
    // them afterwards.
    engine.reset();
    SkillFixture::TearDown();
  }

  void StartEngine() {
    // Destroys the old engine before the new one is built. The assignment alone would construct
    // the new one first and have both alive for a moment.
    engine.reset();
    engine = std::make_unique<eng::Engine>(device);
    engine->AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    RegisterSkillComponents();
    // The character and the item system are fetched again for each engine, since pointers from the
    // previous one no longer hold.
    character = eng::GameObject::Create("Character")->transform();
    items = &GL_ItemSystem::instance();
    items->Init(core);
    // Drops what starting up recorded, so a test sees only the calls it causes itself.
    calls.clear();
  }
  // A solid box on a layer.
  eng::GameObject* Box(const char* name, int layer, eng::Vec3 position, eng::Vec3 size) {
    eng::GameObject* object = eng::GameObject::Create(name);
    object->SetLayer(layer);
    object->transform()->SetPosition(position);
    object->AddComponent<eng::BoxCollider>()->SetSize(size);
    return object;
  }
  // Guard bodies stand one unit up, four tall; walls are four wide and tall.
  void Place(const std::vector<Guard>& list, const std::vector<eng::Vec3>& walls = {}) {
    guards = list;
    // Forgets the pointers but does not destroy the boxes. Bodies from an earlier placement stay
    // in the world until StartEngine is called.
    guardObjects.clear();
    for (const Guard& g : guards) guardObjects.push_back(Box("Guard", eng::layers::Guard, g.position, {1, 4, 1}));
    for (const eng::Vec3& w : walls) Box("Wall", eng::layers::Wall, w, {4, 4, 0.2f});
    // A frame is run so that the physics world has the new boxes before sight lines are tested.
    engine->RunFrame();
  }

  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  eng::Transform* character = nullptr;
  GL_ItemSystem* items = nullptr;
  std::vector<Guard> guards;
  std::vector<eng::GameObject*> guardObjects;
  EGameState state = EGameState::Playing;
};

TEST_F(Items, GunChoosesTheNearestVisibleLiveGuardInRange) {
  // Distances are measured from a character at the origin. In the first case (0, 5) is 5 away on
  // the ground and (3, 3) about 4.2, so index 1 is shot. A wall rules out only the guard behind
  // it, leaving one 6 away as the target, while a dead body in the line does not block the view.
  struct Case {
    const char* what;
    std::vector<Guard> guards;
    std::vector<eng::Vec3> walls;
    int shot;  // -1: nobody
  } cases[] = {
      {"two visible: the nearer", {{{0, 1, 5}}, {{3, 1, 3}}}, {}, 1},
      {"equal distances: the earlier in the list", {{{0, 1, 4}}, {{4, 1, 0}}}, {}, 0},
      {"the only guard behind a wall", {{{0, 1, 4}}}, {{0, 1, 2}}, -1},
      {"the nearer behind a wall, the farther in the open", {{{0, 1, 4}}, {{-6, 1, 0}}}, {{0, 1, 2}}, 1},
      {"the nearer is dead", {{{0, 1, 3}, true}, {{5, 1, 0}}}, {}, 1},
      {"hidden behind a dead guard's body still counts as seen", {{{0, 1, 3}, true}, {{0, 1, 6}}}, {}, 1},
      {"out of range", {{{0, 1, 8.5f}}}, {}, -1},
      {"only dead guards", {{{0, 1, 3}, true}}, {}, -1},
  };
  for (const Case& c : cases) {
    // Each case needs an empty world, otherwise the walls of the preceding case would still hide
    // guards.
    StartEngine();
    Place(c.guards, c.walls);
    // The out-of-range case at 8.5 only means something with this default of 8.
    ASSERT_EQ(items->_itemGun->_range, 8.0f);
    // Asked directly, with no gun drawn, so this tests the choice alone and not the firing.
    GL_GuardBase* target = items->_itemGun->FindTarget();
    EXPECT_EQ(target, c.shot < 0 ? nullptr : GuardId(c.shot)) << c.what;
  }
}

TEST_F(Items, TheGunCoolsDownOnlyOnceItHasFired) {
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  GL_SkillBase& gun = *skills.GetSkill(ESkillType::Gun);
  Place({{{0, 1, 4}}}, {{0, 1, 2}});  // behind a wall

  skills.UseSkillGun();
  EXPECT_TRUE(items->IsGunning());
  // The guard is hidden, so drawing switches the list and shows the gun, and no shot follows.
  EXPECT_EQ(calls, (std::vector<std::string>{"switchItemList", "showGun"}));
  skills.UseSkillGun();  // drawn already: nothing
  for (int i = 0; i < 10; ++i) items->DoUpdate(0.025f);
  EXPECT_TRUE(items->IsGunning());
  // Ten updates without a target leave the skill Usable with no time running, so a gun that finds
  // nobody is not wasted.
  EXPECT_EQ(gun.SkillState(), ESkillState::Usable);
  EXPECT_EQ(gun.CoolDown(), 0.0f);
  EXPECT_EQ(calls.size(), 2u);

  // The guard walks out from behind the wall; outside Playing the gun still waits.
  guards[0].position = {5, 1, 1};
  // The listed position and the body have to move together: the hook reports the one, and the
  // sight line meets the other.
  guardObjects[0]->transform()->SetPosition(guards[0].position);
  engine->RunFrame();
  // The guard is now in plain view, so only the game state can be holding the shot back.
  state = EGameState::Pause;
  items->DoUpdate(0.025f);
  EXPECT_TRUE(items->IsGunning());
  EXPECT_EQ(calls.size(), 2u);

  state = EGameState::Playing;
  items->DoUpdate(0.025f);
  EXPECT_FALSE(items->IsGunning());
  // The item text is refreshed after the shot, once the cool-down has something to show.
  EXPECT_EQ(calls, (std::vector<std::string>{"switchItemList", "showGun", "shoot 0", "refreshItemNumberText"}));
  EXPECT_EQ(gun.SkillState(), ESkillState::CoolDown);
  EXPECT_EQ(gun.CoolDown(), 90.0f);
  // The skill refuses while it cools down, so the item system is never asked to draw.
  skills.UseSkillGun();  // cooling down
  EXPECT_FALSE(items->IsGunning());
}

TEST_F(Items, PotionEndsWithTheShotAndShrinkUntilCleared) {
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  skills.UseSkillPotion();
  skills.UseSkillReducer();
  EXPECT_TRUE(items->IsPotioning());
  EXPECT_TRUE(items->IsReducering());
  // Unlike the gun, the potion starts its cool-down as soon as it is used.
  EXPECT_EQ(skills.GetSkill(ESkillType::Potion)->SkillState(), ESkillState::CoolDown);
  EXPECT_EQ(calls, (std::vector<std::string>{"switchItemList", "invisible", "switchItemList", "reduce"}));

  // Neither ends by itself.
  for (int i = 0; i < 400; ++i) items->DoUpdate(0.025f);
  EXPECT_TRUE(items->IsPotioning());
  EXPECT_TRUE(items->IsReducering());

  // The end of a gun shot ends the potion, running or not.
  calls.clear();
  items->ExitPotion();
  EXPECT_FALSE(items->IsPotioning());
  EXPECT_TRUE(items->IsReducering());
  items->ExitPotion();
  // The character is told to become visible again on both calls, although the potion had already
  // ended at the first.
  EXPECT_EQ(calls, (std::vector<std::string>{"invisibleResume", "invisibleResume"}));

  // Starting a running effect again is ignored.
  calls.clear();
  items->UseReducer();
  EXPECT_TRUE(calls.empty());
  // Only the shrink is left: the potion has gone and the repeated start did not add a second
  // entry.
  EXPECT_EQ(items->EffectList().size(), 1u);
}

TEST_F(Items, ShrinkAndPotionTakeTheSceneValues) {
  items->_gunRange = 5.0f;
  items->_reducerScale = 0.6f;
  items->_reducerTime = 7.0f;
  items->_potionTime = 9.0f;
  // Init hands the values of the scene fields on to the separate items, so they have to be set
  // before it runs.
  items->Init(core);
  EXPECT_EQ(items->_itemGun->_range, 5.0f);
  EXPECT_EQ(items->_itemReducer->_targetScale, 0.6f);
  EXPECT_EQ(items->_itemReducer->_effectTime, 7.0f);
  EXPECT_EQ(items->_itemPotion->_effectTime, 9.0f);
  // The save's item record, or a fresh one; handed back unchanged.
  ASSERT_NE(items->_archiveInfo, nullptr);
  // With no record in the save, Init has to supply one instead of leaving the pointer null.
  core.ArchivedData()._itemData = nullptr;
  items->Init(core);
  ASSERT_NE(items->_archiveInfo, nullptr);
  auto saved = std::make_shared<SItemData>(SItemData{1, 2, 3});
  core.ArchivedData()._itemData = saved;
  items->Init(core);
  // Pointers are compared here: the item system shares the save's own record and does not work on
  // a copy.
  EXPECT_EQ(items->_archiveInfo, saved);
  // Taken out of the save so that RefreshItemData has to put the same record back; afterwards the
  // core also reports that there is something to save.
  core.ArchivedData()._itemData = nullptr;
  core.RealSaveData();
  items->RefreshItemData();
  EXPECT_EQ(core.ArchivedData()._itemData, saved);
  EXPECT_TRUE(core.IsSave());
}

TEST_F(Items, ClearEffectEndsTheLastStartedFirst) {
  // The items are used directly, past the skill system, so unlocking and cool-downs play no part.
  items->UseGun();
  items->UseReducer();
  items->UsePotion();
  calls.clear();
  items->ClearEffect();
  EXPECT_EQ(calls, (std::vector<std::string>{"invisibleResume", "reduceResume"}));  // the gun's exit does nothing
  EXPECT_TRUE(items->EffectList().empty());
  EXPECT_FALSE(items->IsGunning());
  // With an empty list a second clear makes no calls.
  items->ClearEffect();
  EXPECT_EQ(calls.size(), 2u);

  // Started the other way round, the effects also end the other way round, so the order follows
  // the starts and not a fixed order of types.
  items->UsePotion();
  items->UseReducer();
  calls.clear();
  items->ClearEffect();
  EXPECT_EQ(calls, (std::vector<std::string>{"reduceResume", "invisibleResume"}));

  // ExitGun only acts on a drawn gun.
  items->ExitGun();
  items->UseGun();
  items->ExitGun();
  EXPECT_FALSE(items->IsGunning());
}

TEST_F(Items, ThePlayerReadsSpeedShrinkScaleAndPotionThroughTheWiring) {
  // Adds the player's side of the wiring to that of SetUp, so the hooks below answer from the real
  // skill and item systems.
  WireSkillsAndPlayer();
  const PlayerHooks& player = PlayerHooks::Get();
  GL_SkillSystem& skills = GL_SkillSystem::instance();
  EXPECT_EQ(player.SpeedUp(), 1.0f);  // Shoe locked at index 10
  skills.UnlockSkill(ESkillType::Shoe);
  // The first Shoe level has the parameter 0.05, which is added to the base factor of 1.
  EXPECT_FLOAT_EQ(player.SpeedUp(), 1.05f);
  items->_reducerScale = 0.4f;
  // Read from the scene field at the time of the call, so no new Init is needed after changing it.
  EXPECT_EQ(player.ReducerScale(), 0.4f);
  EXPECT_FALSE(player.IsPotioning());
  skills.UseSkillPotion();
  EXPECT_TRUE(player.IsPotioning());
  player.exitPotion();  // the end of a gun shot
  EXPECT_FALSE(items->IsPotioning());
  // These hooks are global and reach into this test's systems, so they are emptied before those
  // are destroyed.
  PlayerHooks::Get() = PlayerHooks{};
}

}  // namespace
}  // namespace velmora::test
