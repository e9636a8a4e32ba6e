// Building the floor: one floor per refresh, the fallback template, the template contract,
// pickups, characters, managers, the boss figure, the Space tilt and the moving level items.

#include <cmath>

#include "engine/physics/Collider.h"
#include "game/pool/Gl_EffectManager.h"
#include "tests/game/level/FloorFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::length(a - b) <= eps; }
// Compares by angle with a small tolerance, since a rotation that has been through Euler
// conversion rarely matches component by component.
bool IsIdentity(const eng::Quat& q) { return eng::math::Angle(q, eng::Quat(1, 0, 0, 0)) < 1e-3f; }

class Floor : public FloorFixture {};

TEST_F(Floor, TwoRefreshesLeaveOneUntiltedFloorUnderTheRoot) {
  Levels(3);
  for (int n = 1; n <= 3; ++n) FloorTemplate(Named("L", n));
  GL_SceneManager& manager = Manager();
  manager.RefreshLevel();
  GL_FloorData* first = manager.CurLevelData();
  ASSERT_NE(first, nullptr);

  // An effect following something on the old floor must not outlive it.
  auto effect = eng::Resources::Load<eng::Template>("Prefab/Effect/Shout");
  // The effect follows the exit, a descendant of the first floor, so destroying that floor with
  // the effect still attached would take the effect along.
  GL_Effect* shout = Gl_EffectManager::instance().PlayEffect(effect, first->EndGame()->transform(), Vec3(0));
  ASSERT_NE(shout, nullptr);

  // The root and all four tilt values are made dirty, so the zeros expected below can only come
  // from the second refresh.
  rotateRoot->SetLocalRotation(eng::math::FromEuler(Vec3(10, 0, -15)));
  manager._pitch = manager._yaw = manager._currentPitch = manager._currentYaw = 12.0f;
  manager.RefreshLevel();
  GL_FloorData* second = manager.CurLevelData();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(rotateRoot->childCount(), 1);
  EXPECT_EQ(second->transform()->parent(), rotateRoot);
  EXPECT_TRUE(IsIdentity(rotateRoot->localRotation()));
  EXPECT_TRUE(IsIdentity(second->transform()->localRotation()));
  EXPECT_EQ(second->transform()->localPosition(), Vec3(0));
  EXPECT_EQ(manager._pitch, 0.0f);
  EXPECT_EQ(manager._yaw, 0.0f);
  EXPECT_EQ(manager._currentPitch, 0.0f);
  EXPECT_EQ(manager._currentYaw, 0.0f);
  // The old floor is readable here because destruction waits for the frame to run; until then it
  // has to be inactive. Its removal is checked after Frames(1).
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(Gl_EffectManager::instance().LiveCount(), 0u);
  EXPECT_FALSE(shout->IsActivate());
  Frames(1);
  EXPECT_EQ(Live<GL_FloorData>(), 1u);
  // The effect object is still readable after its old floor is gone: it was stopped and detached,
  // not destroyed with it.
  EXPECT_EQ(shout->Parent(), nullptr);
}

TEST_F(Floor, AMissingTemplateFallsBackToGuide1WithOneErrorLine) {
  Levels(1);  // "Level/Formal/L1" has no file
  GL_SceneManager& manager = Manager();
  // The capture has to exist before the refresh, which is when the error is logged.
  eng::LogCapture log;
  manager.RefreshLevel();
  EXPECT_TRUE(log.Contains("关卡Level/Formal/L1找不到"));
  GL_FloorData* floor = manager.CurLevelData();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->gameObject()->name(), "guide1");
}

// The shipped fallback level keeps the contract every level template must meet.
TEST_F(Floor, Guide1MeetsTheLevelTemplateContract) {
  // The template is inspected in place, without instantiating it or building a floor.
  auto guide = eng::Resources::Load<eng::Template>(GL_SceneManager::kFallbackLevel);
  ASSERT_NE(guide, nullptr);
  GL_FloorData* floor = guide->root().GetComponent<GL_FloorData>();
  ASSERT_NE(floor, nullptr);
  EXPECT_TRUE(floor->SpwanPos);
  auto* exit = guide->root().GetComponentInChildren<GL_EndGame>(true);
  ASSERT_NE(exit, nullptr);
  int triggers = 0;
  for (eng::Transform* child : exit->transform()->children()) {
    const std::string& name = child->gameObject()->name();
    auto* box = child->gameObject()->GetComponent<eng::Collider>();
    // Filtering comes before the collider check, so other children of the exit may lack a
    // collider. Only direct children are looked at.
    if (name != "Forward" && name != "Right" && name != "Left") continue;
    ASSERT_NE(box, nullptr) << name;
    EXPECT_TRUE(box->isTrigger()) << name;
    EXPECT_EQ(child->gameObject()->layer(), eng::layers::EndGame) << name;
    ++triggers;
  }
  // One of the three sides is enough; an exit need not have them all.
  EXPECT_GE(triggers, 1);
}

