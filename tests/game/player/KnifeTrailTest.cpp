// The knife's stab sector, reach and walls; trail looks, footprints and the speed meter.
#include <algorithm>

#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

// The stab is tested in two stages: Update picks the guards and sets isAttacking, then whole
// frames let the delay run out and the kill land. Guards are placed relative to the knife's
// current position, since the figure moves a little between frames.
class KnifeTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    Ground();
    // Set before the figure is built, so the skin link already answers true while it initialises.
    knifeSkin = true;
    character = Main({0, 1, 0});
    StartPlaying();
    knife = character->_knife.Get();
    driver->state = &driverState;  // the frames sample input only; the stab test runs by hand
    ASSERT_TRUE(knife->gameObject()->activeSelf());
  }
  // The character's Playing update runs the stab test; the delayed stab needs frames.
  void Update() { character->DoUpdate(kFrame); }

  GL_Character* character = nullptr;
  MC_Knife* knife = nullptr;
  // The driver reads this copy, which stays at GameMain, while the links report the fixture's own
  // state as Playing. Without the split, the driver would update the character in every frame and
  // start stabs the test did not ask for.
  EGameState driverState = EGameState::GameMain;
};

TEST_F(KnifeTest, SectorAndReach) {
  struct Row {
    const char* what;
    Vec3 offset;  // from the knife, on the floor's plane
    bool stabbed;
  };
  // The rows bracket each limit. Reach ends between 4.9 and 5.6. The two angled rows both lie at
  // distance 3, so only the angle separates them, and the half angle is between 55 and 65 degrees.
  // The last row is well within reach and fails on direction alone.
  const Row rows[] = {
      {"in front", {0, 0, 3}, true},
      {"at the edge of reach", {0, 0, 4.9f}, true},
      {"beyond reach", {0, 0, 5.6f}, false},
      {"inside the sector at 55 degrees", {2.457f, 0, 1.721f}, true},
      {"outside the sector at 65 degrees", {2.719f, 0, 1.268f}, false},
      {"behind at distance 1", {0, 0, -1}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Vec3 k = knife->transform()->position();
    TestGuard* guard = Guard({k.x + row.offset.x, 0, k.z + row.offset.z});
    // Raises the body to the knife's height, so the offset is purely horizontal and the row's
    // distance and angle hold exactly.
    guard->Body()->SetLocalPosition({0, k.y, 0});
    Frames(1);  // the guard's collider joins the world
    Update();
    EXPECT_EQ(knife->isAttacking, row.stabbed);
    Frames(12);  // 0.24 s
    EXPECT_EQ(guard->GuardState() == EGuardState::Dead, row.stabbed);
    EXPECT_FALSE(knife->isAttacking);
    // Switching the guard off and emptying the list the guard link reads leaves the next row with
    // its own guard only.
    guard->gameObject()->SetActive(false);
    guards.clear();
  }
}

TEST_F(KnifeTest, TwoGuardsDieTogetherAfterTheDelay) {
  const Vec3 k = knife->transform()->position();
  // Both are well inside the sector: a is about 18 degrees off at distance 3.2, b about 37 degrees
  // off at distance 2.5.
  TestGuard* a = Guard({k.x - 1, 0, k.z + 3});
  TestGuard* b = Guard({k.x + 1.5f, 0, k.z + 2});
  Frames(1);
  Update();
  ASSERT_EQ(knife->_guardList.size(), 2u);
  EXPECT_EQ(knife->_anim->currentStateName(), "Attack");
  // With the two frames further down, this brackets the delay: no hit after 0.18 s, both hits by
  // 0.22 s.
  Frames(9);  // 0.18 s
  EXPECT_EQ(a->_shootDeadCount + b->_shootDeadCount, 0);
  Frames(2);
  EXPECT_EQ(a->_shootDeadCount, 1);
  EXPECT_EQ(b->_shootDeadCount, 1);
  EXPECT_LT(glm::length(a->_lastShotFrom - knife->transform()->position()), 0.1f) << "from the knife (the figure bobs)";
}

TEST_F(KnifeTest, AWallInBetweenBlocksTheStab) {
  const Vec3 k = knife->transform()->position();
  TestGuard* guard = Guard({k.x, 0, k.z + 4});
  // The guard at distance 4 would be stabbed in the open. The wall stands halfway and spans y 0 to
  // 3, so it crosses the line between knife and guard.
  Box("Wall", {k.x, 1.5f, k.z + 2}, {3, 3, 0.3f}, eng::layers::Wall);
  Frames(1);
  Update();
  EXPECT_FALSE(knife->isAttacking);
  Frames(12);
  EXPECT_EQ(guard->GuardState(), EGuardState::Idle);
}

// The guard stands where a stab would succeed, so each refusal comes from the one condition set at
// that moment. Shooting and state are restored before the next check.
TEST_F(KnifeTest, NoStabWhileShootingNotPlayingOrAlreadyDead) {
  const Vec3 k = knife->transform()->position();
  TestGuard* guard = Guard({k.x, 0, k.z + 3});
  Frames(1);
  character->isShooting = true;
  Update();
  EXPECT_FALSE(knife->isAttacking);
  character->isShooting = false;
  state = EGameState::GamePassing;
  // Calls the knife directly, so its own check of the game state is tested and not the
  // character's.
  knife->DoUpdata();
  EXPECT_FALSE(knife->isAttacking);
  state = EGameState::Playing;
  guard->GuardState(EGuardState::Dead);
  Update();
  EXPECT_FALSE(knife->isAttacking);
}

TEST_F(KnifeTest, ResetDuringTheWaitDropsTheStab) {
  const Vec3 k = knife->transform()->position();
  TestGuard* guard = Guard({k.x, 0, k.z + 3});
  Frames(1);
  Update();
  ASSERT_TRUE(knife->isAttacking);
  SSkinInfo skin;
  skin._skinSite = {"Prefab/Character/SkinPlaceholder"};
  character->RefreshSkin(skin);  // a skin change resets the knife
  EXPECT_FALSE(knife->isAttacking);
  // 0.3 s is longer than the stab delay, so a stab still pending after the reset would have landed
  // by now.
  Frames(15);
  EXPECT_EQ(guard->_shootDeadCount, 0);
}

class TrailTest : public PlayerFixture {
 protected:
  // A trail object under a mover, with a speed meter in world space.
  template <typename T>
  T* Trail(eng::Transform* parent) {
    // The named children and the inner renderer are created before Init, which looks for them and
    // fills listTrail. The meter measures in world space because the trail rests still under its
    // parent: a local meter would read zero while the mover travels.
    eng::GameObject* o = eng::GameObject::Create("Trail", parent);
    auto* meter = o->AddComponent<MC_GetCurSpeed>();
    meter->isLocal = false;
    for (const char* name : {"TuoWei", "DongTai", "JingTai"}) eng::GameObject::Create(name, o->transform());
    eng::GameObject::Create("Inner", o->transform()->Find("TuoWei"))->AddComponent<eng::TrailRenderer>();
    T* trail = o->AddComponent<T>();
    trail->Init();
    return trail;
  }
  // Each step is taken just before a frame of 0.02 s, so a step of 0.1 means 5 units per second.
  void Move(eng::Transform* t, Vec3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      t->SetPosition(t->position() + step);
      engine->RunFrame();
    }
  }
};

