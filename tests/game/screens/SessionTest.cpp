// Session scripts: what each line parses to, the errors of bad lines, and a script run on the
// booted game (taps through the touch path, waits, checks and their failures).

#include "game/boot/Session.h"
#include "tests/game/screens/BootedGame.h"

namespace velmora {
namespace {

// Scripts reach these tests in two ways. The parse tests hand text straight to Session::Parse and
// look at the commands or the error it returns. The run tests parse a script, wrap the commands in
// a Session and let it act before each frame of the booted game, until it is done or has failed. A
// failure is then read back as an exit code and a message that starts with the script name and
// line.
TEST(SessionParse, EachLineKindParses) {
  const SessionParse p = Session::Parse(
      "# menu\n"
      "wait-form Main\n"
      "tap Main/BtnSet\n"
      "tap ChestRoom/BoxRoot/#2\n"
      "tap-screen 540 960.5\n"
      "wait-state Playing 80\n"
      "goto 0 8\n"
      "expect text Main/TextLevel \"Level 2\"\n"
      "expect text Game/TextLevelNum \"say \\\"hi\\\"\"\n"
      "expect skill gun unlocked\n"
      "expect coins 40\n"
      "expect no-form GameRevive\n"
      "key escape\n",
      "s.session");
  ASSERT_TRUE(p.ok()) << p.error;
  ASSERT_EQ(p.commands.size(), 12u);
  using Op = SessionCommand::Op;
  EXPECT_EQ(p.commands[0].op, Op::WaitForm);
  // No frame count was given on this line, so the default applies; the wait-state line below gives
  // its own 80.
  EXPECT_EQ(p.commands[0].frames, Session::kDefaultWaitFrames);
  EXPECT_EQ(p.commands[0].line, 2);
  EXPECT_EQ(p.commands[2].path, "ChestRoom/BoxRoot/#2");
  EXPECT_EQ(p.commands[3].point, eng::Vec2(540, 960.5f));
  EXPECT_EQ(p.commands[4].frames, 80);
  EXPECT_EQ(p.commands[5].op, Op::Finger);
  // Finger moves such as goto are kept as a nested ReplayCommand, which carries its own line
  // number.
  EXPECT_EQ(p.commands[5].finger.op, ReplayCommand::Op::Goto);
  EXPECT_EQ(p.commands[5].finger.line, 7);
  EXPECT_EQ(p.commands[6].text, "Level 2");
  // The backslashes before the inner quotes are removed, and those quotes do not end the text.
  EXPECT_EQ(p.commands[7].text, "say \"hi\"");
  EXPECT_EQ(p.commands[8].expect, SessionCommand::Expect::Skill);
  EXPECT_EQ(p.commands[8].number, 1);
  EXPECT_EQ(p.commands[9].number, 40);
  EXPECT_EQ(p.commands[11].op, Op::KeyEscape);
}

TEST(SessionParse, ABadLineNamesItsLineAndWhatIsWrong) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"tap", "s:2: expected \"tap PATH\""},
      {"tap-screen 10", "s:2: expected \"tap-screen X Y\""},
      {"wait-state Flying", "s:2: expected \"wait-state NAME [N]\" with a game state name"},
      {"wait-form Main -3", "s:2: expected \"wait-form NAME [N]\""},
      {"key space", "s:2: expected \"key escape\""},
      {"expect coins many", "s:2: expected \"expect state|form|no-form NAME\""},
      {"expect skin", "s:2: expected \"expect state|form|no-form NAME\""},
      {"expect skill laser unlocked", "s:2: expected \"expect state|form|no-form NAME\""},
      {"expect text Main/TextLevel Level", "s:2: expected \"expect text PATH \\\"TEXT\\\"\""},
      {"expect text Main/TextLevel \"Level 1\" more", "s:2: expected \"expect text PATH \\\"TEXT\\\"\""},
      {"goto 1", "s:2: expected \"goto X Z [N]\""},
      {"jump 3", "s:2: unknown command \"jump\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const SessionParse p = Session::Parse(std::string("wait 1\n") + c.line + "\nwait 2\n", "s");
    EXPECT_FALSE(p.ok());
    // rfind with position 0 matches only at the start, so the table may hold just the beginning of
    // a longer message.
    EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
    // One bad line discards the whole script: even the valid "wait 1" before it leaves no command.
    EXPECT_TRUE(p.commands.empty());
  }
}

