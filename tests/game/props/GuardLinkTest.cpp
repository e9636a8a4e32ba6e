// The props reaching the real guards: a patrol guard's waitEvent point registers with the prop
// it lists and the prop's event sends it on.

#include <sstream>

#include "game/guards/GL_Guard_Patrol.h"
#include "engine/render/Components.h"
#include "game/props/EventLinks.h"
#include "game/props/Pickups.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

const Vec3 kAway(0, 1, -20);

class GuardLink : public PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    RegisterGuardComponents();
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(eng::layers::Ground);
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vec3(60, 1, 60));
  }

  // A floor piece as a level holds it: the props (a guard trigger at `triggerAt`) and a shipped
  // patrol guard at `guardAt` whose first point waits for that trigger.
  GL_Guard_Patrol* WaitingGuard(Vec3 triggerAt, Vec3 guardAt) {
    const auto v = [](Vec3 p) {
      std::ostringstream out;
      out << "[" << p.x << ", " << p.y << ", " << p.z << "]";
      return out.str();
    };
    std::ostringstream floorJson;
    floorJson << R"({"name": "Floor", "children": [
      {"name": "Props", "components": [{"type": "GL_PropManager"}], "children": [
        {"template": "Prefab/Prop/GuardTrigger", "name": "Trip", "position": )"
              << v(triggerAt) << R"(}]},
      {"name": "Guards", "components": [{"type": "GL_GuardManager"}], "children": [
        {"template": "Prefab/Guard/Patrol", "name": "Waiter", "position": )"
              << v(guardAt) << R"(,
         "overrides": {"RoadPoint/Point0": {"position": [0, 0, 0], "components": [
             {"type": "MC_RoadPoint_WaitTime", "enabled": false},
             {"type": "MC_RoadPoint_WatiEvent", "eventObjList": ["Props/Trip"]}]}}}]}]})";
    const std::string json = floorJson.str();
    auto tmpl = eng::Template::Parse(json, "Test/GuardLinkFloor", engine->resources());
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return nullptr;
    eng::GameObject* floor = eng::Object::Instantiate(*tmpl);
    auto* props = floor->transform()->Find("Props")->gameObject()->GetComponent<GL_PropManager>();
    auto* guards = floor->transform()->Find("Guards")->gameObject()->GetComponent<GL_GuardManager>();
    props->Init();  // the floor's order: props, then guards
    guards->Init();
    trip = floor->transform()->Find("Props/Trip")->gameObject()->GetComponent<GL_Prop_GuardTrigger>();
    return floor->transform()->Find("Guards/Waiter")->gameObject()->GetComponent<GL_Guard_Patrol>();
  }

  GL_Prop_GuardTrigger* trip = nullptr;
};

TEST_F(GuardLink, AGuardTriggerReleasesThePatrolGuardWaitingForItEachTimeItIsEntered) {
  GL_Guard_Patrol* guard = WaitingGuard(Vec3(6, 0, 0), Vec3(0, 0, 0));
  ASSERT_NE(guard, nullptr);
  ASSERT_NE(trip, nullptr);
  ASSERT_EQ(trip->guardList.size(), 1u);  // the waitEvent point found the trigger
  EXPECT_EQ(trip->guardList[0].Get(), guard);
  ASSERT_EQ(guard->_rPointIndex, 0);

  eng::GameObject* visitor = Body("Visitor", eng::layers::Character, kAway);
  Frames(2);
  EXPECT_EQ(guard->_rPointIndex, 0);  // nothing entered yet: still waiting
  MoveTo(visitor, Vec3(6, 1, 0));
  Frames(2);
  EXPECT_EQ(guard->_rPointIndex, 1);  // sent on to its next point
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);

  // Another entry while it is not at its waitEvent point changes nothing.
  MoveTo(visitor, kAway);
  Frames(2);
  MoveTo(visitor, Vec3(6, 1, 0));
  Frames(2);
  EXPECT_EQ(guard->_rPointIndex, 1);
}

// The shipped plate draws a line on the floor to the guard it releases, following the guard as it
// walks, with the running dash between the two; a dead guard's line goes.
TEST_F(GuardLink, TheTripwireDrawsALineToTheGuardItReleases) {
  GL_Guard_Patrol* guard = WaitingGuard(Vec3(6, 0, 0), Vec3(0, 0, 0));
  ASSERT_NE(guard, nullptr);
  auto* links = trip->GetComponent<MC_EventLinks>();
  ASSERT_NE(links, nullptr);
  Frames(1);
  const eng::LineRenderer* line = links->Link(0);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->gameObject()->activeInHierarchy());
  auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-3f; };
  const Vec3 plate = trip->transform()->position() + Vec3(0, links->_height, 0);
  EXPECT_TRUE(near(line->GetPosition(0), plate));
  const Vec3 body = guard->Body()->position();
  EXPECT_TRUE(near(line->GetPosition(1), Vec3(body.x, plate.y, body.z)));
  guard->Body()->SetPosition(Vec3(0, 0, 3));
  Frames(1);
  EXPECT_NEAR(line->GetPosition(1).z, guard->Body()->position().z, 1e-3f);
  guard->ShootDead(Vec3(0, 1, -3));
  Frames(1);
  EXPECT_FALSE(line->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace velmora::test
