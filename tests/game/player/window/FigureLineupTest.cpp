// Every figure drawn in a real window: the skins of the skin table, the space suit, the guard
// and the boss stand in two rows facing the camera. Each must cover its chest on screen with
// its own colours (a figure that fails to load or draws nothing leaves the background), and
// the boss must stand taller than the others. Then the game's view from above: the player
// figure with its gun or knife out, in its disguise and in its space suit, the guards and the
// boss. VELMORA_FIGURE_SHOT=file (and file.game.png) keeps the pictures.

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
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/guards/GL_GuardBase.h"
#include "game/guards/GuardHooks.h"
#include "game/player/PlayerComponents.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace velmora {
namespace {

eng::SdlDevice* gDevice = nullptr;
using eng::Vec3;

struct Placed {
  std::string path;
  Vec3 at;
  bool boss = false;
};

TEST(FigureLineupWindow, EveryFigureIsDrawnAndTheBossStandsTallest) {
  const char* keep = std::getenv("VELMORA_FIGURE_SHOT");
  const std::string path = keep ? std::string(keep)
                                : (std::filesystem::temp_directory_path() /
                                   ("velmora_figures_" + std::to_string(::getpid()) + ".png")).string();
  std::vector<Placed> placed;
  const std::vector<std::string> front = {"Skin01", "Skin01_2", "Skin01_3", "Skin02", "Skin03", "Skin04", "Skin05", "Skin06"};
  const std::vector<std::string> back = {"Skin07", "Skin08", "Skin09", "Skin10", "Skin11", "Gear/SpaceSuit"};
  for (size_t i = 0; i < front.size(); ++i)
    placed.push_back({"Prefab/Character/" + front[i], {-3.85f + 1.1f * static_cast<float>(i), 0, 0}});
  for (size_t i = 0; i < back.size(); ++i)
    placed.push_back({"Prefab/Character/" + back[i], {-4.4f + 1.25f * static_cast<float>(i), 0, -2.6f}});
  placed.push_back({"Prefab/Guard/Model", {3.2f, 0, -2.6f}});
  // The boss stands on the bottom of its capsule, one below its root.
  placed.push_back({"Prefab/Character/Skin09", {4.9f, 1, -2.6f}, true});

  eng::CameraView view;
  {
    eng::Engine engine(*gDevice);
    engine.AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine.AddModule(std::make_unique<eng::RenderModule>(&gDevice->GetRenderer()), eng::module_order::Render);
    RegisterPlayerComponents();
    eng::RenderSettings::SetAmbient({eng::Color(0.55f, 0.6f, 0.7f), eng::Color(0.4f, 0.4f, 0.42f), eng::Color(0.2f, 0.2f, 0.2f)});

    eng::GameObject* camObj = eng::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    // In front of the rows (the figures face +z), a little above them.
    camObj->transform()->SetLocalPosition({0.4f, 2.8f, 5.6f});
    camObj->transform()->SetForward(Vec3(0.4f, 1.1f, -1.3f) - Vec3(0.4f, 2.8f, 5.6f));
    camObj->AddComponent<eng::Camera>()->SetBackgroundColor(eng::Color(0.1f, 0.75f, 0.2f));
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetForward({0.4f, -1.0f, -0.6f});
    sun->AddComponent<eng::Light>()->SetType(eng::LightType::Directional);

    for (const Placed& p : placed) {
      auto tmpl = eng::Resources::Load<eng::Template>(p.path);
      ASSERT_NE(tmpl, nullptr) << p.path;
      // Under a stand of their own, as in the game (the guard's model animates its own pose).
      eng::GameObject* stand = eng::GameObject::Create("Stand");
      stand->transform()->SetPosition(p.at);
      eng::GameObject* figure = eng::Object::Instantiate(*tmpl, stand->transform());
      if (p.boss) figure->SetLayer(eng::layers::Boss);
    }
    eng::RunOptions options;
    options.frames = 20;
    options.screenshot = path;
    ASSERT_EQ(eng::RunEngineWindowed(engine, *gDevice, options), 0);
    view = camObj->GetComponent<eng::Camera>()->View();
  }
  eng::Texture shot;
  std::string error;
  ASSERT_TRUE(eng::LoadImageFile(path, shot, error)) << error;
  if (!keep) std::remove(path.c_str());
  const eng::Vec2 screen(gDevice->DrawableWidth(), gDevice->DrawableHeight());
  auto at = [&](Vec3 world) {
    const Vec3 s = view.WorldToScreenPoint(world, screen);
    return shot.GetPixel(int(s.x), int(s.y));
  };
  const eng::Color sky = at({0, 6, -8});
  auto covered = [&](Vec3 world) {
    const eng::Color c = at(world);
    return std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) > 0.1f;
  };
  for (const Placed& p : placed) {
    EXPECT_TRUE(covered(p.at + Vec3(0, 0.95f, 0))) << p.path << " chest";
    EXPECT_TRUE(covered(p.at + Vec3(0.115f, 0.3f, 0))) << p.path << " leg";
  }
  EXPECT_TRUE(covered({placed.back().at.x, 2.3f, placed.back().at.z})) << "the boss's head";
  EXPECT_FALSE(covered(placed[placed.size() - 4].at + Vec3(0, 2.3f, 0))) << "above a figure of plain size";
}