TEST_F(TrailTest, SpeedMeter) {
  eng::GameObject* parent = eng::GameObject::Create("Parent");
  eng::GameObject* o = eng::GameObject::Create("Meter", parent->transform());
  auto* local = o->AddComponent<MC_GetCurSpeed>();
  auto* world = o->AddComponent<MC_GetCurSpeed>();
  world->isLocal = false;
  // Gives both meters a first position to measure from. The 0.1 move in the next frame then reads
  // as 0.1 / 0.02 = 5, while the local position has not changed.
  Frames(1);
  parent->transform()->SetPosition({0, 0, 0.1f});  // moves the world position only
  Frames(1);
  EXPECT_NEAR(world->curSpeed, 5.0f, 1e-3f);
  EXPECT_NEAR(local->curSpeed, 0.0f, 1e-6f);
  EXPECT_NEAR(world->CurDir().z, 1.0f, 1e-5f);
}

TEST_F(TrailTest, MovingLookLingersStandingLookAtOnce) {
  eng::GameObject* mover = eng::GameObject::Create("Mover");
  MC_Trailing* trail = Trail<MC_Trailing>(mover->transform());
  EXPECT_EQ(trail->listTrail.size(), 1u);
  EXPECT_FALSE(trail->_dongtai->activeSelf());
  Frames(1);
  Move(mover->transform(), {0, 0, 0.1f}, 5);  // 5 units per second
  EXPECT_TRUE(trail->_dongtai->activeSelf());
  EXPECT_FALSE(trail->_jingtai->activeSelf());
  // The standing look appears within two frames of stopping, while the moving look stays on beside
  // it for a while.
  Frames(2);  // stopped
  EXPECT_TRUE(trail->_jingtai->activeSelf());
  EXPECT_TRUE(trail->_dongtai->activeSelf());
  Frames(36);  // 0.76 s of standing
  EXPECT_TRUE(trail->_dongtai->activeSelf());
  // Brings the standing time to 44 frames, 0.88 s, so the moving look switches off somewhere
  // between 0.76 and 0.88 s.
  Frames(6);
  EXPECT_FALSE(trail->_dongtai->activeSelf());
  trail->ClearTrail();  // forgets drawn trails; harmless when empty
}

