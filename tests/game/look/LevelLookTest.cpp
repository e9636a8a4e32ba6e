// The booted game in a real window, as a player sees a level: the exit pad of a deep Normal level
// and of a Small level is drawn inside the frame (no backdrop in front of the far end), and the
// cone of sight stands out from every floor the shipped levels are built of, by day and in the
// dark, with a brighter rim and a stronger colour while alerted. The contrast figures are printed
// (WCAG luminance ratios); with VELMORA_LOOK_SHOTS=DIR the screenshots stay in DIR.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/Components.h"
#include "engine/render/Texture.h"
#include "engine/window/SdlDevice.h"
#include "game/boot/GameBoot.h"
#include "game/boot/PlayLevel.h"
#include "game/flow/GL_Game.h"
#include "game/guards/GL_ConeOfSight.h"
#include "game/level/GL_SceneManager.h"
#include "game/level/LevelTableData.h"
#include "game/level/LevelTypeSettings.h"
#include "game/player/GL_Character.h"
#include "game/ui/SUIFW/BaseUIForm.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/screens/UI_IF_Game.h"
#include "tests/engine/window/WindowTestSupport.h"
#include "tests/game/GameInWindow.h"

namespace velmora {
namespace {

eng::SdlDevice* gDevice = nullptr;
using eng::Color;
using eng::Vec3;

// Relative luminance of an sRGB colour and the contrast ratio of two (1 to 21).
float Luminance(const Color& c) {
  auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
float Contrast(const Color& a, const Color& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class LevelLook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/velmora-level-look-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    engine = std::make_unique<eng::Engine>(*gDevice);
    testing::BootGameInWindow(*engine, *gDevice, dir);
    // The menu opens a few frames after the game is up; a level started before would have it open
    // over its play.
    for (int i = 0; i < 400 && !MenuShown(); ++i) engine->RunFrame();
  }
  static bool MenuShown() {
    SUIFW::UIManager* ui = SUIFW::UIManager::Existing();
    SUIFW::BaseUIForm* menu = ui != nullptr ? ui->GetUI("Main") : nullptr;
    return menu != nullptr && menu->IsShow();
  }
  static void TearDownTestSuite() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
  void SetUp() override {
    ASSERT_TRUE(GameReady()) << "the game did not boot";
    ASSERT_TRUE(MenuShown()) << "the main menu did not open";
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
  // The next frame, read back from the window.
  static std::unique_ptr<eng::Texture> Shot(const std::string& name) {
    const char* keep = std::getenv("VELMORA_LOOK_SHOTS");
    if (keep) std::filesystem::create_directories(keep);
    return testing::ShotOfNextFrame(*engine, *gDevice, (keep ? std::filesystem::path(keep) : dir) / name);
  }
  static eng::CameraView View() { return eng::Camera::main()->View(); }
  static eng::Vec2 Screen() { return eng::Vec2(gDevice->DrawableWidth(), gDevice->DrawableHeight()); }

  static std::filesystem::path dir;
  static std::unique_ptr<eng::Engine> engine;
};
std::filesystem::path LevelLook::dir;
std::unique_ptr<eng::Engine> LevelLook::engine;

// The exit pad lit by the day light (material #38D07A) and how many of its pixels make a pad.
bool IsExitPad(const Color& c) {
  return std::abs(c.r * 255 - 58) < 28 && std::abs(c.g * 255 - 218) < 28 && std::abs(c.b * 255 - 130) < 28;
}

TEST_F(LevelLook, TheExitPadOfADeepLevelIsInsideTheFrame) {
  struct Case {
    const char* level;
    ELevelType type;
    int pixels;  // about a third of what the pad covers on screen
  };
  const Case cases[] = {{"Level24", ELevelType::Normal, 1200}, {"Small01", ELevelType::Small, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(BuildProgressionLevel(c.level, c.type));
    GL_Game::instance().SetGameState(EGameState::Playing);  // the menu closes, the HUD opens
    Frames(30);
    const auto shot = Shot(std::string("exit-") + c.level + ".png");
    int pad = 0;
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x) pad += IsExitPad(shot->GetPixel(x, y)) ? 1 : 0;
    EXPECT_GE(pad, c.pixels) << "exit pad pixels in the frame";
    GL_Game::instance().SetGameState(EGameState::GameMain);
    Frames(3);
  }
}

// The exit pad, seen directly or through the top bar's glass: clearly green.
bool LooksLikeThePad(const Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.08f && c.g > 0.35f; }

// With the HUD on, the far end of a deep level stays visible: about as much of Level24's exit
// pad shows as with the HUD's top row and bar taken away.
TEST_F(LevelLook, TheHudLeavesTheExitPadOfADeepLevelVisible) {
  ASSERT_TRUE(BuildProgressionLevel("Level24", ELevelType::Normal));
  GL_Game::instance().SetGameState(EGameState::Playing);
  Frames(60);  // the top bar's name has faded in
  // The middle of the top third, where the pad lies (the HUD's accent buttons are at the sides).
  auto padPixels = [](const eng::Texture& shot) {
    int n = 0;
    for (int y = shot.Height() * 2 / 3; y < shot.Height(); ++y)
      for (int x = shot.Width() / 4; x < shot.Width() * 3 / 4; ++x) n += LooksLikeThePad(shot.GetPixel(x, y)) ? 1 : 0;
    return n;
  };
  const int withHud = padPixels(*Shot("exit-Level24-hud.png"));
  std::vector<eng::GameObject*> rows;
  for (const char* form : {"Game", "GameTop"}) {
    SUIFW::BaseUIForm* f = SUIFW::UIManager::Existing()->GetUI(form);
    ASSERT_NE(f, nullptr) << form;
    eng::Transform* root = f->transform()->Find("root");
    ASSERT_NE(root, nullptr) << form;
    rows.push_back(root->gameObject());
  }
  for (eng::GameObject* row : rows) row->SetActive(false);
  Frames(1);
  const int without = padPixels(*Shot("exit-Level24-no-hud.png"));
  for (eng::GameObject* row : rows) row->SetActive(true);
  std::printf("Level24 exit pad pixels: %d with the HUD, %d without (%.0f %%)\n", withHud, without,
              100.0f * withHud / std::max(without, 1));
  ASSERT_GT(without, 1000) << "the pad is in the frame";
  EXPECT_GE(withHud, without * 0.8f) << "the HUD hides the exit pad";
  GL_Game::instance().SetGameState(EGameState::GameMain);
  Frames(3);
}

// A Dark level in play with the HUD on: away from the figure the floor is dark, and the guards'
// cones read through the darkness (each cone's fill against the same pixel with the cones off).
TEST_F(LevelLook, TheConesReadThroughTheDarkOfADarkLevel) {
  ASSERT_TRUE(BuildProgressionLevel("Dark01", ELevelType::Dark));
  GL_Game::instance().SetGameState(EGameState::Playing);
  Frames(30);
  auto* hud = dynamic_cast<UI_IF_Game*>(SUIFW::UIManager::Existing()->GetUI("Game"));
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->Shade(), nullptr);
  EXPECT_TRUE(hud->Shade()->Shown()) << "the darkness is on";
  std::vector<GL_ConeOfSight*> cones = eng::Object::FindObjectsOfType<GL_ConeOfSight>();
  ASSERT_GE(cones.size(), 2u);
  const auto lit = Shot("dark-cones.png");
  for (GL_ConeOfSight* cone : cones) cone->gameObject()->GetComponent<eng::MeshRenderer>()->SetEnabled(false);
  const auto unlit = Shot("dark-no-cones.png");
  for (GL_ConeOfSight* cone : cones) cone->gameObject()->GetComponent<eng::MeshRenderer>()->SetEnabled(true);
  const eng::CameraView view = View();
  auto at = [&](const eng::Texture& shot, Vec3 world) {
    const Vec3 p = view.WorldToScreenPoint(world, Screen());
    return shot.GetPixel(int(p.x), int(p.y));
  };
  const Vec3 figure = GL_Character::Figure()->transform()->position();
  EXPECT_GT(Luminance(at(*unlit, figure + Vec3(1.0f, 0, 0))), 0.3f) << "the floor in the figure's light";
  for (GL_ConeOfSight* cone : cones) {
    const eng::Transform* t = cone->transform();
    const Vec3 fill = t->position() + t->right() * (cone->_maxDistance * 0.3f);
    const Color withCone = at(*lit, fill), floor = at(*unlit, fill);
    const float contrast = Contrast(withCone, floor);
    std::printf("Dark01, HUD on: cone fill against the dark floor %.2f:1 (cone luminance %.3f, floor %.3f)\n",
                contrast, Luminance(withCone), Luminance(floor));
    EXPECT_LT(Luminance(floor), 0.05f) << "the floor away from the figure is dark";
    EXPECT_GE(contrast, 2.0f) << "the cone against the dark floor";
  }
  GL_Game::instance().SetGameState(EGameState::GameMain);
  Frames(3);
  EXPECT_FALSE(hud->Shade()->Shown()) << "out of play the darkness goes";
}

// Every material of a floor slab (layer "Ground") or of the paint on one, in the levels the
// tables play, with whether it
// is seen by day (any type but Dark) and in the dark (Dark levels).
struct ShippedFloor {
  std::shared_ptr<eng::Material> material;
  bool day = false, dark = false;
};
std::vector<ShippedFloor> ShippedFloors() {
  const LevelTableData tables = LevelTableData::FromGameTables();
  std::map<std::string, std::set<ELevelType>> played;
  for (const auto& row : tables.levelOrder)
    if (auto it = tables.levelPrefab.find(row.LevelID); it != tables.levelPrefab.end()) played[it->second].insert(ELevelType::Normal);
  for (const auto& pack : tables.plotPackages)
    for (int32_t id : pack.LevelList)
      if (auto it = tables.levelPrefab.find(id); it != tables.levelPrefab.end())
        played[it->second].insert(static_cast<ELevelType>(pack.LevelType));
  std::map<std::string, ShippedFloor> found;
  for (const auto& [name, types] : played) {
    auto level = eng::Resources::Load<eng::Template>(PlayLevelPath(name));
    if (!level) continue;
    std::vector<const eng::Transform*> open = {level->root().transform()};
    while (!open.empty()) {
      const eng::Transform* t = open.back();
      open.pop_back();
      for (const eng::Transform* child : t->children()) open.push_back(child);
      // The slabs, and the paint on them (the pitch's stripes and lines).
      const auto* renderer = t->GetComponent<eng::MeshRenderer>();
      const bool slab = t->gameObject()->layer() == eng::layers::Ground;
      const bool paint = t->gameObject()->layer() == eng::layers::Decorate && t->lossyScale().y < 0.02f &&
                         std::abs(t->position().y) < 0.05f;
      if (!(slab || paint) || renderer == nullptr) continue;
      for (const auto& m : renderer->sharedMaterials()) {
        if (!m) continue;
        ShippedFloor& floor = found[m->path()];
        floor.material = m;
        for (ELevelType type : types) (type == ELevelType::Dark ? floor.dark : floor.day) = true;
      }
    }
  }
  std::vector<ShippedFloor> list;
  for (auto& [path, floor] : found) list.push_back(floor);
  return list;
}

// One cone on one floor under the scene's lights: the colours of its fill, of its rim (the
// brightest pixel of the outer band) and of the floor beside it.
struct ConeColours {
  Color fill, rim, floor;
};

class ConeStage {
 public:
  ConeStage(const std::shared_ptr<eng::Material>& floorMaterial, Vec3 coneOrigin) : _origin(coneOrigin) {
    _floor = eng::GameObject::Create("LookFloor");
    _floor->SetLayer(eng::layers::Ground);
    _floor->transform()->SetPosition(Vec3(0, -0.5f, -2));
    _floor->transform()->SetLocalScale(Vec3(16, 1, 30));
    auto* r = _floor->AddComponent<eng::MeshRenderer>();
    r->SetMesh(eng::Resources::Load<eng::Mesh>("Primitive/Cube"));
    r->SetSharedMaterial(floorMaterial);
    _floor->AddComponent<eng::BoxCollider>();  // the figure keeps standing
    _cone = eng::GameObject::Create("LookCone");
    _cone->transform()->SetPosition(coneOrigin);
    _cone->transform()->SetLocalEulerAngles(Vec3(0, -90, 0));  // the sector over +z
    _cone->transform()->SetLocalScale(Vec3(2 * kRange));
    auto* cone = _cone->AddComponent<eng::MeshRenderer>();
    cone->SetMesh(eng::Resources::Load<eng::Mesh>("Primitive/Plane"));
    cone->SetCastShadows(false);
    _material = std::make_shared<eng::Material>(*eng::Resources::Load<eng::Material>("Prefab/Guard/Cone"));
    cone->SetSharedMaterial(_material);
  }
  ~ConeStage() {
    eng::Object::Destroy(_floor);
    eng::Object::Destroy(_cone);
  }
  void SetAlert(float alert) { _material->SetFloat("_Alert", alert); }
  void UseDarkColours() { GL_ConeOfSight::UseDarkColours(*_material); }

