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

// Builds a small scene around the patrol prefab, runs three frames in a real window with a
// screenshot, then judges the picture by sampling pixels at known world positions. main hands
// gDevice to RunWindowTests, and the test dereferences it unchecked, so it must be set before the
// test body runs. The scene lives in an inner block: the camera's view is copied out and the
// picture goes through a file, because both are used after the engine is gone.
eng::SdlDevice* gDevice = nullptr;
using eng::Vec3;

// A screenshot of the patrol guard at the origin facing +x over a drawn floor of 20 x 20, standing
// on the floor slab `ground` (a box collider, centre and size), with an invisible wall in front
// of its right half when `wall`; the colour of a floor point is read off it.
class ConeShot {
 public:
  ConeShot(Vec3 groundCenter, Vec3 groundSize, bool wall) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("velmora_guard_cone_" + std::to_string(::getpid()) + ".png")).string();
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
      // The guard's floor: the level object above the guards, with its slab.
      eng::GameObject* level = eng::GameObject::Create("Level");
      eng::GameObject* ground = eng::GameObject::Create("Ground", level->transform());
      ground->SetLayer(eng::layers::Ground);
      ground->transform()->SetPosition(groundCenter);
      ground->AddComponent<eng::BoxCollider>()->SetSize(groundSize);
      if (wall) {  // in front of the guard's right half (the guard faces +x: right is -z)
        eng::GameObject* w = eng::GameObject::Create("Wall");
        w->SetLayer(eng::layers::Wall);
        w->transform()->SetPosition(Vec3(2.25f, 0.75f, -1.9f));
        w->AddComponent<eng::BoxCollider>()->SetSize(Vec3(0.5f, 1.5f, 3.0f));
      }

      eng::GameObject* guards = eng::GameObject::Create("Guards", level->transform());
      auto* manager = guards->AddComponent<GL_GuardManager>();
      auto patrol = eng::Resources::Load<eng::Template>("Prefab/Guard/Patrol");
      EXPECT_NE(patrol, nullptr);
      if (patrol == nullptr) return;
      eng::GameObject* guard = eng::Object::Instantiate(*patrol, guards->transform());
      guard->transform()->Find("StartPoint")->SetLocalRotation(eng::math::FromEuler(Vec3(0, 90, 0)));
      for (const char* p : {"RoadPoint/Point0", "RoadPoint/Point1"}) guard->transform()->Find(p)->gameObject()->SetActive(false);
      manager->Init();

      eng::RunOptions options;
      options.frames = 3;
      options.screenshot = path;
      EXPECT_EQ(eng::RunEngineWindowed(engine, *gDevice, options), 0);
      _view = camObj->GetComponent<eng::Camera>()->View();
      GuardHooks::Get() = GuardHooks{};
    }
    std::string error;
    _ok = eng::LoadImageFile(path, _shot, error);
    EXPECT_TRUE(_ok) << error;
    std::remove(path.c_str());
    if (_ok) _bare = At({-2, 0, -3});  // plain floor behind the guard
  }

  bool ok() const { return _ok; }
  eng::Color At(Vec3 world) const {
    const eng::Vec2 screen(gDevice->DrawableWidth(), gDevice->DrawableHeight());
    const Vec3 s = _view.WorldToScreenPoint(world, screen);
    return _shot.GetPixel(int(s.x), int(s.y));
  }
  bool Lit(Vec3 world) const {
    const eng::Color c = At(world);
    return std::abs(c.r - _bare.r) + std::abs(c.g - _bare.g) + std::abs(c.b - _bare.b) > 0.15f;
  }

 private:
  eng::CameraView _view;
  eng::Texture _shot;
  eng::Color _bare;
  bool _ok = false;
};

TEST(GuardConeWindow, ConeLiesOverTheGuardsForwardAndWallsCutIt) {
  const ConeShot shot(Vec3(0, -0.5f, 0), Vec3(20, 1, 20), true);
  ASSERT_TRUE(shot.ok());
  EXPECT_TRUE(shot.Lit({3.5f, 0.1f, 0.5f})) << "in front";
  EXPECT_TRUE(shot.Lit({4.0f, 0.1f, 2.0f})) << "front left, uncut";
  EXPECT_FALSE(shot.Lit({-3.5f, 0.1f, 0})) << "behind";
  EXPECT_FALSE(shot.Lit({0.3f, 0.1f, 3.5f})) << "beside";
  EXPECT_FALSE(shot.Lit({3.6f, 0.1f, -2.0f})) << "past the wall";
  EXPECT_TRUE(shot.Lit({1.5f, 0.1f, -1.0f})) << "before the wall";
}

// The guard's floor slab ends 2 ahead of it (the drawn floor goes on): the cone stops at the
// slab's edge, worked out when the cone is drawn.
TEST(GuardConeWindow, ConeStopsAtTheEdgeOfTheGuardsFloor) {
  const ConeShot shot(Vec3(-8, -0.5f, 0), Vec3(20, 1, 20), false);  // x from -18 to 2
  ASSERT_TRUE(shot.ok());
  EXPECT_TRUE(shot.Lit({1.5f, 0.1f, 0.3f})) << "on the slab";
  EXPECT_FALSE(shot.Lit({3.0f, 0.1f, 0.3f})) << "past its edge";
  EXPECT_FALSE(shot.Lit({3.5f, 0.1f, 1.5f})) << "past its edge, to the left";
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  eng::WindowOptions options;
  options.title = "Velmora guard cone test";
  return eng::test::RunWindowTests(argc, argv, options, velmora::gDevice);
}
