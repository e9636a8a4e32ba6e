// The real guards behind the props' seams: a patrol guard walking into a live power-grid line
// dies (a dead line lets it pass), and a guard waiting at a waitEvent point that lists a glass
// pane walks on when the pane breaks.

#include "game/guards/GL_Guard_Patrol.h"
#include "game/props/Beams.h"
#include "game/props/Pickups.h"
#include "tests/game/props/PropFixture.h"

namespace velmora::test {
namespace {

using eng::Vec3;

// Runs the guard manager's update every frame, as the floor does while Playing.
class GuardDriver : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  eng::Ref<GL_GuardManager> manager;

 protected:
  void Update() override {
    if (manager) manager->DoUpdate(eng::Time::deltaTime());
  }
};

class GuardSeams : public PropFixture {
 protected:
  void SetUp() override {
    PropFixture::SetUp();
    RegisterGuardComponents();
    eng::RegisterComponent<GuardDriver>("GuardDriver");
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(eng::layers::Ground);
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vec3(30, 1, 30));
    guardsObject = eng::GameObject::Create("Guards");
    guards = guardsObject->AddComponent<GL_GuardManager>();
    guardsObject->AddComponent<GuardDriver>()->manager = guards;
  }

  // The shipped patrol guard at `start`, walking to `first` and back; the first point's kind is
  // replaced by `firstPoint` when given (added to the point's object, the template's one disabled).
  GL_Guard_Patrol* Patrol(Vec3 start, Vec3 first, MC_RoadPointBase** firstPoint = nullptr) {
    auto tmpl = eng::Resources::Load<eng::Template>("Prefab/Guard/Patrol");
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return nullptr;
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl, guardsObject->transform());
    copy->transform()->SetPosition(start);
    eng::Transform* road = copy->transform()->Find("RoadPoint");
    eng::Transform* p0 = road->Find("Point0");
    p0->SetPosition(first);
    road->Find("Point1")->SetPosition(start);
    if (firstPoint != nullptr) {
      p0->gameObject()->GetComponent<MC_RoadPoint_WaitTime>()->SetEnabled(false);
      *firstPoint = p0->gameObject()->AddComponent<MC_RoadPoint_WatiEvent>();
    }
    return copy->GetComponent<GL_Guard_Patrol>();
  }

  eng::Ref<eng::GameObject> guardsObject;
  eng::Ref<GL_GuardManager> guards;
};

struct GridCase {
  const char* name;
  bool live;
};

class GridOnTheBeat : public GuardSeams, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridOnTheBeat, APatrolGuardWalkingIntoALiveLineDies) {
  // The grid's line runs from (-2, 0.5, 0) to (2, 0.5, 0); the guard walks across it along x = 0.
  eng::GameObject* prop = Prop("Prefab/Prop/PowerGrid");
  auto* grid = prop->GetComponent<GL_Prop_PowerGrid>();
  grid->_isOn = GetParam().live;
  GL_Guard_Patrol* guard = Patrol(Vec3(0, 0, -2), Vec3(0, 0, 2));
  ASSERT_NE(guard, nullptr);
  InitProps();
  guards->Init();
  Frames(150);  // 3 s: the walk reaches the line after 2 s
  if (GetParam().live) {
    EXPECT_EQ(guard->GuardState(), EGuardState::Dead);
    EXPECT_LT(guard->Body()->position().z, 0.6f);  // stopped at the line
  } else {
    EXPECT_NE(guard->GuardState(), EGuardState::Dead);
    EXPECT_GT(guard->Body()->position().z, 0.9f);  // walked on through
  }
  EXPECT_EQ(deaths, 0);
}

INSTANTIATE_TEST_SUITE_P(Grid, GridOnTheBeat, ::testing::Values(GridCase{"Live", true}, GridCase{"Dead", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardSeams, BreakingGlassReleasesTheGuardWaitingForIt) {
  eng::GameObject* glass = Prop("Prefab/Prop/Glass");
  eng::GameObject* decoration = Prop("Prefab/Prop/Decorate", Vec3(0, 0.6f, -3));
  auto* thrown = decoration->GetComponent<eng::Rigidbody>();
  thrown->SetUseGravity(false);
  MC_RoadPointBase* wait = nullptr;
  GL_Guard_Patrol* guard = Patrol(Vec3(6, 0, 4), Vec3(6, 0, 4), &wait);
  ASSERT_NE(guard, nullptr);
  static_cast<MC_RoadPoint_WatiEvent*>(wait)->eventObjList.emplace_back(glass->transform());
  guard->transform()->Find("RoadPoint/Point1")->SetPosition(Vec3(6, 0, 10));  // where it walks on to
  InitProps();
  guards->Init();
  Frames(60);
  ASSERT_EQ(guard->GuardState(), EGuardState::Stand);  // waiting at the first point
  EXPECT_NEAR(guard->Body()->position().z, 4.0f, 0.1f);
  thrown->SetVelocity(Vec3(0, 0, 10));
  Frames(100);
  EXPECT_TRUE(glass->GetComponent<GL_Prop_Glass>()->BrokenWall->activeSelf());
  EXPECT_GT(guard->Body()->position().z, 5.0f);  // released: walking to the next point
}

}  // namespace
}  // namespace velmora::test