  ConeColours Measure(const eng::Texture& shot, const eng::CameraView& view, eng::Vec2 screen) const {
    auto pixel = [&](Vec3 world) {
      const Vec3 s = view.WorldToScreenPoint(world, screen);
      return shot.GetPixel(int(s.x), int(s.y));
    };
    auto patch = [&](Vec3 world) {
      const Vec3 s = view.WorldToScreenPoint(world, screen);
      Color sum(0, 0, 0, 0);
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const Color c = shot.GetPixel(int(s.x) + dx, int(s.y) + dy);
          sum = Color(sum.r + c.r / 25, sum.g + c.g / 25, sum.b + c.b / 25, 1);
        }
      return sum;
    };
    ConeColours out;
    // Off the centre line, clear of the figure's shadow at the cone's apex.
    out.fill = patch(_origin + Vec3(0.8f, 0, kRange * 0.45f));
    out.floor = patch(_origin + Vec3(-2.1f, -0.1f, 1.2f));  // 60 degrees off the axis: outside
    out.rim = out.fill;
    for (float r = kRange * 0.98f; r <= kRange * 0.994f; r += 0.005f) {
      const Color c = pixel(_origin + Vec3(0, 0, r));
      if (Luminance(c) > Luminance(out.rim)) out.rim = c;
    }
    return out;
  }

