// The cone of sight: the 256-slice scan (empty floor, a wall at half range, slice orientation,
// the stop at an invisible or camouflaged character), made only when drawn or asked, its private
// material, a dead guard's hidden cone, the spot light and the material cloner.

#include <cmath>

#include "engine/render/Components.h"
#include "tests/game/guards/GuardFixture.h"

namespace velmora::test {
namespace {

class Cone : public GuardFixture {
 protected:
  // A patrol guard with no road points (it stands at the origin looking along +z).
  GL_ConeOfSight& StandingCone(float angle = 90, float range = 4) {
    guard = Add<GL_Guard_Patrol>(PatrolJson("", "", angle, range));
    manager->Init();
    return *guard->Cone();
  }
  GL_Guard_Patrol* guard = nullptr;
};

TEST_F(Cone, AnEmptyFloorLeavesEverySliceUncut) {
  GL_ConeOfSight& cone = StandingCone();
  Frames(2);
  cone.Scan();
  ASSERT_EQ(cone.m_aDepthBuffer.size(), 256u);
  for (float entry : cone.m_aDepthBuffer) EXPECT_EQ(entry, -1.0f);
  std::span<const float> shader = cone.m_ConeOfSightMat->GetFloatArray("_SightDepthBuffer");
  ASSERT_EQ(shader.size(), 256u);
  EXPECT_EQ(shader[128], -1.0f);
}

TEST_F(Cone, AWallAtHalfRangeCutsTheMiddleAtAboutHalf) {
  GL_ConeOfSight& cone = StandingCone(90, 4);
  AddWall(Vec3(0, 1, 2.5f), Vec3(1, 2, 1));  // near face at z = 2: half of the range
  Frames(1);
  cone.Scan();
  EXPECT_NEAR(cone.m_aDepthBuffer[128], 0.5f, 0.02f);
  EXPECT_NEAR(cone.m_aDepthBuffer[127], 0.5f, 0.02f);
  EXPECT_EQ(cone.m_aDepthBuffer[0], -1.0f);
  EXPECT_EQ(cone.m_aDepthBuffer[255], -1.0f);
  std::span<const float> shader = cone.m_ConeOfSightMat->GetFloatArray("_SightDepthBuffer");
  EXPECT_EQ(shader[128], cone.m_aDepthBuffer[128]);
}

// Slice 0 is the guard's left edge, slice 255 its right; only walls and props cut the cone.
TEST_F(Cone, SlicesRunFromTheGuardsLeftToItsRightAndOnlyWallsAndPropsCut) {
  GL_ConeOfSight& cone = StandingCone(90, 4);
  const float yaw = 30.0f * eng::math::kDeg2Rad;  // to the guard's right
  AddWall(Vec3(std::sin(yaw) * 2.5f, 1, std::cos(yaw) * 2.5f), Vec3(0.6f, 2, 0.6f), eng::layers::Prop);
  AddWall(Vec3(-std::sin(yaw) * 2.5f, 1, std::cos(yaw) * 2.5f), Vec3(0.6f, 2, 0.6f), eng::layers::Decorate);
  Frames(1);
  cone.Scan();
  const int right = 128 + static_cast<int>(30.0f / 90.0f * 256.0f);
  const int left = 128 - static_cast<int>(30.0f / 90.0f * 256.0f);
  EXPECT_GT(cone.m_aDepthBuffer[right], 0.0f);
  EXPECT_LT(cone.m_aDepthBuffer[right], 0.7f);
  EXPECT_EQ(cone.m_aDepthBuffer[left], -1.0f);  // decoration does not block sight
}

TEST_F(Cone, FollowsTheGuardsTurn) {
  GL_ConeOfSight& cone = StandingCone(90, 4);
  AddWall(Vec3(2.5f, 1, 0), Vec3(1, 2, 1));  // on +x
  Frames(1);
  cone.Scan();
  EXPECT_EQ(cone.m_aDepthBuffer[128], -1.0f);
  guard->Body()->SetForward(Vec3(1, 0, 0));
  Frames(1);
  cone.Scan();
  EXPECT_NEAR(cone.m_aDepthBuffer[128], 0.5f, 0.02f);
}

// With the potion (or camouflage) the first slice that meets the character reads -1 and the
// scan ends there: later slices keep last frame's values.
TEST_F(Cone, AnInvisibleOrCamouflagedCharacterEndsTheScan) {
  for (bool useCamouflage : {false, true}) {
    SCOPED_TRACE(useCamouflage ? "camouflage" : "potion");
    GL_ConeOfSight& cone = StandingCone(90, 4);
    AddCharacter(Vec3(0, 0, 2));
    Frames(1);
    cone.Scan();
    std::vector<float> before = cone.m_aDepthBuffer;
    int first = -1, last = -1;
    for (int i = 0; i < 256; ++i)
      if (before[i] > 0.0f) (first < 0 ? first : last) = i, last = i;
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first + 2);
    // The wall makes the slices before the character differ from last frame.
    AddWall(Vec3(-1.5f, 1, 1.5f), Vec3(0.5f, 2, 0.5f));
    (useCamouflage ? camouflage : potion) = true;
    deaths = 0;
    Frames(1);
    cone.Scan();
    EXPECT_EQ(cone.m_aDepthBuffer[first], -1.0f);
    for (int i = first + 1; i < 256; ++i) EXPECT_EQ(cone.m_aDepthBuffer[i], before[i]) << i;
    bool wallSeen = false;
    for (int i = 0; i < first; ++i) wallSeen |= cone.m_aDepthBuffer[i] > 0.0f;
    EXPECT_TRUE(wallSeen);
    EXPECT_EQ(deaths, 0);

    (useCamouflage ? camouflage : potion) = false;
    Frames(1);
    cone.Scan();
    EXPECT_GT(cone.m_aDepthBuffer[first], 0.0f);
    EXPECT_GT(deaths, 0);  // the guard itself catches a visible character in front
    guard->gameObject()->SetActive(false);
    eng::Object::Destroy(character->gameObject());
    for (auto* wall : eng::Object::FindObjectsOfType<eng::BoxCollider>())
      if (wall->gameObject()->name() == "Wall") eng::Object::Destroy(wall->gameObject());
    eng::Object::Destroy(guard->gameObject());
    Frames(1);
    deaths = 0;
  }
}

TEST_F(Cone, HasAPrivateMaterialWithItsAngleAndIsScaledToItsRange) {
  GL_ConeOfSight& cone = StandingCone(70, 3);
  auto shared = eng::Resources::Load<eng::Material>("Prefab/Guard/Cone");
  ASSERT_NE(cone.m_ConeOfSightMat, nullptr);
  EXPECT_NE(cone.m_ConeOfSightMat, shared);
  EXPECT_FLOAT_EQ(cone.m_ConeOfSightMat->GetFloat("_SightAngle"), 70.0f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_SightAngle"), 90.0f);
  EXPECT_EQ(cone.transform()->localScale(), Vec3(6.0f));
  auto* renderer = cone.GetComponent<eng::MeshRenderer>();
  EXPECT_EQ(renderer->sharedMaterial(), cone.m_ConeOfSightMat);
}

// The drawing stops where the floor under the guard ends (here a slab of the guard's floor that
// reaches 2 ahead of it), and the limit reaches the material when the cone's renderer is about to
// draw it, from the last scan; the scan itself is not cut.
TEST_F(Cone, TheDrawingStopsAtTheEdgeOfTheGuardsFloor) {
  eng::GameObject* slab = eng::GameObject::Create("Slab", manager->transform());
  slab->SetLayer(eng::layers::Ground);
  slab->transform()->SetPosition(Vec3(0, -0.5f, 0));
  slab->AddComponent<eng::BoxCollider>()->SetSize(Vec3(20, 1, 4));  // z from -2 to 2
  GL_ConeOfSight& cone = StandingCone(90, 4);
  auto* renderer = cone.GetComponentInChildren<eng::Renderer>(true);
  ASSERT_NE(renderer, nullptr);
  Frames(1);
  renderer->BeforeDraw();
  std::span<const float> shader = cone.m_ConeOfSightMat->GetFloatArray("_SightLimit");
  ASSERT_EQ(shader.size(), 256u);
  EXPECT_NEAR(shader[128], 0.5f, 0.01f);                 // straight ahead: 2 of 4
  EXPECT_NEAR(shader[0], 2.0f * 1.41421356f / 4, 0.02f);  // the left edge, 45 degrees off
  EXPECT_EQ(cone.DrawLimit()[128], shader[128]);
  EXPECT_EQ(cone.m_aDepthBuffer[128], -1.0f);
  // A slab beyond it, touching, lets the cone reach its full range: the next drawing after the
  // next scan shows it.
  eng::GameObject* next = eng::GameObject::Create("Next", manager->transform());
  next->SetLayer(eng::layers::Ground);
  next->transform()->SetPosition(Vec3(0, -0.5f, 4));
  next->AddComponent<eng::BoxCollider>()->SetSize(Vec3(20, 1, 4));
  guard->Cone()->Init(guard);  // the cone takes its floor's slabs when its guard sets it up
  Frames(1);
  renderer->BeforeDraw();
  EXPECT_EQ(cone.m_ConeOfSightMat->GetFloatArray("_SightLimit")[128], -1.0f);
  // Turned to face along the slab's edge (+x), the outline follows the new heading.
  guard->Body()->SetForward(Vec3(1, 0, 0));
  Frames(1);
  EXPECT_EQ(cone.DrawLimit()[0], -1.0f);  // the left edge now points along +z, over both slabs
  EXPECT_NEAR(cone.DrawLimit()[255], 2.0f * 1.41421356f / 4, 0.02f);  // the right one at -z
}

// Seeing a visible character turns the drawn cone to its alert colours at once; they fade over a
// second of game time once it no longer does, drawn or not: a cone drawn again after frames
// nobody drew goes on from where the fade is. An invisible character does not alert it.
TEST_F(Cone, TurnsToItsAlertColoursWhileItSeesTheCharacter) {
  GL_ConeOfSight& cone = StandingCone(90, 4);
  auto* renderer = cone.GetComponentInChildren<eng::Renderer>(true);
  ASSERT_NE(renderer, nullptr);
  auto drawnFrames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      Frames(1);
      renderer->BeforeDraw();
    }
  };
  drawnFrames(1);
  EXPECT_EQ(cone.AlertAmount(), 0.0f);
  potion = true;
  eng::Transform* figure = AddCharacter(Vec3(0, 0, 2));
  drawnFrames(1);
  EXPECT_EQ(cone.AlertAmount(), 0.0f);
  potion = false;
  Frames(1);
  EXPECT_EQ(cone.AlertAmount(), 0.0f);  // nothing drew it: no scan, no sighting
  renderer->BeforeDraw();
  EXPECT_EQ(cone.AlertAmount(), 1.0f);
  EXPECT_EQ(cone.m_ConeOfSightMat->GetFloat("_Alert"), 1.0f);
  figure->SetPosition(Vec3(0, 0, -6));  // behind the guard
  Frames(25);  // half a second at 0.02 s a frame, not drawn
  EXPECT_GT(cone.AlertAmount(), 0.3f);
  EXPECT_LT(cone.AlertAmount(), 0.7f);
  EXPECT_EQ(cone.m_ConeOfSightMat->GetFloat("_Alert"), 1.0f);  // the material waits for a drawing
  const float faded = cone.AlertAmount();
  renderer->BeforeDraw();
  EXPECT_EQ(cone.AlertAmount(), faded);
  EXPECT_EQ(cone.m_ConeOfSightMat->GetFloat("_Alert"), faded);
  drawnFrames(30);
  EXPECT_EQ(cone.AlertAmount(), 0.0f);
  EXPECT_EQ(cone.m_ConeOfSightMat->GetFloat("_Alert"), 0.0f);
}

