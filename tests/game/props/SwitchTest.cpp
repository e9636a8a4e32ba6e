// Switch plates: every collider counts, "Ground" never does, the timed turn-off, re-pressing
// within the close delay, and the kinds that act only on the first collider of an empty plate.

#include <functional>

#include "game/props/Beams.h"
#include "game/props/Traps.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

const Vec3 kOnPlate(0, 0.3f, -3);  // the plates of the prop templates sit at (0, 0, -3)
const Vec3 kAway(0, 0.3f, -20);

float AngleTo(const eng::Transform* t, const Vec3& euler) {
  return eng::math::Angle(t->localRotation(), eng::math::FromEuler(euler));
}

class Switch : public PropFixture {
 protected:
  GL_Prop_BoardTrap* BoardTrap() {
    eng::GameObject* prop = Prop("Prefab/Prop/BoardTrap");
    InitProps();
    Frames(1);
    return prop->GetComponent<GL_Prop_BoardTrap>();
  }
};

TEST_F(Switch, EveryColliderCountsAndGroundNeverPresses) {
  GL_Prop_BoardTrap* trap = BoardTrap();
  MC_Switch_BoardTrap* plate = trap->_switch.Get();
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->_closeDur, trap->_closeDur);  // copied from the prop
  eng::GameObject* ground = Body("Floor", eng::layers::Ground, kAway);
  eng::GameObject* crate = Body("Crate", eng::layers::Default, kAway, 3);
  eng::GameObject* character = Body("Runner", eng::layers::Character, kAway, 2);

  MoveTo(ground, kOnPlate);
  Frames(1);
  EXPECT_EQ(plate->_triggerNum, 0);
  EXPECT_FALSE(plate->switchIsOn);
  EXPECT_FALSE(trap->_isOn);

  MoveTo(crate, kOnPlate);
  Frames(1);
  EXPECT_EQ(plate->_triggerNum, 3);
  EXPECT_TRUE(plate->switchIsOn);
  EXPECT_TRUE(plate->On->gameObject()->activeSelf());
  EXPECT_FALSE(plate->Off->gameObject()->activeSelf());
  EXPECT_TRUE(trap->_isOn);

  MoveTo(character, kOnPlate);
  Frames(1);
  EXPECT_EQ(plate->_triggerNum, 5);
  MoveTo(crate, kAway);
  Frames(1);
  EXPECT_EQ(plate->_triggerNum, 2);
  // A body hidden on the plate leaves at once, so the count stays exact.
  character->SetActive(false);
  EXPECT_EQ(plate->_triggerNum, 0);
  EXPECT_TRUE(plate->switchIsOn);  // until the close delay has run out
  Frames(30);
  EXPECT_FALSE(plate->switchIsOn);
  EXPECT_FALSE(plate->On->gameObject()->activeSelf());
  EXPECT_TRUE(plate->Off->gameObject()->activeSelf());
  EXPECT_FALSE(trap->_isOn);
  EXPECT_EQ(plate->_triggerNum, 0);  // the ground body still lies on the plate
}

