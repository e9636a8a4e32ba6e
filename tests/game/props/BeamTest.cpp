// Infrared beams and power grids: withdrawing, returning and killing in the growing volume;
// guards passing beams; grids killing the character and electrocuting guards, dead grids
// harmless.

#include <algorithm>
#include <vector>

#include "engine/render/Components.h"
#include "game/props/Beams.h"
#include "game/props/ElectricArc.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

// The plate that switches the props lies here, three units in front of the beams, so a body can
// press it without touching them.
const Vec3 kOnPlate(0, 0.3f, -3);
// Far enough from plate and beams to touch neither; bodies are parked here before and between
// contacts.
const Vec3 kAway(0, 0.5f, -20);
const Vec3 kInBeam(0, 0.5f, 0);  // the beams run from (-2, 0.5, 0) to (2, 0.5, 0)

bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return glm::length(a - b) <= eps; }

class Beams : public PropFixture {
 protected:
  GL_Prop_Infrared* Infrared() {
    eng::GameObject* prop = Prop("Prefab/Prop/Infrared");
    InitProps();
    // A frame is 0.02 s, so two of them are sure to pass the delay.
    Frames(2);  // the set-up runs 0.02 s after Init
    return prop->GetComponent<GL_Prop_Infrared>();
  }
  GL_Prop_PowerGrid* PowerGrid() {
    eng::GameObject* prop = Prop("Prefab/Prop/PowerGrid");
    InitProps();
    Frames(2);
    return prop->GetComponent<GL_Prop_PowerGrid>();
  }
};

TEST_F(Beams, InfraredSetsUpItsBeamsAfterTheDelay) {
  eng::GameObject* prop = Prop("Prefab/Prop/Infrared");
  auto* infrared = prop->GetComponent<GL_Prop_Infrared>();
  InitProps();
  // Read straight after Init, before a frame has run, to show that the set-up really is delayed.
  EXPECT_EQ(infrared->_lightPMoveDur, 0.0f);  // not yet
  Frames(2);
  EXPECT_EQ(infrared->_lightPMoveDur, 2.0f);
  MC_Infrare_Line* line = infrared->_line.Get();
  // The box runs along the emitter's local z. From x = -2 to x = 2 it is 4 long, and its centre
  // lies half of that, 2, ahead of the emitter, so the box begins at the emitter itself.
  EXPECT_NEAR(line->_lineColl->size().z, 4.0f, 1e-4f);
  EXPECT_NEAR(line->_lineColl->center().z, 2.0f, 1e-4f);
  EXPECT_TRUE(Near(line->transform()->forward(), Vec3(1, 0, 0)));  // the emitter faces its target
  EXPECT_TRUE(Near(line->_line->GetPosition(1), Vec3(2, 0.5f, 0)));
  EXPECT_TRUE(Near(infrared->_guideLine1->GetPosition(1), infrared->_guideEndPos1->position()));
  EXPECT_TRUE(infrared->_StartEffectRoot->gameObject()->activeSelf());
  EXPECT_TRUE(infrared->_traLightPoint1->gameObject()->activeSelf());
}

// One crossing: whether the plate is pressed beforehand, the layer of the crossing body and the
// number of deaths expected.
struct CrossCase {
  const char* name;
  bool pressFirst;
  int layer;
  int deaths;
};

class BeamCrossing : public Beams, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(BeamCrossing, OnlyTheCharacterDiesAndOnlyWhileTheBeamIsOut) {
  const CrossCase& c = GetParam();
  GL_Prop_Infrared* infrared = Infrared();
  // A separate body holds the plate down, so the crosser can move freely while the beam stays
  // withdrawn.
  eng::GameObject* presser = Body("Presser", eng::layers::Default, kAway + Vec3(5, 0, 0));
  if (c.pressFirst) {
    MoveTo(presser, kOnPlate);
    Frames(12);  // withdrawn in 0.2 s
    // For the infrared prop _isOn means the plate is pressed and the beam is away. The power grid
    // uses the same name the other way round: there it means the line is live.
    EXPECT_TRUE(infrared->_isOn);
    // Withdrawing pulls the beam's far end back to the emitter at x = -2.
    EXPECT_TRUE(Near(infrared->_line->_target->position(), Vec3(-2, 0.5f, 0)));
    EXPECT_FALSE(infrared->_StartEffectRoot->gameObject()->activeSelf());
    EXPECT_FALSE(infrared->_traLightPoint1->gameObject()->activeSelf());
  }
  eng::LogCapture log;
  eng::GameObject* crosser = Body("Crosser", c.layer, kAway);
  MoveTo(crosser, kInBeam);
  Frames(2);
  // The crosser leaves on the side away from the plate, so it does not press it on the way out.
  MoveTo(crosser, Vec3(0, 0.5f, 3));
  Frames(2);
  EXPECT_EQ(deaths, c.deaths);
  EXPECT_EQ(log.Count("GameOver"), static_cast<size_t>(c.deaths));
}

