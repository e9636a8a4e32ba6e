// The game's screens in a real 540 x 960 window under Xvfb, on the booted game: each form is
// brought up the way the game brings it up, then, in English, Chinese, Arabic and Russian, every
// text it shows must draw visible ink inside its rectangle (found by drawing the form once with
// and once without its texts), lay out within that rectangle without being cut, have a glyph for
// every character, and sit on the screen. VELMORA_SCREENS_SHOTS=DIR keeps the pictures
// (DIR/<Form>-<language>.png) for a person to look at.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "game/boot/GameBoot.h"
#include "game/data/save/GL_CoreData.h"
#include "game/flow/GL_Game.h"
#include "game/level/GL_SceneManager.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/screens/UI_IF_ChestRoom.h"
#include "game/ui/screens/UI_Item_Chest.h"
#include "tests/engine/window/WindowTestSupport.h"

namespace velmora {
namespace {

eng::SdlDevice* gDevice = nullptr;

// A form and how the game brings it up from the main menu (the game state is GameMain when
// `open` runs; `next` runs a frame between steps, as the bus delivers state changes of one frame
// newest first), with the frames its show takes to settle.
using NextFrame = std::function<void()>;
struct ScreenCase {
  const char* form;
  std::function<void(const NextFrame& next)> open;
  int settleFrames;
};

struct Language {
  ELanguage language;
  const char* name;
};
constexpr Language kLanguages[] = {{ELanguage::EN, "EN"}, {ELanguage::CN, "CN"}, {ELanguage::AR, "AR"}, {ELanguage::RU, "RU"}};

GL_Game& Game() { return GL_Game::instance(); }

void Play(const NextFrame& next) {
  Game().SetGameState(EGameState::Playing);
  next();
}

const std::vector<ScreenCase>& Cases() {
  static const std::vector<ScreenCase> cases = {
      {"Main", [](const NextFrame&) {}, 10},
      {"GameRevive", [](const NextFrame& next) { Play(next); Game().CharacterDead(); }, 60},
      {"Settlement", [](const NextFrame&) { Game().StartSettlement(); }, 70},
      {"SettlementSucceed", [](const NextFrame& next) { Play(next); GL_SceneManager::instance().CB_Skip(); }, 90},
      {"PlotSettlementSucceed",
       [](const NextFrame& next) {
         Game().SelectLevelTypeToPlay(ELevelType::Space);
         next();
         GL_SceneManager::instance().CB_Skip();
       },
       90},
      {"ChestRoom",
       [](const NextFrame& next) {
         GL_CoreData::instance().CardNumber(3);
         Play(next);
         GL_SceneManager::instance().CB_Skip();
         next();
         Game().CheckChestRoom();
       },
       10},
      {"Guide",
       [](const NextFrame& next) {
         Play(next);
         Game().GamePause(true);
         next();
         UI_Diplomats::instance().ShowUI("Guide");
       },
       20},
      {"Tips",
       [](const NextFrame&) {
         SUIFW::LanguageMgr& texts = SUIFW::LanguageMgr::GetInstance();
         UI_Diplomats::instance().ShowTips(texts.ShowText(614), texts.ShowText(615));
       },
       20},
  };
  return cases;
}

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Box ScreenBox(const eng::ui::RectTransform& rt) {
  eng::Vec3 c[4];
  rt.GetWorldCorners(c);
  return {int(std::floor(c[0].x)), int(std::floor(c[0].y)), int(std::ceil(c[2].x)), int(std::ceil(c[2].y))};
}

class ScreensWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-screens-window-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    engine = std::make_unique<eng::Engine>(*gDevice);
    InstallGameModules(*engine, &gDevice->GetRenderer(), false);
    BootConfig config;
    config.dataDir = _dir.string();
    StartGame(*engine, config);
    for (int i = 0; i < 2000 && !GameReady(); ++i) engine->RunFrame();
    ASSERT_TRUE(GameReady()) << "the game did not boot";
    Frames(2);
  }
  void TearDown() override {
    StopGame();
    engine.reset();
    std::filesystem::remove_all(_dir);
  }

  void Frames(int n) {
    eng::RunOptions options;
    options.frames = n;
    eng::RunEngineWindowed(*engine, *gDevice, options);
  }
  void Shot(int frames, eng::Texture& shot) {
    const std::string path = (_dir / "shot.png").string();
    eng::RunOptions options;
    options.frames = frames;
    options.screenshot = path;
    EXPECT_EQ(eng::RunEngineWindowed(*engine, *gDevice, options), 0);
    std::string error;
    EXPECT_TRUE(eng::LoadImageFile(path, shot, error)) << error;
  }

