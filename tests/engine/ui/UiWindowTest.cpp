// The UI drawn in a real window through the render back end: one line of text in each of the
// fourteen UI languages and a few widgets, checked on the screenshot.

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"
#include "engine/window/SdlDevice.h"
#include "engine/window/WindowLoop.h"
#include "tests/engine/window/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace eng::ui {
namespace {

// Builds a canvas of text lines and widgets, runs the engine for three frames in a window and
// judges the saved screenshot. Boxes, glyph quads and the Arabic text are copied out while the
// engine lives; the pixel checks run after its scope has closed and work from those copies. main
// hands gDevice to RunWindowTests, and the test dereferences it, so it must point to a device
// before the test starts.
SdlDevice* gDevice = nullptr;

struct Line {
  const char* language;
  const char* text;
};
// Arabic has to stay last, because the test takes texts.back() and quads.back() as the Arabic
// line. The loop that builds the lines counts to 14, so the array must keep at least that many
// entries.
const Line kLines[] = {
    {"English", "Start the game"},     {"Chinese (Simplified)", "开始游戏"},
    {"Chinese (Traditional)", "開始遊戲"}, {"Japanese", "ゲームを始める"},
    {"Korean", "게임 시작"},           {"Italian", "Inizia a giocare"},
    {"French", "Commencer à jouer"},   {"Portuguese", "Começar a jogar"},
    {"Spanish", "Empezar a jugar"},    {"German", "Spiel starten"},
    {"Russian", "Начать игру"},        {"Indonesian", "Mulai bermain"},
    {"Turkish", "Oyuna başla"},        {"Arabic", "ابدأ اللعبة"},
};

// Both anchors go to the same point, so `size` is the real size rather than a margin and `pos` is
// an offset from that point. Anchor {1, 1} with pos {-170, -120} puts the centre 170 units left of
// and 120 below the parent's top-right corner.
RectTransform* Rect(const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
  GameObject* o = GameObject::Create(name, parent);
  o->SetLayer(layers::UI);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

struct Box {
  int x0, y0, x1, y1;
};
// Corners 0 and 2 are opposite ones, lower-left and upper-right, so x0 <= x1 and y0 <= y1 for an
// unrotated rectangle. The result is used directly as screenshot pixels.
Box ScreenBox(const RectTransform& rt) {
  Vec3 c[4];
  rt.GetWorldCorners(c);
  return {int(c[0].x), int(c[0].y), int(c[2].x), int(c[2].y)};
}

int BrightPixels(const Texture& shot, Box b) {
  int n = 0;
  for (int y = std::max(0, b.y0); y < std::min(shot.Height(), b.y1); ++y) {
    for (int x = std::max(0, b.x0); x < std::min(shot.Width(), b.x1); ++x) {
      const Color c = shot.GetPixel(x, y);
      n += (c.r + c.g + c.b) / 3 > 0.5f ? 1 : 0;
    }
  }
  return n;
}

// The tolerance is per channel, about 15 steps of 255, and alpha is not compared.
bool Near(Color a, Color b, float tol = 0.06f) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST(UiWindow, FourteenLanguagesAndWidgetsDrawInAWindow) {
  // The process id keeps two runs at the same time from writing to one file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmora_ui_" + std::to_string(::getpid()) + ".png")).string();
  const Color background(0.05f, 0.05f, 0.1f);
  const Color buttonBlue(0.1f, 0.3f, 0.9f), fillGreen(0.1f, 0.8f, 0.2f), markRed(0.9f, 0.1f, 0.1f);
  std::vector<Box> lineBoxes;
  std::vector<std::vector<GlyphQuad>> quads;
  std::u32string arabic;
  Box fillBox{}, emptyBox{}, buttonBox{}, markBox{}, maskedOut{}, maskedIn{};
  int batches = 0;
  {
    Engine engine(*gDevice);
    engine.AddModule(std::make_unique<RenderModule>(&gDevice->GetRenderer()), module_order::Render);
    auto* uiModule = engine.AddModule<UIModule>(module_order::UI);
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->AddComponent<Camera>()->SetBackgroundColor(background);

    GameObject* root = GameObject::Create("Canvas");
    root->SetLayer(layers::UI);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Transform* canvas = root->transform();

    std::vector<Text*> texts;
    for (int i = 0; i < 14; ++i) {
      // The x offset is a 40-unit margin plus half the 700 width. Lines are 90 high and 105 apart,
      // so the boxes leave a gap of 15 and ink from one line is not counted for its neighbour.
      RectTransform* rt = Rect(kLines[i].language, canvas, {0, 1}, {700, 90}, {40 + 350, -60 - 105.0f * i});
      Text* t = rt->gameObject()->AddComponent<Text>();
      t->SetFontSize(56);
      t->alignment = TextAnchor::MiddleLeft;
      t->SetText(kLines[i].text);
      texts.push_back(t);
    }
    // Widgets on the right: a button with a label, a toggle with its mark on, a slider at 60 %,
    // and a masked panel whose content reaches past the mask.
    RectTransform* btn = Rect("Button", canvas, {1, 1}, {260, 120}, {-170, -120});
    btn->gameObject()->AddComponent<Image>()->SetColor(buttonBlue);
    btn->gameObject()->AddComponent<Button>();
    RectTransform* btnLabel = Rect("Label", btn->transform(), {0.5f, 0.5f}, {260, 120}, {0, 0});
    Text* bt = btnLabel->gameObject()->AddComponent<Text>();
    bt->SetText("OK");
    bt->SetFontSize(60);
    bt->alignment = TextAnchor::MiddleCenter;

    RectTransform* tog = Rect("Toggle", canvas, {1, 1}, {120, 120}, {-170, -320});
    tog->gameObject()->AddComponent<Image>()->SetColor(Color(0.3f, 0.3f, 0.3f));
    RectTransform* mark = Rect("Checkmark", tog->transform(), {0.5f, 0.5f}, {80, 80}, {0, 0});
    mark->gameObject()->AddComponent<Image>()->SetColor(markRed);
    auto* toggle = tog->gameObject()->AddComponent<Toggle>();
    toggle->graphic = mark->GetComponent<Image>();
    toggle->SetIsOn(true);

    RectTransform* slider = Rect("Slider", canvas, {1, 1}, {300, 50}, {-190, -500});
    slider->gameObject()->AddComponent<Image>()->SetColor(Color(0.3f, 0.3f, 0.3f));
    // The fill starts with no size, so the width measured later has to come from the slider: 0.6
    // of 300 units is 180.
    RectTransform* fill = Rect("Fill", slider->transform(), {0, 0}, {0, 0}, {0, 0});
    fill->gameObject()->AddComponent<Image>()->SetColor(fillGreen);
    auto* s = slider->gameObject()->AddComponent<Slider>();
    s->transition = Selectable::Transition::None;
    s->fillRect = fill;
    s->SetValue(0.6f);

    RectTransform* panel = Rect("Viewport", canvas, {1, 1}, {200, 200}, {-170, -750});
    panel->gameObject()->AddComponent<Image>()->SetColor(Color(0.3f, 0.3f, 0.3f));
    // The panel's own grey is not shown; it just shapes the mask. The content is 600 wide in a 200
    // wide panel, so without the mask it would stick out 200 units on either side.
    panel->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    RectTransform* content = Rect("Content", panel->transform(), {0.5f, 0.5f}, {600, 100}, {0, 0});
    content->gameObject()->AddComponent<Image>()->SetColor(Color(1, 1, 1));

    RunOptions options;
    options.frames = 3;
    options.screenshot = path;
    ASSERT_EQ(RunEngineWindowed(engine, *gDevice, options), 0);
    batches = uiModule->lastSubmittedBatches();

    // Read after the run, when the frames have laid the canvas out. The quads are copied because
    // they are needed once the engine is gone.
    for (Text* t : texts) {
      lineBoxes.push_back(ScreenBox(*t->rectTransform()));
      quads.push_back(t->layout().quads);
    }
    arabic = texts.back()->layout().text;
    fillBox = ScreenBox(*fill);
    const Box sb = ScreenBox(*slider);
    // The unfilled rest of the slider, inset by 4 pixels so that rounding at the edges cannot
    // bring in the fill or the background.
    emptyBox = {fillBox.x1 + 4, sb.y0 + 4, sb.x1 - 4, sb.y1 - 4};
    buttonBox = ScreenBox(*btn);
    markBox = ScreenBox(*mark);
    const Box pb = ScreenBox(*panel);
    maskedIn = {pb.x0 + 5, (pb.y0 + pb.y1) / 2 - 5, pb.x1 - 5, (pb.y0 + pb.y1) / 2 + 5};
    // A strip 10 to 40 pixels left of the panel. The content would reach 100 pixels out there, so
    // seeing the background proves the mask cut it.
    maskedOut = {pb.x0 - 40, (pb.y0 + pb.y1) / 2 - 5, pb.x0 - 10, (pb.y0 + pb.y1) / 2 + 5};
  }
  Texture shot;
  std::string error;
  ASSERT_TRUE(LoadImageFile(path, shot, error)) << error;
  // VELMORA_UI_SHOT=<file> keeps the screenshot for a person to look at.
  if (const char* keep = std::getenv("VELMORA_UI_SHOT")) {
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
  }
  // Removed as soon as it is loaded, so a failed expectation below does not leave the file behind.
  std::filesystem::remove(path);
  EXPECT_GT(batches, 0);

  // Every line puts ink on the screen, inside its own rectangle.
  for (size_t i = 0; i < lineBoxes.size(); ++i) {
    EXPECT_GT(BrightPixels(shot, lineBoxes[i]), 150) << kLines[i].language;
  }
  // The Arabic line is shaped: joined letters take contextual forms, so its glyphs are not the
  // letters' nominal glyphs.
  std::string fontError;
  // Looks up nominal glyphs in a freshly loaded default set, which relies on q.face naming the
  // same face here as it did in the UI's layout.
  auto fonts = FontSet::LoadDefault(&fontError);
  ASSERT_NE(fonts, nullptr) << fontError;
  int shaped = 0, letters = 0;
  for (const GlyphQuad& q : quads.back()) {
    // A negative face has no entry to look up.
    if (q.face < 0) continue;
    const char32_t c = arabic[size_t(q.charIndex)];
    if (c < 0x0600 || c > 0x06FF) continue;
    ++letters;
    if (q.glyph != fonts->Face(q.face).GlyphFor(c)) ++shaped;
  }
  // The text has ten Arabic letters. Asking for 8 leaves room for ligatures, where one glyph
  // stands for several letters, and asking for 4 shaped ones leaves room for letters that join to
  // nothing and keep their nominal glyph.
  EXPECT_GE(letters, 8);
  EXPECT_GE(shaped, 4) << "of " << letters << " Arabic letters";

  // Widgets: the button's blue around its label, the toggle's mark, the slider filled to 60 %,
  // and the masked content shown only inside its mask.
  auto centre = [&](Box b) { return shot.GetPixel((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2); };
  EXPECT_TRUE(Near(shot.GetPixel(buttonBox.x0 + 4, buttonBox.y0 + 4), buttonBlue));
  EXPECT_GT(BrightPixels(shot, buttonBox), 50);  // the "OK" label
  EXPECT_TRUE(Near(centre(markBox), markRed));
  EXPECT_TRUE(Near(centre(fillBox), fillGreen));
  // 180 canvas units are 90 pixels, as the window is half the 1080 units the canvas is wide. Two
  // pixels of slack cover the truncation in ScreenBox.
  EXPECT_NEAR(float(fillBox.x1 - fillBox.x0), 0.6f * 300 * 0.5f, 2.0f);
  EXPECT_TRUE(Near(centre(emptyBox), Color(0.3f, 0.3f, 0.3f)));
  EXPECT_TRUE(Near(centre(maskedIn), Color(1, 1, 1)));
  EXPECT_TRUE(Near(centre(maskedOut), background));
}

}  // namespace
}  // namespace eng::ui

// The 540 x 960 size is part of the test: the factor 0.5 in the slider check and the pixel insets
// hold at this scale.
int main(int argc, char** argv) {
  return eng::test::RunWindowTests(argc, argv, "Velmora UI window test", 540, 960, eng::ui::gDevice);
}
