// The draw list: vertices in screen pixels, batching, masks, image kinds, mesh effects, sprite
// files; checked on the list itself and on its CPU rasterisation.

#include "tests/engine/ui/UITestSupport.h"

#include "engine/render/RenderModule.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace eng::ui::test {
namespace {

float Area(const DrawList& list) {
  float a = 0;
  for (size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
    const Vec2 p = list.vertices[i].position, q = list.vertices[i + 1].position,
               r = list.vertices[i + 2].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

DrawList Build() {
  Canvas::ForceUpdateCanvases();
  DrawList list;
  BuildDrawList(list);
  return list;
}

int Ink(const eng::Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) n += img.At(x, y).a > 0 ? 1 : 0;
  }
  return n;
}

TEST_F(UITest, GraphicsBecomeScreenTrianglesBatchedByTexture) {
  SetScreen(200, 200);
  Canvas* canvas = MakeCanvas();
  canvas->referenceResolution = {200, 200};
  Image* a = MakeImage("A", canvas, {50, 20}, {-50, 0});
  a->SetColor(Color(1, 0, 0, 1));
  MakeImage("B", canvas, {10, 10});
  Text* t = MakeRect("T", canvas, {150, 40}, {0, 50})->gameObject()->AddComponent<Text>();
  t->SetText("Hi");
  t->SetFontSize(24);
  MakeImage("C", canvas, {10, 10}, {0, -50});
  const DrawList list = Build();
  // A, B share the white texture; the text is on an atlas page; C starts a new white batch.
  ASSERT_EQ(list.batches.size(), 3u);
  EXPECT_EQ(list.batches[0].texture.kind, TextureSource::Kind::White);
  EXPECT_EQ(list.batches[0].count, 12u);
  EXPECT_EQ(list.batches[1].texture.kind, TextureSource::Kind::Atlas);
  EXPECT_EQ(list.batches[2].count, 6u);
  EXPECT_EQ(list.graphics, 4);
  // A's first vertex is its top-left corner in screen pixels.
  EXPECT_EQ(list.vertices[0].position, Vec2(100 - 50 - 25, 100 + 10));
  EXPECT_EQ(list.vertices[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(a->depth(), 0);
  EXPECT_EQ(t->depth(), 2);

  // Canvas group alpha and the selectable tint multiply the colour; alpha 0 draws nothing.
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  a->SetTint(Color(0.5f, 1, 1, 1));
  DrawList faded = Build();
  EXPECT_EQ(faded.vertices[0].color, Color(0.5f, 0, 0, 0.5f));
  group->alpha = 0;
  EXPECT_TRUE(Build().batches.empty());
}

struct FillCase {
  const char* name;
  ImageType type;
  FillMethod method;
  int origin;
  float amount;
  float area;  // fraction of the rectangle
};

class FillTest : public UITest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, FilledImagesCoverTheirShare) {
  const FillCase c = GetParam();
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage("Fill", canvas, {200, 100});
  img->type = c.type;
  img->fillMethod = c.method;
  img->fillOrigin = c.origin;
  img->SetFillAmount(c.amount);
  EXPECT_NEAR(Area(Build()), 200 * 100 * c.area, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FillTest,
    ::testing::Values(FillCase{"Simple", ImageType::Simple, FillMethod::Radial360, 0, 0.3f, 1},
                      FillCase{"HorizontalHalf", ImageType::Filled, FillMethod::Horizontal, 0, 0.5f, 0.5f},
                      FillCase{"VerticalFromTop", ImageType::Filled, FillMethod::Vertical, 1, 0.2f, 0.2f},
                      FillCase{"RadialQuarter", ImageType::Filled, FillMethod::Radial360, 0, 0.25f, 0.25f},
                      FillCase{"RadialEighthFromTop", ImageType::Filled, FillMethod::Radial360, 2, 0.125f, 0.125f},
                      FillCase{"RadialFull", ImageType::Filled, FillMethod::Radial360, 3, 1, 1},
                      FillCase{"RadialEmpty", ImageType::Filled, FillMethod::Radial360, 0, 0, 0},
                      FillCase{"Radial90Half", ImageType::Filled, FillMethod::Radial90, 0, 0.5f, 0.5f},
                      FillCase{"Radial180Half", ImageType::Filled, FillMethod::Radial180, 0, 0.5f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UITest, RadialFillSweepsClockwiseFromItsOrigin) {
  SetScreen(200, 200);
  Canvas* canvas = MakeCanvas();
  canvas->referenceResolution = {200, 200};
  Image* img = MakeImage("Cooldown", canvas, {100, 100});
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  img->fillOrigin = 2;  // top
  img->SetFillAmount(0.25f);
  eng::Image out;
  RasterizeDrawList(Build(), 200, 200, out);
  // From the top clockwise a quarter is the upper-right quadrant.
  EXPECT_GT(Ink(out, 105, 105, 145, 145), 1500);
  EXPECT_EQ(Ink(out, 55, 105, 95, 145), 0);
  EXPECT_EQ(Ink(out, 105, 55, 145, 95), 0);
}

TEST_F(UITest, MasksClipTheirSubtreeAndNest) {
  SetScreen(200, 200);
  Canvas* canvas = MakeCanvas();
  canvas->referenceResolution = {200, 200};
  // Outer mask: x 50..150 (hidden graphic); inner mask: y 100..200 of the canvas.
  Image* outer = MakeImage("Outer", canvas, {100, 200});
  outer->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  Image* inner = MakeImage("Inner", outer, {200, 100}, {0, 50});
  inner->SetColor(Color(0, 0, 1, 1));
  inner->gameObject()->AddComponent<Mask>();
  Image* content = MakeImage("Content", inner, {200, 200}, {0, -50});
  content->SetColor(Color(1, 0, 0, 1));
  MakeImage("After", canvas, {20, 20}, {-90, -90});  // outside both masks, after them
  const DrawList list = Build();
  eng::Image out;
  RasterizeDrawList(list, 200, 200, out);
  // Content shows only where both masks drew: x 50..150, y 100..200.
  EXPECT_EQ(out.At(100, 150).r, 255);
  EXPECT_EQ(out.At(20, 150).a, 0);   // outside the outer mask
  EXPECT_EQ(out.At(100, 50).a, 0);   // outside the inner mask (and the outer mask is hidden)
  EXPECT_EQ(out.At(5, 5).a, 255);    // stencil cleared again: "After" draws normally
  // Stencil use: write 1, write 2 (nested), content tests 3, then both cleared.
  std::vector<uint8_t> refs;
  for (const auto& b : list.batches) refs.push_back(b.stencil.ref);
  ASSERT_GE(list.batches.size(), 5u);
  EXPECT_EQ(list.batches[0].stencil.pass, StencilOp::Replace);
  EXPECT_FALSE(list.batches[0].colorWrite);
  EXPECT_EQ(list.batches[1].stencil.writeMask, 2);
  EXPECT_EQ(list.batches[2].stencil.ref, 3);
  EXPECT_EQ(list.batches[2].stencil.readMask, 3);
  EXPECT_EQ(list.batches[3].stencil.pass, StencilOp::Zero);
  EXPECT_EQ(list.batches.back().stencil.func, StencilFunc::Off);
}

class ShiftRight final : public MeshEffect {
 public:
  float dx = 10;
  void ModifyMesh(std::vector<UIVertex>& v, Graphic&) override {
    for (auto& x : v) x.position.x += dx;
  }
};

TEST_F(UITest, MeshEffectsEditTheVertexListBeforeDrawing) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage("I", canvas, {100, 100});
  const Vec2 before = Build().vertices[0].position;
  auto* shift = img->gameObject()->AddComponent<ShiftRight>();
  EXPECT_EQ(Build().vertices[0].position, before + Vec2(10, 0));
  shift->SetEnabled(false);
  EXPECT_EQ(Build().vertices[0].position, before);

  // An outline adds four recoloured copies, drawn before the graphic itself.
  auto* outline = img->gameObject()->AddComponent<Outline>();
  outline->effectColor = Color(0, 1, 0, 1);
  outline->effectDistance = {2, 2};
  const DrawList list = Build();
  ASSERT_EQ(list.vertices.size(), 30u);
  EXPECT_EQ(list.vertices[0].color, Color(0, 1, 0, 1));
  EXPECT_EQ(list.vertices[0].position, before + Vec2(2, 2));
  EXPECT_EQ(list.vertices[24].color, Color::White());
  EXPECT_EQ(list.vertices[24].position, before);

  // Text keeps six vertices per character for effects that work per character.
  Text* t = MakeRect("T", canvas, {400, 100})->gameObject()->AddComponent<Text>();
  t->SetText("ab\ncd");
  EXPECT_EQ(t->GetMesh().size(), 5u * 6u);
}

TEST_F(UITest, SlicedSpriteFromAPngWithItsBorderFile) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("velmora_ui_sprite_" + std::to_string(::getpid()));
  fs::create_directories(root / "Image");
  // A 30 x 30 sprite: red border of 10 px around a green centre.
  eng::Image png;
  png.width = png.height = 30;
  png.rgba.resize(30 * 30 * 4);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      const bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
      uint8_t* p = &png.rgba[size_t(y * 30 + x) * 4];
      p[0] = centre ? 0 : 255;
      p[1] = centre ? 255 : 0;
      p[2] = 0;
      p[3] = 255;
    }
  }
  std::string error;
  ASSERT_TRUE(WritePng((root / "Image/Panel.png").string(), png, error)) << error;
  std::ofstream(root / "Image/Panel.sprite.json") << R"({"border": [10, 10, 10, 10], "pixelsPerUnit": 100})";
  engine->resources().AddSearchRoot(root.string());

  auto sprite = Resources::Load<Sprite>("Image/Panel");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->border, Vec4(10, 10, 10, 10));
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->Width(), 30);

  SetScreen(200, 200);
  Canvas* canvas = MakeCanvas();
  canvas->referenceResolution = {200, 200};
  Image* img = MakeImage("Panel", canvas, {120, 60});
  img->SetSprite(sprite);
  img->type = ImageType::Sliced;
  EXPECT_EQ(img->GetMesh().size(), 9u * 6u);
  img->fillCenter = false;
  EXPECT_EQ(img->GetMesh().size(), 8u * 6u);
  img->fillCenter = true;
  img->SetVerticesDirty();
  eng::Image out;
  RasterizeDrawList(Build(), 200, 200, out);
  // Rectangle x 40..160, y 70..130: a 10 px red rim, green stretched inside.
  EXPECT_EQ(out.At(45, 100).r, 255);
  EXPECT_EQ(out.At(100, 125).r, 255);
  EXPECT_EQ(out.At(100, 100).g, 255);
  EXPECT_EQ(out.At(60, 85).g, 255);
  EXPECT_EQ(out.At(30, 100).a, 0);
  // Preferred size is the sprite's pixel size at 100 pixels per unit.
  EXPECT_EQ(img->preferredSize(), Vec2(30, 30));
  fs::remove_all(root);
}

