// The ImGui overlay over a real window: F1 toggles it without reaching the game, and a shown
// panel keeps the mouse from the game only while the pointer is over it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include "engine/platform/Input.h"
#include "engine/devoverlay/DevOverlay.h"
#include "engine/window/SdlDevice.h"
#include "imgui.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace {

eng::SdlDevice* gDevice = nullptr;

void PushKey(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&e);
}

void PushMouse(Uint32 type, int x, int y) {
  // ImGui reads the pointer from SDL's mouse state, so move the real pointer too.
  if (type == SDL_MOUSEMOTION) SDL_WarpMouseInWindow(static_cast<SDL_Window*>(gDevice->NativeWindow()), x, y);
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

struct OverlayFixture : ::testing::Test {
  void SetUp() override {
    overlay = eng::DevOverlay::Create(*gDevice, [this] {
      ++panels;
      // A panel over the window's top-left 200 x 200 points.
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(200, 200));
      ImGui::Begin("test panel");
      ImGui::TextUnformatted("panel");
      ImGui::End();
    });
    ASSERT_NE(overlay, nullptr);
    auto* window = static_cast<SDL_Window*>(gDevice->NativeWindow());
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    SDL_Delay(50);
    Frame();
  }
  // One frame: events into the game's input, then the overlay's draw in Present.
  void Frame() {
    input.BeginFrame();
    gDevice->PollEvents(input);
    gDevice->Present();
  }
  std::unique_ptr<eng::DevOverlay> overlay;
  eng::InputState input;
  int panels = 0;
};

TEST_F(OverlayFixture, F1TogglesTheOverlayAndNeverReachesTheGame) {
  EXPECT_FALSE(overlay->Visible());
  Frame();
  EXPECT_EQ(panels, 0);  // hidden: the panel is not built
  PushKey(SDL_SCANCODE_F1, true);
  Frame();
  EXPECT_TRUE(overlay->Visible());
  EXPECT_FALSE(input.GetKey(eng::Key::F1));
  EXPECT_EQ(panels, 1);
  PushKey(SDL_SCANCODE_F1, false);
  PushKey(SDL_SCANCODE_F1, true);
  Frame();
  EXPECT_FALSE(overlay->Visible());
  PushKey(SDL_SCANCODE_F1, false);
  // Other keys still reach the game.
  PushKey(SDL_SCANCODE_SPACE, true);
  Frame();
  EXPECT_TRUE(input.GetKey(eng::Key::Space));
  PushKey(SDL_SCANCODE_SPACE, false);
  Frame();
}

TEST_F(OverlayFixture, ShownPanelTakesTheMouseOnlyOverIt) {
  struct Case {
    bool visible;
    int x, y;
    bool gameSeesClick;
  };
  const Case cases[] = {
      {true, 50, 50, false},   // over the panel
      {true, 400, 600, true},  // beside it
      {false, 50, 50, true},   // hidden: the game gets everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "visible " << c.visible << " at " << c.x << "," << c.y);
    overlay->SetVisible(c.visible);
    PushMouse(SDL_MOUSEMOTION, c.x, c.y);
    Frame();
    Frame();  // ImGui decides what it wants from the pointer of the frame before
    PushMouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
    Frame();
    EXPECT_EQ(input.GetMouseButton(0), c.gameSeesClick);
    PushMouse(SDL_MOUSEBUTTONUP, c.x, c.y);
    Frame();
    EXPECT_FALSE(input.GetMouseButton(0));
  }
}

}  // namespace

int main(int argc, char** argv) {
  eng::WindowOptions options;
  options.title = "Velmora overlay test";
  return eng::test::RunWindowTests(argc, argv, options, gDevice);
}
