// The shipped patrol guard drawn in a real window: its cone of sight lies over the guard's
// forward, not behind or beside it, and a wall cuts the slices it blocks.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "game/guards/GL_Guard_Patrol.h"
#include "game/guards/GuardHooks.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace velmora {
namespace {

eng::SdlDevice* gDevice = nullptr;
using eng::Vec3;

TEST(GuardConeWindow, ConeLiesOverTheGuardsForwardAndWallsCutIt) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_guard_cone_" + std::to_string(::getpid()) + ".png")).string();
  eng::CameraView view;
  {
    eng::Engine engine(*gDevice);
    engine.AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    engine.AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine.AddModule(std::make_unique<eng::RenderModule>(&gDevice->GetRenderer()), eng::module_order::Render);
    RegisterGuardComponents();
    GuardHooks::Get() = GuardHooks{};
    eng::RenderSettings::SetAmbient({eng::Color(0.3f, 0.3f, 0.3f), eng::Color(0.2f, 0.2f, 0.2f), eng::Color(0, 0, 0)});

    eng::GameObject* camObj = eng::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetLocalPosition({0, 14, -7});
    camObj->transform()->SetForward({0, -14, 7});
    camObj->AddComponent<eng::Camera>()->SetBackgroundColor(eng::Color(0, 0, 0.25f));

    eng::GameObject* floor = eng::GameObject::Create("Floor");
    floor->SetLayer(eng::layers::Ground);
    floor->transform()->SetLocalScale(Vec3(20));
    auto* floorRenderer = floor->AddComponent<eng::MeshRenderer>();
    floorRenderer->SetMesh(std::make_shared<eng::Mesh>(eng::MakePrimitive(eng::PrimitiveType::Plane)));
    auto floorMaterial = std::make_shared<eng::Material>("Unlit");
    floorMaterial->SetColor(eng::Color(0.2f, 0.2f, 0.2f));
    floorRenderer->SetSharedMaterial(floorMaterial);
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(eng::layers::Ground);
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vec3(20, 1, 20));
    // An invisible wall in front of the guard's right half (the guard faces +x: right is -z).
    eng::GameObject* wall = eng::GameObject::Create("Wall");
    wall->SetLayer(eng::layers::Wall);
    wall->transform()->SetPosition(Vec3(2.25f, 0.75f, -1.9f));
    wall->AddComponent<eng::BoxCollider>()->SetSize(Vec3(0.5f, 1.5f, 3.0f));

    eng::GameObject* guards = eng::GameObject::Create("Guards");
    auto* manager = guards->AddComponent<GL_GuardManager>();
    auto patrol = eng::Resources::Load<eng::Template>("Prefab/Guard/Patrol");
    ASSERT_NE(patrol, nullptr);
    eng::GameObject* guard = eng::Object::Instantiate(*patrol, guards->transform());
    guard->transform()->Find("StartPoint")->SetLocalRotation(eng::math::FromEuler(Vec3(0, 90, 0)));
    for (const char* p : {"RoadPoint/Point0", "RoadPoint/Point1"}) guard->transform()->Find(p)->gameObject()->SetActive(false);
    manager->Init();

    eng::RunOptions options;
    options.frames = 3;
    options.screenshot = path;
    ASSERT_EQ(eng::RunEngineWindowed(engine, *gDevice, options), 0);
    view = camObj->GetComponent<eng::Camera>()->View();
    GuardHooks::Get() = GuardHooks{};
  }
  eng::Texture shot;
  std::string error;
  ASSERT_TRUE(eng::LoadImageFile(path, shot, error)) << error;
  std::remove(path.c_str());
  const eng::Vec2 screen(gDevice->DrawableWidth(), gDevice->DrawableHeight());
  auto at = [&](Vec3 world) {
    const Vec3 s = view.WorldToScreenPoint(world, screen);
    return shot.GetPixel(int(s.x), int(s.y));
  };
  const eng::Color bare = at({-2, 0, -3});  // plain floor behind the guard
  auto lit = [&](Vec3 world) {
    const eng::Color c = at(world);
    return std::abs(c.r - bare.r) + std::abs(c.g - bare.g) + std::abs(c.b - bare.b) > 0.15f;
  };
  EXPECT_TRUE(lit({3.5f, 0.1f, 0.5f})) << "in front";
  EXPECT_TRUE(lit({4.0f, 0.1f, 2.0f})) << "front left, uncut";
  EXPECT_FALSE(lit({-3.5f, 0.1f, 0})) << "behind";
  EXPECT_FALSE(lit({0.3f, 0.1f, 3.5f})) << "beside";
  EXPECT_FALSE(lit({3.6f, 0.1f, -2.0f})) << "past the wall";
  EXPECT_TRUE(lit({1.5f, 0.1f, -1.0f})) << "before the wall";
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  eng::WindowOptions options;
  options.title = "Velmora guard cone test";
  return eng::test::RunWindowTests(argc, argv, options, velmora::gDevice);
}
