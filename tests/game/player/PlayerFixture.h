#pragma once
// A headless engine with physics, animation, effects and UI, the player's components, and the
// links to the controller recorded instead of acted on. Input is written straight into the
// engine's input state; tests either run whole frames or step the input and the characters by
// hand (no physics in between) to check one rule at a time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationModule.h"
#include "engine/core/Core.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/UIModule.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/player/GL_Character.h"
#include "game/player/GL_Import.h"
#include "game/player/MC_Knife.h"
#include "game/player/MC_Trailing.h"
#include "game/player/PlayerComponents.h"
#include "game/player/PlayerHooks.h"
#include "game/guards/GL_GuardBase.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/LevelModules.h"

namespace velmora::test {

// A guard that records the shots it takes (the base form then dies).
class TestGuard : public GL_GuardBase {
 public:
  static void Reflect(eng::Reflector& r) { GL_GuardBase::Reflect(r); }
  void ShootDead(eng::Vec3 pos) override {
    _lastShotFrom = pos;
    ++_shootDeadCount;
    GL_GuardBase::ShootDead(pos);
  }
  int _shootDeadCount = 0;
  eng::Vec3 _lastShotFrom{0.0f};
};

// Plays the controller's part: input first, then the characters in Playing and GamePassing,
// their late update in Playing.
class PlayerDriver : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  EGameState* state = nullptr;
  bool startOnTouch = false;  // GameMain: the first touch not over the UI enters Playing

 protected:
  void Update() override {
    GL_Import::instance().DoUpdate();
    if (startOnTouch && *state == EGameState::GameMain && !GL_Import::GetFingers(true).empty()) {
      *state = EGameState::Playing;
      if (GL_Character* c = GL_Character::existing()) c->SetCharacterState(ECharacterState::Playing);
      if (GL_Character2* c = GL_Character2::existing()) c->SetCharacterState(ECharacterState::Playing);
    }
    if (*state != EGameState::Playing && *state != EGameState::GamePassing) return;
    const float dt = eng::Time::deltaTime();
    if (GL_Character* c = GL_Character::existing()) c->DoUpdate(dt);
    if (GL_Character2* c = GL_Character2::existing(); c && c->gameObject()->activeInHierarchy()) c->DoUpdate(dt);
  }
  void LateUpdate() override {
    if (*state != EGameState::Playing) return;
    const float dt = eng::Time::deltaTime();
    if (GL_Character* c = GL_Character::existing()) c->DoLateUpdate(dt);
    if (GL_Character2* c = GL_Character2::existing(); c && c->gameObject()->activeInHierarchy()) c->DoLateUpdate(dt);
  }
};

class PlayerFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;  // one physics step per frame

  void SetUp() override {
    device.frameTime = kFrame;
    engine = std::make_unique<eng::Engine>(device);
    testing::AddLevelModules(*engine);
    engine->AddModule<eng::ui::UIModule>(eng::module_order::UI);
    engine->input().SetScreen(1080, 1920, 400);
    RegisterPlayerComponents();
    RegisterPoolComponents();
    eng::RegisterComponent<TestGuard>("TestGuard");
    GL_Import::ForgetFingers();

    PlayerHooks& links = PlayerHooks::Get();
    links = PlayerHooks{};
    links.gameState = [this] { return state; };
    links.gamePassing = [this] {
      ++gamePassingCalls;
      state = EGameState::GamePassing;
    };
    links.gamePass = [this] { ++gamePassCalls; };
    links.characterDead = [this] { ++deadCalls; };
    links.levelType = [this] { return levelType; };
    links.rotateRoot = [this] { return rotateRoot; };
    links.vibrate = [this](int64_t ms, int power) { vibrations.push_back({ms, power}); };
    links.skinIsOwnedUnlock = [this] { return knifeSkin; };
    links.guardList = [this](std::vector<GL_GuardBase*>& out) {
      for (auto& g : guards) {
        if (g) out.push_back(g.Get());
      }
    };

    rotateRoot = eng::GameObject::Create("RotateRoot")->transform();
    driver = eng::GameObject::Create("Driver")->AddComponent<PlayerDriver>();
    driver->state = &state;
  }

  void TearDown() override {
    engine.reset();
    PlayerHooks::Get() = PlayerHooks{};
    GL_Import::ForgetFingers();
  }

  // A static box; `name` "M_SA_ground_01" is the floor that does not vibrate.
  eng::GameObject* Box(const std::string& name, eng::Vec3 position, eng::Vec3 size, int layer) {
    eng::GameObject* o = eng::GameObject::Create(name, rotateRoot);
    o->SetLayer(layer);
    o->transform()->SetPosition(position);
    o->AddComponent<eng::BoxCollider>()->SetSize(size);
    return o;
  }
  eng::GameObject* Ground() { return Box("M_SA_ground_01", {0, -0.5f, 0}, {60, 1, 60}, eng::layers::Ground); }

  // The figure template, initialised and Idle at `position`.
  template <typename C>
  C* Figure(const std::string& path, eng::Vec3 position) {
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    EXPECT_NE(tmpl, nullptr) << path;
    if (!tmpl) return nullptr;
    eng::GameObject* o = eng::Object::Instantiate(*tmpl, rotateRoot);
    o->transform()->SetPosition(position);
    C* c = o->GetComponent<C>();
    c->Init();
    c->SetCharacterState(ECharacterState::Spawn);
    return c;
  }
  GL_Character* Main(eng::Vec3 position = {0, 1, 0}) {
    return Figure<GL_Character>("Prefab/Character/Player", position);
  }
  GL_Character2* Second(eng::Vec3 position = {6, 1, 0}) {
    return Figure<GL_Character2>("Prefab/Character/Player2", position);
  }
  // Both characters Playing, as the first touch does.
  void StartPlaying() {
    state = EGameState::Playing;
    if (auto* c = GL_Character::existing()) c->SetCharacterState(ECharacterState::Playing);
    if (auto* c = GL_Character2::existing()) c->SetCharacterState(ECharacterState::Playing);
  }

  // One touch this frame (Began the first time, then Moved or Stationary); none lifts it.
  void Touch(eng::Vec2 position, int id = 0) {
    auto& touches = engine->input().MutableTouches();
    for (auto& t : touches) {
      if (t.fingerId == id) {
        t.phase = t.position == position ? eng::TouchPhase::Stationary : eng::TouchPhase::Moved;
        t.position = position;
        return;
      }
    }
    eng::Touch t;
    t.fingerId = id;
    t.position = position;
    t.phase = eng::TouchPhase::Began;
    touches.push_back(t);
  }
  void Lift(int id = 0) {
    auto& touches = engine->input().MutableTouches();
    for (size_t i = 0; i < touches.size(); ++i) {
      if (touches[i].fingerId == id) touches.erase(touches.begin() + static_cast<long>(i));
    }
  }
  // Input and the characters' frame update by hand, without a physics step.
  void Step() {
    GL_Import::instance().DoUpdate();
    if (auto* c = GL_Character::existing()) c->DoUpdate(kFrame);
    if (auto* c = GL_Character2::existing(); c && c->gameObject()->activeInHierarchy()) c->DoUpdate(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }

  // A button-sized image on the UI layer, 200 x 200 pixels around the screen point (540, 1700).
  void Button() {
    eng::GameObject* canvasObject = eng::GameObject::Create("Canvas");
    canvasObject->SetLayer(eng::layers::UI);
    canvasObject->AddComponent<eng::ui::RectTransform>();
    canvasObject->AddComponent<eng::ui::Canvas>();
    canvasObject->AddComponent<eng::ui::GraphicRaycaster>();
    eng::GameObject* image = eng::GameObject::Create("Button", canvasObject->transform());
    image->SetLayer(eng::layers::UI);
    auto* rect = image->AddComponent<eng::ui::RectTransform>();
    rect->SetSizeDelta({200, 200});
    rect->SetAnchoredPosition({0, 740});
    image->AddComponent<eng::ui::Image>();
    eng::GameObject::Create("EventSystem")->AddComponent<eng::ui::EventSystem>();
    eng::ui::Canvas::ForceUpdateCanvases();
  }
  // A guard stand-in: a body "Guard" with a box on layer Guard.
  TestGuard* Guard(eng::Vec3 position) {
    eng::GameObject* root = eng::GameObject::Create("Guard", rotateRoot);
    root->transform()->SetPosition(position);
    auto* guard = root->AddComponent<TestGuard>();
    eng::GameObject* body = eng::GameObject::Create("Guard", root->transform());
    body->SetLayer(eng::layers::Guard);
    body->AddComponent<eng::BoxCollider>()->SetSize({1, 3, 1});
    guard->_guard = body->transform();
    guards.emplace_back(guard);
    return guard;
  }

  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  PlayerDriver* driver = nullptr;
  eng::Transform* rotateRoot = nullptr;
  EGameState state = EGameState::GameMain;
  ELevelType levelType = ELevelType::Normal;
  bool knifeSkin = false;
  int gamePassingCalls = 0, gamePassCalls = 0, deadCalls = 0;
  std::vector<std::pair<int64_t, int>> vibrations;
  std::vector<eng::Ref<GL_GuardBase>> guards;
};

}  // namespace velmora::test
