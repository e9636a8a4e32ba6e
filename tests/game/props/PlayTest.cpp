// Headless plays through the real touch path (scripted touches -> the player's figure -> the
// props): an infrared beam crossed while its plate holds it withdrawn, and without; a locking
// door opened with its key.

#include "engine/log/Log.h"
#include "game/level/GL_FloorData.h"
#include "game/level/GL_SceneManager.h"
#include "game/player/Replay.h"
#include "game/props/Beams.h"
#include "game/props/Pickups.h"
#include "game/props/PropHooks.h"
#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

// Plays whole levels on the engine and player figures of PlayerFixture. Results come back through
// counters that Play reads after each frame: gamePassCalls for a win, deadCalls for a loss.
class PropPlay : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    engine->resources().AddSearchRoot(VELMORA_SOURCE_DIR "/tests/game/props/levels", true);
    RegisterLevelComponents();
    RegisterPropComponents();
    driver->startOnTouch = true;
    // The hooks are shared between tests, so they are cleared before this one sets its own.
    PropHooks::Get() = PropHooks{};
    PropHooks::Get().characterDead = [this] { ++deadCalls; };
  }
  void TearDown() override {
    // The death hook captures this fixture, so it is dropped before the base class takes the
    // engine down.
    PropHooks::Get() = PropHooks{};
    PlayerFixture::TearDown();
  }
  // Builds the level with the figure on its spawn point and plays the replay: "win", "lose" or
  // "timeout". The floor's props are updated every Playing frame.
  std::string Play(const std::string& level, const std::string& replayText, int maxFrames = 2000,
                   const std::function<void()>& eachFrame = {}) {
    auto tmpl = eng::Resources::Load<eng::Template>("Level/Formal/" + level);
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return "no level";
    GL_Character* figure = Main();
    GL_Character2* second = Second();
    // Only the main figure takes part in these plays.
    second->gameObject()->SetActive(false);
    eng::GameObject* floorObject = eng::Object::Instantiate(*tmpl, rotateRoot);
    floor = floorObject->GetComponent<GL_FloorData>();
    FloorContext context;
    context.character = figure->transform();
    floor->Init(SLevelInfo{}, context);
    figure->SetCharacterState(ECharacterState::Spawn);
    state = EGameState::GameMain;
    const ReplayParse parse = Replay::Parse(replayText, "replay");
    EXPECT_TRUE(parse.ok()) << parse.error;
    Replay replay(parse.commands);
    eng::ScriptedInput script;
    for (int frame = 0; frame < maxFrames; ++frame) {
      // The order matters: the replay writes its touches to the script, the script passes them to
      // the input, and RunFrame then reads them in the same frame.
      replay.BeforeFrame(script);
      script.Apply(engine->input());
      engine->RunFrame();
      // Props stand still until the state turns to Playing.
      if (state == EGameState::Playing && floor) floor->DoUpdate(eng::Time::deltaTime());
      // Runs after the props' update and before the result checks, so the callback also sees the
      // final frame.
      if (eachFrame) eachFrame();
      // A win is checked first, so it takes precedence if both counters rise in one frame.
      if (gamePassCalls > 0) return "win";
      if (deadCalls > 0) return "lose";
    }
    return "timeout";
  }
  eng::Ref<GL_FloorData> floor;
};

TEST_F(PropPlay, CrossingTheBeamWhileItsPlateHoldsItWithdrawnWins) {
  int withdrawnFrames = 0;
  EXPECT_EQ(Play("props_infrared", "wait 5\ngoto 0 -3\ngoto 0 8\n", 2000,
                 [&] {
                   auto* beam = floor ? floor->GetComponentInChildren<GL_Prop_Infrared>() : nullptr;
                   // A set _isOn is counted here as the beam being withdrawn.
                   if (beam != nullptr && beam->_isOn) ++withdrawnFrames;
                 }),
            "win");
  // A win alone would also come from a beam that never worked; this shows the plate did act on it.
  EXPECT_GT(withdrawnFrames, 0);
}

TEST_F(PropPlay, CrossingTheBeamWithoutPressingItsPlateLoses) {
  // The capture has to exist before the play starts in order to hold its messages.
  eng::LogCapture log;
  // This route keeps to x = 1.5, beside the plate that the winning route crosses at x = 0.
  EXPECT_EQ(Play("props_infrared", "wait 5\ngoto 1.5 -1.5\ngoto 1.5 8\n"), "lose");
  EXPECT_TRUE(log.Contains("GameOver"));
}

TEST_F(PropPlay, TheKeyOpensTheLockingDoorOnTheWayToTheExit) {
  EXPECT_EQ(Play("props_door", "wait 5\ngoto 0 -4\ngoto 0 8\n"), "win");
  auto* door = floor->GetComponentInChildren<GL_Prop_LockingDoor>();
  EXPECT_TRUE(door->door->isOpen);
}

TEST_F(PropPlay, WithoutTheKeyTheDoorHoldsTheFigureBack) {
  // The route passes at x = 1.5 and so misses the key at (0, -4). A timeout is the expected
  // result, so the limit is 400 frames rather than 2000.
  EXPECT_EQ(Play("props_door", "wait 5\ngoto 1.5 -2\ngoto 0 8 300\n", 400), "timeout");
  EXPECT_FALSE(floor->GetComponentInChildren<GL_Prop_LockingDoor>()->door->isOpen);
}

}  // namespace
}  // namespace velmora::test
