// The overview of a small level: what lies where in the picture, a cone cut where a wall stands
// in it, and the legend's lines for the guard, its road point and the props.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/platform/HeadlessDevice.h"
#include "game/boot/GameBoot.h"
#include "game/overview/LevelOverview.h"

namespace velmora::test {
namespace {

// Ground 10 x 20 around the origin; a sentry at (0, 0, 0) looking north (+z) with the patrol
// template's cone (90 degrees, 5 units); a wall on the cone's east side at z 2.5 (x 1 to 3);
// a key, a coin, the spawn and the exit.
const char* kLevel = R"({"name": "Plan", "components": [{"type": "GL_FloorData", "SpwanPos": "Spawn"}],
 "children": [
  {"template": "Prefab/Level/Ground", "name": "Ground", "position": [0, -0.5, 0], "scale": [10, 1, 20]},
  {"template": "Prefab/Level/Wall", "name": "Wall", "position": [2, 0.75, 2.5], "scale": [2, 1.5, 0.4]},
  {"name": "Spawn", "position": [0, 0, -8]},
  {"template": "Prefab/Level/Exit", "name": "EndGame", "position": [0, 0, 8]},
  {"name": "Props", "components": [{"type": "GL_PropManager"}], "children": [
    {"template": "Prefab/Prop/RewardKey", "name": "Key", "position": [-3, 0, -4]},
    {"template": "Prefab/Prop/Coin", "name": "Coin", "position": [3, 0, -4]}]},
  {"name": "Guards", "components": [{"type": "GL_GuardManager"}], "children": [
    {"template": "Prefab/Guard/Patrol", "name": "Sentry", "position": [0, 0, 0],
     "overrides": {"RoadPoint/Point0": {"position": [0, 0, 0],
                     "components": [{"type": "MC_RoadPoint_WaitTime", "enabled": false}, {"type": "MC_RoadPoint_Stand"}]},
                   "RoadPoint/Point1": {"active": false}}}]}]})";

class LevelOverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<eng::Engine>(device);
    InstallGameModules(*engine, nullptr, true);
    RegisterGameComponents();
    engine->resources().AddSearchRoot(VELMORA_ASSETS_DIR, false);
    auto tmpl = eng::Template::Parse(kLevel, "Level/Formal/Plan", engine->resources());
    ASSERT_TRUE(tmpl);
    floor = eng::Object::Instantiate(*tmpl);
    engine->RunFrame();  // the colliders join the physics world
  }
  void TearDown() override { engine.reset(); }

  // The picture's colour at world (x, z).
  eng::Image::Pixel At(const LevelOverview& v, float x, float z) const {
    return v.image.At(int((x - v.minX) * v.pixelsPerUnit), int((z - v.minZ) * v.pixelsPerUnit));
  }
  static bool Yellowish(eng::Image::Pixel p) { return p.r > p.b + 40 && p.g > p.b + 20; }
  static bool Dark(eng::Image::Pixel p) { return p.r < 100 && p.g < 100 && p.b < 120; }

  eng::HeadlessDevice device;
  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* floor = nullptr;
};

TEST_F(LevelOverviewTest, TheConeStopsAtTheWallAndEveryPartIsMarked) {
  const LevelOverview view = DrawLevelOverview(*floor, {20.0f, 1.0f});
  // The ground (10 x 20) and a margin of 1 all round.
  EXPECT_EQ(view.image.width, 240);
  EXPECT_EQ(view.image.height, 440);
  EXPECT_FLOAT_EQ(view.minX, -6.0f);
  EXPECT_FLOAT_EQ(view.minZ, -11.0f);

  EXPECT_TRUE(Dark(At(view, 2.0f, 2.5f))) << "the wall";
  EXPECT_TRUE(Yellowish(At(view, -2.0f, 3.6f))) << "in the cone, open side";
  EXPECT_FALSE(Yellowish(At(view, 2.0f, 3.6f))) << "in the cone's angle and reach, behind the wall";
  EXPECT_FALSE(Yellowish(At(view, 0.0f, -3.0f))) << "behind the sentry";
  EXPECT_FALSE(Yellowish(At(view, 4.2f, 1.0f))) << "outside the cone's angle";
  const eng::Image::Pixel coin = At(view, 3.0f, -4.0f);
  EXPECT_TRUE(coin.r > 200 && coin.g > 150 && coin.b < 100) << "the coin's dot";

  auto has = [&](const std::string& start) {
    return std::any_of(view.legend.begin(), view.legend.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("guard Guards/Sentry GL_Guard_Patrol P at 0.00 0.00 cone 90 deg 5.00"));
  EXPECT_TRUE(has("road point Guards/Sentry/RoadPoint/Point0 stand at 0.00 0.00"));
  EXPECT_FALSE(has("road point Guards/Sentry/RoadPoint/Point1")) << "an inactive point is not walked";
  EXPECT_TRUE(has("prop K GL_Prop_RewardKey Props/Key/RewardKey at -3.00 -4.00"));
  EXPECT_TRUE(has("exit EndGame at 0.00 8.00"));
  EXPECT_TRUE(has("spawn 1 at 0.00 -8.00"));
}

}  // namespace
}  // namespace velmora::test