// Headless frames do not scan: the buffer and the shader keep the last scan until the cone is
// drawn (once however many times a frame its renderer is queued) or asked to scan.
TEST_F(Cone, ScansOnlyWhenDrawnOrAsked) {
  GL_ConeOfSight& cone = StandingCone(90, 4);
  auto* renderer = cone.GetComponentInChildren<eng::Renderer>(true);
  ASSERT_NE(renderer, nullptr);
  eng::Transform* wall = AddWall(Vec3(0, 1, 2.5f), Vec3(1, 2, 1));
  Frames(2);
  EXPECT_EQ(cone.m_aDepthBuffer[128], -1.0f);
  renderer->BeforeDraw();
  EXPECT_NEAR(cone.m_aDepthBuffer[128], 0.5f, 0.02f);
  EXPECT_EQ(cone.m_ConeOfSightMat->GetFloatArray("_SightDepthBuffer")[128], cone.m_aDepthBuffer[128]);
  wall->SetPosition(Vec3(0, 1, 3.5f));  // moved after this frame's scan: a mirror's pass keeps it
  renderer->BeforeDraw();
  EXPECT_NEAR(cone.m_aDepthBuffer[128], 0.5f, 0.02f);
  Frames(1);
  EXPECT_NEAR(cone.m_aDepthBuffer[128], 0.5f, 0.02f);
  cone.Scan();
  EXPECT_NEAR(cone.m_aDepthBuffer[128], 0.75f, 0.02f);
}

