// The props with real guards (the shipped patrol template) instead of stand-ins: a waitEvent
// road point that lists a prop registers its guard with it, so the prop's event sends the guard
// on; a live power-grid line electrocutes the guard whose body touches it.

#include "game/guards/GL_GuardBase.h"
#include "game/guards/GL_Guard_Patrol.h"
#include "game/props/Beams.h"
#include "game/props/Pickups.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

class RealGuards : public PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    RegisterGuardComponents();
    eng::GameObject* ground = eng::GameObject::Create("Ground");  // the guards' bodies fall without it
    ground->SetLayer(eng::layers::Ground);
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vec3(60, 1, 60));
  }
  // The shipped patrol guard at `position`; with `eventSource`, its road is a waitEvent point
  // where it starts (listing the source) and a normal point 4 ahead.
  GL_Guard_Patrol* Patrol(Vec3 position, eng::Transform* eventSource = nullptr) {
    auto tmpl = eng::Resources::Load<eng::Template>("Prefab/Guard/Patrol");
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return nullptr;
    eng::GameObject* root = eng::Object::Instantiate(*tmpl);
    root->transform()->SetPosition(position);
    if (eventSource != nullptr) {
      eng::Transform* road = root->transform()->Find("RoadPoint");
      for (eng::Transform* point : road->children()) point->gameObject()->GetComponent<MC_RoadPointBase>()->SetEnabled(false);
      eng::GameObject* wait = eng::GameObject::Create("Wait", road);
      wait->AddComponent<MC_RoadPoint_WatiEvent>()->eventObjList.emplace_back(eventSource);
      eng::GameObject* next = eng::GameObject::Create("Next", road);
      next->transform()->SetLocalPosition(Vec3(0, 0, 4));
      next->AddComponent<MC_RoadPoint_Normal>();
    }
    auto* guard = root->GetComponent<GL_Guard_Patrol>();
    guard->Init();
    return guard;
  }
  void GuardFrames(GL_Guard_Patrol* guard, int n) {
    for (int i = 0; i < n; ++i) {
      guard->DoUpdate(device.frameTime);
      Frames(1);
    }
  }
};

TEST_F(RealGuards, AGuardWaitingForAPropIsSentOnByItsEvent) {
  eng::GameObject* zone = Prop("Prefab/Prop/GuardTrigger", Vec3(10, 0, 0));
  InitProps();
  GL_Guard_Patrol* guard = Patrol(Vec3(0), zone->transform());
  GuardFrames(guard, 3);
  ASSERT_EQ(guard->GuardState(), EGuardState::Stand);  // arrived at its waitEvent point
  GuardFrames(guard, 20);
  EXPECT_EQ(guard->GuardState(), EGuardState::Stand);  // nothing happened: it keeps waiting
  eng::GameObject* visitor = Body("Visitor", eng::layers::Character, Vec3(10, 1, 0));
  GuardFrames(guard, 2);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  MoveTo(visitor, Vec3(30, 1, 0));
  GuardFrames(guard, 40);
  EXPECT_GT(guard->Body()->position().z, 0.5f);  // walking to the next point
}

TEST_F(RealGuards, APowerGridLineElectrocutesARealGuard) {
  Prop("Prefab/Prop/PowerGrid");
  InitProps();
  Frames(2);  // the grid sets up 0.02 s after Init
  GL_Guard_Patrol* guard = Patrol(Vec3(0, 0, -20));
  GuardFrames(guard, 2);
  ASSERT_NE(guard->GuardState(), EGuardState::Dead);
  guard->Body()->SetPosition(Vec3(0, 0, 0));  // the line runs from (-2, 0.5, 0) to (2, 0.5, 0)
  GuardFrames(guard, 2);
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
  EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace velmora::test
