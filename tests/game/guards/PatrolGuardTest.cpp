// The patrol guard: the sight test (angle, distance margin, ray length, walls, potion and
// camouflage, both characters), touch stuns, "M_push_04", CanDead, road lists and waits,
// push-off, releases by events.

#include <cmath>

#include "tests/game/guards/GuardFixture.h"

namespace velmora::test {
namespace {

struct SightCase {
  const char* name;
  Vec3 character;  // guard at the origin facing +z, cone 90 degrees, range 5
  bool wall;       // a wall at z = 2 between them
  bool seen;
};

class PatrolSight : public GuardFixture, public ::testing::WithParamInterface<SightCase> {};

TEST_P(PatrolSight, CatchesOnlyWhatItSees) {
  const SightCase& c = GetParam();
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""));
  AddCharacter(c.character);
  if (c.wall) AddWall(Vec3(0, 1, 2), Vec3(3, 3, 0.4f));
  manager->Init();
  Frames(3);
  EXPECT_EQ(deaths > 0, c.seen);
  EXPECT_EQ(guard->Anim()->IsName("Police_FindChar"), c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatrolSight,
    ::testing::Values(SightCase{"InFront", {0, 0, 3}, false, true},
                      SightCase{"BehindNear", {0, 0, -1.2f}, false, false},
                      SightCase{"BehindFar", {0, 0, -4}, false, false},
                      SightCase{"BehindBeyondRange", {0, 0, -6}, false, false},
                      // 0.3 past the range: passes the distance test and the ray (5 long) reaches
                      // the capsule's near side at 4.9.
                      SightCase{"JustBeyondRangeRayReaches", {0, 0, 5.3f}, false, true},
                      // Within range + 1.5 but the capsule starts at 5.6: the ray is too short.
                      SightCase{"WithinMarginRayTooShort", {0, 0, 6.0f}, false, false},
                      SightCase{"BeyondMargin", {0, 0, 7.0f}, false, false},
                      SightCase{"InsideHalfAngle", {2.6f, 0, 3}, false, true},   // 41 degrees
                      SightCase{"OutsideHalfAngle", {3.6f, 0, 3}, false, false},  // 50 degrees
                      SightCase{"BehindAWall", {0, 0, 3}, true, false}),
    [](const ::testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

class Patrol : public GuardFixture {};

TEST_F(Patrol, PotionOrCamouflageMakeTheCharacterUnseen) {
  for (int which = 0; which < 2; ++which) {
    auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""));
    AddCharacter(Vec3(0, 0, 3));
    manager->Init();
    (which == 0 ? potion : camouflage) = true;
    Frames(10);
    EXPECT_EQ(deaths, 0) << which;
    EXPECT_FALSE(guard->Anim()->IsName("Police_FindChar"));
    (which == 0 ? potion : camouflage) = false;
    Frames(1);
    EXPECT_GT(deaths, 0);
    eng::Object::Destroy(guard->gameObject());
    eng::Object::Destroy(character->gameObject());
    Frames(1);
    deaths = 0;
  }
}

TEST_F(Patrol, SeesTheSecondCharacterToo) {
  Add<GL_Guard_Patrol>(PatrolJson(""));
  AddCharacter(Vec3(0, 0, -3));  // behind
  character2 = MakeBody(Vec3(1, 0, 3), "Character2");
  manager->Init();
  Frames(2);
  EXPECT_GT(deaths, 0);
}

TEST_F(Patrol, FindCharShowsTheSymbolMark) {
  SceneEffects();
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""));
  AddCharacter(Vec3(0, 0, 3));
  manager->Init();
  Frames(1);
  ASSERT_NE(guard->_currPlayEffect.Get(), nullptr);
  EXPECT_EQ(guard->_currPlayEffect->Parent(), guard->Body());
}

// Touched from behind: stunned (stops walking, vertigo shown), never a catch; it still looks,
// so a character in front is judged by the sight test. The stun ends 0.5 s after the contact.
TEST_F(Patrol, TouchFromBehindStunsWithoutACatch) {
  SceneEffects();
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("P0", Vec3(0, 0, 8), "MC_RoadPoint_Normal")));
  manager->Init();
  Frames(20);  // walking towards +z
  const float z = guard->Body()->position().z;
  ASSERT_GT(z, 0.2f);
  AddCharacter(guard->Body()->position() + Vec3(0, 0, -0.75f));
  Frames(3);
  EXPECT_TRUE(guard->isTouchChar);
  EXPECT_TRUE(guard->_vertigoEffect->gameObject()->activeSelf());
  EXPECT_GT(Gl_EffectManager::instance().LiveCount(), 0u);  // the hit effect
  const float stopped = guard->Body()->position().z;
  Frames(10);
  EXPECT_NEAR(guard->Body()->position().z, stopped, 0.15f);  // only the push of the contact
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);

  character2 = MakeBody(guard->Body()->position() + Vec3(0, 0, 3), "Character2");
  Frames(1);
  EXPECT_GT(deaths, 0);  // touched, yet still looking
  eng::Object::Destroy(character2->gameObject());
  character2 = eng::Ref<eng::Transform>();
  deaths = 0;

  character->SetPosition(Vec3(10, 0, -10));  // contact ends
  Frames(10);
  EXPECT_TRUE(guard->isTouchChar);  // 0.2 s later
  Frames(20);
  EXPECT_FALSE(guard->isTouchChar);
  EXPECT_FALSE(guard->_vertigoEffect->gameObject()->activeSelf());
  const float resumed = guard->Body()->position().z;
  Frames(10);
  EXPECT_GT(guard->Body()->position().z, resumed + 0.15f);
  EXPECT_EQ(deaths, 0);
}