  std::unique_ptr<eng::Engine> engine;
  std::filesystem::path _dir;
};

// The texts of `form` that show: active, with text and some alpha.
std::vector<eng::ui::Text*> ShownTexts(SUIFW::BaseUIForm& form) {
  std::vector<eng::ui::Text*> shown;
  for (eng::ui::Text* text : form.gameObject()->GetComponentsInChildren<eng::ui::Text>()) {
    if (text->enabled() && !text->text().empty() && text->color().a > 0.05f) shown.push_back(text);
  }
  return shown;
}

// Pixels in `box` that differ between the two pictures.
int ChangedPixels(const eng::Texture& a, const eng::Texture& b, Box box) {
  int changed = 0;
  for (int y = std::max(0, box.y0); y < std::min(a.Height(), box.y1); ++y) {
    for (int x = std::max(0, box.x0); x < std::min(a.Width(), box.x1); ++x) {
      const eng::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.2f ? 1 : 0;
    }
  }
  return changed;
}

TEST_F(ScreensWindow, EveryTextOfEveryScreenInksInsideItsRectangleInFourLanguages) {
  const char* keep = std::getenv("VELMORA_SCREENS_SHOTS");
  if (keep != nullptr) std::filesystem::create_directories(keep);
  SUIFW::UIManager& ui = SUIFW::UIManager::GetInstance();
  for (const ScreenCase& c : Cases()) {
    SCOPED_TRACE(c.form);
    GL_CoreData::instance().Language(ELanguage::EN);
    const NextFrame next = [this] { Frames(1); };
    c.open(next);
    Frames(c.settleFrames);
    if (std::string(c.form) == "ChestRoom") {
      // Three chests opened: their prizes show, and with no key left the add-keys offer.
      auto* room = ui.GetUI<UI_IF_ChestRoom>("ChestRoom");
      ASSERT_NE(room, nullptr);
      for (int i = 0; i < 3; ++i) SUIFW::EventTriggerListener::Get(room->_listChest[size_t(i) * 4 % 9]->gameObject())->Click();
      Frames(30);
    }
    SUIFW::BaseUIForm* form = ui.GetUI(c.form);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->IsShow()) << "state " << GameStateName(Game().GameState());
    for (const Language& language : kLanguages) {
      SCOPED_TRACE(language.name);
      GL_CoreData::instance().Language(language.language);
      if (std::string(c.form) == "Tips") c.open(next);  // its texts come with the opening
      eng::Texture with, without;
      Shot(3, with);
      if (keep != nullptr) {
        std::filesystem::copy_file(_dir / "shot.png", std::filesystem::path(keep) / (std::string(c.form) + "-" + language.name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
      }
      const std::vector<eng::ui::Text*> texts = ShownTexts(*form);
      ASSERT_FALSE(texts.empty());
      for (eng::ui::Text* text : texts) text->SetEnabled(false);
      Shot(2, without);
      for (eng::ui::Text* text : texts) text->SetEnabled(true);
      for (eng::ui::Text* text : texts) {
        SCOPED_TRACE(text->gameObject()->name() + " \"" + text->text() + "\"");
        const eng::TextLayout& layout = text->layout();
        EXPECT_EQ(layout.missingGlyphs, 0);
        EXPECT_LE(layout.extent.x, layout.box.x + 1.0f) << "wider than its rectangle";
        EXPECT_LE(layout.extent.y, layout.box.y + 1.0f) << "cut at the bottom of its rectangle";
        const Box box = ScreenBox(*text->GetComponent<eng::ui::RectTransform>());
        EXPECT_GE(box.x0, -1);
        EXPECT_GE(box.y0, -1);
        EXPECT_LE(box.x1, with.Width() + 1);
        EXPECT_LE(box.y1, with.Height() + 1);
        EXPECT_GT(ChangedPixels(with, without, box), 25) << "draws no ink";
      }
    }
    // Back to the main menu for the next form.
    ui.CloseUIForms("Guide");
    ui.CloseUIForms("Tips");
    if (Game().GameState() != EGameState::GameMain) Game().SetGameState(EGameState::GameMain);
    Frames(3);
  }
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  eng::WindowOptions options;
  options.title = "Velmora screens test";
  options.width = 540;
  options.height = 960;
  return eng::test::RunWindowTests(argc, argv, options, velmora::gDevice);
}
