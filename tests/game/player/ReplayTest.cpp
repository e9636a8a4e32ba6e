// Replay files: parsing, the finger each command gives, and headless plays of small test levels
// through the real touch path (scripted touches -> GL_Import -> the figures -> the floor's exits).
#include "game/level/GL_FloorData.h"
#include "game/level/GL_SceneManager.h"
#include "game/player/Replay.h"
#include "tests/game/player/PlayerFixture.h"

namespace velmora::test {
namespace {

using eng::Vec2;
using eng::Vec3;

// The text mixes a comment, a blank line, stray spaces around "steer" and a CRLF ending after
// "release", none of which may become a command or spoil one. Six commands remain.
TEST(ReplayParseTest, GoodFile) {
  const ReplayParse p = Replay::Parse(
      "# a comment\n\nwait 3\nhold 100 200.5 4\n  steer -30 60 10  \ngoto 1.5 -2\ngoto 0 8 50\nrelease\r\n", "r.txt");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.commands.size(), 6u);
  EXPECT_EQ(p.commands[0].op, ReplayCommand::Op::Wait);
  EXPECT_EQ(p.commands[0].frames, 3);
  EXPECT_EQ(p.commands[0].line, 3);
  EXPECT_EQ(p.commands[1].value, Vec2(100, 200.5f));
  EXPECT_EQ(p.commands[2].value, Vec2(-30, 60));
  // A "goto" without its third number gets the default frame limit, while the next one carries its
  // own 50.
  EXPECT_EQ(p.commands[3].frames, Replay::kDefaultGotoFrames);
  EXPECT_EQ(p.commands[4].frames, 50);
  EXPECT_EQ(p.commands[5].op, ReplayCommand::Op::Release);
}

// Editors put a byte-order mark before the first command; it is no part of the command.
TEST(ReplayParseTest, ByteOrderMarkAtTheStartIsSkipped) {
  const ReplayParse p = Replay::Parse("\xEF\xBB\xBFwait 2\nrelease\n", "r.txt");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.commands.size(), 2u);
  EXPECT_EQ(p.commands[0].frames, 2);
  // Only at the very start: the same bytes inside a line are still no command.
  EXPECT_EQ(Replay::Parse("wait 2\n\xEF\xBB\xBFrelease\n", "r.txt").error,
            "r.txt:2: unknown command \"\xEF\xBB\xBFrelease\"");
}

TEST(ReplayParseTest, BadLinesNameFileAndLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"jump 3", "r.txt:1: unknown command \"jump\""},
      {"wait", "r.txt:1: expected \"wait N\" with N a whole number of frames"},
      {"\nwait -1", "r.txt:2: expected \"wait N\" with N a whole number of frames"},
      {"wait 2.5", "r.txt:1: expected \"wait N\" with N a whole number of frames"},
      {"wait 99999999999", "r.txt:1: expected \"wait N\" with N a whole number of frames"},
      {"hold 1 2", "r.txt:1: expected \"hold X Y N\""},
      {"hold 1 nan 3", "r.txt:1: expected \"hold X Y N\""},
      {"steer 1 2 3 4", "r.txt:1: expected \"steer DX DY N\""},
      {"goto 1", "r.txt:1: expected \"goto X Z [N]\""},
      {"goto 1 2 x", "r.txt:1: expected \"goto X Z [N]\""},
      {"release now", "r.txt:1: \"release\" takes no arguments"},
      {"skill", "r.txt:1: expected \"skill gun|reducer|potion\""},
      {"skill laser", "r.txt:1: expected \"skill gun|reducer|potion\""},
      {"skill gun now", "r.txt:1: expected \"skill gun|reducer|potion\""},
      {"screen 540 960", "r.txt:1: expected \"screen W H DPI\""},
      {"screen 0 960 96", "r.txt:1: expected \"screen W H DPI\""},
      {"screen 540 960 -1", "r.txt:1: expected \"screen W H DPI\""},
      {"wait 1\nscreen 540 960 96", "r.txt:2: \"screen\" must come once, before the other commands"},
      {"screen 540 960 96\nscreen 540 960 96", "r.txt:2: \"screen\" must come once, before the other commands"},
  };
  for (const Row& row : rows) {
    const ReplayParse p = Replay::Parse(row.text, "r.txt");
    EXPECT_EQ(p.error, row.error) << row.text;
    EXPECT_TRUE(p.commands.empty());
    EXPECT_FALSE(p.screen.has_value()) << row.text;
  }
}

