// The player figures: drag and tilt steering, states, the exit walk, Mirror levels, the gun shot,
// contacts and looks.
#include <cmath>

#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

using eng::Vec2;
using eng::Vec3;

// The factor 17 is the move coefficient that Spawn gives the main figure outside Space levels;
// Space levels give 13, so this constant fits drag steering and not tilt.
constexpr float kFullSpeed = 0.77f * 17.0f;  // 13.09 units per second

// Drops the y part, so the constant push of 10 towards the ground does not count when a steering
// speed or direction is measured.
Vec3 Horizontal(Vec3 v) { return {v.x, 0.0f, v.z}; }

class CharacterTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    Ground();
  }
  // Lifts the finger and lets it settle (release frame, then gone).
  void Settle() {
    Lift();
    Step();
    Step();
  }
  // An exit at `position` turned `yaw` degrees with one trigger child named `name`.
  eng::Transform* Exit(Vec3 position, float yaw, const std::string& name) {
    // The exit hangs under rotateRoot like the rest of the tilting level, but its position and
    // angles are set in world terms.
    eng::GameObject* exit = eng::GameObject::Create("Exit", rotateRoot);
    exit->transform()->SetPosition(position);
    exit->transform()->SetEulerAngles({0, yaw, 0});
    // The child's name carries meaning: ExitTriggersAndThePassWalk expects "Forward", "Right" and
    // "Left" to give the matching EendGameDir, so a renamed child would change the walk.
    eng::GameObject* trigger = eng::GameObject::Create(name, exit->transform());
    trigger->SetLayer(eng::layers::EndGame);
    // Centred one unit up with a size of 2, the box reaches from y 0 to 2 above the exit, so a
    // figure placed at y 1 is in the middle of it.
    trigger->transform()->SetLocalPosition({0, 1, 0});
    auto* box = trigger->AddComponent<eng::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    return exit->transform();
  }
  // Frames until the figure is Passing (at most `limit`); positions after each frame.
  template <typename C>
  std::vector<Vec3> WalkUntilPassing(C* c, int limit = 100) {
    std::vector<Vec3> path;
    // The state is tested before a frame runs, so a figure that is already Passing gives an empty
    // path. Reaching the limit (100 frames of 0.02 s, or 2 s) is not reported here; a caller that
    // relies on the arrival has to assert the state itself.
    for (int i = 0; i < limit && c->CharacterState() != ECharacterState::Passing; ++i) {
      engine->RunFrame();
      path.push_back(c->transform()->position());
    }
    return path;
  }
  static float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    // Projects p onto the line and clamps to the ends, so a point past an end is measured to that
    // end. With a = (0, 1, 10), b = (3, 1, 10) and p = (4, 1, 10), t is 12 / 9, clamped to 1, and
    // the distance is 1. The two ends must differ, or this divides zero by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
  }
};

TEST_F(CharacterTest, SpawnIdleAndDeadStates) {
  // Must be set before the figure is made: the coefficient of 13 checked below is picked from the
  // level type.
  levelType = ELevelType::Space;
  GL_Character* c = Main();
  EXPECT_EQ(c->CharacterState(), ECharacterState::Idle);
  EXPECT_EQ(c->_moveCoefficient, 13.0f);
  c->Body()->SetVelocity({4, 0, 4});
  Step();
  EXPECT_EQ(c->Body()->velocity(), Vec3(0, -10, 0)) << "Idle presses the figure to the ground";

  StartPlaying();
  c->SetCharacterState(ECharacterState::Dead);
  EXPECT_EQ(c->Body()->velocity(), Vec3(0, 0, 0));
  EXPECT_EQ(c->Body()->constraints(), eng::RigidbodyConstraints::FreezeAll);

  // Spawn reads the level type anew for the main figure, so the same object goes from 13 to 17. It
  // also has to undo the FreezeAll that Dead left behind, or the figure could not move in its next
  // life.
  levelType = ELevelType::Normal;
  c->SetCharacterState(ECharacterState::Spawn);
  EXPECT_EQ(c->CharacterState(), ECharacterState::Idle);
  EXPECT_EQ(c->_moveCoefficient, 17.0f);
  EXPECT_EQ(c->Body()->constraints(), eng::RigidbodyConstraints::FreezeRotation) << "the template's constraints";

  GL_Character2* second = Second();
  EXPECT_EQ(second->_moveCoefficient, 17.0f) << "set once by Init";
  // Neither level type yields 5, so a Spawn that wrote the coefficient again would show.
  second->_moveCoefficient = 5.0f;
  second->SetCharacterState(ECharacterState::Playing);
  second->SetCharacterState(ECharacterState::Spawn);
  EXPECT_EQ(second->_moveCoefficient, 5.0f) << "Spawn leaves the second figure's coefficient alone";
}