TEST_F(Switch, BoardTrapOpensIn02sAndClosesOnlyAfterTheCloseDelay) {
  GL_Prop_BoardTrap* trap = BoardTrap();
  eng::GameObject* body = Body("Runner", eng::layers::Character, kAway);
  MoveTo(body, kOnPlate);
  Frames(5);  // 0.1 s into the opening
  EXPECT_NEAR(AngleTo(trap->_leftRoot.Get(), Vec3(0, 0, -40)), 0.0f, 8.5f);
  EXPECT_GT(AngleTo(trap->_leftRoot.Get(), Vec3(0, 0, 0)), 20.0f);
  Frames(7);  // 0.24 s: fully open
  EXPECT_LT(AngleTo(trap->_leftRoot.Get(), Vec3(0, 0, -80)), 0.01f);
  EXPECT_LT(AngleTo(trap->_rightRoot.Get(), Vec3(0, 0, 80)), 0.01f);

  // Off and back on within the 0.5 s close delay: the plate never turns off.
  MoveTo(body, kAway);
  Frames(10);
  EXPECT_TRUE(trap->_switch->switchIsOn);
  MoveTo(body, kOnPlate);
  Frames(1);
  MoveTo(body, kAway);
  Frames(22);  // 0.44 s after the last exit
  EXPECT_TRUE(trap->_isOn);
  EXPECT_LT(AngleTo(trap->_leftRoot.Get(), Vec3(0, 0, -80)), 0.01f);
  Frames(5);   // past 0.5 s: closing
  EXPECT_FALSE(trap->_isOn);
  Frames(12);
  EXPECT_LT(AngleTo(trap->_leftRoot.Get(), Vec3(0, 0, 0)), 0.01f);
  EXPECT_LT(AngleTo(trap->_rightRoot.Get(), Vec3(0, 0, 0)), 0.01f);
}

TEST_F(Switch, APlateWithoutAPropKeepsItsLookAndDrivesNothing) {
  eng::GameObject* prop = Prop("Prefab/Prop/BoardTrap");
  prop->GetComponent<GL_Prop_BoardTrap>()->_switch = nullptr;
  InitProps();
  auto* plate = prop->GetComponentInChildren<MC_Switch_BoardTrap>();
  eng::GameObject* body = Body("Runner", eng::layers::Character, kAway);
  MoveTo(body, kOnPlate);
  Frames(2);
  EXPECT_EQ(plate->_triggerNum, 0);
  EXPECT_FALSE(plate->switchIsOn);
}

// The kinds that act only when the first collider steps on an empty plate: a second body on
// an occupied plate does nothing; the next toggle needs the plate empty and pressed again.
struct FirstPressCase {
  const char* name;
  const char* prefab;
  int settleFrames;                                     // frames for a toggle to finish
  std::function<bool(eng::GameObject*)> state;          // the toggled state
};

class FirstPress : public PropFixture, public ::testing::WithParamInterface<FirstPressCase> {};

TEST_P(FirstPress, TwoBodiesOneAfterTheOtherToggleOnce) {
  const FirstPressCase& c = GetParam();
  eng::GameObject* prop = Prop(c.prefab);
  InitProps();
  Frames(2);  // delayed set-ups
  const bool initial = c.state(prop);
  eng::GameObject* a = Body("A", eng::layers::Character, kAway);
  eng::GameObject* b = Body("B", eng::layers::Guard, kAway, 2);

  MoveTo(a, kOnPlate);
  Frames(c.settleFrames);
  EXPECT_NE(c.state(prop), initial);
  MoveTo(b, kOnPlate);
  Frames(c.settleFrames);
  MoveTo(a, kAway);
  Frames(c.settleFrames);
  MoveTo(a, kOnPlate);
  Frames(c.settleFrames);
  EXPECT_NE(c.state(prop), initial) << "a press on an occupied plate toggled";

  MoveTo(a, kAway);
  MoveTo(b, kAway);
  Frames(2);
  MoveTo(b, kOnPlate);
  Frames(c.settleFrames);
  EXPECT_EQ(c.state(prop), initial) << "a press on the empty plate did not toggle";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FirstPress,
    ::testing::Values(
        FirstPressCase{"PowerGrid", "Prefab/Prop/PowerGrid", 1,
                       [](eng::GameObject* p) { return p->GetComponent<GL_Prop_PowerGrid>()->_isOn; }},
        FirstPressCase{"Blower", "Prefab/Prop/Blower", 1,
                       [](eng::GameObject* p) { return p->GetComponent<GL_Prop_Blower>()->_isOn; }},
        FirstPressCase{"RevolvingDoor", "Prefab/Prop/RevolvingDoor", 30,
                       [](eng::GameObject* p) { return p->GetComponent<GL_Prop_RevolvingDoor>()->_isRotated; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