TEST_F(UITest, TextPutsInkInsideItsRectangle) {
  SetScreen(400, 200);
  Canvas* canvas = MakeCanvas();
  canvas->referenceResolution = {400, 200};
  Text* t = MakeRect("T", canvas, {300, 80})->gameObject()->AddComponent<Text>();
  t->SetFontSize(40);
  t->alignment = TextAnchor::MiddleCenter;
  t->SetText("Velmora");
  eng::Image out;
  RasterizeDrawList(Build(), 400, 200, out);
  const int inside = Ink(out, 50, 60, 350, 140);
  EXPECT_GT(inside, 300);
  EXPECT_EQ(Ink(out, 0, 0, 400, 200), inside);
}

}  // namespace
}  // namespace eng::ui::test

namespace eng::ui::test {
namespace {

TEST_F(UITest, PreserveAspectFitsTheSpriteInsideItsRectangle) {
  auto tex = std::make_shared<Texture>(40, 20, Color::White());
  auto sprite = std::make_shared<Sprite>(tex);
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage("Icon", canvas, {100, 100});
  img->SetSprite(sprite);
  img->preserveAspect = true;
  const DrawList list = Build();
  // 2:1 in a square: full width, half height, centred (pivot 0.5).
  EXPECT_NEAR(Area(list), 100 * 50, 0.01f);
  EXPECT_EQ(list.vertices[0].position, Vec2(540 - 50, 960 + 25));
  EXPECT_EQ(list.batches[0].texture.texture, tex.get());
}

TEST_F(UITest, BestFitShrinksTextUntilItFits) {
  Canvas* canvas = MakeCanvas();
  Text* t = MakeRect("T", canvas, {300, 60})->gameObject()->AddComponent<Text>();
  t->SetText("A rather long line that cannot fit at the largest size");
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 8;
  t->resizeTextMaxSize = 60;
  t->GetMesh();
  const float fitted = t->layout().fontSize;
  EXPECT_LT(fitted, 60);
  EXPECT_GE(fitted, 8);
  EXPECT_LE(t->layout().extent.y, 60 + 0.5f);
  // Rich text colours reach the vertices.
  t->resizeTextForBestFit = false;
  t->SetText("<color=#FF0000>R</color>G");
  const auto& mesh = t->GetMesh();
  ASSERT_EQ(mesh.size(), 12u);
  EXPECT_EQ(mesh[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(mesh[6].color, Color::White());
}

}  // namespace
}  // namespace eng::ui::test

namespace eng::ui::test {
namespace {

// Draws only where the masks above it did not (a cut-out over a darkened screen).
class OutsideMaskImage final : public Image {
 public:
  void ModifyStencil(StencilState& s, int depth) const override {
    if (depth < 1) return;
    s.func = StencilFunc::NotEqual;
    s.ref = static_cast<uint8_t>((1u << depth) - 1);
    s.readMask = s.ref;
    s.writeMask = 0;
    s.pass = StencilOp::Keep;
  }
};

// Lets pointers through a round hole in its middle.
class Holed final : public Image, public RaycastFilter {
 public:
  bool IsRaycastLocationValid(Vec2 p) const override {
    return glm::length(p - Vec2(540, 960)) > 50;
  }
};

TEST_F(UITest, GraphicsCanDrawOutsideTheirMaskAndRefuseHitsInHoles) {
  SetScreen(200, 200);
  Canvas* canvas = MakeCanvas();
  canvas->referenceResolution = {200, 200};
  Image* hole = MakeImage("Hole", canvas, {100, 100});
  hole->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  auto* cover = MakeRect("Cover", hole, {200, 200})->gameObject()->AddComponent<OutsideMaskImage>();
  cover->SetColor(Color(0, 0, 0, 1));
  eng::Image out;
  RasterizeDrawList(Build(), 200, 200, out);
  EXPECT_EQ(out.At(10, 10).a, 255);   // outside the mask: covered
  EXPECT_EQ(out.At(100, 100).a, 0);   // inside: left open

  SetScreen(1080, 1920);
  Canvas* other = MakeCanvas("Other", 10);
  MakeRect("Holed", other, {400, 400})->gameObject()->AddComponent<Holed>();
  Layout();
  std::vector<RaycastResult> hits;
  RaycastAll({540 + 100, 960}, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject->name(), "Holed");
  RaycastAll({540 + 10, 960}, hits);
  for (const auto& h : hits) EXPECT_NE(h.gameObject->name(), "Holed");
}

}  // namespace
}  // namespace eng::ui::test

#include "engine/text/Font.h"

namespace eng::ui::test {
namespace {

// The same check as the window test, on the CPU rasterisation of the draw list, so it also
// holds where no GL context exists.
TEST_F(UITest, FourteenLanguagesPutInkOnTheCanvas) {
  const char* lines[] = {"Start the game", "开始游戏", "開始遊戲", "ゲームを始める", "게임 시작",
                         "Inizia a giocare", "Commencer à jouer", "Começar a jogar", "Empezar a jugar",
                         "Spiel starten", "Начать игру", "Mulai bermain", "Oyuna başla", "ابدأ اللعبة"};
  SetScreen(540, 960);
  Canvas* canvas = MakeCanvas();
  std::vector<Text*> texts;
  for (int i = 0; i < 14; ++i) {
    RectTransform* rt = MakeRect("Line", canvas, {700, 90}, {40 + 350, -60 - 105.0f * i});
    rt->SetAnchors({0, 1}, {0, 1});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->SetFontSize(56);
    t->alignment = TextAnchor::MiddleLeft;
    t->SetText(lines[i]);
    texts.push_back(t);
  }
  eng::Image out;
  RasterizeDrawList(Build(), 540, 960, out);
  for (int i = 0; i < 14; ++i) {
    Vec3 c[4];
    texts[size_t(i)]->rectTransform()->GetWorldCorners(c);
    EXPECT_GT(Ink(out, int(c[0].x), int(c[0].y), int(c[2].x), int(c[2].y)), 150) << lines[i];
    EXPECT_EQ(texts[size_t(i)]->layout().missingGlyphs, 0) << lines[i];
  }
  auto fonts = FontSet::LoadDefault();
  ASSERT_NE(fonts, nullptr);
  const TextLayout& arabic = texts.back()->layout();
  int shaped = 0;
  for (const GlyphQuad& q : arabic.quads) {
    if (q.face >= 0 && q.glyph != fonts->Face(q.face).GlyphFor(arabic.text[size_t(q.charIndex)])) ++shaped;
  }
  EXPECT_GE(shaped, 4);
  EXPECT_TRUE(arabic.lines[0].rightToLeft);
}

}  // namespace
}  // namespace eng::ui::test

namespace eng::ui::test {
namespace {

TEST_F(UITest, ReplacingAGraphicIsSeenByTheDrawPass) {
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage("Swap", canvas, {100, 100});
  GameObject* o = img->gameObject();
  EXPECT_EQ(Build().batches.size(), 1u);
  Object::DestroyImmediate(img);
  EXPECT_TRUE(Build().batches.empty());
  Text* t = o->AddComponent<Text>();  // may reuse the image's memory
  t->SetText("x");
  const DrawList list = Build();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].texture.kind, TextureSource::Kind::Atlas);
  EXPECT_EQ(RectTransform::Of(*o)->slots().text, t);
  EXPECT_EQ(RectTransform::Of(*o)->slots().image, nullptr);
}

}  // namespace
}  // namespace eng::ui::test