TEST_F(CharacterTest, LateUpdateCopiesTheLevelRotationAndTheDeadRightThemselves) {
  GL_Character* c = Main();
  StartPlaying();
  rotateRoot->SetEulerAngles({15, 0, -10});
  // Called directly instead of through a frame, so only the late update can have copied the
  // rotation.
  c->DoLateUpdate(kFrame);
  // A quaternion and its negative describe the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::fabs(glm::dot(c->_rootWorld->rotation(), rotateRoot->rotation())), 1.0f, 1e-5f);

  rotateRoot->SetEulerAngles({0, 0, 0});
  c->SetCharacterState(ECharacterState::Dead);
  // Dead freezes the body completely, so the constraints are lifted here to get a dead figure that
  // still moves.
  c->Body()->SetConstraints(eng::RigidbodyConstraints::None);  // sliding on after the hit
  c->transform()->SetRotation(eng::math::AngleAxis(90, eng::math::kUp));
  c->Body()->SetVelocity({3, 0, 0});
  Step();
  const float turned = eng::math::Angle(c->transform()->rotation(), eng::Quat(1, 0, 0, 0));
  // One frame takes a tenth of 90 degrees and leaves about 81, inside the allowed 75 to 85. The
  // righting depends on the speed: it happens at 3 units per second and not at 1.
  EXPECT_LT(turned, 90.0f - 5.0f);
  EXPECT_GT(turned, 90.0f - 15.0f) << "a tenth of the way per frame";
  c->Body()->SetVelocity({1, 0, 0});  // slow: stays as it lies
  Step();
  EXPECT_NEAR(eng::math::Angle(c->transform()->rotation(), eng::Quat(1, 0, 0, 0)), turned, 1e-3f);
}

