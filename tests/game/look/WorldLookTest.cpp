// Every prop template on a floor, every effect template playing and every trail behind a walking
// figure, drawn through the game scene's camera angle and lights in a real window: each must show
// on screen where it stands. With VELMORA_LOOK_SHOTS=DIR set, the screenshots are kept there
// (props.png, effects.png, trails.png) to look at.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "game/pool/GL_Effect.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/level/GL_SceneManager.h"
#include "game/player/MC_Trailing.h"
#include "game/player/PlayerComponents.h"
#include "game/props/GL_PropBase.h"
#include "game/props/PropHooks.h"
#include "game/props/PropTypes.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace velmora {
namespace {

eng::SdlDevice* gDevice = nullptr;

// Walks its object 0.12 along +z every frame, fast enough for the trails' moving looks.
class Walker final : public eng::Component {
 protected:
  void Update() override { transform()->Translate({0, 0, 0.12f}, eng::Space::World); }
};

struct Placed {
  std::string path;
  eng::Vec3 position;
  eng::Vec3 probe;  // a point of its look, relative to `position`
};

std::string ShotPath(const std::string& name) {
  if (const char* dir = std::getenv("VELMORA_LOOK_SHOTS")) {
    std::filesystem::create_directories(dir);
    return (std::filesystem::path(dir) / name).string();
  }
  return (std::filesystem::temp_directory_path() / ("velmora_look_" + std::to_string(::getpid()) + "_" + name)).string();
}

class WorldLook : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<eng::Engine>(*gDevice);
    engine->AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    engine->AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine->AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    engine->AddModule(std::make_unique<eng::RenderModule>(&gDevice->GetRenderer()), eng::module_order::Render);
    RegisterPropComponents();
    RegisterPoolComponents();
    RegisterPlayerComponents();
    RegisterLevelComponents();  // the level blocks' exit
    eng::RegisterComponent<Walker>("Walker");
    PropHooks::Get() = PropHooks{};
  }
  void TearDown() override {
    engine.reset();
    PropHooks::Get() = PropHooks{};
  }

  // The game scene's camera (tilted 55 degrees, field of view 40) and lights, over a floor of the
  // level ground material. `lift` raises the camera to fit more in.
  void Stage(float lift) {
    // Frames run at the 40 per second target or slower; capping the frame time at 1/40 s makes
    // every frame one fixed step, so what is alive at the shot does not depend on the machine.
    eng::Time::SetMaximumDeltaTime(0.025f);
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(eng::Vec3(0, 22, -16) * lift);
    cam->transform()->SetLocalEulerAngles({55, 0, 0});
    camera = cam->AddComponent<eng::Camera>();
    camera->SetFieldOfView(40);
    camera->SetBackgroundColor(eng::Color(0.56f, 0.83f, 0.94f, 1));
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetLocalEulerAngles({50, -30, 0});
    auto* light = sun->AddComponent<eng::Light>();
    light->SetType(eng::LightType::Directional);
    light->SetColor(eng::Color(1.0f, 0.945f, 0.863f, 1));
    light->SetIntensity(0.8f);
    eng::RenderSettings::SetAmbientSkyColor(eng::Color(0.43f, 0.47f, 0.53f, 1));
    eng::RenderSettings::SetAmbientEquatorColor(eng::Color(0.51f, 0.54f, 0.61f, 1));
    eng::RenderSettings::SetAmbientGroundColor(eng::Color(0.29f, 0.27f, 0.25f, 1));
    eng::GameObject* floor = eng::GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->transform()->SetLocalScale({40, 1, 40});
    auto* r = floor->AddComponent<eng::MeshRenderer>();
    r->SetMesh(eng::Resources::Load<eng::Mesh>("Primitive/Cube"));
    r->SetSharedMaterial(eng::Resources::Load<eng::Material>("Material/Level/Ground"));
    floor->SetLayer(eng::layers::Ground);
    floor->AddComponent<eng::BoxCollider>();  // the potted plant and other bodies stand on it
  }

  // Renders `frames` frames into `name`, then counts, for each placed thing, the pixels near its
  // probe point that are neither the floor's nor the sky's colour.
  void ShootAndCheck(const std::string& name, const std::vector<Placed>& placed, int frames) {
    const std::string path = ShotPath(name);
    eng::RunOptions options;
    options.frames = frames;
    options.screenshot = path;
    ASSERT_EQ(eng::RunEngineWindowed(*engine, *gDevice, options), 0);
    const eng::CameraView view = camera->View();
    eng::Texture shot;
    std::string error;
    ASSERT_TRUE(eng::LoadImageFile(path, shot, error)) << error;
    if (!std::getenv("VELMORA_LOOK_SHOTS")) std::remove(path.c_str());
    const eng::Vec2 screen(gDevice->DrawableWidth(), gDevice->DrawableHeight());
    const eng::Vec3 floorPoint = view.WorldToScreenPoint({0, 0, -20}, screen);
    const eng::Color floorColor = shot.GetPixel(int(floorPoint.x), int(floorPoint.y));
    for (const Placed& p : placed) {
      const eng::Vec3 s = view.WorldToScreenPoint(p.position + p.probe, screen);
      int differing = 0;
      for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
          const int x = int(s.x) + dx, y = int(s.y) + dy;
          if (x < 0 || y < 0 || x >= int(screen.x) || y >= int(screen.y)) continue;
          const eng::Color c = shot.GetPixel(x, y);
          const float d = std::abs(c.r - floorColor.r) + std::abs(c.g - floorColor.g) + std::abs(c.b - floorColor.b);
          if (d > 0.12f) ++differing;
        }
      }
      EXPECT_GE(differing, 12) << p.path << " does not show at its place in " << name;
    }
  }

  std::unique_ptr<eng::Engine> engine;
  eng::Camera* camera = nullptr;
};