TEST_F(Floor, CollectedKeysAndMoneyBoxesAreNotOfferedAgain) {
  Levels(2);
  const std::string pickups =
      "{\"name\": \"Key\", \"components\": [{\"type\": \"GL_Prop_RewardKey\"}]},"
      "{\"name\": \"Box\", \"components\": [{\"type\": \"MC_Prop_MoneyBox\"}]},"
      "{\"name\": \"Trail\", \"components\": [{\"type\": \"GL_Prop_TryTrailing\"}]}";
  FloorTemplate("L1", pickups);
  FloorTemplate("L2", pickups);
  GL_SceneManager& manager = Manager();
  bool allTrailsUnlocked = false;
  // The hook captures the flag by reference, so flipping it later changes what the next refresh
  // sees without installing the hook again.
  manager.Floor().tryTrailingIsAllUnlocked = [&] { return allTrailsUnlocked; };
  auto shown = [&](const char* child) {
    return manager.CurLevelData()->transform()->Find(child)->gameObject()->activeSelf();
  };

  manager.RefreshLevel();
  EXPECT_TRUE(shown("Key"));
  EXPECT_TRUE(shown("Box"));
  EXPECT_TRUE(shown("Trail"));

  // There is no GamePass before the next refresh, so it rebuilds the same level and the collected
  // state must hold.
  manager.AddCard();          // the key is picked up, then the level is retried
  manager.AddMoneyBoxPrice();  // and the money box
  allTrailsUnlocked = true;
  manager.RefreshLevel();
  EXPECT_FALSE(shown("Key"));
  EXPECT_FALSE(shown("Box"));
  EXPECT_FALSE(shown("Trail"));

  // The trail is left out of the checks for this level, as the flag still reports all trails
  // unlocked.
  manager.GamePass();  // the next level offers its own
  manager.RefreshLevel();
  EXPECT_TRUE(shown("Key"));
  EXPECT_TRUE(shown("Box"));
}

TEST_F(Floor, CharactersStandOnTheirSpawnPointsAndManagersRunPropsThenGuards) {
  Levels(1);
  FloorTemplate("L1",
        "{\"name\": \"Props\", \"components\": [{\"type\": \"GL_PropManager\"}]},"
        "{\"name\": \"Guards\", \"components\": [{\"type\": \"GL_GuardManager\"}]},"
        "{\"name\": \"OffGuards\", \"active\": false, \"components\": [{\"type\": \"GL_GuardManager\"}]}");
  GL_SceneManager& manager = Manager();
  eng::Transform* second = eng::GameObject::Create("Character2")->transform();
  manager._character2 = second;
  manager.Floor().setSecondCharacterActive = [](bool) {};  // the Mirror switch is not under test
  // Height follows the character's scale: the spawn point is at y = 0 and scale y is 2, so
  // position y becomes 2. The second character keeps scale 1 and, placed from the origin, ends at
  // y = 1.
  character->SetLocalScale(Vec3(1, 2, 1));
  int resets = 0;
  manager.Floor().resetCharacterVelocity = [&resets] { ++resets; };

  manager.RefreshLevel();
  GL_FloorData* floor = manager.CurLevelData();
  EXPECT_EQ(character->parent(), floor->transform());
  EXPECT_TRUE(Near(character->position(), Vec3(1, 2, -3)));
  EXPECT_LT(eng::math::Angle(character->rotation(), eng::math::FromEuler(Vec3(0, 90, 0))), 0.01f);
  EXPECT_TRUE(Near(second->position(), Vec3(0, 1, 0)));  // no SpwanPos2
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_EQ(resets, 1);
  ASSERT_NE(floor->EndGame(), nullptr);
  EXPECT_EQ(floor->GuardManager()->gameObject()->name(), "Guards");  // active ones only

  // The Init entries were logged by the refresh above, so the expected list covers both building
  // the floor and one update. The inactive guard manager adds no entry: there is a single
  // guards.Init.
  manager.DoUpdate(0.025f);
  EXPECT_EQ(Parts().calls, std::vector<std::string>({"props.Init", "guards.Init", "props.DoUpdate", "guards.DoUpdate"}));

  // The next rebuild takes the character off the old floor before destroying it.
  manager.RefreshLevel();
  // Running the frame carries out the pending destruction. A character still parented to the old
  // floor would be destroyed with it, leaving this pointer dangling.
  Frames(1);
  EXPECT_EQ(character->parent(), manager.CurLevelData()->transform());
}