TEST_F(CharacterTest, LeashAndSpeed) {
  struct Row {
    Vec2 offset;
    Vec3 direction;
    float speed;
    Vec2 anchorAfter;  // relative to the press point
  };
  // Speed grows with the pull and is capped at 50 px: 30 px gives 30 / 50 = 0.6 of full speed, and
  // the diagonal (30, 30) is 42.4 px long and gives 0.85. Screen x steers along world x and screen
  // y along world z. At 200 px the anchor trails to 150, which keeps the finger 50 px away from
  // it.
  const Row rows[] = {
      {{30, 0}, {1, 0, 0}, 0.6f * kFullSpeed, {0, 0}},
      {{0, 50}, {0, 0, 1}, kFullSpeed, {0, 0}},
      {{0, -40}, {0, 0, -1}, 0.8f * kFullSpeed, {0, 0}},
      {{-200, 0}, {-1, 0, 0}, kFullSpeed, {-150, 0}},  // anchor dragged along at 50 px
      {{30, 30}, {0.70710678f, 0, 0.70710678f}, std::sqrt(1800.0f) / 50.0f * kFullSpeed, {0, 0}},
  };
  GL_Character* c = Main();
  StartPlaying();
  const Vec2 press(540, 600);
  for (const Row& row : rows) {
    // Ends the touch of the row before; without it the next Touch would carry on the old drag and
    // keep its anchor instead of starting a new press.
    Settle();
    // An arbitrary velocity that steering would not produce, so that any write during the press
    // frame is noticed.
    c->Body()->SetVelocity({1, 2, 3});
    Touch(press);
    Step();
    EXPECT_EQ(c->LastCenterPos, press);
    EXPECT_EQ(c->Body()->velocity(), Vec3(1, 2, 3)) << "the press frame leaves the velocity alone";
    Touch(press + row.offset);
    Step();
    const Vec3 v = c->Body()->velocity();
    EXPECT_NEAR(v.y, -10.0f, 1e-4f);
    EXPECT_NEAR(glm::length(Horizontal(v)), row.speed, 1e-3f) << row.offset.x << "," << row.offset.y;
    EXPECT_NEAR(glm::dot(glm::normalize(Horizontal(v)), row.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(c->LastCenterPos.x, press.x + row.anchorAfter.x, 1e-3f);
    EXPECT_NEAR(c->LastCenterPos.y, press.y + row.anchorAfter.y, 1e-3f);
    EXPECT_NEAR(glm::dot(c->_spaceDir, row.direction), 1.0f, 1e-5f);
  }
}

TEST_F(CharacterTest, SpeedUpScalesTheWholeVelocity) {
  // The factor applies after the push to the ground is added, so y becomes -10 x 1.5 = -15 as
  // well. The pull of 60 px used here is past the cap and counts as full speed.
  PlayerHooks::Get().speedUp = [] { return 1.5f; };
  GL_Character* c = Main();
  StartPlaying();
  Touch({500, 500});
  Step();
  Touch({500, 560});
  Step();
  EXPECT_NEAR(c->Body()->velocity().z, kFullSpeed * 1.5f, 1e-3f);
  EXPECT_NEAR(c->Body()->velocity().y, -15.0f, 1e-4f);
}

TEST_F(CharacterTest, PressBeforePlayingAnchorsAtItsStart) {
  GL_Character* c = Main();
  Touch({540, 600});
  Step();  // GameMain: the first touch
  StartPlaying();
  EXPECT_EQ(c->LastCenterPos, Vec2(0, 0));
  // The anchor comes from where the finger first went down, not from where it is when play begins.
  // The pull is therefore 570 - 540 = 30 px, or 0.6 of full speed, already in the first playing
  // frame.
  Touch({570, 600});
  Step();
  EXPECT_EQ(c->LastCenterPos, Vec2(540, 600));
  EXPECT_NEAR(c->Body()->velocity().x, 0.6f * kFullSpeed, 1e-3f);
}

TEST_F(CharacterTest, ReleaseDecaysByAFifthOfTheDifferenceEachFrame) {
  GL_Character* c = Main();
  StartPlaying();
  Touch({540, 600});
  Step();
  Touch({640, 600});
  Step();
  ASSERT_NEAR(c->Body()->velocity().x, kFullSpeed, 1e-3f);
  Lift();
  Step();  // the release frame still steers with the last position
  EXPECT_NEAR(c->Body()->velocity().x, kFullSpeed, 1e-3f);
  float expected = kFullSpeed;
  for (int i = 0; i < 3; ++i) {
    Step();
    // The horizontal target is zero once the finger is gone, so 13.09 falls to 10.47, 8.38 and
    // 6.70. The vertical push takes no part in the decay and stays at -10.
    expected *= 0.8f;
    EXPECT_NEAR(c->Body()->velocity().x, expected, 1e-3f) << i;
    EXPECT_NEAR(c->Body()->velocity().y, -10.0f, 1e-4f);
  }
  // Pressing again anchors at the new press: no jump from the old anchor.
  Touch({100, 100});
  Step();
  Touch({100, 100});
  Step();
  EXPECT_EQ(c->LastCenterPos, Vec2(100, 100));
  // A held finger with no pull stops the figure outright, and what was left of the decay is
  // dropped.
  EXPECT_NEAR(glm::length(Horizontal(c->Body()->velocity())), 0.0f, 1e-4f);
}

TEST_F(CharacterTest, ATouchBegunOnAButtonNeverSteers) {
  Button();  // around (540, 1700)
  GL_Character* c = Main();
  StartPlaying();
  Touch({540, 1700});
  Step();
  // The finger is now 400 px from its start, enough for full speed if this touch were allowed to
  // steer. What counts is where a touch began, not where it is now.
  Touch({540, 1300});  // slides off the button into the play area
  Step();
  Step();
  EXPECT_NEAR(glm::length(Horizontal(c->Body()->velocity())), 0.0f, 1e-4f);
  // The bar lasts as long as the touch does, so the finger has to be lifted before a new one can
  // steer.
  Settle();
  Touch({540, 1500});  // begun in the play area...
  Step();
  Touch({540, 1700});  // ...steers even over the button
  Step();
  EXPECT_NEAR(c->Body()->velocity().z, kFullSpeed, 1e-3f);
}

TEST_F(CharacterTest, ShowTurnsAThirdOfTheRemainingAngle) {
  GL_Character* c = Main();
  StartPlaying();
  Touch({540, 600});
  Step();
  Touch({640, 600});  // right: world +x, 90 degrees from the show's forward
  Step();
  // With 90 degrees to go the first frame turns 30; the second turns a third of the remaining 60
  // and arrives at 50.
  EXPECT_NEAR(c->Show()->localEulerAngles().y, 30.0f, 1e-3f);
  Step();
  EXPECT_NEAR(c->Show()->localEulerAngles().y, 50.0f, 1e-3f);

  c->isShooting = true;  // a shot suspends turning, not moving
  // The finger moves so that the steering direction changes; an unchanged angle then comes from
  // the shot and not from a steady drag.
  Touch({640, 700});
  Step();
  EXPECT_NEAR(c->Show()->localEulerAngles().y, 50.0f, 1e-3f);
  EXPECT_GT(glm::length(Horizontal(c->Body()->velocity())), 1.0f);
}

TEST_F(CharacterTest, TiltSteeringInSpaceLevels) {
  struct Row {
    Vec3 euler;
    Vec3 velocity;
  };
  const float s20 = std::sin(20.0f * eng::math::kDeg2Rad), c20 = std::cos(20.0f * eng::math::kDeg2Rad);
  // Tilt speed is degrees / 90 x 7 x 13, the last factor being the Space coefficient: 20.22 at 20
  // degrees and 30.33 at 30.
  const float m20 = 20.0f / 90.0f * 7.0f * 13.0f, m30 = 30.0f / 90.0f * 7.0f * 13.0f;
  // The speed runs along the tipped floor, and the push of 10 is added straight down in world
  // space. Tipped forward by 20 degrees, y is -0.342 x 20.22 - 10 = -16.92 and z is 0.940 x 20.22
  // = 19.00. An Euler angle of 340 has to be read as -20, or the figure would race uphill.
  const Row rows[] = {
      {{20, 0, 0}, {0, -s20 * m20 - 10, c20 * m20}},      // tipped forward: slides to +z
      {{340, 0, 0}, {0, -s20 * m20 - 10, -c20 * m20}},    // tipped back: to -z
      {{0, 0, 30}, {-0.8660254f * m30, -0.5f * m30 - 10, 0}},  // rolled left: to -x
      {{0, 0, 0}, {0, -10, 0}},
  };
  levelType = ELevelType::Space;
  GL_Character* c = Main();
  StartPlaying();
  Touch({540, 600});  // the drag tilts the level; it does not steer the figure
  for (const Row& row : rows) {
    rotateRoot->SetEulerAngles(row.euler);
    Step();
    const Vec3 v = c->Body()->velocity();
    EXPECT_NEAR(v.x, row.velocity.x, 1e-3f) << row.euler.x << " " << row.euler.z;
    EXPECT_NEAR(v.y, row.velocity.y, 1e-3f) << row.euler.x << " " << row.euler.z;
    EXPECT_NEAR(v.z, row.velocity.z, 1e-3f) << row.euler.x << " " << row.euler.z;
  }
  rotateRoot->SetEulerAngles({0, 0, 30});
  Step();
  // The stored vector is not normalised: at 30 degrees its length is 1.5, so code that needs a
  // pure direction cannot use it as it is.
  EXPECT_NEAR(c->_spaceDir.x, -0.8660254f * 1.5f, 1e-4f) << "raw tilt vector";
  EXPECT_NEAR(c->_spaceDir.y, -0.5f * 1.5f, 1e-4f);
}

TEST_F(CharacterTest, FallingBelowMinusTenKills) {
  for (ELevelType type : {ELevelType::Normal, ELevelType::Space}) {
    levelType = type;
    // The second pass reuses the figure that died in the first, and the Spawn below brings it back
    // to life under the new level type.
    GL_Character* c = GL_Character::existing() ? GL_Character::existing() : Main();
    c->SetCharacterState(ECharacterState::Spawn);
    StartPlaying();
    deadCalls = 0;
    // The limit itself counts as fallen: -9.9 is still alive, -10.0 is dead.
    c->transform()->SetPosition({0, -9.9f, 0});
    Step();
    EXPECT_EQ(deadCalls, 0);
    c->transform()->SetPosition({0, -10.0f, 0});
    Step();
    EXPECT_EQ(deadCalls, 1) << static_cast<int>(type);
  }
  GL_Character2* second = Second({0, -12, 0});
  second->SetCharacterState(ECharacterState::Playing);
  // Puts the main figure back above the floor, so the one death counted next can only come from
  // the second figure.
  GL_Character::existing()->transform()->SetPosition({0, 1, 0});
  deadCalls = 0;
  Step();
  EXPECT_EQ(deadCalls, 1) << "the second figure falls too";
}

TEST_F(CharacterTest, FallingOffTheFloorThroughPhysics) {
  GL_Character* c = Main({29, 1, 0});
  StartPlaying();
  Touch({540, 600});
  Frames(1);
  // The loop ends at the first death, and the cap of 400 frames (8 s) keeps a figure that never
  // falls from hanging the test.
  for (int i = 0; i < 400 && deadCalls == 0; ++i) {
    Touch({640, 600});  // full speed to +x, off the edge at x = 30
    Frames(1);
  }
  EXPECT_EQ(deadCalls, 1);
  EXPECT_LE(c->transform()->position().y, -10.0f);
}

TEST_F(CharacterTest, ExitTriggersAndThePassWalk) {
  struct Row {
    const char* name;
    EendGameDir dir;
    float side;  // along the exit's right axis
  };
  for (const Row row : {Row{"Forward", EendGameDir::forward, 0}, Row{"Right", EendGameDir::right, 3.5f},
                        Row{"Left", EendGameDir::left, -3.5f}}) {
    SCOPED_TRACE(row.name);
    gamePassingCalls = 0;
    // Exit at (0, 0, 10) facing +x: forward (1, 0, 0), right (0, 0, -1).
    eng::Transform* exit = Exit({0, 0, 10}, 90, row.name);
    GL_Character* c = GL_Character::existing() ? GL_Character::existing() : Main();
    c->SetCharacterState(ECharacterState::Spawn);
    c->transform()->SetPosition({0, 1, 0});
    StartPlaying();
    // One frame away from the exit shows that nothing fires early, so the call counted below
    // belongs to the entry.
    Frames(1);
    EXPECT_EQ(gamePassingCalls, 0);
    c->transform()->SetPosition({0, 1, 10});  // into the trigger
    Frames(1);
    ASSERT_EQ(gamePassingCalls, 1);
    EXPECT_EQ(c->EndGameDir(), row.dir);
    const Vec3 start(0, 1, 10);
    const Vec3 forwardPos(3, 1, 10);
    // Right is (0, 0, -1) here, so the "Right" side point is (3, 1, 6.5) and the "Left" one (3, 1,
    // 13.5). The side leg leads there first, and the second leg leads to the common point three
    // units in front of the exit.
    const Vec3 sidePos = forwardPos + Vec3(0, 0, -row.side);
    // Seeded with the position after the trigger frame, since the walk may already have begun in
    // it.
    std::vector<Vec3> path{c->transform()->position()};
    for (const Vec3& p : WalkUntilPassing(c)) path.push_back(p);
    ASSERT_EQ(c->CharacterState(), ECharacterState::Passing);

    // Legs of 0.2 s each (10 frames of 0.02 s, one more for float round-off), then a 0.2 s turn.
    const int legs = row.side == 0 ? 1 : 2;
    // One leg allows 20 to 23 positions in the path, two legs 30 to 34.
    EXPECT_GE(static_cast<int>(path.size()), legs * 10 + 10);
    EXPECT_LE(static_cast<int>(path.size()), legs * 11 + 12);
    size_t i = 0;
    Vec3 legStart = start;
    if (legs == 2) {
      // The side leg: along the straight line to the side point, getting at least 90 % there.
      float best = 0;
      size_t last = 0;
      for (size_t k = 0; k < path.size(); ++k) {
        // The first position off the straight line marks the change to the second leg. The last
        // one still on it becomes the start of that leg, because a change between two frames can
        // leave the figure up to a tenth short of the side point.
        if (DistanceToSegment(path[k], start, sidePos) > 1e-3f) break;
        best = glm::length(path[k] - start) / glm::length(sidePos - start);
        last = k;
      }
      EXPECT_GE(best, 0.9f - 1e-4f);
      i = last;
      legStart = path[last];
    }
    for (size_t k = i; k < path.size(); ++k) EXPECT_LT(DistanceToSegment(path[k], legStart, forwardPos), 1e-3f) << k;
    // Ten frames a leg means one frame covers about a tenth of it, which is how far from the end
    // point the last step may stop.
    EXPECT_LE(glm::length(path.back() - forwardPos), 0.1f * glm::length(forwardPos - legStart) + 1e-3f);
    // It ends facing back out of the exit, the show straight.
    EXPECT_NEAR(glm::dot(c->transform()->forward(), -exit->forward()), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(c->Show()->forward(), -exit->forward()), 1.0f, 1e-3f);
    EXPECT_EQ(c->Anim()->currentStateName(), "GamePass_Char");
    // The next row builds its exit on the same spot, and two live triggers there could both answer
    // the figure.
    exit->gameObject()->SetActive(false);
    state = EGameState::Playing;
  }
}

TEST_F(CharacterTest, PassTimerThenGamePass) {
  GL_Character* c = Main();
  StartPlaying();
  state = EGameState::GamePassing;
  c->SetCharacterState(ECharacterState::Passing);
  // Together with the three frames that follow, this brackets the wait: no pass after 2.58 s, one
  // by 2.64 s. The state is set by hand above, so no exit walk adds to the time.
  Frames(129);  // 2.58 s
  EXPECT_EQ(gamePassCalls, 0);
  Frames(3);
  EXPECT_GE(gamePassCalls, 1);
}

TEST_F(CharacterTest, ExitTriggerOnlyCountsWhilePlaying) {
  Exit({0, 0, 10}, 0, "Forward");
  GL_Character* c = Main();
  state = EGameState::GameMain;
  c->transform()->SetPosition({0, 1, 10});
  Frames(2);
  EXPECT_EQ(gamePassingCalls, 0);
  EXPECT_EQ(c->CharacterState(), ECharacterState::Idle);
}

TEST_F(CharacterTest, ShrunkFigurePlaysTheSmallPassAnimation) {
  GL_Character* c = Main();
  StartPlaying();
  c->CharacterReduce();
  // The figure's scale and that of _rootWorld multiply to 1 both while shrunk (0.5 x 2) and after
  // the return (1 x 1); changing one calls for changing the other.
  EXPECT_EQ(c->transform()->localScale(), Vec3(0.5f));
  EXPECT_EQ(c->_rootWorld->localScale(), Vec3(2.0f));
  c->SetCharacterState(ECharacterState::Passing);
  EXPECT_EQ(c->Anim()->currentStateName(), "GamePassSmall_Char");
  c->CharacterReduceResume();
  EXPECT_EQ(c->transform()->localScale(), Vec3(1.0f));
  EXPECT_EQ(c->_rootWorld->localScale(), Vec3(1.0f));
}

// Two figures 20 units apart, each with an exit of its own ten units ahead. The level type is set
// before the figures are made and play starts.
class MirrorTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    levelType = ELevelType::Mirror;
    first = Main({0, 1, 0});
    second = Second({-20, 1, 0});
    Exit({0, 0, 10}, 0, "Forward");
    Exit({-20, 0, 10}, 0, "Forward");
    StartPlaying();
    Frames(1);
  }
  GL_Character* first = nullptr;
  GL_Character2* second = nullptr;
};

