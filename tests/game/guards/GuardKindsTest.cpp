// Shout, sleep and stand guards: Alert releasing registered guards, touches, start-dead; the
// sleep guard woken by any body while Playing only, camouflage, no animator, shot after
// waking; the stand guard walking to its point, coming back, never killing.

#include "tests/game/guards/GuardFixture.h"

namespace velmora::test {
namespace {

// Guards are placed first, then manager->Init runs once, and the character is added after that, so
// a test controls the exact frame in which a guard can first see it.
class Shout : public GuardFixture {
 protected:
  // The offset is relative to the RoadPoint node, so zero puts the point on the guard's own start
  // wherever AddShout places it.
  static std::string StandHere() { return Point("S", Vec3(0), "MC_RoadPoint_Stand"); }
  // A shout guard at `position` facing +z; by default with one stand point where it starts (a
  // shout guard without road points neither walks nor looks).
  GL_Guard_Shout* AddShout(const Vec3& position, const std::string& points = StandHere(), const std::string& fields = "") {
    // Both arguments are spliced into the JSON as raw text: `fields` follows the type string
    // directly and so must begin with a comma, while `points` is a comma-separated list of nodes.
    // Unlike PatrolJson, this adds no Cone child.
    return Add<GL_Guard_Shout>(R"({"name": "Shout", "components": [{"type": "GL_Guard_Shout")" + fields + R"(}],
      "children": [{"template": "Prefab/Guard/Figure", "name": "Guard", "components": [{"type": "Rigidbody", "constraints": 80}]},
                   {"name": "StartPoint"}, {"name": "RoadPoint", "children": [)" + points + "]}]}",
                               position);
  }
};

// Seeing the character turns the shout guard Alert: patrol guards waiting at (or walking to) a
// waitEvent point that lists it go on; one registered but walking elsewhere does not. The
// shout guard never catches anyone.
TEST_F(Shout, AlertReleasesTheRegisteredGuards) {
  SceneEffects();
  GL_Guard_Shout* shout = AddShout(Vec3(10, 0, 0), Point("S", Vec3(0, 0, 0.5f), "MC_RoadPoint_Stand"));
  const std::string waitForShout = R"(, "eventObjList": ["Shout"])";
  // Paths in a guard's template start at its root; the list is filled in by hand below.
  auto* waiting = Add<GL_Guard_Patrol>(PatrolJson(Point("E", Vec3(0, 0, 0.5f), "MC_RoadPoint_WatiEvent") + "," +
                                                  Point("P", Vec3(0, 0, -2), "MC_RoadPoint_Normal")),
                                       Vec3(-10, 0, 0));
  // Its first point is 6 units off, so it is still on the way there when the character appears.
  // That keeps _rPointIndex at 0 while its waitEvent point sits at index 1.
  auto* elsewhere = Add<GL_Guard_Patrol>(PatrolJson(Point("N", Vec3(0, 0, 6), "MC_RoadPoint_Normal") + "," +
                                                    Point("E", Vec3(0, 0, -6), "MC_RoadPoint_WatiEvent")),
                                         Vec3(-20, 0, 0));
  (void)waitForShout;
  // The lists must be filled before manager->Init, because registration happens there: guardList
  // already holds both patrol guards right after it, before a frame has run.
  for (GL_Guard_Patrol* g : {waiting, elsewhere})
    for (auto* point : g->GetComponentsInChildren<MC_RoadPoint_WatiEvent>())
      point->eventObjList = {shout->transform()};
  manager->Init();
  ASSERT_EQ(shout->guardList.size(), 2u);
  // At 0.02 s a frame this is 1.2 s, enough for the waiting guard to cover 0.5 units and stop, but
  // not for the other to cover its 6.
  Frames(60);
  ASSERT_EQ(waiting->GuardState(), EGuardState::Stand);
  ASSERT_EQ(elsewhere->_rPointIndex, 0);

  AddCharacter(Vec3(10, 0, 5));
  // A single frame has to cover the whole chain: the shout guard sees the character, turns Alert
  // and releases the waiting guard, which moves on to point 1.
  Frames(1);
  EXPECT_EQ(shout->GuardState(), EGuardState::Alert);
  EXPECT_EQ(waiting->GuardState(), EGuardState::Move);
  EXPECT_EQ(waiting->_rPointIndex, 1);
  EXPECT_EQ(elsewhere->_rPointIndex, 0);  // its current point is not the waitEvent one
  EXPECT_TRUE(shout->Anim()->IsName("Police_FindChar"));
  Frames(20);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(shout->GuardState(), EGuardState::Alert);  // never left
}

