// The guard base and manager: the manager's list (hierarchy order, active guards, dead ones
// kept), helmets per level type, power-grid death and its throw, dead walls, destruction
// cancelling pending calls, floor gravity, and the shipped guard templates.

#include "engine/anim/Animator.h"
#include "tests/game/guards/GuardFixture.h"

namespace velmora::test {
namespace {

class GuardBase : public GuardFixture {};

TEST_F(GuardBase, ManagerListsActiveGuardsInHierarchyOrderAndKeepsTheDead) {
  auto* a = Add<GL_Guard_Patrol>(PatrolJson(""), Vec3(-3, 0, 0));
  auto* b = AddShipped<GL_Guard_Stand>("Prefab/Guard/Stand", Vec3(3, 0, 0));
  auto* off = Add<GL_Guard_Patrol>(PatrolJson(""), Vec3(6, 0, 0));
  off->gameObject()->SetActive(false);
  manager->Init();
  ASSERT_EQ(manager->GuardList().size(), 2u);
  EXPECT_EQ(manager->GuardList()[0].Get(), a);
  EXPECT_EQ(manager->GuardList()[1].Get(), b);
  EXPECT_EQ(a->GuardState(), EGuardState::Move);
  a->ShootDead(Vec3(-3, 1, -3));
  Frames(5);
  ASSERT_EQ(manager->GuardList().size(), 2u);
  EXPECT_EQ(manager->GuardList()[0]->GuardState(), EGuardState::Dead);
  EXPECT_GT(a->Rig()->velocity().z, 0.5f);  // shot from behind: thrown forward
}

TEST_F(GuardBase, HelmetShowsOnlyInSpaceLevelsUnderTheAnimator) {
  for (ELevelType type : {ELevelType::Space, ELevelType::Normal, ELevelType::Dark}) {
    levelType = type;
    auto* guard = AddShipped<GL_Guard_Patrol>("Prefab/Guard/Patrol");
    eng::GameObject* helmet = guard->_objHelmet.Get();
    ASSERT_NE(helmet, nullptr);
    helmet->transform()->SetLocalPosition(Vec3(0, 3, 0));
    guard->Init();
    EXPECT_EQ(helmet->activeSelf(), type == ELevelType::Space) << static_cast<int>(type);
    EXPECT_EQ(helmet->transform()->parent(), guard->Anim()->transform());
    EXPECT_EQ(helmet->transform()->localPosition(), Vec3(0));
    eng::Object::Destroy(guard->gameObject());
  }
}

// The grid behind the guard throws it forward; in front, backward. The shock plays first, the
// idle pose when the throw comes a second later.
TEST_F(GuardBase, PowerGridThrowsTheGuardAwayFromTheGrid) {
  SceneEffects();
  for (float side : {-1.0f, 1.0f}) {
    auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""));
    manager->Init();
    Frames(2);
    guard->PowerGridDead(guard->Body()->position() + Vec3(0, 0.5f, side));
    EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
    EXPECT_EQ(guard->_powerGridForward, side > 0);
    EXPECT_TRUE(guard->Anim()->IsName("ElectricShock"));
    EXPECT_TRUE(guard->IsInvoking("PowerGridDeadFinish"));
    Frames(45);
    EXPECT_TRUE(guard->Anim()->IsName("ElectricShock"));
    Frames(10);
    EXPECT_TRUE(guard->Anim()->IsName("GuardIdle"));
    Frames(2);
    const eng::Vec3 v = guard->Rig()->velocity();
    EXPECT_LT(v.z * side, -3.0f) << side;  // away from the grid
    EXPECT_GT(glm::length(guard->Rig()->angularVelocity()), 1.0f);
    eng::Object::Destroy(guard->gameObject());
    Frames(1);
  }
}

TEST_F(GuardBase, DestroyingAGuardCancelsItsPendingThrow) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""));
  manager->Init();
  guard->PowerGridDead(Vec3(0, 0, 1));
  eng::Ref<GL_Guard_Patrol> ref(guard);
  eng::Object::Destroy(guard->gameObject());
  Frames(60);  // a pending finish would run on a destroyed guard here
  EXPECT_FALSE(ref);
}

TEST_F(GuardBase, DeadWallKillsGuardsOnlyAndDeadIsFinal) {
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(Point("P", Vec3(0, 0, 6), "MC_RoadPoint_Normal")));
  manager->Init();
  eng::GameObject* wall = eng::GameObject::Create("DeadWall");
  wall->transform()->SetPosition(Vec3(0, 1, 2));
  auto* box = wall->AddComponent<eng::BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize(Vec3(4, 2, 0.5f));
  wall->AddComponent<MC_DeadWall>();
  eng::Transform* crate = MakeBody(Vec3(1, 0, 2), "Crate", eng::layers::Prop);
  (void)crate;
  Frames(40);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
  Frames(80);
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
  guard->GuardState(EGuardState::Move);
  EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
}

