/*
 * Each test gets a fresh engine from SetUp, adds guards with Add or AddShipped, calls the
 * manager's Init itself once they are placed, and then steps time with Frames. Guards see the
 * world through the global GuardHooks, whose lambdas read the fixture's fields at call time, so a
 * test changes the situation by assigning character, potion, camouflage or levelType between
 * frames. Guards are parented to the manager's object, and GuardDriver on that object passes each
 * frame's delta time on to the manager.
 */
#pragma once
// A running headless engine (physics, animation, particles, rendering without a back end) with
// a ground, a guard manager driven every frame like the floor does in Playing, characters made
// in code and the guard hooks pointed at the fixture.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/guards/GL_Guard_Shout.h"
#include "game/guards/GL_Guard_Sleep.h"
#include "game/guards/GL_Guard_Stand.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/LevelModules.h"

namespace velmora::test {

using eng::Vec3;

// Calls the guard manager's update each frame while `playing` (what the floor does in Playing).
class GuardDriver : public eng::Component {
 public:
  eng::Ref<GL_GuardManager> manager;
  // Separate from the fixture's own `playing`: this one stops the manager's updates, that one only
  // changes what the characterPlaying hook answers.
  bool playing = true;

 protected:
  void Update() override {
    if (playing && manager) manager->DoUpdate(eng::Time::deltaTime());
  }
};

// A prop that releases guards (stands in for the decorate, glass and guard-trigger props).
class TestEventProp : public eng::Component, public IRegisterEventTarget {
 public:
  static void Reflect(eng::Reflector&) {}
  // Appends without checking for duplicates, so a guard registered twice is triggered twice by
  // Fire.
  void RegisterEventTarget(GL_GuardBase* guard) override { guards.emplace_back(guard); }
  // Passes its own transform as the event's source. Guards destroyed since they registered leave
  // an empty Ref and are skipped.
  void Fire() {
    for (auto& g : guards)
      if (g) g->TriggerEventToMove(transform());
  }
  std::vector<eng::Ref<GL_GuardBase>> guards;
};

class GuardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frame counts in the tests convert at 50 frames to the second: Frames(60) is 1.2 s.
    device.frameTime = 0.02f;  // one physics step per frame
    engine = std::make_unique<eng::Engine>(device);
    testing::AddLevelModules(*engine);
    RegisterGuardComponents();
    RegisterPoolComponents();
    RegisterLevelComponents();
    eng::RegisterComponent<TestEventProp>("TestEventProp");
    // The hooks are global, so start from unset ones before pointing them at this fixture;
    // character2 and the others stay at their plain answers until a test assigns them.
    GuardHooks::Get() = GuardHooks{};
    GuardHooks::Get().character = [this] { return character.Get(); };
    GuardHooks::Get().character2 = [this] { return character2.Get(); };
    GuardHooks::Get().characterPlaying = [this] { return playing; };
    GuardHooks::Get().isPotioning = [this] { return potion; };
    GuardHooks::Get().isCamouflage = [this] { return camouflage; };
    // Counts calls, not distinct deaths, so a test can tell a single catch from a repeated one.
    GuardHooks::Get().characterDead = [this] { ++deaths; };
    GuardHooks::Get().levelType = [this] { return levelType; };

    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(eng::layers::Ground);
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where guards and
    // characters have their feet. It reaches 40 units from the origin along x and z.
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<eng::BoxCollider>()->SetSize(Vec3(80, 1, 80));