// Alert is final apart from death: the wait at a waitTime point that was running when the guard
// saw the character ends without walking it on.
TEST_F(Shout, AWaitRunningWhenItTurnsAlertDoesNotWalkItOn) {
  GL_Guard_Shout* shout = AddShout(Vec3(0), Point("W", Vec3(0), "MC_RoadPoint_WaitTime", R"(, "_waitTime": 1)") + "," +
                                                Point("A", Vec3(0, 0, -6), "MC_RoadPoint_Normal"));
  manager->Init();
  Frames(5);
  ASSERT_EQ(shout->GuardState(), EGuardState::Stand);
  AddCharacter(Vec3(0, 0, 4));
  Frames(1);
  ASSERT_EQ(shout->GuardState(), EGuardState::Alert);
  character->SetPosition(Vec3(0, 0, 40));  // gone out of its sight
  const Vec3 at = shout->Body()->position();
  Frames(80);  // two seconds: the wait is long over
  EXPECT_EQ(shout->GuardState(), EGuardState::Alert);
  EXPECT_LT(glm::length(shout->Body()->position() - at), 0.05f);
  shout->ShootDead(Vec3(0, 1, 4));
  EXPECT_EQ(shout->GuardState(), EGuardState::Dead);
}

TEST_F(Shout, WithNoRegisteredGuardsStillTurnsAlertAndShouts) {
  SceneEffects();
  GL_Guard_Shout* shout = AddShout(Vec3(0));
  manager->Init();
  AddCharacter(Vec3(0, 0, 4));
  // The effect manager is a shared instance, so the count is taken just before the frame and
  // compared as a difference; the one extra effect comes from that frame.
  const size_t before = Gl_EffectManager::instance().LiveCount();
  Frames(1);
  EXPECT_EQ(shout->GuardState(), EGuardState::Alert);
  EXPECT_EQ(Gl_EffectManager::instance().LiveCount(), before + 1);
}

TEST_F(Shout, PotionOrCamouflageKeepItCalmAndAlertKeepsFacingTheCharacter) {
  GL_Guard_Shout* shout = AddShout(Vec3(0));
  manager->Init();
  AddCharacter(Vec3(0, 0, 4));
  // Potion and camouflage are tried one after the other, so each has to keep the guard calm by
  // itself. The character stays in plain view throughout, and one frame with both off is enough
  // for Alert.
  potion = true;
  Frames(3);
  EXPECT_NE(shout->GuardState(), EGuardState::Alert);
  potion = false;
  camouflage = true;
  Frames(3);
  EXPECT_NE(shout->GuardState(), EGuardState::Alert);
  camouflage = false;
  Frames(1);
  ASSERT_EQ(shout->GuardState(), EGuardState::Alert);
  // Seen from the origin the new direction is (0.6, 0, 0.8). A guard still facing +z would give a
  // dot product of 0.8, so passing 0.99 proves that it turned after the character while Alert.
  character->SetPosition(Vec3(3, 0, 4));
  Frames(60);
  EXPECT_GT(glm::dot(shout->Body()->forward(), glm::normalize(Vec3(3, 0, 4))), 0.99f);
}

