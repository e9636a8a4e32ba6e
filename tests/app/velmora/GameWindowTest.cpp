// The real game in a real window under Xvfb, driven through SDL's own event queue as a person
// would drive it: it runs portrait at 40 frames per second, a mouse drag steers the figure, the
// window can be resized (the drawing, the camera's projection and the UI follow), and closing
// the window keeps what the player changed. The cases run in order on one booted game.

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/SdlDevice.h"
#include "game/boot/GameBoot.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_FloorData.h"
#include "game/level/GL_SceneManager.h"
#include "engine/render/Components.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/save/SaveCodec.h"
#include "game/player/GL_Character.h"
#include "tests/engine/window/WindowTestSupport.h"
#include "tests/game/GameInWindow.h"

namespace velmora {
namespace {

eng::SdlDevice* g_device = nullptr;

class GameWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/velmora-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    engine = std::make_unique<eng::Engine>(*g_device);
    testing::BootGameInWindow(*engine, *g_device, dir);
  }
  static void TearDownTestSuite() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  void SetUp() override { ASSERT_TRUE(GameReady() || GL_Game::existing()) << "the game did not boot"; }

  static SDL_Window* Window() { return static_cast<SDL_Window*>(g_device->NativeWindow()); }
  // Queues a left-button event at window point (x, y).
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(Window());
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(Window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
  // The frame the game draws next, read back from the window.
  static std::unique_ptr<eng::Texture> Shot(const std::string& name) {
    return testing::ShotOfNextFrame(*engine, *g_device, dir / name);
  }

  static std::filesystem::path dir;
  static std::unique_ptr<eng::Engine> engine;
};
std::filesystem::path GameWindow::dir;
std::unique_ptr<eng::Engine> GameWindow::engine;

TEST_F(GameWindow, RunsPortraitAtFortyFramesPerSecond) {
  ASSERT_TRUE(GameReady());
  EXPECT_EQ(eng::Time::targetFrameRate(), 40);  // what the device paces each frame to
  EXPECT_EQ(g_device->DrawableWidth(), 540);
  EXPECT_EQ(g_device->DrawableHeight(), 960);
  const auto shot = Shot("portrait.png");
  EXPECT_EQ(shot->Width(), 540);
  EXPECT_EQ(shot->Height(), 960);
}

TEST_F(GameWindow, AMouseDragStartsTheLevelAndSteersTheFigure) {
  ASSERT_TRUE(GameReady());
  const eng::Vec3 start = GL_Character::instance().transform()->position();
  // Press in the lower half, then drag up (forward, away from the camera) and hold.
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 760);
  Frames(2);
  for (int i = 1; i <= 10; ++i) {
    Mouse(SDL_MOUSEMOTION, 270, 760 - 12 * i);
    Frames(1);
  }
  Frames(10);  // a quarter of a second more at full speed: short of the exit
  EXPECT_EQ(GL_Game::instance().GameState(), EGameState::Playing);
  const eng::Vec3 moved = GL_Character::instance().transform()->position();
  EXPECT_GT(moved.z - start.z, 1.0f) << "from z " << start.z << " to " << moved.z;
  EXPECT_LT(std::abs(moved.x - start.x), 0.5f * (moved.z - start.z));
  Mouse(SDL_MOUSEBUTTONUP, 270, 640);
  Frames(2);
}

TEST_F(GameWindow, AResizedWindowIsDrawnWholeWithTheCameraAndUiFollowing) {
  SDL_SetWindowSize(Window(), 600, 800);
  for (int i = 0; i < 60 && g_device->DrawableWidth() != 600; ++i) Frames(1);
  ASSERT_EQ(g_device->DrawableWidth(), 600);
  ASSERT_EQ(g_device->DrawableHeight(), 800);
  Frames(1);
  EXPECT_EQ(engine->input().ScreenWidth(), 600);
  EXPECT_EQ(engine->input().ScreenHeight(), 800);
  const auto shot = Shot("resized.png");
  EXPECT_EQ(shot->Width(), 600);
  EXPECT_EQ(shot->Height(), 800);
  // The projection takes the new shape: the exit pad (a flat box) is drawn where the camera
  // puts it on a 600 x 800 screen. Drawn with the old 540 x 960 shape it would come out a third
  // wider, covering the point just beside its edge.
  eng::Camera* camera = eng::Camera::main();
  ASSERT_NE(camera, nullptr);
  const eng::CameraView view = camera->View();
  GL_FloorData* floor = GL_SceneManager::instance().CurLevelData();
  ASSERT_NE(floor, nullptr);
  ASSERT_NE(floor->EndGame(), nullptr);
  eng::MeshRenderer* pad = floor->EndGame()->GetComponentInChildren<eng::MeshRenderer>();
  ASSERT_NE(pad, nullptr) << "the exit has no pad to look at";
  const eng::Transform* t = pad->transform();
  const eng::Vec3 centre = t->position() + eng::Vec3(0, t->lossyScale().y * 0.5f, 0);
  const float half = t->lossyScale().x * 0.5f;
  const eng::Vec2 screen(600, 800);
  const eng::test::Rgb inPad = eng::test::ShotPixel(*shot, view, centre, screen);
  const eng::test::Rgb nearEdgeInside = eng::test::ShotPixel(*shot, view, centre - eng::Vec3(half * 0.6f, 0, 0), screen);
  const eng::test::Rgb beside = eng::test::ShotPixel(*shot, view, centre - eng::Vec3(half + 0.4f, 0, 0), screen);
  EXPECT_TRUE(eng::test::Near(nearEdgeInside, inPad, 12)) << nearEdgeInside << " vs " << inPad;
  EXPECT_FALSE(eng::test::Near(beside, inPad, 40)) << beside << " vs " << inPad;
  // Every root canvas fills the new screen.
  int roots = 0;
  for (eng::ui::Canvas* canvas : eng::ui::Canvas::All()) {
    if (!canvas->isRootCanvas()) continue;
    ++roots;
    auto* rect = canvas->gameObject()->GetComponent<eng::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->rect().width * canvas->scaleFactor(), 600.0f, 1.0f) << canvas->gameObject()->name();
    EXPECT_NEAR(rect->rect().height * canvas->scaleFactor(), 800.0f, 1.0f) << canvas->gameObject()->name();
  }
  EXPECT_GT(roots, 0);
  SDL_SetWindowSize(Window(), 540, 960);
  for (int i = 0; i < 60 && g_device->DrawableWidth() != 540; ++i) Frames(1);
}

// Last: closing the window ends the run, and what the player changed reaches the save file
// even where no save was asked for.
TEST_F(GameWindow, ClosingTheWindowSavesTheGame) {
  ASSERT_NE(GL_Game::existing(), nullptr);
  ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
  record._moneyNumber += 1234;  // changed in place, no save requested
  const int32_t money = record._moneyNumber;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_LE(engine->Run(50), 1);  // the loop ends on the close
  EXPECT_TRUE(engine->quitRequested());
  QuitGame();  // what the game does after its loop ends
  std::ifstream file(dir / GL_CoreData::kFileName, std::ios::binary);
  ASSERT_TRUE(file) << "no save file";
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const SaveDecodeResult saved = DecodeCharacterData(bytes);
  ASSERT_NE(saved.record, nullptr) << saved.error;
  EXPECT_EQ(saved.record->_moneyNumber, money);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  eng::WindowOptions options;  // the game's own window: 540 x 960, resizable
  return eng::test::RunWindowTests(argc, argv, options, velmora::g_device);
}