// Sets up a first chapter of two levels with skin 7, so level index 1 is its last level and index
// 0 is not.
class Boss : public FloorFixture {
 protected:
  void SetUp() override {
    FloorFixture::SetUp();
    Levels(3);
    Chapters({{2, 7}});
    Skin(7);
    for (int n = 1; n <= 3; ++n) FloorTemplate(Named("L", n));
    // The hook returns only the bare name "BossFigure", while the template sits under the
    // character folder. It has no rigidbody or collider of its own, so those the tests read must
    // be added when the floor is built.
    Add("Prefab/Character/BossFigure",
        "{\"name\": \"BossFigure\", \"children\": [{\"name\": \"Body\"}]}");
  }
};

TEST_F(Boss, StandsAboveTheExitFrozenUntilHitThenFalls) {
  GL_SceneManager& manager = Manager(1);  // the chapter's last level
  manager.Floor().skinFirstPrefab = [](int32_t uid) { return uid == 7 ? std::string("BossFigure") : std::string(); };
  manager.RefreshLevel();
  GL_FloorData* floor = manager.CurLevelData();
  eng::Rigidbody* boss = floor->GuideBoss();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->transform()->parent(), floor->EndGame()->transform());
  // The exit stands unturned at (0, 0, 5), so local (0, 4.5, -1.5) gives world z = 5 - 1.5 = 3.5.
  EXPECT_TRUE(Near(boss->transform()->localPosition(), Vec3(0, 4.5f, -1.5f)));
  EXPECT_TRUE(Near(boss->transform()->position(), Vec3(0, 4.5f, 3.5f)));
  EXPECT_EQ(boss->gameObject()->layer(), eng::layers::Boss);
  EXPECT_EQ(boss->constraints(), eng::RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(boss->useGravity());
  EXPECT_NE(boss->gameObject()->GetComponent<eng::CapsuleCollider>(), nullptr);
  ASSERT_NE(floor->GuideBossAnim(), nullptr);

  // 25 frames of 0.02 s make half a second, long enough for an unfrozen body to drift visibly.
  Frames(25);  // the push acts on a frozen body: it does not move
  EXPECT_TRUE(Near(boss->transform()->position(), Vec3(0, 4.5f, 3.5f), 1e-3f));

  floor->HitBoss();
  EXPECT_FALSE(floor->GuideBossAnim()->enabled());
  EXPECT_EQ(boss->constraints(), 0u);
  // Velocity is read after a single frame, while the upward knock still outweighs the downward
  // push.
  Frames(1);
  EXPECT_LT(boss->velocity().z, 0.0f);  // knocked backwards
  EXPECT_GT(boss->velocity().y, 0.0f);  // and up
  Frames(120);  // then the push (20 down the floor) pulls it down, turned over
  EXPECT_LT(boss->transform()->position().y, 4.5f);
  EXPECT_GT(eng::math::Angle(boss->transform()->rotation(), eng::Quat(1, 0, 0, 0)), 10.0f);
}