// Touched while walking it stops looking as well as walking; touched while standing it keeps
// looking.
TEST_F(Shout, TouchedWhileWalkingStopsLookingWhileStandingKeepsLooking) {
  GL_Guard_Shout* walker = AddShout(Vec3(0), Point("A", Vec3(0, 0, 8), "MC_RoadPoint_Normal"));
  GL_Guard_Shout* stander = AddShout(Vec3(20, 0, 0));
  manager->Init();
  Frames(10);
  ASSERT_EQ(walker->GuardState(), EGuardState::Move);
  // The body goes behind the walker, so it is touched without first being seen, which would turn
  // the guard Alert instead.
  AddCharacter(walker->Body()->position() + Vec3(0, 0, -0.75f));
  Frames(2);
  ASSERT_TRUE(walker->isTouchChar);
  character2 = MakeBody(walker->Body()->position() + Vec3(0, 0, 3), "Character2");
  // The first body stays where it was. Only the hook's answer changes, so a walker that still
  // looked would now see a character 3 units ahead and leave Move.
  character = character2;  // the main character now stands in front
  Frames(5);
  EXPECT_EQ(walker->GuardState(), EGuardState::Move);

  ASSERT_EQ(stander->GuardState(), EGuardState::Stand);
  // The returned transform is dropped, so both hooks still give the body near the walker, about 20
  // units away. The touch is therefore registered from contact, not from the hooks' character.
  MakeBody(Vec3(20, 0, -0.75f));
  Frames(2);
  ASSERT_TRUE(stander->isTouchChar);
  character = MakeBody(Vec3(20, 0, 3), "Character3");
  Frames(2);
  EXPECT_EQ(stander->GuardState(), EGuardState::Alert);
}

TEST_F(Shout, StartDeadAndShotGuardsAreDead) {
  GL_Guard_Shout* dead = AddShout(Vec3(0), StandHere(), R"(, "_isStartDead": true)");
  GL_Guard_Shout* shot = AddShout(Vec3(5, 0, 0));
  manager->Init();
  EXPECT_EQ(dead->GuardState(), EGuardState::Dead);
  // The template starts the body with constraints 80; death has to clear them so that the body can
  // be thrown and tumble.
  EXPECT_EQ(dead->Rig()->constraints(), 0u);
  shot->ShootDead(Vec3(5, 1, -3));
  Frames(3);
  EXPECT_EQ(shot->GuardState(), EGuardState::Dead);
  EXPECT_GT(shot->Rig()->velocity().z, 1.0f);
}

// The shipped shout guard draws what it watches: its cone takes the guard's own angle and range
// (a level may change them), turns to its alert colours when the guard is Alert and hides when the
// guard dies; it starts hidden on a guard that starts dead.
TEST_F(Shout, TheShippedGuardsConeShowsWhatItWatches) {
  auto* shout = AddShipped<GL_Guard_Shout>("Prefab/Guard/Shout");
  shout->_attackAngle = 100;
  shout->_attackDis = 6;
  auto* sleeping = AddShipped<GL_Guard_Shout>("Prefab/Guard/Shout", Vec3(20, 0, 0));
  sleeping->_isStartDead = true;
  manager->Init();
  GL_ConeOfSight* cone = shout->_cone.Get();
  ASSERT_NE(cone, nullptr);
  EXPECT_TRUE(cone->IsInitialised());
  EXPECT_EQ(cone->_sightAngle, 100.0f);
  EXPECT_EQ(cone->_maxDistance, 6.0f);
  EXPECT_FLOAT_EQ(cone->m_ConeOfSightMat->GetFloat("_SightAngle"), 100.0f);
  ASSERT_NE(sleeping->_cone.Get(), nullptr);
  EXPECT_FALSE(sleeping->_cone->gameObject()->activeSelf());
  Frames(1);
  EXPECT_EQ(cone->AlertAmount(), 0.0f);
  shout->GuardState(EGuardState::Alert);
  Frames(1);
  EXPECT_EQ(cone->AlertAmount(), 1.0f);
  shout->ShootDead(Vec3(0, 1, -3));
  EXPECT_FALSE(cone->gameObject()->activeSelf());
}

class Sleep : public GuardFixture {
 protected:
  // Call this before adding any body near the guard: it initialises the guard and runs two frames
  // with nothing around, so the guard is still asleep on return.
  GL_Guard_Sleep* AddSleeper() {
    auto* guard = AddShipped<GL_Guard_Sleep>("Prefab/Guard/Sleep");
    manager->Init();
    Frames(2);
    return guard;
  }
};

// Waking and killing are separate expectations because a camouflaged character wakes the guard
// without being caught.
struct WakeCase {
  const char* name;
  bool characterPlaying;
  bool isCamouflaged;
  bool pushedBox;  // a box enters instead of the character
  bool wakes;
  bool kills;
};