TEST_F(WorldLook, EveryPropShowsOnTheFloor) {
  Stage(1.6f);
  eng::LogCapture log;
  const std::vector<Placed> placed = {
      {"Prefab/Prop/LockingDoor", {-6, 0, 16}, {0, 1, 0}},     {"Prefab/Prop/Cage", {-2, 0, 16}, {0, 1, 0}},
      {"Prefab/Prop/WoodenDoor", {2, 0, 16}, {0, 1, 0}},       {"Prefab/Prop/RevolvingDoor", {5, 0, 16}, {0, 1, 0}},
      {"Prefab/Prop/Glass", {-4, 0, 9}, {1.55f, 1, 0}},        {"Prefab/Prop/Infrared", {3, 0, 9}, {-2.2f, 0.5f, 0}},
      {"Prefab/Prop/PowerGrid", {-4, 0, 3}, {2.2f, 1, 0}},     {"Prefab/Prop/Blower", {3, 0, 3}, {0, 1, 0}},
      {"Prefab/Prop/BoardTrap", {-5, 0, -3}, {0, 0, 0}},      {"Prefab/Prop/EjectionBox", {-1, 0, -3}, {0, 0.5f, 0}},
      {"Prefab/Prop/HouseTop", {4, 0, -2}, {0, 3.5f, 0}},      {"Prefab/Prop/MoneyBox", {-6, 0, -9}, {0, 0.3f, 0}},
      {"Prefab/Prop/Coin", {-4, 0, -9}, {0, 0.4f, 0}},        {"Prefab/Prop/RewardKey", {-2, 0, -9}, {0, 0.5f, 0}},
      {"Prefab/Prop/Camouflage", {0, 0, -9}, {0, 0.5f, 0}},   {"Prefab/Prop/TryTrailing", {2, 0, -9}, {0, 0.5f, 0}},
      {"Prefab/Prop/Decorate", {4, 0, -9}, {0, 0.4f, 0}},     {"Prefab/Prop/GuardTrigger", {-4, 0, -14}, {0, 0, 3}},
      {"Prefab/Level/Crate", {0, 0, -14}, {0, 0.5f, 0}},       {"Prefab/Level/Exit", {4, 0, -14}, {0.8f, 0, 0}},
  };
  eng::GameObject* props = eng::GameObject::Create("Props");
  auto* manager = props->AddComponent<GL_PropManager>();
  for (const Placed& p : placed) {
    auto tmpl = eng::Resources::Load<eng::Template>(p.path);
    ASSERT_NE(tmpl, nullptr) << p.path;
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl, props->transform());
    copy->transform()->SetLocalPosition(p.position);
  }
  manager->Init();
  ShootAndCheck("props.png", placed, 40);
  EXPECT_EQ(log.Count("Resource error"), 0u);
}