TEST_F(TrailTest, FootprintsAlternateSidesWhileMoving) {
  GL_Character* c = Main({0, 5, 0});
  // Without gravity the character does not fall during the run. It is here for its _spaceDir,
  // which gives the prints their direction.
  c->Body()->SetUseGravity(false);
  c->_spaceDir = {0, 0, 1};
  eng::GameObject* mover = eng::GameObject::Create("Mover");
  MC_TrailingFootprints* prints = Trail<MC_TrailingFootprints>(mover->transform());
  prints->eff = eng::Resources::Load<eng::Template>("Prefab/Effect/Hit");
  ASSERT_NE(prints->eff, nullptr);
  // Puts the root below the mover, which shows that the print height of 0.2 is measured from the
  // root and not from the mover.
  rotateRoot->SetPosition({0, -1, 0});
  Frames(1);
  std::vector<GL_Effect*> seen;
  std::vector<Vec3> spots;
  // Runs after every frame and remembers effects by pointer, so a print that lives for many frames
  // is recorded once, in order of appearance.
  auto collect = [&] {
    auto& manager = Gl_EffectManager::instance();
    for (size_t i = 0; i < manager.LiveCount(); ++i) {
      GL_Effect* e = manager.LiveEffect(i);
      if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
      seen.push_back(e);
      spots.push_back(e->transform()->localPosition());
      EXPECT_EQ(e->transform()->parent(), rotateRoot);
      EXPECT_NEAR(glm::dot(e->transform()->forward(), Vec3(0, 0, 1)), 1.0f, 1e-4f) << "along the move direction";
    }
  };
  for (int i = 0; i < 40; ++i) {  // 0.8 s at 5 units per second along +z
    Move(mover->transform(), {0, 0, 0.1f}, 1);
    collect();
  }
  // One print every 0.16 s gives about five in 0.8 s; four is the least that still proves the
  // alternation.
  ASSERT_GE(spots.size(), 4u);
  for (size_t i = 0; i < spots.size(); ++i) {
    EXPECT_NEAR(spots[i].y, 0.2f, 1e-5f);
    EXPECT_NEAR(std::fabs(spots[i].x), 0.6f, 1e-4f) << i;  // the mover's right axis is world +x
    if (i > 0) {
      EXPECT_NE(spots[i].x > 0, spots[i - 1].x > 0) << "sides alternate";
      // 0.15 s rounds up to 8 whole frames, 0.16 s, which is 0.8 units at this speed. The
      // tolerance allows one frame, 0.1 units, either way.
      EXPECT_NEAR(spots[i].z - spots[i - 1].z, 0.8f, 0.11f) << "every 0.15 s of movement (8 frames)";
    }
  }
  const size_t printed = spots.size();
  // 0.4 s is more than two print intervals, so a timer that ran while standing would show up as
  // extra prints.
  for (int i = 0; i < 20; ++i) {  // standing: the timer is frozen, nothing dropped
    engine->RunFrame();
    collect();
  }
  EXPECT_EQ(spots.size(), printed);
}

}  // namespace
}  // namespace velmora::test