class SleepWake : public Sleep, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(SleepWake, AnyBodyWakesItWhileTheCharacterPlays) {
  const WakeCase& c = GetParam();
  GL_Guard_Sleep* guard = AddSleeper();
  playing = c.characterPlaying;
  camouflage = c.isCamouflaged;
  if (c.pushedBox) {
    // The character stands about 14 units away, so the box alone does the waking. The death is
    // still expected: once woken, the guard catches the character whatever its distance.
    AddCharacter(Vec3(10, 0, 10));
    MakeBody(Vec3(0, 0, 1.5f), "Box", eng::layers::Prop);
  } else {
    AddCharacter(Vec3(0, 0, 1.5f));
  }
  Frames(2);
  EXPECT_EQ(guard->IsAwake(), c.wakes);
  EXPECT_EQ(deaths > 0, c.kills);
  EXPECT_EQ(guard->_Trigger->enabled(), !c.wakes);
  EXPECT_EQ(guard->_sleepEffect->gameObject()->activeSelf(), !c.wakes);
  // Waking leaves the guard state at Idle, so IsAwake, not GuardState, tells a woken guard from a
  // sleeping one.
  EXPECT_EQ(guard->GuardState(), EGuardState::Idle);
  if (c.wakes) {
    EXPECT_TRUE(guard->Anim()->IsName("Police_WakeUp"));
    ASSERT_NE(guard->Rig(), nullptr);
    EXPECT_EQ(guard->Rig()->gameObject(), guard->Body()->gameObject());
    EXPECT_FALSE(guard->Rig()->useGravity());
    // 55 frames are 1.1 s, by which time the wake-up has ended and the animator has been switched
    // off.
    Frames(55);
    EXPECT_FALSE(guard->Anim()->enabled());  // the pose holds
  }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, SleepWake,
                         ::testing::Values(WakeCase{"CharacterWhilePlaying", true, false, false, true, true},
                                           WakeCase{"BoxWhilePlaying", true, false, true, true, true},
                                           WakeCase{"Camouflaged", true, true, false, true, false},
                                           WakeCase{"NotPlaying", false, false, false, false, false}),
                         [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST_F(Sleep, WakesOnlyOnce) {
  GL_Guard_Sleep* guard = AddSleeper();
  eng::Transform* body = AddCharacter(Vec3(0, 0, 1.5f));
  Frames(2);
  ASSERT_EQ(deaths, 1);
  // Two frames outside end the first contact, so coming back is a new entry; the death count must
  // stay at 1 even then.
  body->SetPosition(Vec3(10, 0, 10));
  Frames(2);
  body->SetPosition(Vec3(0, 0, 1.5f));
  Frames(2);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(guard->IsAwake());
}

TEST_F(Sleep, WithoutAnAnimatorHidesItsMarkButNeitherWakesNorCatches) {
  // AddSleeper cannot be used here because it calls Init at once, and the animators have to be
  // gone before Init looks for them.
  auto* guard = AddShipped<GL_Guard_Sleep>("Prefab/Guard/Sleep");
  // The model's animator and the limbs' one below it.
  for (eng::Animator* anim : guard->GetComponentsInChildren<eng::Animator>(true)) eng::Object::DestroyImmediate(anim);
  Frames(1);
  manager->Init();
  ASSERT_EQ(guard->Anim(), nullptr);
  AddCharacter(Vec3(0, 0, 1.5f));
  Frames(2);
  EXPECT_FALSE(guard->_sleepEffect->gameObject()->activeSelf());
  EXPECT_FALSE(guard->IsAwake());
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(guard->_Trigger->enabled());
}

TEST_F(Sleep, ShotAsleepFliesAwayFromTheCharacterShotAwakeKeepsItsPose) {
  GL_Guard_Sleep* asleep = AddSleeper();
  // The character is 4 units behind, too far to wake the guard, and the shot comes from the same
  // side, so the throw goes towards +z.
  AddCharacter(Vec3(0, 0, -4));
  asleep->ShootDead(Vec3(0, 1, -4));
  EXPECT_EQ(asleep->GuardState(), EGuardState::Dead);
  ASSERT_NE(asleep->Rig(), nullptr);
  Frames(3);
  EXPECT_GT(asleep->Rig()->velocity().z, 1.0f);
  EXPECT_FALSE(asleep->_Trigger->enabled());
  EXPECT_FALSE(asleep->Anim()->enabled());

  auto* woken = AddShipped<GL_Guard_Sleep>("Prefab/Guard/Sleep", Vec3(20, 0, 0));
  // Init is called on this guard alone, so the manager is not initialised again with the dead
  // first guard under it.
  woken->Init();
  Frames(1);
  character = MakeBody(Vec3(20, 0, 1.5f));
  Frames(2);
  ASSERT_TRUE(woken->IsAwake());
  const Vec3 pose = woken->Body()->position();
  woken->ShootDead(Vec3(20, 1, -4));
  EXPECT_EQ(woken->GuardState(), EGuardState::Dead);
  EXPECT_EQ(woken->Rig(), nullptr);  // no floor gravity from now on
  // Over these 0.8 s a body that was thrown or falling would leave its place; the limit of 0.3
  // units leaves room for small shifts only.
  Frames(40);
  EXPECT_LT(glm::length(woken->Body()->position() - pose), 0.3f);
}

class Stand : public GuardFixture {};

TEST_F(Stand, WalksToItsPointFacesItAndNeverKills) {
  auto* guard = AddShipped<GL_Guard_Stand>("Prefab/Guard/Stand");
  // A quarter turn about y takes the point's forward from +z to +x, so the guard, which walks
  // along +z, must turn on arrival to match it.
  guard->transform()->Find("StandPoint")->SetLocalRotation(eng::math::FromEuler(Vec3(0, 90, 0)));
  AddCharacter(Vec3(0, 0, 3.5f));  // inside the drawn cone once it has arrived... and on its way
  manager->Init();
  Frames(200);
  // Arriving does not change the state: this guard stays in Move while it holds its point, so its
  // position and facing are what show that it has arrived.
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  EXPECT_LT(glm::length(guard->Body()->position() - Vec3(0, 0, 2)), 0.1f);
  EXPECT_GT(glm::dot(guard->Body()->forward(), Vec3(1, 0, 0)), 0.99f);
  EXPECT_EQ(deaths, 0);
  // The guard now stands at (0, 0, 2) facing +x, which puts the character 2 units straight ahead.
  character->SetPosition(Vec3(2, 0, 2));  // right in front of it now
  Frames(40);
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(guard->Anim()->IsName("Police_FindChar"));
}

TEST_F(Stand, PushedAwayWalksBackAndDiesWithItsConeHidden) {
  auto* guard = AddShipped<GL_Guard_Stand>("Prefab/Guard/Stand");
  manager->Init();
  Frames(150);
  // This is about 1.8 units from the point (1.5 sideways, 1 beyond it), and the 150 frames that
  // follow give the guard 3 s to walk back.
  guard->Body()->SetPosition(Vec3(1.5f, 0, 3));
  Frames(150);
  EXPECT_LT(glm::length(guard->Body()->position() - Vec3(0, 0, 2)), 0.1f);
  guard->ShootDead(Vec3(0, 1, -3));
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
  EXPECT_FALSE(guard->_cone->gameObject()->activeSelf());
  EXPECT_EQ(guard->Rig()->constraints(), 0u);
}

TEST_F(Stand, TouchedItStopsThenCanDeadKillsIt) {
  auto* guard = AddShipped<GL_Guard_Stand>("Prefab/Guard/Stand");
  manager->Init();
  Frames(10);
  AddCharacter(guard->Body()->position() + Vec3(0, 0, -0.75f));
  Frames(2);
  EXPECT_TRUE(guard->isTouchChar);
  EXPECT_EQ(deaths, 0);
  // The first touch came with CanDead off and only set isTouchChar. The character then steps away
  // for three frames so that its return is a fresh contact, and that one kills the guard.
  guard->CanDead = true;
  character->SetPosition(Vec3(10, 0, 10));
  Frames(3);
  character->SetPosition(guard->Body()->position() + Vec3(0, 0, -0.75f));
  Frames(2);
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
}

}  // namespace
}  // namespace velmora::test