  static constexpr float kRange = 5.0f;

 private:
  Vec3 _origin;
  eng::GameObject* _floor = nullptr;
  eng::GameObject* _cone = nullptr;
  std::shared_ptr<eng::Material> _material;
};

TEST_F(LevelLook, TheConeStandsOutFromEveryShippedFloor) {
  // Back from the Dark pack's level the menu opened the pack window over everything: closed.
  SUIFW::UIManager::GetInstance().CloseUIForms("PlotWindow");
  BuildPlayLevel("Level03", ELevelType::Normal);  // the figure at a Normal level's start
  Frames(2);
  const auto floors = ShippedFloors();
  ASSERT_GE(floors.size(), 2u) << "the ground and the pitch at least";
  eng::GameObject* root = eng::GameObject::Find("RotateRoot");
  ASSERT_NE(root, nullptr);
  root->SetActive(false);  // the level behind the menu would stand in the way
  struct Light {
    const char* what;
    ELevelType type;
    bool nearFigure;  // in the light that hangs over the figure in Dark levels
  };
  const Light lights[] = {
      {"day", ELevelType::Normal, false}, {"dark", ELevelType::Dark, false}, {"dark, in the figure's light", ELevelType::Dark, true}};
  for (const ShippedFloor& floor : floors) {
    const auto& material = floor.material;
    for (const Light& light : lights) {
      if (!(light.type == ELevelType::Dark ? floor.dark : floor.day)) continue;
      SCOPED_TRACE(material->path() + ", " + light.what);
      GL_SceneManager::instance().Hooks().applyLevelTypeSettings(LevelTypeSettings::For(light.type));
      Frames(1);  // the light over the figure takes its place
      Vec3 origin(0, 0.1f, -3);
      if (light.nearFigure) {
        const eng::GameObject* spot = eng::GameObject::Find("SpotLight");
        ASSERT_NE(spot, nullptr);
        const Vec3 under = spot->transform()->position();
        origin = Vec3(under.x, 0.1f, under.z - 3.2f);  // the fill's sample 1.2 from the light's centre
      }
      ConeStage stage(material, origin);
      if (light.type == ELevelType::Dark) stage.UseDarkColours();  // as a cone in a Dark level does
      ConeColours seen[2];
      for (int alert = 0; alert < 2; ++alert) {
        stage.SetAlert(static_cast<float>(alert));
        Frames(2);
        const std::string name = "cone-" + std::filesystem::path(material->path()).filename().string() + "-" +
                                 light.what + (alert ? "-alert" : "") + ".png";
        seen[alert] = stage.Measure(*Shot(name), View(), Screen());
      }
      const float fill = Contrast(seen[0].fill, seen[0].floor), alerted = Contrast(seen[1].fill, seen[1].floor);
      const float rim = Contrast(seen[0].rim, seen[0].fill);
      auto rgb = [](const Color& c) {
        char text[32];
        std::snprintf(text, sizeof text, "(%d,%d,%d)", int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
        return std::string(text);
      };
      std::printf("%-30s %-28s fill %.2f:1  alerted %.2f:1  rim to fill %.2f:1  floor %s fill %s rim %s alerted %s\n",
                  material->path().c_str(), light.what, fill, alerted, rim, rgb(seen[0].floor).c_str(),
                  rgb(seen[0].fill).c_str(), rgb(seen[0].rim).c_str(), rgb(seen[1].fill).c_str());
      EXPECT_GE(fill, 1.5f) << "the cone's fill against the floor";
      EXPECT_GE(alerted, fill * 1.05f) << "alerted, the cone is stronger";
      EXPECT_GT(Luminance(seen[0].rim), Luminance(seen[0].fill)) << "the rim is brighter than the fill";
      EXPECT_GE(rim, 1.25f) << "the rim stands out from the fill";
    }
  }
  root->SetActive(true);
  GL_SceneManager::instance().Hooks().applyLevelTypeSettings(LevelTypeSettings::For(ELevelType::Normal));
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  return eng::test::RunWindowTests(argc, argv, "LevelLook", 540, 960, velmora::gDevice);
}
