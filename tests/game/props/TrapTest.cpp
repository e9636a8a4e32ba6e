// Mechanical traps: the ejection box's strokes and speed cap, wind force ratios, revolving
// door swings and lost presses, house-top fades from the current tint.

#include "game/props/Traps.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

const Vec3 kOnPlate(0, 0.3f, -3);
const Vec3 kAway(0, 0.3f, -20);

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

class Traps : public PropFixture {};

struct CapCase {
  float reach, actionDur;
  float expectedDur, expectedReach;
};

TEST_F(Traps, EjectionBoxCapsTheStrokeSpeedBeforeScalingTheReach) {
  // The last: a zero stroke time is capped like any too-fast one (no division by zero).
  const CapCase cases[] = {{1, 0.2f, 0.2f, 4}, {2, 0.2f, 0.4f, 8}, {1, 0.1f, 0.2f, 4}, {0.5f, 0.2f, 0.2f, 2}, {1, 0, 0.2f, 4}};
  float x = 0;
  for (const CapCase& c : cases) {
    eng::GameObject* prop = Prop("Prefab/Prop/EjectionBox", Vec3(x += 10, 0, 0));
    auto* box = prop->GetComponent<GL_Prop_EjectionBox>();
    box->_long = c.reach;
    box->_actionDur = c.actionDur;
    box->Init();
    EXPECT_NEAR(box->_actionDur, c.expectedDur, 1e-5f) << c.reach << " / " << c.actionDur;
    EXPECT_NEAR(box->_long, c.expectedReach, 1e-5f);

    // The outward stroke takes the capped time on physics steps, at reach / time.
    box->TurnOn();
    int steps = 0;
    float speed = 0;
    while (box->isMoving && steps < 200) {
      Frames(1);
      ++steps;
      if (steps == 2) speed = glm::length(box->_box->velocity());
    }
    EXPECT_NEAR(steps * 0.02f, c.expectedDur, 0.021f) << c.reach;
    EXPECT_NEAR(speed, c.expectedReach / c.expectedDur, 1e-3f);
  }
}

TEST_F(Traps, EjectionBoxStrikesOnceOutAndBack) {
  eng::GameObject* prop = Prop("Prefab/Prop/EjectionBox");
  auto* box = prop->GetComponent<GL_Prop_EjectionBox>();
  InitProps();
  const Vec3 rest = box->_bracket->position();
  EXPECT_TRUE(Near(box->_box->transform()->position(), rest));
  box->TurnOff();  // not asked to strike: nothing
  EXPECT_FALSE(box->_isOn);

  // Every collider entering the plate asks; asks while the box moves are ignored.
  eng::GameObject* body = Body("Runner", eng::layers::Character, kAway, 3);
  MoveTo(body, kOnPlate);
  Frames(1);
  EXPECT_TRUE(box->isMoving);
  EXPECT_TRUE(box->_isOn);
  eng::GameObject* other = Body("Other", eng::layers::Guard, kAway);
  MoveTo(other, kOnPlate);
  float lowest = rest.y;
  int outward = 1;
  while (box->isMoving && outward < 100) {
    Frames(1);
    ++outward;
    lowest = std::min(lowest, box->_box->transform()->position().y);
  }
  EXPECT_LE(outward, 12);  // 0.2 s at most, not restarted
  EXPECT_NEAR(lowest, rest.y - 4.0f, 1e-3f);  // reach 1 x 4, along the box's down axis
  // The return stroke starts at once and ends at rest.
  EXPECT_FALSE(box->_isOn);
  Frames(15);
  EXPECT_TRUE(Near(box->_box->transform()->position(), rest));
  EXPECT_EQ(box->_bracket->localScale(), Vec3(1, 0, 1));

  // A press during the return stroke strikes again from the current reach.
  box->TurnOn();
  while (box->isMoving) Frames(1);
  Frames(3);
  const float reach = box->_bracket->localScale().y;
  EXPECT_GT(reach, 0.5f);
  EXPECT_LT(reach, 4.0f);
  box->TurnOn();
  EXPECT_TRUE(box->isMoving);
  int steps = 0;
  while (box->isMoving && steps < 100) {
    Frames(1);
    ++steps;
  }
  EXPECT_LT(steps, 10);  // only the rest of the reach: (4 - reach) / 4 of 0.2 s
  Frames(15);
  EXPECT_TRUE(Near(box->_box->transform()->position(), rest));

  // Between strokes the floor's update holds the box still.
  box->_box->SetVelocity(Vec3(3, 0, 0));
  Frames(2);
  EXPECT_TRUE(Near(box->_box->velocity(), Vec3(0)));
}