TEST(ReplayParseTest, ScreenLineGivesTheRecordingScreen) {
  const ReplayParse p = Replay::Parse("# recorded\nscreen 540 960 96.5\nwait 2\n", "r.txt");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_TRUE(p.screen.has_value());
  EXPECT_EQ(p.screen->width, 540);
  EXPECT_EQ(p.screen->height, 960);
  EXPECT_FLOAT_EQ(p.screen->dpi, 96.5f);
  ASSERT_EQ(p.commands.size(), 1u);
  EXPECT_FALSE(Replay::Parse("wait 2", "r").screen.has_value());
}

// What the window records plays back as the same finger on every frame: up or down, where, and
// the skill pressed in front of its frame.
TEST(ReplayWriterTest, ARecordedFingerPlaysBackFrameByFrame) {
  struct Frame {
    bool down;
    Vec2 position;
    bool gun = false;  // the gun button was pressed during this frame
  };
  const std::vector<Frame> played = {
      {false, {}}, {false, {}}, {true, {270, 480}}, {true, {270, 480}}, {true, {283.333f, 441.5f}},
      {true, {283.333f, 441.5f}}, {false, {}}, {true, {10, 20}}, {true, {10, 20}, true}, {true, {12, 20}},
      {false, {}}, {false, {}}};
  ReplayWriter writer;
  for (const Frame& f : played) {
    if (f.gun) writer.Skill(ReplayCommand::Skill::Gun);
    writer.Frame(f.down, f.position);
  }
  EXPECT_EQ(writer.Frames(), static_cast<int>(played.size()));
  const std::string text = writer.Text({"Level31 (Normal)"}, eng::ScreenInfo{540, 960, 96});
  EXPECT_EQ(text,
            "# Level31 (Normal)\nscreen 540 960 96\nwait 2\nhold 270 480 2\nhold 283.33 441.5 2\nwait 1\n"
            "hold 10 20 1\nskill gun\nhold 10 20 1\nhold 12 20 1\nwait 2\n");

  const ReplayParse parse = Replay::Parse(text, "rec");
  ASSERT_TRUE(parse.ok()) << parse.error;
  int pressedAt = -1;
  int frame = 0;
  Replay replay(parse.commands, {[] { return Vec2(0); }, [] { return Vec3(0); },
                                 [&](ReplayCommand::Skill) { pressedAt = frame; }});
  eng::ScriptedInput script;
  eng::InputState input;
  for (; frame < static_cast<int>(played.size()); ++frame) {
    SCOPED_TRACE(frame);
    replay.BeforeFrame(script);
    input.BeginFrame();
    script.Apply(input);
    const bool down = !input.Touches().empty() && input.Touches()[0].phase != eng::TouchPhase::Ended;
    ASSERT_EQ(down, played[frame].down);
    if (down) {
      EXPECT_NEAR(glm::length(input.Touches()[0].position - played[frame].position), 0.0f, 0.01f);
    }
  }
  EXPECT_EQ(pressedAt, 8);
}