TEST_F(MirrorTest, OneDragMovesBothFiguresTheSameWay) {
  Touch({540, 600});
  Step();
  Touch({540, 650});
  Step();
  EXPECT_NEAR(first->Body()->velocity().z, kFullSpeed, 1e-3f);
  EXPECT_NEAR(second->Body()->velocity().z, kFullSpeed, 1e-3f);
  // The second figure keeps its own anchor, taken from the same press, instead of reading that of
  // the first.
  EXPECT_EQ(second->LastCenterPos, Vec2(540, 600));
}

TEST_F(MirrorTest, LevelPassesOnlyWhenTheSecondArrivalFindsTheOtherPassing) {
  first->transform()->SetPosition({0, 1, 10});
  WalkUntilPassing(first);
  ASSERT_EQ(first->CharacterState(), ECharacterState::Passing);
  EXPECT_EQ(gamePassingCalls, 0);
  // 0.8 s of waiting in which the pass timer must not start, since one figure alone does not
  // finish a Mirror level.
  Frames(40);
  EXPECT_EQ(first->PassAnimTimer(), 0.0f) << "waits for the second figure";
  EXPECT_EQ(state, EGameState::Playing);

  second->transform()->SetPosition({-20, 1, 10});
  // The call comes on entering the trigger, before the second walk is done, because the first
  // figure is already Passing at that moment.
  Frames(1);
  EXPECT_EQ(gamePassingCalls, 1);
  WalkUntilPassing(second);
  ASSERT_EQ(second->CharacterState(), ECharacterState::Passing);
  // 2.5 s without a pass, then up to 2.7 s for it to come: the same wait as in a level with one
  // figure, counted from the second arrival.
  Frames(125);
  EXPECT_EQ(gamePassCalls, 0);
  Frames(10);
  EXPECT_GE(gamePassCalls, 1);
}