TEST_F(Traps, WindPushesCharactersTwiceAsHardAsGuardsAndTwentyTimesOtherBodies) {
  eng::GameObject* prop = Prop("Prefab/Prop/Blower");
  InitProps();
  auto* blower = prop->GetComponent<GL_Prop_Blower>();
  ASSERT_TRUE(blower->_isOn);  // starts running
  auto* volume = blower->_trigger->_trigger.Get();
  EXPECT_NEAR(volume->size().z, 6.0f, 1e-4f);
  EXPECT_NEAR(volume->center().z, 3.0f, 1e-4f);
  auto dynamicBody = [&](const char* name, int layer, float z) {
    eng::GameObject* o = Body(name, layer, Vec3(0, 1, z), 1, false);
    auto* body = o->GetComponent<eng::Rigidbody>();
    body->SetMass(2.0f);
    body->SetDrag(0.0f);
    return body;
  };
  eng::Rigidbody* character = dynamicBody("Character", eng::layers::Character, 4.5f);
  eng::Rigidbody* guard = dynamicBody("Guard", eng::layers::Guard, 3.0f);
  eng::Rigidbody* crate = dynamicBody("Crate", eng::layers::Default, 1.5f);
  Frames(11);
  const float c = character->velocity().z, g = guard->velocity().z, o = crate->velocity().z;
  ASSERT_GT(o, 0.0f);
  EXPECT_NEAR(c / o, 20.0f, 0.01f);
  EXPECT_NEAR(g / o, 10.0f, 0.01f);
  EXPECT_NEAR(c, 20.0f / 2.0f * 0.02f * 10, 0.21f);  // 10 N on 2 kg for ten steps

  // Off: no more push. The end point moved: the volume follows.
  blower->SwitchWind();
  Frames(1);  // the push added after the last step still acts on the next one
  const float before = crate->velocity().z;
  blower->_trigger->_end->SetLocalPosition(Vec3(0, 1, 9));
  Frames(3);
  EXPECT_NEAR(crate->velocity().z, before, 1e-4f);
  EXPECT_NEAR(volume->size().z, 9.0f, 1e-4f);
  EXPECT_NEAR(volume->center().z, 4.5f, 1e-4f);
  EXPECT_FALSE(blower->_objEffect->activeSelf());
  EXPECT_EQ(blower->_anim->currentStateName(), "FanTurnOff");
}

TEST_F(Traps, RevolvingDoorSwingsOutAndBackAndLosesPressesDuringASwing) {
  eng::GameObject* prop = Prop("Prefab/Prop/RevolvingDoor");
  auto* door = prop->GetComponent<GL_Prop_RevolvingDoor>();
  InitProps();
  const eng::Quat start = door->_door->localRotation();
  const eng::Quat target = start * eng::math::AngleAxis(90, Vec3(0, -1, 0));  // first swing clockwise
  EXPECT_LT(eng::math::Angle(door->_targetQua, target), 0.01f);
  door->RotateDoor();
  Frames(12);  // half way through 0.5 s
  EXPECT_TRUE(door->_isRotating);
  EXPECT_NEAR(eng::math::Angle(door->_door->localRotation(), start), 45.0f, 5.0f);
  door->RotateDoor();  // lost
  Frames(14);
  EXPECT_FALSE(door->_isRotating);
  EXPECT_TRUE(door->_isRotated);
  EXPECT_LT(eng::math::Angle(door->_door->localRotation(), target), 0.01f);
  Frames(5);
  EXPECT_TRUE(door->_isRotated);  // the lost press did not queue a swing back
  door->RotateDoor();
  Frames(27);
  EXPECT_FALSE(door->_isRotated);
  EXPECT_LT(eng::math::Angle(door->_door->localRotation(), start), 0.01f);

  // 180 degrees counter-clockwise; a zero swing time jumps at once.
  door->_is180 = true;
  door->_isFirstClockwise = false;
  door->_rotateDur = 0.0f;
  door->Init();
  door->RotateDoor();
  EXPECT_LT(eng::math::Angle(door->_door->localRotation(), start * eng::math::AngleAxis(180, Vec3(0, 1, 0))), 0.01f);
  EXPECT_TRUE(door->_isRotated);
}

TEST_F(Traps, HouseTopFadesFromTheCurrentTint) {
  eng::GameObject* prop = Prop("Prefab/Prop/HouseTop");
  auto* roof = prop->GetComponent<GL_Prop_HouseTop>();
  InitProps();
  ASSERT_TRUE(roof->_mesh);
  EXPECT_EQ(roof->_mesh->sharedMaterial(), roof->_showM);
  TestCharacter* character = MainCharacter(Vec3(0, 1, -10));
  MoveTo(character->gameObject(), Vec3(0, 1, 0));
  Frames(1);
  EXPECT_EQ(roof->_mesh->sharedMaterial()->GetShader(), roof->_hideM->GetShader());
  Frames(4);  // half way to 0.1
  const float half = roof->_CurColor.a;
  EXPECT_NEAR(half, 0.55f, 0.1f);
  // Out again mid-fade: the fade-in starts from the tint reached, not from the end value.
  MoveTo(character->gameObject(), Vec3(0, 1, -10));
  Frames(1);
  EXPECT_NEAR(roof->_CurColor.a, half, 0.05f);
  EXPECT_NEAR(roof->_mesh->material()->GetColor("_Color").a, roof->_CurColor.a, 1e-5f);
  Frames(12);
  EXPECT_EQ(roof->_CurColor, eng::Color(1, 1, 1, 1));
  EXPECT_EQ(roof->_mesh->sharedMaterial(), roof->_showM);
  // In and stay: ends exactly at alpha.
  MoveTo(character->gameObject(), Vec3(0, 1, 0));
  Frames(14);
  EXPECT_EQ(roof->_CurColor, eng::Color(1, 1, 1, roof->alpha));
  // Non-character bodies do not fade the roof.
  MoveTo(character->gameObject(), Vec3(0, 1, -10));
  Frames(14);
  Body("Crate", eng::layers::Default, Vec3(0, 1, 0));
  Frames(5);
  EXPECT_EQ(roof->_CurColor, eng::Color(1, 1, 1, 1));
}

}  // namespace
}  // namespace velmora::test