TEST_F(Patrol, APusherHidesTheConeAndStopsTheSightTest) {
  SceneEffects();
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""));
  manager->Init();
  Frames(2);
  eng::Transform* pusher = MakeBody(Vec3(0, 0, -0.75f), "M_push_04", eng::layers::Default);
  Frames(2);
  EXPECT_TRUE(guard->isTouchPush);
  EXPECT_FALSE(guard->Cone()->gameObject()->activeSelf());
  EXPECT_TRUE(guard->_vertigoEffect->gameObject()->activeSelf());
  EXPECT_GT(Gl_EffectManager::instance().LiveCount(), 0u);
  AddCharacter(Vec3(0, 0, 3));
  Frames(5);
  EXPECT_EQ(deaths, 0);
  pusher->SetPosition(Vec3(20, 0, 20));
  Frames(30);
  EXPECT_FALSE(guard->isTouchPush);
  EXPECT_TRUE(guard->Cone()->gameObject()->activeSelf());
  EXPECT_GT(deaths, 0);
}

TEST_F(Patrol, OtherObjectsTouchingItChangeNothing) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""));
  manager->Init();
  Frames(2);
  MakeBody(Vec3(0, 0, -0.75f), "Crate", eng::layers::Prop);
  Frames(3);
  EXPECT_FALSE(guard->isTouchChar);
  EXPECT_FALSE(guard->isTouchPush);
}

TEST_F(Patrol, CanDeadDiesAtTheFirstTouchAndStaysInTheList) {
  for (const char* points : {"", R"({"name": "S", "position": [0, 0, 0], "components": [{"type": "MC_RoadPoint_Stand"}]})"}) {
    auto* guard = Add<GL_Guard_Patrol>(PatrolJson(points, R"(, "CanDead": true)"));
    manager->Init();
    Frames(3);
    AddCharacter(Vec3(0, 0, -0.75f));
    Frames(2);
    EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
    EXPECT_EQ(guard->Rig()->constraints(), 0u);
    EXPECT_FALSE(guard->Rig()->useGravity());
    EXPECT_FALSE(guard->Cone()->gameObject()->activeSelf());
    EXPECT_EQ(deaths, 0);
    ASSERT_FALSE(manager->GuardList().empty());
    EXPECT_EQ(manager->GuardList().back().Get(), guard);
    eng::Object::Destroy(guard->gameObject());
    eng::Object::Destroy(character->gameObject());
    Frames(1);
  }
}

TEST_F(Patrol, AnEmptyRoadListStandsAtTheStartLookingAlongItsForward) {
  std::string json = PatrolJson("");
  auto* guard = Add<GL_Guard_Patrol>(json, Vec3(3, 0.7f, 1));
  guard->transform()->Find("StartPoint")->SetLocalRotation(eng::math::FromEuler(Vec3(0, 90, 0)));
  manager->Init();
  EXPECT_EQ(guard->transform()->localPosition().y, 0.0f);  // the root's height is flattened
  Frames(40);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  EXPECT_LT(glm::length(guard->Body()->position() - Vec3(3, 0, 1)), 0.05f);
  EXPECT_GT(glm::dot(guard->Body()->forward(), Vec3(1, 0, 0)), 0.999f);
  AddCharacter(Vec3(6, 0, 1));
  Frames(1);
  EXPECT_GT(deaths, 0);
}

TEST_F(Patrol, OneNormalPointKeepsTheGuardOnIt) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("P0", Vec3(0, 0, 1), "MC_RoadPoint_Normal")));
  manager->Init();
  Frames(200);
  EXPECT_EQ(guard->_rPointIndex, 0);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  EXPECT_LT(glm::length(guard->Body()->position() - Vec3(0, 0, 1)), 0.1f);
}