TEST_F(Boss, NoFigureBeforeTheChapterEndOnPackLevelsOrWithoutASkinTemplate) {
  Pack({ELevelType::Space, {101}});
  FloorTemplate("P101");
  GL_SceneManager& manager = Manager(0);
  // This hook names a figure for any skin, so in the first two cases a missing boss can only be
  // due to the level, not to the skin.
  manager.Floor().skinFirstPrefab = [](int32_t) { return std::string("BossFigure"); };
  manager.RefreshLevel();
  EXPECT_EQ(manager.CurLevelData()->GuideBoss(), nullptr);  // not the last level

  // Writing the saved index alone does not update the chapter data, so it is recalculated before
  // the level type is chosen.
  Saved()._curLevelIndex = 1;
  manager.CalculateCurChapterInfo();
  manager.SelectLevelType(ELevelType::Space);
  manager.RefreshLevel();
  EXPECT_EQ(manager.CurLevelData()->gameObject()->name(), "P101");
  EXPECT_EQ(manager.CurLevelData()->GuideBoss(), nullptr);  // a pack level at a chapter's end

  manager.SelectLevelType(ELevelType::Normal);
  // Back on the chapter's last normal level, where a boss would stand; the empty template name is
  // now the only thing preventing it.
  manager.Floor().skinFirstPrefab = [](int32_t) { return std::string(); };
  manager.RefreshLevel();
  EXPECT_EQ(manager.CurLevelData()->GuideBoss(), nullptr);  // the skin has no template
  manager.CurLevelData()->HitBoss();                        // harmless without a figure
}

// Drags of the primary pointer tilt Space floors, clamped to 20 degrees, followed smoothly.
TEST_F(Floor, SpaceTiltFollowsDragsWithinLimits) {
  Levels(1);
  FloorTemplate("L1");
  GL_SceneManager& manager = Manager();
  manager.RefreshLevel();
  bool playing = true;
  std::optional<eng::Vec2> drag;
  // Both hooks read the locals by reference, so each step below sees the latest drag and playing
  // state.
  manager.Floor().isPlaying = [&] { return playing; };
  manager.Floor().tiltDrag = [&] { return drag; };
  const float dt = 0.02f;
  // The share of the remaining gap closed in one step: 1 - exp(-0.18), about 0.165. Being
  // exponential in dt, the smoothing does not depend on the step length.
  const float k = 1.0f - std::exp(-9.0f * dt);

  manager.CurLevelType(ELevelType::Normal);
  drag = eng::Vec2(100, 100);
  manager.DoFixedUpdate(dt);
  EXPECT_TRUE(IsIdentity(rotateRoot->localRotation()));  // never outside Space levels

  manager.CurLevelType(ELevelType::Space);
  // A drag is a movement added to the target, at 0.1 degree per unit: 100 units give a yaw of -10.
  // The current yaw covers only the share k of that in this step, about -1.65.
  drag = eng::Vec2(100, 0);  // right: yaw goes negative
  manager.DoFixedUpdate(dt);
  EXPECT_FLOAT_EQ(manager._yaw, -10.0f);
  EXPECT_FLOAT_EQ(manager._pitch, 0.0f);
  EXPECT_FLOAT_EQ(manager._currentYaw, -10.0f * k);
  drag = eng::Vec2(0, 150);  // up: pitch goes positive
  manager.DoFixedUpdate(dt);
  EXPECT_FLOAT_EQ(manager._pitch, 15.0f);
  // The target yaw stays at -10 because this drag has no horizontal part. From -1.65 the remaining
  // gap of -8.35 closes by k again, giving about -3.02.
  const float yawAfterTwo = -10.0f * k + (-10.0f + 10.0f * k) * k;
  EXPECT_NEAR(manager._currentYaw, yawAfterTwo, 1e-5f);
  EXPECT_NEAR(manager._currentPitch, 15.0f * k, 1e-5f);
  // Pitch turns the root about x and yaw about z; the y axis is not used. The root takes the
  // smoothed values, not the targets.
  EXPECT_LT(eng::math::Angle(rotateRoot->localRotation(),
                             eng::math::FromEuler(Vec3(manager._currentPitch, 0, manager._currentYaw))),
            1e-3f);

  // Each step asks for 50 degrees, so the first one already hits the limit: yaw -10 - 50 is
  // clamped to -20, pitch 15 - 50 likewise. The remaining steps let the smoothed values catch up.
  for (int i = 0; i < 200; ++i) {
    drag = eng::Vec2(500, -500);
    manager.DoFixedUpdate(dt);
  }
  EXPECT_FLOAT_EQ(manager._yaw, -20.0f);
  EXPECT_FLOAT_EQ(manager._pitch, -20.0f);
  EXPECT_NEAR(manager._currentYaw, -20.0f, 1e-3f);
  EXPECT_NEAR(manager._currentPitch, -20.0f, 1e-3f);

  // Outside Playing nothing moves; a negative dampening follows at once.
  playing = false;
  drag = eng::Vec2(-5000, 5000);
  manager.DoFixedUpdate(dt);
  EXPECT_FLOAT_EQ(manager._yaw, -20.0f);
  playing = true;
  manager._dampening = -1.0f;
  // The drag left from the paused step now counts: it adds 500 degrees to each target, clamped to
  // 20. The current values jump there in one step instead of covering a share of the gap.
  manager.DoFixedUpdate(dt);
  EXPECT_FLOAT_EQ(manager._yaw, 20.0f);
  EXPECT_FLOAT_EQ(manager._currentYaw, 20.0f);
  EXPECT_FLOAT_EQ(manager._currentPitch, 20.0f);
}