    eng::GameObject* managerObject = eng::GameObject::Create("Guards");
    manager = managerObject->AddComponent<GL_GuardManager>();
    driver = managerObject->AddComponent<GuardDriver>();
    driver->manager = manager;
  }
  void TearDown() override {
    // The engine goes first, while the hooks and the fields they read still exist for anything
    // that runs during its destruction. The hooks are cleared afterwards because their lambdas
    // hold `this`, which would dangle in the next test.
    engine.reset();
    GuardHooks::Get() = GuardHooks{};
  }

  // The scene manager's effect templates (hit, symbol, doubt, shout, electric shock).
  GL_SceneManager& SceneEffects() {
    auto* scene = eng::GameObject::Create("GL_SceneManager")->AddComponent<GL_SceneManager>();
    scene->_hitEffect = eng::Resources::Load<eng::Template>("Prefab/Effect/Hit");
    scene->_symbolEffect = eng::Resources::Load<eng::Template>("Prefab/Effect/Symbol");
    scene->_doubtEffect = eng::Resources::Load<eng::Template>("Prefab/Effect/Doubt");
    scene->_shoutEffect = eng::Resources::Load<eng::Template>("Prefab/Effect/Shout");
    scene->_electricShockEffect = eng::Resources::Load<eng::Template>("Prefab/Effect/ElectricShock");
    return *scene;
  }

  // A kinematic capsule 2 high on layer "Character", its pivot at its feet like a guard's.
  eng::Transform* MakeBody(const Vec3& position, const std::string& name = "Character",
                           int layer = eng::layers::Character) {
    eng::GameObject* object = eng::GameObject::Create(name);
    object->SetLayer(layer);
    object->transform()->SetPosition(position);
    auto* body = object->AddComponent<eng::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* capsule = object->AddComponent<eng::CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    // Half the height up, so the capsule spans y = 0 to 2 above the object's position.
    capsule->SetCenter(Vec3(0, 1, 0));
    return object->transform();
  }
  eng::Transform* AddCharacter(const Vec3& position) {
    // A second call redirects the hook to the new body but leaves the earlier one in the scene,
    // where it can still touch guards.
    character = MakeBody(position);
    return character.Get();
  }
  eng::Transform* AddWall(const Vec3& position, const Vec3& size, int layer = eng::layers::Wall) {
    eng::GameObject* wall = eng::GameObject::Create("Wall");
    wall->SetLayer(layer);
    wall->transform()->SetPosition(position);
    wall->AddComponent<eng::BoxCollider>()->SetSize(size);
    return wall->transform();
  }

  // A patrol guard at the origin facing +z, with the shipped figure, a cone of `angle` degrees
  // and `range` units, and the given road points (JSON nodes).
  static std::string PatrolJson(const std::string& points, const std::string& fields = "", float angle = 90,
                                float range = 5) {
    // `fields` is pasted straight after a value, so it must be empty or begin with a comma.
    // `points` goes inside an array: nodes joined by commas, with none trailing.
    return R"({"name": "Patrol", "components": [{"type": "GL_Guard_Patrol", "_vertigoEffect": "Guard/Vertigo",
      "_objHelmet": "Guard/Model/Helmet")" + fields + R"(}],
      "children": [{"template": "Prefab/Guard/Figure", "name": "Guard",
        "components": [{"type": "Rigidbody", "constraints": 80}],
        "children": [{"name": "Cone", "position": [0, 0.1, 0], "rotation": [0, -90, 0], "components": [
          {"type": "MeshRenderer", "_mesh": "Primitive/Plane", "_materials": ["Prefab/Guard/Cone"]},
          {"type": "GL_ConeOfSight", "_sightAngle": )" + std::to_string(angle) + R"(, "_maxDistance": )" +
           std::to_string(range) + R"(}]}]},
        {"name": "StartPoint"}, {"name": "RoadPoint", "children": [)" + points + "]}]}";
  }
  static std::string Point(const std::string& name, const Vec3& p, const std::string& type,
                           const std::string& fields = "") {
    // `fields` needs a leading comma here too, as in `, "_waitTime": 1`.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
           std::to_string(p.z) + R"(], "components": [{"type": ")" + type + "\"" + fields + "}]}";
  }

  // Builds a template and places a copy under the manager at `position`.
  template <typename T>
  T* Add(const std::string& json, const Vec3& position = Vec3(0), const std::string& path = "") {
    // Numbered paths ("Test/Guard1", "Test/Guard2") keep one test's templates from sharing a
    // resource key.
    const std::string resource = path.empty() ? "Test/Guard" + std::to_string(++_templates) : path;
    auto tmpl = eng::Template::Parse(json, resource, engine->resources());
    // EXPECT rather than ASSERT, since ASSERT returns void and cannot be used in a function with a
    // result; the caller gets null instead.
    EXPECT_NE(tmpl, nullptr) << json;
    if (!tmpl) return nullptr;
    engine->resources().Add<eng::Template>(resource, tmpl);
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl, manager->transform());
    copy->transform()->SetLocalPosition(position);
    return copy->GetComponent<T>();
  }
  template <typename T>
  T* AddShipped(const std::string& path, const Vec3& position = Vec3(0)) {
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    EXPECT_NE(tmpl, nullptr) << path;
    if (!tmpl) return nullptr;
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl, manager->transform());
    copy->transform()->SetLocalPosition(position);
    return copy->GetComponent<T>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }

  // Declared before the engine, which is built on it, so that it is destroyed after it.
  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  // Owned by the engine's scene, not by the fixture; invalid once TearDown resets the engine.
  GL_GuardManager* manager = nullptr;
  GuardDriver* driver = nullptr;
  eng::Ref<eng::Transform> character;
  eng::Ref<eng::Transform> character2;
  bool playing = true;
  bool potion = false;
  bool camouflage = false;
  ELevelType levelType = ELevelType::Normal;
  int deaths = 0;

 private:
  int _templates = 0;
};

}  // namespace velmora::test
