/*
 * Runs a bare engine on a fake device for three frames and checks that each frame updates the
 * component once and presents one image.
 */
#include "engine/core/Core.h"
#include "tests/engine/core/FakeDevice.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(CoreSmoke, EngineRunsFramesAndUpdatesComponents) {
  test::FakeDevice device;
  Engine engine(device);
  GameObject* go = GameObject::Create("A");
  auto* c = go->AddComponent<Counter>();
  engine.Run(3);
  EXPECT_EQ(c->updates, 3);
  EXPECT_EQ(device.presented, 3);
}

}  // namespace
}  // namespace eng
