#pragma once
// A running headless engine (physics, animation, rendering without a back end) with a level
// manager over small in-memory tables, and level templates made in code.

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
#include "game/level/GL_SceneManager.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/LevelModules.h"

namespace velmora::test {

// Stand-ins for the level parts of other systems, registered under their real names: the floor
// finds them by name.
struct PartLog {
  // Entries stay in call order, so one comparison checks both which calls were made and their
  // sequence.
  std::vector<std::string> calls;
};
inline PartLog& Parts() {
  // The log is a function static and outlives each test, which is why SetUp clears it.
  static PartLog log;
  return log;
}
class TestPropManager : public eng::Component, public ILevelManager {
 public:
  static void Reflect(eng::Reflector&) {}
  void Init() override { Parts().calls.push_back("props.Init"); }
  void DoUpdate(float) override { Parts().calls.push_back("props.DoUpdate"); }
};
class TestGuardManager : public eng::Component, public ILevelManager {
 public:
  static void Reflect(eng::Reflector&) {}
  void Init() override { Parts().calls.push_back("guards.Init"); }
  void DoUpdate(float) override { Parts().calls.push_back("guards.DoUpdate"); }
};
class TestPickup : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
};
class TestMoneyBox : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
};
class TestTryTrailing : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
};

class FloorFixture : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    device.frameTime = 0.02f;  // one physics step per frame
    engine = std::make_unique<eng::Engine>(device);
    testing::AddLevelModules(*engine);
    RegisterLevelComponents();
    RegisterPoolComponents();
    eng::RegisterComponent<TestPropManager>(GL_FloorData::kPropManager);
    eng::RegisterComponent<TestGuardManager>(GL_FloorData::kGuardManager);
    eng::RegisterComponent<TestPickup>(GL_FloorData::kRewardKey);
    eng::RegisterComponent<TestMoneyBox>(GL_FloorData::kMoneyBox);
    eng::RegisterComponent<TestTryTrailing>(GL_FloorData::kTryTrailing);
    Parts().calls.clear();
  }
  void TearDown() override {
    // The engine goes before the base fixture is torn down, so scene objects never outlast what
    // the base set up for them.
    engine.reset();
    LevelFixture::TearDown();
  }

  std::shared_ptr<eng::Template> Add(const std::string& path, const std::string& json) {
    auto tmpl = eng::Template::Parse(json, path, engine->resources());
    // A parse failure fails the test with the JSON printed; nothing is registered and the caller
    // gets null.
    EXPECT_NE(tmpl, nullptr) << json;
    if (tmpl) engine->resources().Add<eng::Template>(path, tmpl);
    return tmpl;
  }
  // A floor with a spawn point at (1, 0, -3) turned 90 degrees, an exit at (0, 0, 5), and the
  // given extra children.
  std::shared_ptr<eng::Template> FloorTemplate(const std::string& name, const std::string& extraChildren = "") {
    // Extra children are one or more JSON objects separated by commas, without a leading comma: it
    // is added here, and only when the string is not empty.
    return Add("Level/Formal/" + name,
               "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"GL_FloorData\", \"SpwanPos\": \"Spawn\"}],"
               " \"children\": [{\"name\": \"Spawn\", \"position\": [1, 0, -3], \"rotation\": [0, 90, 0]},"
               " {\"name\": \"Exit\", \"position\": [0, 0, 5], \"components\": [{\"type\": \"GL_EndGame\"}],"
               "  \"children\": [{\"name\": \"Forward\", \"layer\": \"EndGame\", \"components\": "
               "[{\"type\": \"BoxCollider\", \"isTrigger\": true}]}]}" +
                   (extraChildren.empty() ? "" : "," + extraChildren) + "]}");
  }

  // The manager in the scene, with a rotatable root and a character, initialised at a level index.
  GL_SceneManager& Manager(int levelIndex = 0) {
    // The record is replaced on each call, so progress saved by an earlier manager does not carry
    // over.
    core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    core.ArchivedData()._levelUnlockInfo->_curLevelIndex = levelIndex;
    eng::GameObject* object = eng::GameObject::Create("GL_SceneManager");
    auto* manager = object->AddComponent<GL_SceneManager>();
    rotateRoot = eng::GameObject::Create("RotateRoot")->transform();
    character = eng::GameObject::Create("Character")->transform();
    // Root and character are set before Init. The floor itself is not built here; the test calls
    // RefreshLevel when its hooks are in place.
    manager->_rotateRoot = rotateRoot;
    manager->_character = character;
    manager->Init(core, Tables());
    manager->InitRepeatLevel();
    return *manager;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
  template <typename T>
  size_t Live() {
    // The flag includes inactive objects, so a floor that was switched off but not yet destroyed
    // would still be counted.
    return eng::Object::FindObjectsOfType<T>(true).size();
  }

  // Declared before the engine, which is constructed on it, so that the device is destroyed after
  // it.
  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  // Both stay null until Manager() has run.
  eng::Transform* rotateRoot = nullptr;
  eng::Transform* character = nullptr;
};

}  // namespace velmora::test