INSTANTIATE_TEST_SUITE_P(Cases, BeamCrossing,
                         ::testing::Values(CrossCase{"CharacterThroughTheBeam", false, eng::layers::Character, 1},
                                           CrossCase{"CharacterWhileWithdrawn", true, eng::layers::Character, 0},
                                           CrossCase{"GuardThroughTheBeam", false, eng::layers::Guard, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Beams, TheReturningBeamKillsWhenItsGrowingVolumeReachesTheCharacter) {
  GL_Prop_Infrared* infrared = Infrared();
  MC_Infrare_Line* line = infrared->_line.Get();
  // The character presses the plate itself here, so stepping off it into the beam's path also
  // starts the close delay.
  TestCharacter* character = MainCharacter(kOnPlate);
  Frames(12);
  EXPECT_TRUE(infrared->_isOn);
  // With the beam withdrawn the volume is both switched off and shrunk to nothing, so it has to
  // grow again from the emitter.
  EXPECT_FALSE(line->_lineColl->enabled());
  EXPECT_NEAR(line->_lineColl->size().z, 0.0f, 1e-5f);
  MoveTo(character->gameObject(), kInBeam);  // off the plate, standing in the beam's path
  Frames(45);                                // 0.9 s of the 1 s close delay
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(infrared->_isOn);
  // The emitter is at x = -2 and the character's near side at x = -0.25, which gives the 1.75
  // below. A volume that came back at full size would read 4 on the frame of the death and fail
  // the upper limit.
  float lengthAtDeath = -1;
  // Up to 30 frames, or 0.6 s, cover the last 0.1 s of the delay and the growth. The loop stops at
  // the death so that the length is taken on that very frame.
  for (int i = 0; i < 30 && deaths == 0; ++i) {
    Frames(1);
    if (deaths > 0) lengthAtDeath = line->_lineColl->size().z;
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(infrared->_isOn);
  // The box reached the character's near side (1.75 from the emitter) before it was full.
  EXPECT_GE(lengthAtDeath, 1.75f);
  EXPECT_LT(lengthAtDeath, 4.0f);
  Frames(12);
  EXPECT_NEAR(line->_lineColl->size().z, 4.0f, 1e-4f);
  EXPECT_TRUE(Near(line->_target->position(), Vec3(2, 0.5f, 0)));
  EXPECT_TRUE(Near(infrared->_guideTarget1->position(), infrared->_guideEndPos1->position()));
  // The character still stands in the full beam, yet staying inside it does not count as a second
  // death.
  EXPECT_EQ(deaths, 1);
}

TEST_F(Beams, PowerGridKillsTheCharacterAndShocksTheOneThatTouched) {
  GL_Prop_PowerGrid* grid = PowerGrid();
  EXPECT_TRUE(grid->_isOn);
  EXPECT_TRUE(grid->_lineRoot->gameObject()->activeSelf());
  EXPECT_NEAR(grid->_line->_lineColl->size().z, 4.0f, 1e-4f);
  EXPECT_NEAR(grid->_effect1->localScale().x, 1.0f, 1e-4f);  // 0.25 x the first wire's 4 units
  TestCharacter* mainCharacter = MainCharacter(kAway);
  TestCharacter* secondCharacter = SecondCharacter(kAway + Vec3(3, 0, 0));
  eng::LogCapture log;
  MoveTo(secondCharacter->gameObject(), kInBeam);
  // The line is live already, so a single frame is enough for the touch to count.
  Frames(1);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(secondCharacter->calls, std::vector<std::string>{"ElectricShock"});
  EXPECT_TRUE(mainCharacter->calls.empty());
  // The second character steps out before the main one steps in, so the next shock can be put down
  // to one touch alone.
  MoveTo(secondCharacter->gameObject(), kAway + Vec3(3, 0, 0));
  MoveTo(mainCharacter->gameObject(), kInBeam);
  Frames(1);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(mainCharacter->calls, std::vector<std::string>{"ElectricShock"});
  EXPECT_EQ(log.Count("GameOver"), 2u);
}

TEST_F(Beams, PowerGridElectrocutesGuardsEachTimeTheyTouchIt) {
  GL_Prop_PowerGrid* grid = PowerGrid();
  eng::GameObject* body = nullptr;
  TestGuard* guard = Guard(kAway, &body);
  // On the guard layer but without a guard to shock: the grid has to pass over it and still reach
  // the real one touching in the same frame.
  eng::GameObject* stray = Body("Stray", eng::layers::Guard, kAway + Vec3(4, 0, 0));  // no guard above it
  MoveTo(body, kInBeam);
  MoveTo(stray, kInBeam + Vec3(1, 0, 0));
  Frames(1);
  // An ASSERT, because the next line reads the first element.
  ASSERT_EQ(guard->shocks.size(), 1u);
  // The guard is handed the position of the line, not that of its own body.
  EXPECT_TRUE(Near(guard->shocks[0], grid->_line->transform()->position()));
  // Leaving for a frame ends the contact, so moving back in makes a new touch and a second shock.
  MoveTo(body, kAway);
  Frames(1);
  MoveTo(body, kInBeam);  // the dead body touches the live line again
  Frames(1);
  EXPECT_EQ(guard->shocks.size(), 2u);
  EXPECT_EQ(deaths, 0);
}

TEST_F(Beams, ADeadGridLetsEverythingPass) {
  GL_Prop_PowerGrid* grid = PowerGrid();
  eng::GameObject* presser = Body("Presser", eng::layers::Default, kAway + Vec3(5, 0, 0));
  MoveTo(presser, kOnPlate);
  // One frame suffices, since the grid's line is hidden at once and does not draw back over time
  // like the infrared beam.
  Frames(1);
  EXPECT_FALSE(grid->_isOn);
  EXPECT_FALSE(grid->_lineRoot->gameObject()->activeSelf());
  EXPECT_FALSE(grid->_StartEffectRoot->gameObject()->activeSelf());
  TestCharacter* character = MainCharacter(kAway);
  eng::GameObject* body = nullptr;
  TestGuard* guard = Guard(kAway + Vec3(3, 0, 0), &body);
  MoveTo(character->gameObject(), kInBeam);
  MoveTo(body, kInBeam + Vec3(1, 0, 0));
  // Both bodies stay where they are after this, because the last part of the test needs them
  // inside the line when it returns.
  Frames(2);
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(character->calls.empty());
  EXPECT_TRUE(guard->shocks.empty());
  // Live again (the plate emptied and pressed anew): the line kills what stands in it.
  MoveTo(presser, kAway);
  // The plate needs a frame in which it is empty, or the move back would not be a new press.
  // Leaving it does not revive the grid; the second press does.
  Frames(1);
  MoveTo(presser, kOnPlate);
  Frames(2);  // the shown line is back in the world from the next step
  EXPECT_TRUE(grid->_isOn);
  // Neither body has moved since the line was dead, so its return alone must count as a touch for
  // both.
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(guard->shocks.size(), 1u);
}

// A live grid's wires crackle: each arc runs from its wire's start to its target in a zigzag off
// the straight line by at most the jitter, and is redrawn differently a moment later. The arcs
// hang under the line root, so a dead grid shows none.
TEST_F(Beams, ALiveGridsWiresCrackle) {
  GL_Prop_PowerGrid* grid = PowerGrid();
  auto* arc = grid->_lineRoot->Find("Arc2")->gameObject()->GetComponent<MC_ElectricArc>();
  ASSERT_NE(arc, nullptr);
  const auto* line = arc->GetComponent<eng::LineRenderer>();
  const Vec3 a = grid->_guideLine2->transform()->position(), b = grid->_guideTarget2->position();
  ASSERT_EQ(line->positionCount(), arc->_segments + 1);
  EXPECT_TRUE(Near(line->GetPosition(0), a));
  EXPECT_TRUE(Near(line->GetPosition(arc->_segments), b));
  auto offLine = [&](Vec3 p) { return glm::length(glm::cross(p - a, glm::normalize(b - a))); };
  float most = 0.0f;
  for (int i = 1; i < arc->_segments; ++i) most = std::max(most, offLine(line->GetPosition(i)));
  EXPECT_GT(most, 0.01f);                       // not a straight beam
  EXPECT_LE(most, arc->_jitter * 1.4143f + 1e-4f);  // within the jitter on both axes
  const std::vector<Vec3> before = line->positions();
  Frames(3);  // past the redraw interval
  EXPECT_NE(line->positions(), before);
  EXPECT_TRUE(Near(line->GetPosition(0), a));
}

}  // namespace
}  // namespace velmora::test
