#pragma once
// A running headless engine (physics, animation, rendering without a back end, one physics
// step per frame) with the prop types registered, stand-in characters and guards behind the
// props' seams, and helpers to make bodies and to run frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/props/GL_PropBase.h"
#include "game/props/PropHooks.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/LevelModules.h"

namespace velmora::test {

// A character behind the props' seam: records its reactions.
class TestCharacter : public eng::Component, public IPropCharacter {
 public:
  static void Reflect(eng::Reflector&) {}
  eng::GameObject* CharacterObject() const override { return gameObject(); }
  float CoinRange() const override { return coinRange; }
  void PlayAnimUseKey() override { calls.push_back("UseKey"); }
  void PlayAnimGetKey() override { calls.push_back("GetKey"); }
  void PlayAnimGetCoin() override { calls.push_back("GetCoin"); }
  void PlayAnimGetCard() override { calls.push_back("GetCard"); }
  void StartCamouflage() override { calls.push_back("Camouflage"); }
  void ElectricShock() override { calls.push_back("ElectricShock"); }
  float coinRange = 3.0f;
  std::vector<std::string> calls;
};

// A guard root behind the props' seam.
class TestGuard : public eng::Component, public IPropGuard {
 public:
  static void Reflect(eng::Reflector&) {}
  void PowerGridDead(eng::Vec3 linePosition) override { shocks.push_back(linePosition); }
  void TriggerEventToMove(eng::Transform* source) override { events.push_back(source); }
  eng::Transform* LinkPoint() const override { return nullptr; }  // no body to draw a link to
  std::vector<eng::Vec3> shocks;
  std::vector<eng::Transform*> events;
};

// Runs the prop manager's update every frame, as the floor does while Playing.
class PropDriver : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  eng::Ref<GL_PropManager> manager;

 protected:
  void Update() override {
    if (manager) manager->DoUpdate(eng::Time::deltaTime());
  }
};

class PropFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    device.frameTime = 0.02f;  // one physics step per frame
    engine = std::make_unique<eng::Engine>(device);
    testing::AddLevelModules(*engine);
    RegisterPropComponents();
    RegisterPoolComponents();
    eng::RegisterComponent<TestCharacter>("TestCharacter");
    eng::RegisterComponent<TestGuard>("TestGuard");
    eng::RegisterComponent<PropDriver>("PropDriver");
    PropHooks::Get() = PropHooks{};
    PropHooks::Get().mainCharacter = [this]() -> IPropCharacter* { return main.Get(); };
    PropHooks::Get().secondCharacter = [this]() -> IPropCharacter* { return second.Get(); };
    PropHooks::Get().characterDead = [this] { ++deaths; };
  }
  void TearDown() override {
    PropHooks::Get() = PropHooks{};
    engine.reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }

  // A kinematic (or dynamic) body without gravity on `layer` at `position` with `colliders` unit boxes (the first on the
  // body's object, the others on children stacked beside it).
  eng::GameObject* Body(const std::string& name, int layer, eng::Vec3 position, int colliders = 1,
                        bool kinematic = true) {
    eng::GameObject* object = eng::GameObject::Create(name);
    object->SetLayer(layer);
    object->transform()->SetPosition(position);
    auto* body = object->AddComponent<eng::Rigidbody>();
    body->SetIsKinematic(kinematic);
    body->SetUseGravity(false);
    object->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(0.5f));
    for (int i = 1; i < colliders; ++i) {
      eng::GameObject* part = eng::GameObject::Create(name + "Part", object->transform());
      part->SetLayer(layer);
      part->transform()->SetLocalPosition(eng::Vec3(0, 0.1f * static_cast<float>(i), 0));
      part->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(0.5f));
    }
    return object;
  }
  // The main character (layer "Character") at `position`.
  TestCharacter* MainCharacter(eng::Vec3 position) {
    eng::GameObject* object = Body("Character", eng::layers::Character, position);
    main = object->AddComponent<TestCharacter>();
    return main.Get();
  }
  TestCharacter* SecondCharacter(eng::Vec3 position) {
    eng::GameObject* object = Body("Character2", eng::layers::Character, position);
    second = object->AddComponent<TestCharacter>();
    return second.Get();
  }
  // A guard: a root with the guard component and a body child on layer "Guard".
  TestGuard* Guard(eng::Vec3 position, eng::GameObject** bodyOut = nullptr) {
    eng::GameObject* root = eng::GameObject::Create("Guard");
    auto* guard = root->AddComponent<TestGuard>();
    eng::GameObject* body = Body("GuardBody", eng::layers::Guard, position);
    body->transform()->SetParent(root->transform(), true);
    if (bodyOut != nullptr) *bodyOut = body;
    return guard;
  }
  // A copy of a prop template under a new manager object, with a driver for its updates.
  eng::GameObject* Prop(const std::string& path, eng::Vec3 position = eng::Vec3(0)) {
    if (!managerObject) {
      managerObject = eng::GameObject::Create("Props");
      manager = managerObject->AddComponent<GL_PropManager>();
      managerObject->AddComponent<PropDriver>()->manager = manager;
    }
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    EXPECT_NE(tmpl, nullptr) << path;
    if (!tmpl) return nullptr;
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl, managerObject->transform());
    copy->transform()->SetLocalPosition(position);
    return copy;
  }
  // The manager's Init, as the floor calls it once the level is built.
  void InitProps() {
    ASSERT_TRUE(manager);
    manager->Init();
  }
  static void MoveTo(eng::GameObject* o, eng::Vec3 position) { o->transform()->SetPosition(position); }

  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  eng::Ref<TestCharacter> main, second;
  eng::Ref<eng::GameObject> managerObject;
  eng::Ref<GL_PropManager> manager;
  int deaths = 0;
};

}  // namespace velmora::test
