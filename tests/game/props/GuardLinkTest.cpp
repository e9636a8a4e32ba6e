// The props reaching the real guards: a patrol guard's waitEvent point registers with the prop
// it lists and the prop's event sends it on; a live power-grid line electrocutes a real guard.

#include <sstream>

#include "game/guards/GL_Guard_Patrol.h"
#include "game/props/Beams.h"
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

TEST_F(GuardLink, ALiveGridLineElectrocutesARealGuard) {
  eng::GameObject* grid = Prop("Prefab/Prop/PowerGrid");
  InitProps();
  Frames(2);
  ASSERT_TRUE(grid->GetComponent<GL_Prop_PowerGrid>()->_isOn);
  GL_Guard_Patrol* guard = WaitingGuard(Vec3(20, 0, 20), Vec3(0, 0, -20));
  ASSERT_NE(guard, nullptr);
  guard->Body()->GetComponent<eng::Rigidbody>()->SetUseGravity(false);
  MoveTo(guard->Body()->gameObject(), Vec3(0, 0, 0));  // the line runs from (-2, 0.5, 0) to (2, 0.5, 0)
  Frames(2);
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
  EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace velmora::test