TEST_F(Cone, OfADeadGuardIsHiddenAndNoLongerScans) {
  GL_ConeOfSight& cone = StandingCone(90, 4);
  Frames(1);
  guard->ShootDead(Vec3(0, 1, -3));
  EXPECT_FALSE(cone.gameObject()->activeSelf());
  AddWall(Vec3(0, 1, 2.5f), Vec3(1, 2, 1));
  Frames(2);
  EXPECT_FALSE(cone.GetComponentInChildren<eng::Renderer>(true)->isActiveAndEnabled());  // never drawn
  EXPECT_EQ(cone.m_aDepthBuffer[128], -1.0f);
}

TEST_F(Cone, ThatNoGuardInitialisesDoesNotScan) {
  eng::GameObject* object = eng::GameObject::Create("LooseCone");
  auto* cone = object->AddComponent<GL_ConeOfSight>();
  AddWall(Vec3(2.5f, 0, 0), Vec3(1, 2, 1));
  Frames(1);
  cone->Scan();
  EXPECT_TRUE(cone->m_aDepthBuffer.empty());
}

TEST_F(Cone, SpotLightHangsThirteenAboveTheCharacterAlongTheFloorsUp) {
  AddCharacter(Vec3(2, 1, 3));
  eng::GameObject* tilted = eng::GameObject::Create("Floor");
  tilted->transform()->SetRotation(eng::math::FromEuler(Vec3(10, 0, 0)));
  GuardHooks::Get().floor = [tilted] { return tilted->transform(); };
  eng::GameObject* light = eng::GameObject::Create("Spot");
  light->AddComponent<MC_SpotLight>();
  Frames(1);
  const Vec3 up = tilted->transform()->up();
  EXPECT_LT(glm::length(light->transform()->position() - (Vec3(2, 1, 3) + up * 13.0f)), 1e-4f);
  EXPECT_LT(glm::length(light->transform()->forward() + up), 1e-4f);  // points down the floor
}

TEST_F(Cone, MaterialClonerLeavesOneSlotShared) {
  auto a = std::make_shared<eng::Material>("Lit");
  auto b = std::make_shared<eng::Material>("Lit");
  auto c = std::make_shared<eng::Material>("Lit");
  eng::GameObject* tmplRoot = eng::GameObject::Create("Thing");
  auto* renderer = tmplRoot->AddComponent<eng::MeshRenderer>();
  renderer->SetSharedMaterials({a, b, nullptr, c});
  tmplRoot->AddComponent<GL_MaterialCloner>();  // Awake runs now: index 1 stays shared
  const auto& list = renderer->sharedMaterials();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_NE(list[0], a);
  EXPECT_EQ(list[1], b);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_NE(list[3], c);
}

}  // namespace
}  // namespace velmora::test