// The finger the commands give, frame by frame, against a stand-in figure.
TEST(ReplayFingerTest, CommandsGiveTheirFinger) {
  // The view's lambdas capture both values by reference, so the test can change what the replay
  // sees while it plays. A zero anchor stands for a figure that has not taken one yet.
  Vec2 anchor(0, 0);
  Vec3 position(0, 1, 0);
  Replay::View view{[&] { return anchor; }, [&] { return position; }};
  Replay replay(Replay::Parse("hold 100 200 2\nsteer 30 0 2\nwait 1\nsteer 0 40 2\ngoto 3 4 5\nrelease", "r").commands,
                view);
  eng::ScriptedInput script;
  eng::InputState input;
  std::vector<std::string> frames;
  auto frame = [&] {
    // BeforeFrame puts the command's finger into the script, and Apply then carries it into the
    // input, so the order matters. A false result means the commands have run out, which the
    // recorded string shows as "end ".
    const bool more = replay.BeforeFrame(script);
    input.BeginFrame();
    script.Apply(input);
    std::string s = more ? "" : "end ";
    if (input.Touches().empty()) return frames.push_back(s + "none");
    const eng::Touch& t = input.Touches()[0];
    // Indexed by the numeric value of the touch phase, so the words must stay in the order of the
    // enumerators.
    const char* phase[] = {"began", "moved", "still", "ended", "canceled"};
    // Rounding to whole pixels keeps float error in the goto direction out of the string
    // comparison.
    frames.push_back(s + phase[static_cast<int>(t.phase)] + " " + std::to_string(static_cast<int>(std::lround(t.position.x))) +
                     "," + std::to_string(static_cast<int>(std::lround(t.position.y))));
  };
  // The commands take 2 + 2 + 1 + 2 + 5 + 1 = 13 frames, release included, and the fourteenth
  // shows the end.
  for (int i = 0; i < 14; ++i) {
    frame();
    if (i == 3) anchor = Vec2(540, 960);  // the figure took an anchor
  }
  // For the goto, the direction (3, 4) has length 5, so 50 px along it is (30, 40). Added to the
  // anchor (540, 960) this gives (570, 1000).
  const std::vector<std::string> expected = {
      "began 100,200", "still 100,200",  // hold
      "moved 130,200", "still 130,200",  // steer: no anchor yet, so from the press point
      "ended 130,200",                   // wait
      "began 540,960", "moved 540,1000", // steer: pressed at the centre, then anchor + offset
      "moved 570,1000",                  // goto: 50 px from the anchor towards (3, 4) from (0, 0)
      "still 570,1000", "still 570,1000", "still 570,1000", "still 570,1000",  // its 5 frames
      "ended 570,1000",                  // release
      "end none"};
  EXPECT_EQ(frames, expected);
  EXPECT_TRUE(replay.Finished());
}

// A skill line presses its button before the frame it stands in front of, takes no frame and
// leaves the finger as it was.
TEST(ReplayFingerTest, SkillLinesPressTheirButtonWithoutAFrame) {
  std::vector<ReplayCommand::Skill> pressed;
  Replay::View view{[] { return Vec2(540, 960); }, [] { return Vec3(0, 1, 0); },
                    [&](ReplayCommand::Skill s) { pressed.push_back(s); }};
  // Two skills in a row and one at the very end: the first pair must share a single call, and the
  // last has no frame after it to stand in front of.
  Replay replay(Replay::Parse("hold 10 10 1\nskill gun\nskill reducer\nhold 10 10 1\nskill potion", "r").commands, view);
  eng::ScriptedInput script;
  eng::InputState input;
  EXPECT_TRUE(replay.BeforeFrame(script));
  EXPECT_TRUE(pressed.empty());
  script.Apply(input);
  // The second call presses both buttons and goes straight on to the second hold, so it still
  // reports a frame to play.
  EXPECT_TRUE(replay.BeforeFrame(script));
  EXPECT_EQ(pressed, (std::vector<ReplayCommand::Skill>{ReplayCommand::Skill::Gun, ReplayCommand::Skill::Reducer}));
  input.BeginFrame();
  script.Apply(input);
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(input.Touches()[0].phase, eng::TouchPhase::Stationary) << "the finger stays down";
  // The trailing skill is pressed in the same call that finds no more commands, so it is not lost
  // when the replay ends.
  EXPECT_FALSE(replay.BeforeFrame(script));
  EXPECT_EQ(pressed.size(), 3u);
}

TEST(ReplayFingerTest, GotoEndsOnArrivalAndZeroFramesPassAtOnce) {
  Vec3 position(0, 1, 0);
  // The goal (0.3, 0.3) is about 0.42 from the figure at (0, 0). A single BeforeFrame call
  // therefore passes over the first three commands and reaches the last hold.
  Replay replay(Replay::Parse("wait 0\nhold 1 1 0\ngoto 0.3 0.3\nhold 5 5 1", "r").commands,
                {[] { return Vec2(540, 960); }, [&] { return position; }});
  eng::ScriptedInput script;
  eng::InputState input;
  EXPECT_TRUE(replay.BeforeFrame(script));
  script.Apply(input);
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(input.Touches()[0].position, Vec2(5, 5)) << "already within 0.5: goto takes no frame";
  EXPECT_FALSE(replay.BeforeFrame(script));
}