TEST_F(MirrorTest, ArrivingTogetherStaysPlayingButStillWins) {
  first->transform()->SetPosition({0, 1, 10});
  second->transform()->SetPosition({-20, 1, 10});
  WalkUntilPassing(first);
  WalkUntilPassing(second);
  // Both enter in the same frame, so neither finds the other Passing and the passing call is never
  // made. The timer still runs once both have arrived, even though the game state stays Playing;
  // 140 frames (2.8 s) cover it.
  EXPECT_EQ(gamePassingCalls, 0);
  EXPECT_EQ(state, EGameState::Playing);
  Frames(140);
  EXPECT_GE(gamePassCalls, 1);
}

TEST_F(CharacterTest, GunShotTimings) {
  PlayerHooks::Get().isPotioning = [] { return true; };
  int potionEnds = 0;
  PlayerHooks::Get().exitPotion = [&potionEnds] { ++potionEnds; };
  knifeSkin = true;
  GL_Character* c = Main();
  StartPlaying();
  TestGuard* guard = Guard({5, 0, 0});
  c->ShowGun();
  EXPECT_TRUE(c->_gunObj->activeSelf());
  EXPECT_FALSE(c->_knife->gameObject()->activeSelf()) << "the gun replaces the knife";
  c->ShootGuard(guard);
  EXPECT_TRUE(c->isShooting);
  // Here -1 means not happened yet. The loop stops when the shot is over or after 2 s, and in the
  // latter case doneAt stays -1 and fails its check.
  float t = 0, deadAt = -1, doneAt = -1;
  bool shrinking = false;
  for (int i = 0; i < 100 && doneAt < 0; ++i) {
    engine->RunFrame();
    t += kFrame;
    if (deadAt < 0 && guard->_shootDeadCount > 0) deadAt = t;
    const float scale = c->_gunObj->transform()->localScale().x;
    // Only a scale strictly between full and none counts, which proves that the gun shrinks over
    // several frames instead of vanishing at once.
    if (scale < 0.99f && scale > 0.01f) shrinking = true;
    if (!c->isShooting) doneAt = t;
  }
  // The hit is due at 0.15 s, and with frames of 0.02 s it is first seen around 0.16 s. The whole
  // shot takes 1.15 s, give or take four frames.
  EXPECT_GE(deadAt, 0.14f);
  EXPECT_LE(deadAt, 0.2f);
  EXPECT_NEAR(doneAt, 0.15f + 0.7f + 0.3f, 0.08f);
  EXPECT_TRUE(shrinking);
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
  EXPECT_EQ(guard->_lastShotFrom, c->transform()->position());
  EXPECT_NEAR(glm::dot(c->Show()->forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f) << "aimed at the guard";
  EXPECT_FALSE(c->_gunObj->activeSelf());
  EXPECT_TRUE(c->_knife->gameObject()->activeSelf()) << "the knife skin's knife is back";
  EXPECT_EQ(potionEnds, 1) << "shooting breaks invisibility";
}

TEST_F(CharacterTest, ExitWalkDropsAShotInProgress) {
  GL_Character* c = Main();
  StartPlaying();
  TestGuard* guard = Guard({5, 0, 0});
  c->ShowGun();
  c->ShootGuard(guard);
  // 0.04 s into the shot, well before the hit at 0.15 s. The 20 frames run later go past that
  // moment, so a hit left pending would be counted.
  Frames(2);
  c->GamePass();
  EXPECT_FALSE(c->isShooting);
  EXPECT_FALSE(c->_gunObj->activeSelf());
  Frames(20);
  EXPECT_EQ(guard->_shootDeadCount, 0);
}

TEST_F(CharacterTest, CollisionsVibrateExceptOnTheGround) {
  GL_Character* c = Main({0, 1.2f, 0});
  Box("Wall", {2.5f, 1, 0}, {1, 2, 4}, eng::layers::Wall);
  Frames(10);  // lands on the ground while not playing
  EXPECT_TRUE(vibrations.empty());
  StartPlaying();
  Touch({540, 600});
  Frames(1);
  // The wall's near face is at x = 2, and 30 frames at full speed cover almost 8 units, so the
  // contact is certain to come within the loop. Sliding over the ground on the way must not add a
  // vibration.
  for (int i = 0; i < 30 && vibrations.empty(); ++i) {
    Touch({640, 600});
    Frames(1);
  }
  ASSERT_EQ(vibrations.size(), 1u);
  EXPECT_EQ(vibrations[0], (std::pair<int64_t, int>(50, 1)));
  (void)c;
}

TEST_F(CharacterTest, SkinsTrailsAndTheKnifeRule) {
  GL_Character* c = Main();
  GL_Character2* second = Second();
  second->gameObject()->SetActive(false);  // not a Mirror level
  SSkinInfo skin;
  skin._skinSite = {"Prefab/Character/SkinPlaceholder"};
  // Set before RefreshSkin, because that call is where the main figure decides whether the knife
  // shows.
  knifeSkin = true;
  c->RefreshSkin(skin);
  ASSERT_NE(c->RendererShow(), nullptr);
  EXPECT_EQ(c->RendererShow()->transform()->parent()->parent(), c->_rootShow.Get());
  EXPECT_TRUE(c->_knife->gameObject()->activeSelf());
  EXPECT_NE(second->RendererShow(), nullptr) << "skins reach the second figure even when inactive";
  EXPECT_FALSE(second->_knife->gameObject()->activeSelf()) << "no knife rule on the second figure's skin";

  eng::MeshRenderer* model = c->RendererShow();
  SSkinInfo missing;
  missing._skinSite = {"Prefab/Character/NoSuchSkin"};
  c->RefreshSkin(missing);
  // The old model may only be replaced once the new one has loaded, otherwise a bad path would
  // leave the figure without a body.
  EXPECT_EQ(c->RendererShow(), model) << "a missing model keeps the old one";

  STrailingInfo trail;
  trail._trailingSite = "Prefab/Character/TrailPlaceholder";
  c->RefreshTrailing(trail);
  ASSERT_NE(c->CurTrailing(), nullptr);
  EXPECT_NE(second->CurTrailing(), nullptr);
  MC_Trailing* t = c->CurTrailing();
  EXPECT_EQ(t->_rig.Get(), c->Body()) << "the body three levels up";
  EXPECT_EQ(t->listTrail.size(), 2u) << "TuoWei's own renderer, then all of its subtree";
  EXPECT_FALSE(t->_dongtai->activeSelf());

  StartPlaying();
  c->SetCharacterState(ECharacterState::Spawn);  // Idle: trail hidden, shown 0.02 s later
  EXPECT_FALSE(t->gameObject()->activeSelf());
  Frames(2);
  EXPECT_TRUE(t->gameObject()->activeSelf());
  knifeSkin = false;
  // HideGun applies the knife rule afresh: the knife returns with a knife skin, as in
  // GunShotTimings, and goes away without one.
  c->HideGun();
  EXPECT_FALSE(c->_knife->gameObject()->activeSelf());
}

TEST_F(CharacterTest, InvisibilityDisguiseAndSpaceSuit) {
  GL_Character* c = Main();
  GL_Character2* second = Second();
  SSkinInfo skin;
  skin._skinSite = {"Prefab/Character/SkinPlaceholder"};
  c->RefreshSkin(skin);
  const auto normal = c->RendererShow()->sharedMaterial();

  c->CharacterInvisible();
  EXPECT_NE(c->RendererShow()->sharedMaterial(), normal);
  // For the skin only the shader is compared, while the disguise and the suit must take exactly
  // the materials prepared for them.
  EXPECT_EQ(c->RendererShow()->sharedMaterial()->GetShader(), c->_invisibleMaterial->GetShader());
  EXPECT_EQ(c->_rendererCamouflage->sharedMaterial(), c->_invisibleCamouflageM);
  EXPECT_EQ(c->_RendererSpaceMan->sharedMaterial(), c->_MatSpaceManCamouflage);
  EXPECT_EQ(second->_rendererCamouflage->sharedMaterial(), second->_invisibleCamouflageM) << "forwarded";
  c->CharacterInvisibleResume();
  EXPECT_EQ(c->RendererShow()->sharedMaterial(), normal);
  EXPECT_EQ(c->_rendererCamouflage->sharedMaterial(), c->_camouflageM);
  EXPECT_EQ(c->_RendererSpaceMan->sharedMaterial(), c->_MatSpaceManNormal);

  c->StartCamouflage();
  EXPECT_TRUE(c->IsCamouflage());
  EXPECT_TRUE(c->_rendererCamouflage->gameObject()->activeSelf());
  // Skin, disguise and suit take turns: showing one of the latter hides the skin model, and ending
  // it has to bring the model back.
  EXPECT_FALSE(c->RendererShow()->gameObject()->activeSelf());
  EXPECT_TRUE(second->IsCamouflage());
  StartPlaying();
  c->SetCharacterState(ECharacterState::Spawn);  // Idle ends the disguise
  EXPECT_FALSE(c->IsCamouflage());
  EXPECT_TRUE(c->RendererShow()->gameObject()->activeSelf());

  // Unlike a skin or a trail, which reach the second figure even when it is inactive, a disguise
  // is passed on only to an active one.
  second->gameObject()->SetActive(false);
  c->StartCamouflage();
  EXPECT_FALSE(second->IsCamouflage()) << "an inactive second figure is left alone";

  c->ShowSpaceMan(true);
  EXPECT_TRUE(c->_RendererSpaceMan->gameObject()->activeSelf());
  EXPECT_FALSE(c->RendererShow()->gameObject()->activeSelf());
  c->ShowSpaceMan(false);
  EXPECT_FALSE(c->_RendererSpaceMan->gameObject()->activeSelf());
  EXPECT_TRUE(c->RendererShow()->gameObject()->activeSelf());
}

TEST_F(CharacterTest, AnimationOperationsAndAngles) {
  GL_Character* c = Main();
  c->PlayAnimGetKey();
  EXPECT_EQ(c->Anim()->currentStateName(), "GetKey_Char");
  c->PlayAnimGetCoin();
  EXPECT_EQ(c->Anim()->currentStateName(), "GetCoin_Char");
  // Lets the animation's time move on from its start, so that a restart by the second call would
  // be visible as a smaller value.
  Frames(3);
  const float t = c->Anim()->stateTime();
  c->PlayAnimGetCoin();
  EXPECT_EQ(c->Anim()->stateTime(), t) << "not restarted while it plays";
  c->ElectricShock();
  EXPECT_EQ(c->Anim()->currentStateName(), "ElectricShock");
  EXPECT_FALSE(c->TriggerHurt());

  struct Row {
    Vec2 a, b;
    float angle;
  };
  // With y up, a clockwise turn from a to b is positive: (-1, 0) to (0, 1) gives 90. Opposite
  // vectors give +180 and not -180, and a zero vector gives 0 instead of an undefined angle.
  for (const Row row : {Row{{1, 0}, {0, 1}, -90}, Row{{-1, 0}, {0, 1}, 90}, Row{{0, 1}, {0, 1}, 0},
                        Row{{0, -1}, {0, 1}, 180}, Row{{0, 0}, {0, 1}, 0}}) {
    EXPECT_NEAR(GL_Character::getAngleV2(row.a, row.b), row.angle, 1e-3f) << row.a.x << "," << row.a.y;
  }
}

}  // namespace
}  // namespace velmora::test