TEST(FigureLineupWindow, TheGameViewShowsTheFigureGearGuardsAndBoss) {
  const char* keep = std::getenv("VELMORA_FIGURE_SHOT");
  const std::string path = keep ? std::string(keep) + ".game.png"
                                : (std::filesystem::temp_directory_path() /
                                   ("velmora_figures_game_" + std::to_string(::getpid()) + ".png")).string();
  eng::CameraView view;
  std::vector<Vec3> spots;
  {
    eng::Engine engine(*gDevice);
    engine.AddModule<eng::PhysicsModule>(eng::module_order::Physics);
    engine.AddModule<eng::AnimationModule>(eng::module_order::Animation);
    engine.AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    engine.AddModule(std::make_unique<eng::RenderModule>(&gDevice->GetRenderer()), eng::module_order::Render);
    RegisterPlayerComponents();
    RegisterPoolComponents();
    RegisterGuardComponents();
    GuardHooks::Get() = GuardHooks{};
    eng::RenderSettings::SetAmbient({eng::Color(0.6f, 0.65f, 0.75f), eng::Color(0.45f, 0.45f, 0.48f), eng::Color(0.25f, 0.25f, 0.25f)});
    // The game's camera angle (55 degrees down, 40 degrees of view), half as far away.
    eng::GameObject* camObj = eng::GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetLocalPosition({0, 11, -8});
    camObj->transform()->SetEulerAngles({55, 0, 0});
    auto* camera = camObj->AddComponent<eng::Camera>();
    camera->SetFieldOfView(40);
    camera->SetBackgroundColor(eng::Color(0.49f, 0.78f, 0.89f));
    eng::GameObject* sun = eng::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<eng::Light>()->SetType(eng::LightType::Directional);
    eng::GameObject* floor = eng::GameObject::Create("Floor");
    floor->transform()->SetLocalScale(Vec3(30));
    floor->AddComponent<eng::MeshRenderer>()->SetMesh(std::make_shared<eng::Mesh>(eng::MakePrimitive(eng::PrimitiveType::Plane)));
    auto floorMaterial = std::make_shared<eng::Material>("Lit");
    floorMaterial->SetColor(eng::Color(0.85f, 0.83f, 0.78f));
    floor->GetComponent<eng::MeshRenderer>()->SetSharedMaterial(floorMaterial);
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(eng::layers::Ground);
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vec3(30, 1, 30));

    // The two figures (each a singleton) with gun and knife out; the disguise and the suit as
    // the figure's show root holds them.
    struct Worn {
      const char* figure;
      const char* skin;
      const char* gear;
      Vec3 at;
    };
    for (const Worn& w : {Worn{"Prefab/Character/Player", "Skin01", "Gun", {-2.4f, 1, -1.5f}},
                          Worn{"Prefab/Character/Player2", "Skin05", "Knife", {-0.8f, 1, -1.5f}}}) {
      auto tmpl = eng::Resources::Load<eng::Template>(w.figure);
      ASSERT_NE(tmpl, nullptr) << w.figure;
      eng::GameObject* figure = eng::Object::Instantiate(*tmpl);
      figure->transform()->SetPosition(w.at);
      eng::Transform* show = figure->transform()->Find("Agent/Show");
      auto skin = eng::Resources::Load<eng::Template>(std::string("Prefab/Character/") + w.skin);
      ASSERT_NE(skin, nullptr);
      eng::Object::Instantiate(*skin, show);
      show->Find(w.gear)->gameObject()->SetActive(true);
      spots.push_back(w.at + Vec3(0, -0.05f, 0));
    }
    for (const auto& [gear, x] : {std::pair{"Prefab/Character/Gear/Bush", 0.8f}, std::pair{"Prefab/Character/Gear/SpaceSuit", 2.4f}}) {
      auto tmpl = eng::Resources::Load<eng::Template>(gear);
      ASSERT_NE(tmpl, nullptr) << gear;
      eng::GameObject* stand = eng::GameObject::Create("Stand");
      stand->transform()->SetPosition({x, 0, -1.5f});
      eng::Object::Instantiate(*tmpl, stand->transform());
      spots.push_back({x, 0.95f, -1.5f});
    }
    eng::GameObject* guards = eng::GameObject::Create("Guards");
    guards->transform()->SetPosition({0, 0, 2});
    auto* manager = guards->AddComponent<GL_GuardManager>();
    for (const auto& [kind, x] : {std::pair{"Prefab/Guard/Patrol", -2.0f}, std::pair{"Prefab/Guard/Sleep", 0.5f},
                                  std::pair{"Prefab/Guard/Stand", 2.5f}}) {
      auto tmpl = eng::Resources::Load<eng::Template>(kind);
      ASSERT_NE(tmpl, nullptr) << kind;
      eng::GameObject* guard = eng::Object::Instantiate(*tmpl, guards->transform());
      guard->transform()->SetLocalPosition({x, 0, 0});
      if (eng::Transform* start = guard->transform()->Find("StartPoint"))  // facing the camera
        start->SetLocalRotation(eng::math::FromEuler(Vec3(0, 180, 0)));
      // The sleeper lies on its back ahead of its spot (its body still faces +z), head on the spot.
      const bool asleep = std::string(kind) == "Prefab/Guard/Sleep";
      spots.push_back(asleep ? Vec3(x, 0.25f, 2.8f) : Vec3(x, 1.0f, 2));
    }
    manager->Init();
    eng::GameObject* exit = eng::GameObject::Create("Exit");
    exit->transform()->SetPosition({0, 1, 5});  // the boss's root one above the floor, as its capsule rests
    auto bossTmpl = eng::Resources::Load<eng::Template>("Prefab/Character/Skin10");
    eng::GameObject* boss = eng::Object::Instantiate(*bossTmpl, exit->transform());
    boss->SetLayer(eng::layers::Boss);
    spots.push_back(Vec3(0, 1.5f, 5));

    eng::RunOptions options;
    options.frames = 20;
    options.screenshot = path;
    ASSERT_EQ(eng::RunEngineWindowed(engine, *gDevice, options), 0);
    view = camera->View();
    GuardHooks::Get() = GuardHooks{};
  }
  eng::Texture shot;
  std::string error;
  ASSERT_TRUE(eng::LoadImageFile(path, shot, error)) << error;
  if (!keep) std::remove(path.c_str());
  const eng::Vec2 screen(gDevice->DrawableWidth(), gDevice->DrawableHeight());
  auto at = [&](Vec3 world) {
    const Vec3 s = view.WorldToScreenPoint(world, screen);
    return shot.GetPixel(int(s.x), int(s.y));
  };
  const eng::Color bare = at({-4, 0, 0.5f});
  for (size_t i = 0; i < spots.size(); ++i) {
    const eng::Color c = at(spots[i]);
    EXPECT_GT(std::abs(c.r - bare.r) + std::abs(c.g - bare.g) + std::abs(c.b - bare.b), 0.1f) << "figure " << i;
  }
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return eng::test::RunWindowTests(argc, argv, "Velmora figure line-up", 1200, 700, velmora::gDevice);
}
