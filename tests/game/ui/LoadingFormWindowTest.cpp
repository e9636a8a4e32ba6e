// The loading form in a real window: the coordinator opens "Test" for Loading and the shipped
// template draws its background, title and a half-filled bar.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIModule.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "game/core/EGameState.h"
#include "game/core/GL_GameEvent.h"
#include "game/level/GL_SceneLoading.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/UIForms.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/forms/ui_test.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace velmora {
namespace {

// Renders the loading form for three frames through the real engine loop and judges the saved
// screenshot by its pixels. The test sends the Loading event, fetches the form that opens, feeds
// it a fixed progress and notes where its parts lie on the screen. The engine is then gone, and
// the noted boxes tell where in the picture to look for background, fill, track and title. The
// device pointer is handed to RunWindowTests in main, and the test dereferences it, so it has to
// be set before a test body runs.
eng::SdlDevice* gDevice = nullptr;

struct Box {
  int x0, y0, x1, y1;
};
// Takes corners 0 and 2 as opposite ends of the rectangle and cuts them to whole pixels, so an
// edge can be off by almost one pixel.
Box ScreenBox(const eng::ui::RectTransform& rt) {
  eng::Vec3 c[4];
  rt.GetWorldCorners(c);
  return {int(c[0].x), int(c[0].y), int(c[2].x), int(c[2].y)};
}
// Compares each channel on its own and ignores alpha; the default tolerance is about 15 of 255
// levels.
bool Near(eng::Color a, eng::Color b, float tol = 0.06f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
eng::Color Hex(const char* hex) {
  eng::Color c;
  eng::Color::FromHex(hex, c);
  return c;
}

TEST(LoadingFormWindow, TheLoadingFormDrawsItsBarInAWindow) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_loading_" + std::to_string(::getpid()) + ".png")).string();
  // Filled inside the block and read after it, when the form and its transforms are gone with the
  // engine.
  Box bar{}, fill{}, title{}, screen{};
  {
    eng::Engine engine(*gDevice);
    engine.AddModule(std::make_unique<eng::RenderModule>(&gDevice->GetRenderer()), eng::module_order::Render);
    engine.AddModule<eng::ui::UIModule>(eng::module_order::UI);
    RegisterUIFormComponents();
    // The form's loader loads the game scene; an empty one here.
    eng::RegisterComponent<GL_SceneLoading>(GL_SceneLoading::kTypeName);
    engine.scenes().RegisterBuilder("Game", [](eng::Scene&) { return true; });
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>()->SetBackgroundColor(eng::Color::Black());
    ui_test::SetProgressSource([](eng::GameObject&) { return 50.0f; });
    // Init comes before the event, because the form looked up below is opened by nothing else in
    // this test.
    UI_Diplomats::instance().Init();
    GL_GameEvent::instance().SendEvent(EEventID::GameState, MakeEventParam(EGameState::Loading), true);
    auto* form = SUIFW::UIManager::GetInstance().GetUI<ui_test>("Test");
    ASSERT_NE(form, nullptr);
    eng::RunOptions options;
    options.frames = 3;
    options.screenshot = path;
    ASSERT_EQ(eng::RunEngineWindowed(engine, *gDevice, options), 0);
    // A progress of 50 arrives as 0.5 on the bar, so the source counts in percent.
    EXPECT_FLOAT_EQ(form->Bar()->value(), 0.5f);
    bar = ScreenBox(*form->Bar()->GetComponent<eng::ui::RectTransform>());
    fill = ScreenBox(*form->Bar()->fillRect.Get());
    title = ScreenBox(*form->transform()->Find("Title")->gameObject()->GetComponent<eng::ui::RectTransform>());
    screen = {0, 0, gDevice->DrawableWidth(), gDevice->DrawableHeight()};
    // The source is set through a static function and would otherwise outlast this engine.
    ui_test::SetProgressSource(nullptr);
  }
  UI_Diplomats::DestroyInstance();
  eng::Texture shot;
  std::string error;
  ASSERT_TRUE(eng::LoadImageFile(path, shot, error)) << error;
  if (const char* keep = std::getenv("VELMORA_LOADING_SHOT")) {
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove(path);
  const eng::Color background = Hex("#2B3A55"), fillColour = Hex("#F2B33D"), track = Hex("#1A2233");
  EXPECT_TRUE(Near(shot.GetPixel(screen.x1 / 10, screen.y1 / 10), background));
  // Two pixels of slack cover the cut edges of both boxes.
  EXPECT_NEAR(float(fill.x1 - fill.x0), float(bar.x1 - bar.x0) * 0.5f, 2.0f);
  const int midY = (bar.y0 + bar.y1) / 2;
  EXPECT_TRUE(Near(shot.GetPixel((fill.x0 + fill.x1) / 2, midY), fillColour));
  // Halfway between the end of the fill and the end of the bar, so in the empty part: with a bar
  // from 100 to 500 and a fill up to 300, x is 400.
  EXPECT_TRUE(Near(shot.GetPixel((fill.x1 + bar.x1) / 2, midY), track));
  int ink = 0;
  // Clamped to the picture, so a title box reaching past an edge reads no pixel outside it.
  for (int y = std::max(0, title.y0); y < std::min(shot.Height(), title.y1); ++y)
    for (int x = std::max(0, title.x0); x < std::min(shot.Width(), title.x1); ++x) {
      const eng::Color c = shot.GetPixel(x, y);
      // Counts bright pixels by their mean channel. The background's mean is about 0.24, far below
      // 0.6, so it adds nothing.
      ink += (c.r + c.g + c.b) / 3 > 0.6f ? 1 : 0;
    }
  EXPECT_GT(ink, 200);  // the title's letters
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return eng::test::RunWindowTests(argc, argv, "Velmora loading form test", 540, 960, velmora::gDevice);
}