TEST_F(Floor, MovingItemsOscillateWithoutDriftAndStopWhenInactive) {
  auto item = Add("Test/Mover",
                  "{\"name\": \"Mover\", \"position\": [0, 1, 0], \"components\": [{\"type\": \"LevelItemMove\", "
                  "\"startDelay\": 0.1, \"listLevelItemData\": [{\"moveDir\": [2, 0, 0], \"timer\": 0.5},"
                  " {\"moveDir\": [-2, 0, 0], \"timer\": 0.5}]}]}");
  eng::GameObject* mover = eng::Object::Instantiate(*item);
  // Four frames are 0.08 s, still inside the delay.
  Frames(4);  // the start waits 0.1 s
  EXPECT_EQ(mover->transform()->position(), Vec3(0, 1, 0));
  float maxX = 0.0f;
  for (int cycle = 0; cycle < 10; ++cycle) {
    // Each moveDir is the whole displacement of its segment: 2 units over 0.5 s, or 0.08 per
    // frame. The peak is sampled every frame because the mover is back near its start when the
    // cycle ends.
    for (int i = 0; i < 50; ++i) {  // one second: both segments
      Frames(1);
      maxX = std::max(maxX, mover->transform()->position().x);
    }
  }
  EXPECT_NEAR(maxX, 2.0f, 0.05f);
  // 504 frames are 10.08 s; less the 0.1 s delay, the mover is about one frame short of ten full
  // cycles. That leaves x near 0.08, within the tolerance, while an error repeated each cycle
  // would add up beyond it.
  EXPECT_NEAR(mover->transform()->position().x, 0.0f, 0.1f);
  EXPECT_NEAR(mover->transform()->position().y, 1.0f, 1e-5f);

  mover->SetActive(false);
  const Vec3 stopped = mover->transform()->position();
  // 0.4 s is most of a segment, so a mover still running would be clearly displaced.
  Frames(20);
  EXPECT_EQ(mover->transform()->position(), stopped);

  // Segments without duration do not hang the frame.
  auto instant = Add("Test/Instant", "{\"name\": \"Instant\", \"components\": [{\"type\": \"LevelItemMove\", "
                                     "\"listLevelItemData\": [{\"moveDir\": [1, 0, 0], \"timer\": 0}]}]}");
  eng::GameObject* jumper = eng::Object::Instantiate(*instant);
  Frames(3);
  // Only a lower bound is checked, so the test does not fix how many zero-length segments may
  // complete in three frames.
  EXPECT_GE(jumper->transform()->position().x, 1.0f);
}

TEST_F(Floor, RotatingItemsTurnPerFrameAndBillboardsFaceTheCamera) {
  auto items = Add("Test/Items",
                   "{\"name\": \"Items\", \"children\": ["
                   "{\"name\": \"Fan\", \"components\": [{\"type\": \"LevelItemRotate\", \"RotateVector\": [0, 3, 0]}]},"
                   "{\"name\": \"Sign\", \"components\": [{\"type\": \"MC_RotationWithMainCamera\"}]}]}");
  eng::GameObject* camera = eng::GameObject::Create("Main Camera");
  camera->AddComponent<eng::Camera>();
  camera->transform()->SetRotation(eng::math::FromEuler(Vec3(55, 20, 0)));
  eng::GameObject* root = eng::Object::Instantiate(*items);
  Frames(10);
  // The vector is degrees per frame, not per second: ten frames at 3 degrees give 30, whatever the
  // frame time.
  EXPECT_NEAR(root->transform()->Find("Fan")->eulerAngles().y, 30.0f, 1e-3f);
  // The sign takes over the camera's full rotation, pitch included, rather than turning towards
  // the camera's position.
  EXPECT_LT(eng::math::Angle(root->transform()->Find("Sign")->rotation(), camera->transform()->rotation()), 0.01f);
}

}  // namespace
}  // namespace velmora::test