class PlayTest : public PlayerFixture {
 protected:
  // The fixture's set-up comes first because the lines after it use the engine and the driver.
  void SetUp() override {
    PlayerFixture::SetUp();
    engine->resources().AddSearchRoot(VELMORA_SOURCE_DIR "/tests/game/player/levels", true);
    RegisterLevelComponents();
    // Play leaves the state at GameMain, so it takes the replay's first touch to start the level.
    driver->startOnTouch = true;
  }
  // Builds the level with the figures on its spawn points, then plays the replay: "win" when
  // the level is won, "lose" when the figure died, "timeout" after `maxFrames`.
  std::string Play(const std::string& level, ELevelType type, const std::string& replayText, int maxFrames = 4000) {
    levelType = type;
    auto tmpl = eng::Resources::Load<eng::Template>("Level/Formal/" + level);
    // ASSERT_NE cannot be used in a function that returns a value, hence the check followed by an
    // early return. No test expects "no level", so a missing file fails there too.
    EXPECT_NE(tmpl, nullptr);
    if (!tmpl) return "no level";
    GL_Character* first = Main();
    GL_Character2* second = Second();
    second->gameObject()->SetActive(type == ELevelType::Mirror);
    eng::GameObject* floorObject = eng::Object::Instantiate(*tmpl, rotateRoot);
    auto* floor = floorObject->GetComponent<GL_FloorData>();
    FloorContext context;
    context.character = first->transform();
    context.character2 = second->transform();
    SLevelInfo info;
    info._levelType = type;
    floor->Init(info, context);
    // The floor hangs under rotateRoot, so from here on the second figure is carried along when
    // that root turns.
    if (type == ELevelType::Mirror) second->transform()->SetParent(floor->transform(), true);
    first->SetCharacterState(ECharacterState::Spawn);
    second->SetCharacterState(ECharacterState::Spawn);
    state = EGameState::GameMain;

    const ReplayParse parse = Replay::Parse(replayText, "replay");
    // A faulty script is reported here but still played, with no commands, so look at this failure
    // before the result of the play.
    EXPECT_TRUE(parse.ok()) << parse.error;
    Replay replay(parse.commands);
    eng::ScriptedInput script;
    // The counter is a member so that a test can read afterwards how long the play took.
    for (frames = 0; frames < maxFrames; ++frames) {
      // The result is ignored on purpose of the loop: the level keeps running with the finger up
      // after the last command, until it is decided or the frames run out.
      replay.BeforeFrame(script);
      script.Apply(engine->input());
      engine->RunFrame();
      // The win is looked at first, so a frame that brought both would count as a win.
      if (gamePassCalls > 0) return "win";
      if (deadCalls > 0) return "lose";
    }
    return "timeout";
  }
  int frames = 0;
};

TEST_F(PlayTest, WalkingIntoTheExitWins) {
  EXPECT_EQ(Play("player_exit", ELevelType::Normal, "wait 5\ngoto 0 8\n"), "win");
  EXPECT_EQ(gamePassingCalls, 1);
  EXPECT_LT(frames, 400);
}

TEST_F(PlayTest, WalkingOffTheFloorLoses) {
  EXPECT_EQ(Play("player_exit", ELevelType::Normal, "goto 20 -8\n"), "lose");
  EXPECT_EQ(gamePassingCalls, 0);
}

TEST_F(PlayTest, StandingStillTimesOut) {
  // The script covers 110 of the 300 frames, and the rest run without a finger.
  EXPECT_EQ(Play("player_exit", ELevelType::Normal, "hold 540 960 10\nwait 100\n", 300), "timeout");
  // The hold did start the level, so the timeout comes from a running game and not from one still
  // waiting for its first touch.
  EXPECT_EQ(state, EGameState::Playing);
}

TEST_F(PlayTest, MirrorLevelNeedsBothFigures) {
  // The first figure's exit is nearer: it walks in and waits, the level is not won...
  EXPECT_EQ(Play("player_mirror", ELevelType::Mirror, "goto -6 4.5\nwait 200\n", 400), "timeout");
  // Passing is the state of one figure. The level's own passing call, checked next, must not come
  // while the second is still on its way.
  EXPECT_EQ(GL_Character::existing()->CharacterState(), ECharacterState::Passing);
  EXPECT_EQ(gamePassingCalls, 0);
}

// The goto steers by the first figure, and the steer then keeps the finger down for up to 200
// frames to move the second one.
TEST_F(PlayTest, MirrorLevelWinsWhenTheSecondArrivesToo) {
  // ...until the same drag brings the second figure to its own exit.
  EXPECT_EQ(Play("player_mirror", ELevelType::Mirror, "goto -6 4.5\nsteer 0 60 200\n"), "win");
  EXPECT_EQ(gamePassingCalls, 1);
  EXPECT_EQ(GL_Character2::existing()->CharacterState(), ECharacterState::Passing);
}

}  // namespace
}  // namespace velmora::test
