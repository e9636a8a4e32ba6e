#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GL_GameEvent.h"
#include "game/core/PersistentSingleton.h"
#include "game/core/SceneSingleton.h"
#include "game/core/Singleton.h"
#include "tests/game/core/TestEngine.h"

namespace velmora {
namespace {

struct Plain : Singleton<Plain> {
  int value = 0;
};

TEST(Singletons, PlainSingletonIsMadeOnceOnFirstUse) {
  Plain& a = Plain::instance();
  a.value = 7;
  EXPECT_EQ(&Plain::instance(), &a);
  EXPECT_EQ(Plain::instance().value, 7);
  Plain::DestroyInstance();
  EXPECT_EQ(Plain::instance().value, 0);
}

class Board : public SceneSingleton<Board> {};

TEST(Singletons, SceneSingletonFindsALiveOneOrCreatesAnObjectNamedAfterTheType) {
  testing::TestEngine t;
  // Created on first use.
  Board& created = Board::instance();
  EXPECT_EQ(created.gameObject()->name(), "velmora::(anonymous namespace)::Board");
  EXPECT_EQ(&Board::instance(), &created);

  // A duplicate is not removed, and the accessor keeps the one it registered.
  eng::GameObject* other = eng::GameObject::Create("Other");
  Board* duplicate = other->AddComponent<Board>();
  EXPECT_EQ(&Board::instance(), &created);

  // Destroying any copy makes the accessor look again: it finds the live one.
  eng::Object::DestroyImmediate(created.gameObject());
  EXPECT_EQ(&Board::instance(), duplicate);

  // None left: a new object.
  eng::Object::DestroyImmediate(other);
  Board& fresh = Board::instance();
  EXPECT_EQ(fresh.gameObject()->name(), "velmora::(anonymous namespace)::Board");
}

class Keeper : public PersistentSingleton<Keeper> {};

TEST(Singletons, PersistentSingletonStackMakesTheLastEnabledCurrent) {
  testing::TestEngine t;
  EXPECT_EQ(Keeper::InstanceCount(), 0);
  Keeper& first = Keeper::instance();
  EXPECT_EQ(Keeper::InstanceCount(), 1);
  EXPECT_EQ(first.PrevInstance(), nullptr);
  EXPECT_EQ(first.NextInstance(), nullptr);

  Keeper* second = eng::GameObject::Create("Second")->AddComponent<Keeper>();
  EXPECT_EQ(&Keeper::instance(), second);
  EXPECT_EQ(Keeper::InstanceCount(), 2);
  EXPECT_EQ(second->NextInstance(), &first);
  EXPECT_EQ(first.PrevInstance(), second);

  Keeper* third = eng::GameObject::Create("Third")->AddComponent<Keeper>();
  EXPECT_EQ(&Keeper::instance(), third);

  // Disabling one in the middle unlinks it; the top stays current.
  second->SetEnabled(false);
  EXPECT_EQ(&Keeper::instance(), third);
  EXPECT_EQ(third->NextInstance(), &first);
  EXPECT_EQ(first.PrevInstance(), third);
  EXPECT_EQ(Keeper::InstanceCount(), 2);

  // Disabling the top makes the one under it current again.
  third->SetEnabled(false);
  EXPECT_EQ(&Keeper::instance(), &first);
  EXPECT_EQ(first.PrevInstance(), nullptr);
  EXPECT_EQ(Keeper::InstanceCount(), 1);

  // Enabling again pushes it on top.
  second->SetEnabled(true);
  EXPECT_EQ(&Keeper::instance(), second);
  EXPECT_EQ(second->NextInstance(), &first);
}

TEST(Singletons, PersistentSingletonSurvivesASceneLoadAndGoesWithItsScene) {
  testing::TestEngine t;
  eng::SceneManager& scenes = t.engine->scenes();
  scenes.RegisterBuilder("Next", [](eng::Scene&) { return true; });
  scenes.RegisterBuilder("WithCopy", [](eng::Scene&) {
    eng::GameObject::Create("SceneCopy")->AddComponent<Keeper>();
    return true;
  });

  Keeper& kept = Keeper::instance();
  scenes.LoadScene("Next");
  t.Frames(2);
  ASSERT_EQ(&Keeper::instance(), &kept);
  EXPECT_TRUE(kept.gameObject()->scene()->isPersistent());

  // A scene that brings its own copy: current while that scene lives.
  scenes.LoadScene("WithCopy");
  t.Frames(2);
  Keeper& sceneCopy = Keeper::instance();
  EXPECT_NE(&sceneCopy, &kept);
  EXPECT_EQ(sceneCopy.NextInstance(), &kept);
  scenes.LoadScene("Next");
  t.Frames(2);
  EXPECT_EQ(&Keeper::instance(), &kept);
}

// A component that listens on the bus and is destroyed without unregistering.
class Listening : public eng::Component {
 public:
  int* calls = nullptr;
  void OnEvent(const EventParamPtr&) { ++*calls; }
};

TEST(Singletons, TheBusIsAPersistentSingletonThatDeliversOnItsOwnFrameAndSkipsDeadReceivers) {
  testing::TestEngine t;
  GL_GameEvent& bus = GL_GameEvent::instance();
  EXPECT_TRUE(bus.gameObject()->scene()->isPersistent());
  int calls = 0;
  eng::GameObject* object = eng::GameObject::Create("Label");
  Listening* label = object->AddComponent<Listening>();
  label->calls = &calls;
  bus.RegisterEvent(EEventID::EID_ChangeLanguage, EventCallBack::Of<&Listening::OnEvent>(label));
  bus.SendEvent(EEventID::EID_ChangeLanguage, nullptr);
  t.Frames(1);
  EXPECT_EQ(calls, 1);

  eng::Object::Destroy(object);
  t.Frames(1);
  bus.SendEvent(EEventID::EID_ChangeLanguage, nullptr, /*isImmediately=*/true);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace velmora