class SessionRun : public testing::BootedGame {
 protected:
  // Runs a script on the booted game; the frames it took, or -1 when it ran out.
  int Run(const std::string& text, int limit = 2000) {
    const SessionParse parse = Session::Parse(text, "s");
    EXPECT_TRUE(parse.ok()) << parse.error;
    // Each Run replaces the session, so a failure from an earlier script is gone, while the game
    // itself carries on from where it was.
    session = std::make_unique<Session>(parse.commands, "s");
    int frames = 0;
    for (; frames < limit; ++frames) {
      // The session acts before the frame is run, so the count returned is the number of frames
      // that ran before it had nothing more to do.
      if (!session->BeforeFrame(device.Script())) return frames;
      engine->RunFrame();
    }
    return -1;
  }
  // Without a failure this is empty and FailureCode is 0, so tests can compare both without
  // checking for a failure first.
  std::string FailureMessage() const { return session->Failed() ? session->Failed()->message : ""; }
  int FailureCode() const { return session->Failed() ? session->Failed()->exitCode : 0; }
  std::unique_ptr<Session> session;
};

TEST_F(SessionRun, ATapOnTheFloorStartsTheLevelAndTheChecksHold) {
  const int frames = Run(
      "expect form Main\n"
      "expect level 1\n"
      "expect text Main/TextLevel \"Level 1\"\n"
      "tap-screen 540 900\n"
      "wait-state Playing 10\n"
      "wait 2\n"
      "expect no-form Main\n"
      "expect state Playing\n");
  // A script that hits the frame limit returns -1, so this lower bound catches that too.
  EXPECT_GE(frames, 4);
  EXPECT_EQ(FailureMessage(), "");
  EXPECT_TRUE(session->Finished());
}

TEST_F(SessionRun, TapsThatCannotHappenStopWithExit3AndTheReason) {
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"tap Main/NoSuchButton", "missing"},
      {"tap Nowhere/BtnSet", "missing"},
      {"tap Main/BtnTask_CN", "inactive"},
      {"tap Main/BtnPlotLocked", "not interactable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Run(std::string("wait 1\n") + c.line + "\n");
    EXPECT_EQ(FailureCode(), Session::kTapExit);
    // The message is put together from the place, the line as written and the reason, for example
    // "s:2: tap Main/NoSuchButton: missing".
    EXPECT_EQ(FailureMessage(), std::string("s:2: ") + c.line + ": " + c.why);
  }
}

TEST_F(SessionRun, ATapCoveredByAnotherFormStops) {
  // A full-screen image over the menu, as a pop-up's mask would be.
  eng::GameObject* cover = eng::GameObject::Create("Cover");
  cover->SetLayer(eng::layers::UI);
  cover->transform()->SetParent(UI().PopUpNode(), false);
  auto* rect = cover->AddComponent<eng::ui::RectTransform>();
  // Anchors at opposite corners with no extra size stretch the image over its whole parent.
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetSizeDelta({0, 0});
  cover->AddComponent<eng::ui::Image>();
  Frames(1);
  Run("tap Main/TextLevel\n");
  EXPECT_EQ(FailureCode(), Session::kTapExit);
  EXPECT_EQ(FailureMessage(), "s:1: tap Main/TextLevel: covered by Cover");
}

TEST_F(SessionRun, ATapOnAListItemScrolledOutOfViewStops) {
  Run("tap Main/BtnSet\nwait 12\ntap Setting/BtnLanguage\nwait-form SelectLanguage\nwait 12\ntap SelectLanguage/13\n");
  EXPECT_EQ(FailureCode(), Session::kTapExit);
  EXPECT_EQ(FailureMessage(), "s:6: tap SelectLanguage/13: clipped by Viewport");
}

TEST_F(SessionRun, FailedChecksAndWaitsStopWithExit4AndTheActualValue) {
  const struct {
    const char* line;
    const char* actual;
  } cases[] = {
      {"expect state Playing", "is GameMain"},
      {"expect form GameRevive", "is not shown"},
      {"expect no-form Main", "is shown"},
      {"expect coins 999", "is 100"},
      {"expect keys 2", "is 0"},
      {"expect level 4", "is 1"},
      {"expect skill gun unlocked", "is locked"},
      {"expect skin 3", "is 1"},
      {"expect trail 2", "is 0"},
      {"expect text Main/TextLevel \"Level 9\"", "is \"Level 1\""},
      {"expect text Main/BtnSet \"x\"", "is no text"},
      {"wait-state Playing 5", "still GameMain after 5 frames"},
      {"wait-form GameRevive 3", "not shown after 3 frames"},
  };
  // No line in the table taps or moves the finger, so every case is measured against the values of
  // the freshly booted game.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Run(std::string(c.line) + "\n");
    EXPECT_EQ(FailureCode(), Session::kExpectExit);
    EXPECT_EQ(FailureMessage(), std::string("s:1: ") + c.line + ": " + c.actual);
  }
}

}  // namespace
}  // namespace velmora