TEST_F(WorldLook, EveryEffectShowsWhileItPlays) {
  Stage(1.0f);
  eng::LogCapture log;
  const std::vector<Placed> placed = {
      {"Prefab/Effect/Success", {-3, 0, 4}, {0, 1.2f, 0}},      {"Prefab/Effect/Symbol", {0, 0, 4}, {0, 2.7f, 0}},
      {"Prefab/Effect/Doubt", {3, 0, 4}, {0, 2.7f, 0}},         {"Prefab/Effect/Shout", {-3, 0, 0}, {0, 2.7f, 0}},
      {"Prefab/Effect/Hit", {0, 1, 0}, {0, 0, 0}},              {"Prefab/Effect/Money", {3, 0, 0}, {0, 1.0f, 0}},
      {"Prefab/Effect/ElectricShock", {-3, 0, -4}, {0, 1, 0}},  {"Prefab/Effect/MuzzleFlash", {0, 1, -4}, {0, 0, 0}},
      {"Prefab/Effect/ShotHit", {3, 1, -4}, {0, 0, 0}},         {"Prefab/Effect/CamouflagePuff", {-2, 0, -8}, {0, 0.8f, 0}},
      {"Prefab/Effect/KnifeSlash", {2, 1, -8}, {0, 0, 0}},
  };
  for (const Placed& p : placed) {
    auto tmpl = eng::Resources::Load<eng::Template>(p.path);
    ASSERT_NE(tmpl, nullptr) << p.path;
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl);
    copy->transform()->SetPosition(p.position);
    for (eng::ParticleSystem* ps : copy->transform()->GetComponentsInChildren<eng::ParticleSystem>(true)) ps->Play(false);
  }
  // Four frames of 1/40 s: the bursts are out and the shortest looks (0.1 to 0.2 s) still alive.
  ShootAndCheck("effects.png", placed, 4);
  EXPECT_EQ(log.Count("Resource error"), 0u);
}

TEST_F(WorldLook, EveryTrailDrawsBehindAWalkingFigure) {
  Stage(1.0f);
  eng::LogCapture log;
  std::vector<eng::Transform*> walkers;
  for (int i = 1; i <= 6; ++i) {
    const std::string path = "Prefab/Effect/Trailing0" + std::to_string(i);
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    ASSERT_NE(tmpl, nullptr) << path;
    // The trail sits on the figure's show root, three levels below the walking body.
    eng::GameObject* body = eng::GameObject::Create("Body");
    body->transform()->SetPosition({-5.0f + 2.0f * static_cast<float>(i - 1), 0, -9});
    body->AddComponent<Walker>();
    eng::GameObject* root = eng::GameObject::Create("Root", body->transform());
    eng::GameObject* agent = eng::GameObject::Create("Agent", root->transform());
    eng::GameObject* show = eng::GameObject::Create("Show", agent->transform());
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl, show->transform());
    ASSERT_NE(copy, nullptr) << path;
    copy->GetComponent<MC_Trailing>()->Init();
    walkers.push_back(body->transform());
  }
  // 40 frames of 0.12: each figure ends 4.8 along, its trail just behind it.
  std::vector<Placed> placed;
  for (int i = 0; i < 6; ++i) {
    placed.push_back({"Prefab/Effect/Trailing0" + std::to_string(i + 1),
                      {-5.0f + 2.0f * static_cast<float>(i), 0, -9 + 4.8f}, {0, 0.25f, -0.5f}});
  }
  ShootAndCheck("trails.png", placed, 40);
  EXPECT_EQ(log.Count("Resource error"), 0u);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return eng::test::RunWindowTests(argc, argv, "WorldLook", 540, 960, velmora::gDevice);
}