namespace eng::ui::test {
namespace {

TEST_F(UITest, TiledImagesRepeatTheSpriteAndCutTheLastTiles) {
  auto tex = std::make_shared<Texture>(40, 20, Color::White());
  Canvas* canvas = MakeCanvas();
  Image* img = MakeImage("Floor", canvas, {100, 50});
  img->SetSprite(std::make_shared<Sprite>(tex));
  img->type = ImageType::Tiled;
  const auto& mesh = img->GetMesh();
  ASSERT_EQ(mesh.size(), 3u * 3u * 6u);  // 100 / 40 and 50 / 20: three by three, cut at the end
  float area = 0;
  float maxU = 0;
  for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
    const Vec2 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    maxU = std::max(maxU, mesh[i].uv.x);
  }
  EXPECT_NEAR(area, 100 * 50, 0.01f);
  EXPECT_NEAR(maxU, 1.0f, 1e-5f);
  // The last column shows half the sprite: u from 0 to 0.5.
  EXPECT_NEAR(mesh[2 * 6 + 1].uv.x, 0.5f, 1e-5f);
  // A tiny sprite over a huge rectangle is stretched instead of making a million quads.
  img->rectTransform()->SetSizeDelta({100000, 100000});
  EXPECT_EQ(img->GetMesh().size(), 6u);
}

}  // namespace
}  // namespace eng::ui::test