TEST_F(Patrol, WalksTheLoopTurningTowardsEachPoint) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("P0", Vec3(0, 0, 2), "MC_RoadPoint_Normal") + "," +
                                                Point("P1", Vec3(2, 0, 2), "MC_RoadPoint_Normal")));
  manager->Init();
  Frames(130);  // 2 units at 1 per second, then turning right
  EXPECT_EQ(guard->_rPointIndex, 1);
  EXPECT_GT(guard->Body()->position().x, 0.2f);
  EXPECT_GT(glm::dot(guard->Body()->forward(), Vec3(1, 0, 0)), 0.9f);
  Frames(150);
  EXPECT_EQ(guard->_rPointIndex, 0);
}

// A guard waits at a waitTime point, then goes on; pushed off a stand or wait point it walks
// back to the same point, and a wait already running still ends and advances the index.
TEST_F(Patrol, WaitsAndReturnsWhenPushedOff) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("W", Vec3(0, 0, 1), "MC_RoadPoint_WaitTime", R"(, "_waitTime": 1)") +
                                                "," + Point("P", Vec3(0, 0, -3), "MC_RoadPoint_Normal")));
  manager->Init();
  int frames = 0;
  while (guard->GuardState() != EGuardState::Stand && frames < 200) Frames(1), ++frames;
  ASSERT_EQ(guard->GuardState(), EGuardState::Stand);
  EXPECT_EQ(guard->_rPointIndex, 0);
  Frames(10);
  guard->Body()->SetPosition(Vec3(1, 0, 1));  // pushed off
  Frames(1);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  EXPECT_EQ(guard->_rPointIndex, 0);  // back to the same point
  Frames(45);  // the wait (1 s) ends meanwhile
  EXPECT_EQ(guard->_rPointIndex, 1);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
}

TEST_F(Patrol, PushedOffAStandPointWalksBackAndStandsAgain) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("S", Vec3(0, 0, 1), "MC_RoadPoint_Stand")));
  manager->Init();
  Frames(100);
  ASSERT_EQ(guard->GuardState(), EGuardState::Stand);
  guard->Body()->SetPosition(Vec3(0, 0, 3));
  Frames(1);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  Frames(150);
  EXPECT_EQ(guard->GuardState(), EGuardState::Stand);
  EXPECT_EQ(guard->_rPointIndex, 0);
  EXPECT_LT(glm::length(guard->Body()->position() - Vec3(0, 0, 1)), 0.1f);
}

// An event listed by the waitEvent point releases the guard, waiting or still walking to it
// (with the doubt mark); an unlisted source does nothing.
TEST_F(Patrol, EventsReleaseWaitingAndWalkingGuards) {
  SceneEffects();
  eng::GameObject* lamp = eng::GameObject::Create("Lamp");
  auto* prop = lamp->AddComponent<TestEventProp>();
  eng::GameObject* other = eng::GameObject::Create("Other");
  auto* otherProp = other->AddComponent<TestEventProp>();
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("E", Vec3(0, 0, 1), "MC_RoadPoint_WatiEvent") + "," +
                                                Point("P", Vec3(0, 0, -2), "MC_RoadPoint_Normal")));
  auto* wait = guard->transform()->Find("RoadPoint/E")->gameObject()->GetComponent<MC_RoadPoint_WatiEvent>();
  wait->eventObjList = {lamp->transform(), nullptr, other->transform()};  // the empty entry ends the list
  manager->Init();
  ASSERT_EQ(prop->guards.size(), 1u);
  EXPECT_TRUE(otherProp->guards.empty());

  Frames(100);
  ASSERT_EQ(guard->GuardState(), EGuardState::Stand) << guard->_rPointIndex << " " << guard->Body()->position().z;
  auto* stranger = eng::GameObject::Create("Stranger")->AddComponent<TestEventProp>();
  stranger->RegisterEventTarget(guard);  // registered by hand, but not listed by the point
  stranger->Fire();
  EXPECT_EQ(guard->GuardState(), EGuardState::Stand);
  prop->Fire();
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  EXPECT_EQ(guard->_rPointIndex, 1);
  ASSERT_NE(guard->_currPlayEffect.Get(), nullptr);

  // Walking back towards the waitEvent point: the event sends it on at once.
  Frames(200);
  ASSERT_EQ(guard->_rPointIndex, 0);
  ASSERT_EQ(guard->GuardState(), EGuardState::Move);
  prop->Fire();
  EXPECT_EQ(guard->_rPointIndex, 1);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
}

TEST_F(Patrol, RoadPointsAreFlattenedToTheGuardsHeight) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("P0", Vec3(1, 0.8f, 2), "MC_RoadPoint_Normal")));
  guard->transform()->Find("RoadPoint")->SetLocalPosition(Vec3(0, 0.5f, 0));
  manager->Init();
  EXPECT_EQ(guard->transform()->Find("RoadPoint")->localPosition().y, 0.0f);
  EXPECT_EQ(guard->_roadPointList[0]->transform()->localPosition(), Vec3(1, 0, 2));
}

}  // namespace
}  // namespace velmora::test
