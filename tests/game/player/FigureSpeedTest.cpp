// How fast the figures really move through the physics world: the velocity the character sets
// each frame must survive the contact with the floor it is pressed onto (drag on a long flat
// floor, tilt on a tipped one), else small pulls and gentle tilts do nothing.
#include <cmath>
#include <functional>

#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kFullSpeed = 0.77f * 17.0f;  // units per second at a pull of 50 px or more
constexpr int kSettleFrames = 50;            // one second to reach a steady speed
constexpr int kMeasureFrames = 50;           // then one second measured

class FigureSpeedTest : public PlayerFixture {
 protected:
  // A floor 400 units long along x and z, its top at y = 0 in the root's frame.
  void LongFloor() { Box("M_SA_ground_01", {0, -0.5f, 0}, {400, 1, 400}, eng::layers::Ground); }

  // Speed over the measured second, from the figure's positions.
  template <typename C>
  float MeasuredSpeed(C* c, const std::function<void()>& eachFrame) {
    for (int i = 0; i < kSettleFrames; ++i) {
      eachFrame();
      Frames(1);
    }
    const Vec3 start = c->transform()->position();
    for (int i = 0; i < kMeasureFrames; ++i) {
      eachFrame();
      Frames(1);
    }
    return glm::length(c->transform()->position() - start) / (kMeasureFrames * kFrame);
  }

  // A fresh figure standing on the floor, pressed and held `pull` pixels to the right; the
  // figure is gone afterwards.
  template <typename C>
  float DragSpeed(C* c, float pull) {
    Frames(5);
    StartPlaying();
    const Vec2 press(540, 960);
    Touch(press);
    Frames(1);
    const float speed = MeasuredSpeed(c, [&] { Touch(press + Vec2(pull, 0)); });
    Lift();
    Frames(1);
    state = EGameState::GameMain;
    eng::Object::DestroyImmediate(c->gameObject());
    return speed;
  }
};

TEST_F(FigureSpeedTest, DragSpeedFollowsThePullOnBothFigures) {
  struct Row {
    float pull;  // pixels to the right of the press
    float speed;
  };
  const Row rows[] = {
      {15, 0.3f * kFullSpeed}, {25, 0.5f * kFullSpeed}, {30, 0.6f * kFullSpeed},
      {40, 0.8f * kFullSpeed}, {50, kFullSpeed},        {200, kFullSpeed},  // the anchor follows at 50 px
  };
  LongFloor();
  for (const Row& row : rows) {
    levelType = ELevelType::Normal;
    EXPECT_NEAR(DragSpeed(Main({-150, 1, 0}), row.pull), row.speed, 0.03f * row.speed) << "main figure, " << row.pull;
    levelType = ELevelType::Mirror;
    EXPECT_NEAR(DragSpeed(Second({-150, 1, 0}), row.pull), row.speed, 0.03f * row.speed) << "second figure, " << row.pull;
  }
}

TEST_F(FigureSpeedTest, TiltSpeedOnATippedFloor) {
  // Tipped about one axis by `degrees`, the figure slides downhill at the tilt's planned speed
  // (degrees / 90 x 7 x 13) plus the downhill part of its constant push of 10 towards the ground.
  const Vec3 tilts[] = {{3, 0, 0}, {5, 0, 0}, {12, 0, 0}, {20, 0, 0}, {0, 0, 8}, {0, 0, -15}};
  levelType = ELevelType::Space;
  for (const Vec3& euler : tilts) {
    const float degrees = std::fabs(euler.x + euler.z);
    const float expected = degrees / 90.0f * 7.0f * 13.0f + 10.0f * std::sin(degrees * eng::math::kDeg2Rad);
    rotateRoot->SetEulerAngles(euler);
    eng::GameObject* floor = Box("M_SA_ground_01", {0, -0.5f, 0}, {400, 1, 400}, eng::layers::Ground);
    GL_Character* c = Main(rotateRoot->up() * 1.05f);
    Frames(5);
    StartPlaying();
    EXPECT_NEAR(MeasuredSpeed(c, [] {}), expected, 0.03f * expected) << euler.x << " " << euler.z;
    state = EGameState::GameMain;
    eng::Object::DestroyImmediate(c->gameObject());
    eng::Object::DestroyImmediate(floor);
  }
}

}  // namespace
}  // namespace velmora::test
