// The desktop stand-in's rewarded ad in a real window: the overlay covers the game with its dark
// backdrop, the white countdown panel, the yellow badge and the white close button.
// VELMORA_AD_SHOT=FILE keeps the screenshot.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "game/services/DesktopAdOverlay.h"
#include "game/services/DesktopSdk.h"
#include "game/services/GL_AD_Interface.h"
#include "game/services/GL_SDK.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
// The test plays an ad in a real window, saves a screenshot and checks the colours at chosen
// points of the picture. The positions are taken from the live overlay while the engine runs, and
// the pixels are read from the file after it is gone. The device is shared through this pointer,
// which is null until main hands it to the window test runner.
eng::SdlDevice* gDevice = nullptr;

eng::Color Hex(const char* hex) {
  eng::Color c;
  eng::Color::FromHex(hex, c);
  return c;
}
// Compares each colour channel by itself and ignores alpha. The default of 0.06 is about 15 steps
// out of 255.
bool Near(eng::Color a, eng::Color b, float tol = 0.06f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
eng::Vec2 Centre(eng::GameObject* object) {
  eng::Vec3 c[4];
  object->GetComponent<eng::ui::RectTransform>()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

TEST(AdOverlayWindow, TheOverlayCoversTheGameWithItsCountdownAndCloseButton) {
  // The process id keeps runs at the same time from using each other's files.
  const fs::path dir = fs::temp_directory_path() / ("velmora_adshot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  std::ofstream(dir / DesktopSdk::kSettingsFile) << R"({"ad_seconds": 5})";
  // Declared outside the block because the objects they are measured from are destroyed with the
  // engine, before the screenshot is read.
  eng::Vec2 panel, close, badge, backdrop;
  {
    eng::Engine engine(*gDevice);
    engine.AddModule(std::make_unique<eng::RenderModule>(&gDevice->GetRenderer()), eng::module_order::Render);
    engine.AddModule<eng::ui::UIModule>(eng::module_order::UI);
    eng::GameObject* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // A green far from the backdrop's colour: the green channels are 143 and 27 of 255, a gap of
    // 0.45, so a game showing through would fail the check.
    cam->AddComponent<eng::Camera>()->SetBackgroundColor(Hex("#3A8F4B"));  // "the game"
    GL_SDK::instance().SetBridge(std::make_unique<DesktopSdk>(dir));
    auto* overlay = eng::GameObject::Create("DesktopAdOverlay")->AddComponent<DesktopAdOverlay>();
    // The overlay is created first, so it is there when the ad starts.
    GL_AD_Interface::instance().PlayAD(GL_AD_Interface::MoreCoin);
    eng::RunOptions options;
    options.frames = 3;
    options.screenshot = path;
    ASSERT_EQ(eng::RunEngineWindowed(engine, *gDevice, options), 0);
    ASSERT_TRUE(overlay->IsShown());
    EXPECT_EQ(overlay->SiteText()->text(), "MoreCoin");
    eng::Transform* root = overlay->Root()->transform();
    panel = Centre(root->Find("Panel")->gameObject());
    close = Centre(overlay->CloseButton()->gameObject());
    badge = Centre(root->Find("Badge")->gameObject());
    backdrop = {Centre(root->Find("Backdrop")->gameObject()).x, 40.0f};
    // Lets go of the SDK while the engine still exists, since the bridge would otherwise outlive
    // this block.
    GL_SDK::instance().SetBridge(nullptr);
  }
  eng::Texture shot;
  std::string error;
  ASSERT_TRUE(eng::LoadImageFile(path, shot, error)) << error;
  if (const char* keep = std::getenv("VELMORA_AD_SHOT")) {
    // Has to come before the folder is removed, as this copy is the only one that stays.
    fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
  }
  fs::remove_all(dir);
  auto at = [&](eng::Vec2 p) { return shot.GetPixel(int(p.x), int(p.y)); };
  EXPECT_TRUE(Near(at(backdrop), Hex("#141B2B")));  // the game is covered
  // 120 to the side and 80 down lies outside the box searched for the digit below, so this samples
  // the bare panel.
  EXPECT_TRUE(Near(at({panel.x - 120, panel.y - 80}), Hex("#FFFFFF")));
  EXPECT_TRUE(Near(at({close.x - 25, close.y}), Hex("#FFFFFF")));
  EXPECT_TRUE(Near(at({badge.x - 45, badge.y}), Hex("#F2B33D")));
  int ink = 0;  // the countdown's digit in the upper part of the panel
  // The box is 120 by 90, or 10800 pixels. The panel is white, so a red value under 0.4 counts as
  // part of the digit, and more than 300 such pixels are needed.
  for (int y = int(panel.y); y < int(panel.y) + 90; ++y)
    for (int x = int(panel.x) - 60; x < int(panel.x) + 60; ++x) ink += (shot.GetPixel(x, y).r < 0.4f) ? 1 : 0;
  EXPECT_GT(ink, 300);
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  // The test needs an open window and its device, so it has its own main. The size is also that of
  // the screenshot, which lets overlay positions serve as pixel positions.
  return eng::test::RunWindowTests(argc, argv, "Velmora ad overlay test", 540, 960, velmora::gDevice);
}