// Dead guards are pushed along the floor's down (not world gravity), also on a tilted floor.
TEST_F(GuardBase, DeadGuardsFallAlongTheFloorsDown) {
  eng::GameObject* floor = eng::GameObject::Create("Floor");
  floor->transform()->SetRotation(eng::math::FromEuler(Vec3(0, 0, 30)));
  GuardHooks::Get().floor = [floor] { return floor->transform(); };
  auto* guard = Add<GL_Guard_Patrol>(PatrolJson(""), Vec3(0, 5, 0));
  manager->Init();
  guard->Body()->SetPosition(Vec3(0, 6, 0));
  guard->GuardState(EGuardState::Dead);
  Frames(10);
  const eng::Vec3 v = guard->Rig()->velocity();
  const eng::Vec3 down = -floor->transform()->up();
  EXPECT_GT(glm::dot(glm::normalize(v), down), 0.99f);
  // 20 N on 1 kg; a force set in a frame's update acts from the next frame's step: 9 steps.
  EXPECT_NEAR(glm::length(v), 20.0f * 0.18f, 0.05f);
}

// Unset hooks give their plain answers; they never reach for the scene manager's figure or floor
// by another path (the game's wiring points them there).
TEST_F(GuardBase, UnsetHooksDoNotReachTheSceneManager) {
  GL_SceneManager& scene = SceneEffects();
  scene._character = MakeBody(Vec3(0, 0, 3));
  GuardHooks::Get() = GuardHooks{};
  EXPECT_EQ(guard_world::Character(), nullptr);
  EXPECT_EQ(guard_world::Character2(), nullptr);
  EXPECT_EQ(guard_world::LevelType(), ELevelType::Normal);
  const eng::Quat floor = guard_world::FloorRotation();
  EXPECT_EQ(floor, eng::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Every shipped guard template keeps the layout the guards look up.
TEST_F(GuardBase, ShippedTemplatesHaveTheirChildLayout) {
  struct Shipped {
    const char* path;
    std::vector<const char*> children;
    bool cone;
  };
  for (const Shipped& s : {Shipped{"Prefab/Guard/Patrol", {"Guard", "StartPoint", "RoadPoint"}, true},
                           Shipped{"Prefab/Guard/Shout", {"Guard", "StartPoint", "RoadPoint"}, true},  // a drawn cone
                           Shipped{"Prefab/Guard/Sleep", {"Guard"}, false},
                           Shipped{"Prefab/Guard/Stand", {"Guard", "StartPoint", "StandPoint"}, true}}) {
    SCOPED_TRACE(s.path);
    auto tmpl = eng::Resources::Load<eng::Template>(s.path);
    ASSERT_NE(tmpl, nullptr);
    const eng::GameObject& root = tmpl->root();
    ASSERT_NE(root.GetComponent<GL_GuardBase>(), nullptr);
    for (const char* child : s.children) EXPECT_NE(root.transform()->Find(child), nullptr) << child;
    eng::Transform* body = root.transform()->Find("Guard");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->gameObject()->layer(), eng::layers::Guard);
    EXPECT_NE(body->gameObject()->GetComponent<eng::Collider>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<MC_OnColl_Guard>(true), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<GL_ConeOfSight>(true) != nullptr, s.cone);
    auto* anim = root.GetComponentInChildren<eng::Animator>(true);
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller(), nullptr);
    for (const char* state : {"Police_FindChar", "Police_WakeUp", "ElectricShock", "GuardIdle"})
      EXPECT_TRUE(anim->HasState(state)) << state;
  }
}

TEST_F(GuardBase, ShippedPatrolWalksAndWaitsAtItsPoints) {
  auto* guard = AddShipped<GL_Guard_Patrol>("Prefab/Guard/Patrol");
  manager->Init();
  ASSERT_EQ(guard->_roadPointList.size(), 2u);
  Frames(220);  // 4 units at 1 per second
  EXPECT_EQ(guard->GuardState(), EGuardState::Stand);
  EXPECT_GT(guard->Body()->position().z, 3.8f);
  Frames(120);  // 2 s wait, then back
  EXPECT_EQ(guard->_rPointIndex, 1);
  EXPECT_EQ(guard->GuardState(), EGuardState::Move);
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Templates missing the children a kind looks up: the guard does nothing where it lacks a part,
// and nothing crashes (every operation is called).
TEST_F(GuardBase, GuardsWithMissingChildrenDoNothingWhereAPartIsMissing) {
  for (const char* type : {"GL_Guard_Patrol", "GL_Guard_Shout", "GL_Guard_Sleep", "GL_Guard_Stand"}) {
    SCOPED_TRACE(type);
    for (const std::string& children :
         {std::string(), std::string(R"({"name": "Guard"})"),
          std::string(R"({"name": "Guard"}, {"name": "StartPoint"}, {"name": "RoadPoint"}, {"name": "StandPoint"})")}) {
      auto* guard = Add<GL_GuardBase>(std::string(R"({"name": "G", "components": [{"type": ")") + type +
                                      R"("}], "children": [)" + children + "]}");
      ASSERT_NE(guard, nullptr);
      manager->Init();
      AddCharacter(Vec3(0, 0, 2));
      Frames(3);
      guard->TriggerEventToMove(guard->transform());
      guard->FindChar();
      guard->PowerGridDead(Vec3(0, 0, 1));
      Frames(50);
      guard->ShootDead(Vec3(0, 0, -1));
      EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
      Frames(2);
      eng::Object::Destroy(guard->gameObject());
      eng::Object::Destroy(character->gameObject());
      Frames(1);
    }
  }
  EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace velmora::test
