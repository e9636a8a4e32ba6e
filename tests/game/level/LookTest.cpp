// The camera fit, background and UI colours, ambient colours and lights per level type, the pack
// background, the loading bar and the shipped game scene.

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/Camera.h"
#include "game/meta/MetaComponents.h"
#include "game/player/PlayerComponents.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/guards/GL_GuardBase.h"
#include "game/level/GL_Camera.h"
#include "game/level/GL_SceneLoading.h"
#include "game/level/LevelRandom.h"
#include "engine/audio/AudioModule.h"
#include "tests/game/level/FloorFixture.h"

namespace velmora::test {
namespace {

using eng::Color;
using eng::Vec3;

// Builds cameras, sprites, lights and a level manager as live engine objects, fills in their
// public fields, runs Init or RefreshLevel and reads the result back from transforms, colours and
// active flags. Values that Init uses have to be set before it runs; a level type or a win shows
// in the scene once RefreshLevel has rebuilt the level. The loading bar is stepped by hand first,
// then run inside the real loader, which brings in the shipped scene and its manager.
class Look : public FloorFixture {};

TEST_F(Look, CameraFitsTheScreenAspect) {
  eng::GameObject* object = eng::GameObject::Create("Main Camera");
  auto* camera = object->AddComponent<GL_Camera>();
  camera->_commonPosition1 = Vec3(0, 20, -10);
  camera->_commonPosition2 = Vec3(0, 30, -20);
  struct Case {
    int width, height;
    float towardsPosition1;  // 0: _commonPosition2, 1: _commonPosition1
  };
  // The factor is the aspect's place between 1242:2688 (0.46205) and 9:16 (0.5625), a span of
  // 0.10045, held to 0..1. 1080 x 2160 is 0.5, so 0.03795 / 0.10045 = 0.378 and the camera stands
  // near (0, 26.2, -16.2).
  const Case cases[] = {
      {1080, 1920, 1.0f},                                 // 9:16
      {1242, 2688, 0.0f},                                 // the narrow end
      {1080, 2160, (0.5f - 0.46205357f) / 0.10044643f},   // about 37.8 %
      {1080, 1440, 1.0f},                                 // wider than 9:16
      {1000, 3000, 0.0f},                                 // narrower than 1242:2688
  };
  for (const Case& c : cases) {
    engine->input().SetScreen(c.width, c.height, 400.0f);
    // Moving the camera away first means a match can only come from this Init, not from a position
    // left by the previous case.
    object->transform()->SetPosition(Vec3(0));
    camera->Init();
    const Vec3 expected = camera->_commonPosition2 + (camera->_commonPosition1 - camera->_commonPosition2) * c.towardsPosition1;
    EXPECT_LT(glm::length(object->transform()->position() - expected), 1e-3f) << c.width << " x " << c.height;
  }
  // Checks the table's own arithmetic, since the third row is written as a formula and not as a
  // plain number.
  EXPECT_NEAR((0.5f - 0.46205357f) / 0.10044643f, 0.378f, 0.001f);

  camera->_isAdapterCamera = false;
  object->transform()->SetPosition(Vec3(1, 2, 3));
  camera->Init();
  EXPECT_EQ(object->transform()->position(), Vec3(1, 2, 3));  // stays where the scene put it
}

// The shipped scene's camera fit: on the narrowest phone the fitted camera shows the floor about
// as wide as the 9:16 camera does over the play area (z from -8 to 8), so side walls that a 9:16
// screen shows stay on a 19.5:9 screen too. Moving only as far back as the narrow end's height
// gain would leave them 4 to 7 % outside.
TEST_F(Look, TheShippedCameraFitKeepsTheFloorWidthOnNarrowScreens) {
  std::ifstream file(std::string(VELMORA_ASSETS_DIR) + "/Scene/Game.json");
  // Stops here when the file cannot be opened, because json::parse throws on input it cannot read.
  ASSERT_TRUE(file) << "no Scene/Game.json";
  const nlohmann::json scene = nlohmann::json::parse(file);
  // Points into `scene`, so the parsed document has to stay alive and unchanged while this is
  // used. The loop has no break: with two objects of that name the last would be taken.
  const nlohmann::json* cameraObject = nullptr;
  for (const nlohmann::json& object : scene)
    if (object.value("name", "") == "Main Camera") cameraObject = &object;
  ASSERT_NE(cameraObject, nullptr);
  auto vec = [](const nlohmann::json& v) { return Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()); };
  // The reference view is put together from the scene file alone: rotation, field of view, and
  // _commonPosition1 as its place, which is where the fit puts a 9:16 screen.
  eng::CameraView view;
  view.rotation = eng::math::FromEuler(vec((*cameraObject)["rotation"]));
  for (const nlohmann::json& c : (*cameraObject)["components"]) {
    if (c["type"] == "Camera") view.fieldOfView = c["_fieldOfView"].get<float>();
    if (c["type"] == "GL_Camera") {
      // A missing flag reads as false and fails too, since Init leaves the camera where it stands
      // when the fit is switched off.
      ASSERT_TRUE(c.value("_isAdapterCamera", false));
      view.position = vec(c["_commonPosition1"]);
    }
  }
  GL_Camera* camera = eng::GameObject::Create("Main Camera")->AddComponent<GL_Camera>();
  for (const nlohmann::json& c : (*cameraObject)["components"]) {
    if (c["type"] != "GL_Camera") continue;
    camera->_commonPosition1 = vec(c["_commonPosition1"]);
    camera->_commonPosition2 = vec(c["_commonPosition2"]);
  }
  // Half the floor width on screen at depth z: half the screen over the pixels one unit spans.
  auto halfWidth = [](const eng::CameraView& v, eng::Vec2 screen, float z) {
    // Measures how many pixels lie between x = 0 and x = 1 on the floor at this depth. If one unit
    // spans 54 pixels on a 1080 wide screen, half the floor width is 540 / 54 = 10 units.
    const float perUnit = v.WorldToScreenPoint(Vec3(1, 0, z), screen).x - v.WorldToScreenPoint(Vec3(0, 0, z), screen).x;
    return screen.x * 0.5f / perUnit;
  };
  const eng::Vec2 wide(1080, 1920), narrow(1242, 2688);
  // A copy, so rotation and field of view stay equal and the two views differ in position only.
  eng::CameraView narrowView = view;
  narrowView.position = camera->FittedPosition(int(narrow.x), int(narrow.y));
  // Confirms that the reference view is the one the fit really gives at 9:16; otherwise the widths
  // below would be compared with a camera no player has.
  EXPECT_LT(glm::length(camera->FittedPosition(int(wide.x), int(wide.y)) - view.position), 1e-4f);
  for (float z = -8.0f; z <= 8.0f; z += 4.0f) {
    const float w = halfWidth(view, wide, z), n = halfWidth(narrowView, narrow, z);
    // Allows a loss of 3 %: where 9:16 shows 10 units to each side, the narrow screen has to show
    // more than 9.7. It is tested at z = -8, -4, 0, 4 and 8, as the visible width changes with
    // depth.
    EXPECT_GT(n, w * 0.97f) << "at z " << z << ": 9:16 shows +-" << w << ", 1242:2688 only +-" << n;
  }
}

TEST_F(Look, ShakesAndTransitionsRunWhenAsked) {
  eng::GameObject* object = eng::GameObject::Create("Main Camera");
  auto* camera = object->AddComponent<GL_Camera>();
  object->transform()->SetPosition(Vec3(0, 10, 0));
  // An unknown preset name starts no shake, so a misspelt name shows up as a still camera.
  camera->CameraShake("NoSuchPreset");
  EXPECT_FALSE(camera->IsShaking());
  camera->CameraShake();
  EXPECT_TRUE(camera->IsShaking());
  // Five frames land in the middle of the shake, when the camera is off its place; after 30 more
  // the shake has to be over and the offset taken back.
  Frames(5);
  EXPECT_NE(object->transform()->position(), Vec3(0, 10, 0));
  Frames(30);
  EXPECT_FALSE(camera->IsShaking());
  EXPECT_LT(glm::length(object->transform()->position() - Vec3(0, 10, 0)), 1e-4f);  // back where it was

  // The argument gives the direction: false ends with the screen fully covered, true ends with no
  // transition active. Both runs get 40 frames to finish.
  camera->TriggerCameraTransitionWhite(false);
  EXPECT_TRUE(camera->CurrentTransition().white);
  Frames(40);
  EXPECT_FLOAT_EQ(camera->CurrentTransition().Cover(GL_Camera::kTransitionSeconds), 1.0f);  // covered
  camera->TriggerCameraTransition(true);
  Frames(40);
  EXPECT_FALSE(camera->CurrentTransition().active);
}

// Adds a background sprite in a known colour and a counter for the UI recolour hook. The tests
// call RefreshLevel themselves, after setting the colour lists they need.
class Colours : public FloorFixture {
 protected:
  GL_SceneManager& WithBackground(int levelIndex) {
    GL_SceneManager& manager = Manager(levelIndex);
    background = eng::GameObject::Create("GameBG")->AddComponent<eng::SpriteRenderer>();
    background->SetColor(kSceneColour);
    manager._spriteGameBG = background;
    manager.Floor().refreshUIColor = [this] { ++recolours; };
    return manager;
  }
  // A grey that none of the colour lists or boss colours below contain, so a background left
  // untouched can be told from a recoloured one.
  static constexpr Color kSceneColour{0.3f, 0.3f, 0.3f, 1.0f};
  eng::SpriteRenderer* background = nullptr;
  int recolours = 0;
};

TEST_F(Colours, AnEmptyListKeepsTheBackgroundAndGivesBlueUi) {
  Levels(1);
  FloorTemplate("L1");
  GL_SceneManager& manager = WithBackground(0);
  manager.RefreshLevel();
  EXPECT_EQ(background->color(), kSceneColour);
  EXPECT_EQ(manager.GetCurUIColor(), Color(0, 0, 1, 1));
  // The recolour hook runs once for the rebuild even though no colour pair was drawn, so UI
  // listeners still get the blue default.
  EXPECT_EQ(recolours, 1);
}

TEST_F(Colours, APairIsDrawnPerRebuildAndBossLevelsUseTheBossPair) {
  Levels(3);
  // One chapter of two levels whose boss has skin 7. The skin is also put into the skin table, as
  // a chapter end counts as a boss floor only when its boss names a skin.
  Chapters({{2, 7}});
  Skin(7);
  for (int n = 1; n <= 3; ++n) FloorTemplate(Named("L", n));
  GL_SceneManager& manager = WithBackground(0);
  manager.Floor().skinFirstPrefab = [](int32_t) { return std::string(); };
  manager._bgColorList = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  manager._uiColorList = {Color(0.5f, 0, 0, 1), Color(0, 0.5f, 0, 1), Color(0, 0, 0.5f, 1)};
  manager._bgColorBoss = Color(0.1f, 0.1f, 0.1f, 1);
  manager._uiColorBoss = Color(0.9f, 0.9f, 0.9f, 1);

  // A fixed seed makes the 30 draws the same on each run, so the check that all three colours
  // turned up cannot fail by chance.
  level_random::Seed(5);
  std::set<int32_t> drawn;
  for (int i = 0; i < 30; ++i) {
    manager.RefreshLevel();
    const int32_t index = manager.CurColorIndex();
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    drawn.insert(index);
    // One index picks from both lists, so background and UI colours belong together by position. A
    // list that is reordered or shortened alone would break the pairs.
    EXPECT_EQ(background->color(), manager._bgColorList[static_cast<size_t>(index)]);
    EXPECT_EQ(manager.GetCurUIColor(), manager._uiColorList[static_cast<size_t>(index)]);
  }
  EXPECT_EQ(drawn.size(), 3u);  // retries can change the colour

  // The win moves the index from 0 to 1, the last level of the two-level chapter. The colours are
  // read only after the next RefreshLevel.
  manager.GamePass();  // level 2: the chapter's boss level
  ASSERT_TRUE(manager.IsBossFloor());
  for (int retry = 0; retry < 3; ++retry) {
    manager.RefreshLevel();
    EXPECT_EQ(background->color(), manager._bgColorBoss);
    EXPECT_EQ(manager.GetCurUIColor(), manager._uiColorBoss);
  }
}

TEST_F(Colours, LevelTypesSetAmbientLightsCameraAndPackBackground) {
  Levels(1);
  Pack({ELevelType::Dark, {601}});
  Pack({ELevelType::Small, {801}});
  FloorTemplate("L1");
  FloorTemplate("P601");
  FloorTemplate("P801");
  eng::GameObject* cameraObject = eng::GameObject::Create("Main Camera");
  cameraObject->AddComponent<eng::Camera>();
  // Has to be set before Init, which keeps this position as the normal camera position; the
  // offsets of the level types are added to it.
  cameraObject->transform()->SetPosition(Vec3(0, 18, -13));
  eng::GameObject* day = eng::GameObject::Create("Day");
  eng::GameObject* night = eng::GameObject::Create("Night");
  auto* spot = eng::GameObject::Create("Spot")->AddComponent<eng::Light>();
  auto* plotBG = eng::GameObject::Create("PlotBG")->AddComponent<eng::SpriteRenderer>();
  eng::GameObject* small = eng::GameObject::Create("WallDeadSmall");
  eng::GameObject* big = eng::GameObject::Create("WallDeadBig");

  core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
  eng::GameObject* object = eng::GameObject::Create("GL_SceneManager");
  // The manager is made by hand here because the lights, the spot angle and the ambient colours
  // have to be in place before Init; the spot light's angle is checked right after it.
  auto* manager = object->AddComponent<GL_SceneManager>();
  manager->_rotateRoot = eng::GameObject::Create("RotateRoot")->transform();
  manager->_staticDayLight = day;
  manager->_staticNightLight = night;
  manager->_SpotLight = spot;
  manager->_SpotAngle = 42.0f;
  manager->_objPlotBG = plotBG;
  manager->_objWallDeadSmall = small;
  manager->_objWallDeadBig = big;
  manager->_darkAmbientSkyColor = Color(0.1f, 0, 0, 1);
  manager->_normalAmbientSkyColor = Color(0.9f, 0, 0, 1);
  manager->Init(core, Tables());
  EXPECT_FLOAT_EQ(spot->spotAngle(), 42.0f);
  EXPECT_EQ(manager->NormalCameraPosition(), Vec3(0, 18, -13));

  struct Case {
    ELevelType type;
    bool dark;
    bool smallWall;
    Vec3 camera;
    bool packBackground;
  };
  // The rows run on one manager, so each starts from the scene the previous one left. Small adds
  // (0, 48, -28) to (0, 18, -13), giving (0, 66, -41); the closing Normal row proves that lights,
  // walls, camera and pack background all go back.
  const Case cases[] = {
      {ELevelType::Normal, false, true, Vec3(0, 18, -13), false},
      {ELevelType::Dark, true, true, Vec3(0, 18, -13), true},
      {ELevelType::Small, false, false, Vec3(0, 66, -41), true},
      {ELevelType::Normal, false, true, Vec3(0, 18, -13), false},
  };
  eng::LogCapture log;  // the pack backgrounds have no image files
  for (const Case& c : cases) {
    manager->SelectLevelType(c.type);
    manager->RefreshLevel();
    const int type = static_cast<int>(c.type);
    EXPECT_EQ(eng::RenderSettings::ambientSkyColor(), c.dark ? Color(0.1f, 0, 0, 1) : Color(0.9f, 0, 0, 1)) << type;
    EXPECT_EQ(day->activeSelf(), !c.dark) << type;
    EXPECT_EQ(night->activeSelf(), c.dark) << type;
    EXPECT_EQ(spot->gameObject()->activeSelf(), c.dark) << type;
    EXPECT_EQ(small->activeSelf(), c.smallWall) << type;
    EXPECT_EQ(big->activeSelf(), !c.smallWall) << type;
    EXPECT_EQ(cameraObject->transform()->position(), c.camera) << type;
    EXPECT_EQ(plotBG->gameObject()->activeSelf(), c.packBackground) << type;
  }
}

TEST(LoadingBar, RisesFourThenOnePerFrameAndWaitsForTheLoad) {
  // The scale passes 100 before the load is complete: 0.9 already gives 101, so the bar can fill
  // up while only activation is pending.
  EXPECT_EQ(LoadingBar::ProgressOf(0.0f), 0);
  EXPECT_EQ(LoadingBar::ProgressOf(0.5f), 56);
  EXPECT_EQ(LoadingBar::ProgressOf(0.9f), 101);
  EXPECT_EQ(LoadingBar::ProgressOf(1.0f), 112);

  // The load finishes at once: the bar still takes 20 frames of 4 and 20 of 1.
  LoadingBar bar;
  int frames = 0;
  std::vector<int32_t> shown;
  // The step that returns true leaves the loop uncounted, so `frames` ends at 39 and the total is
  // frames + 1. The limit of 1000 turns a bar that never finishes into a failure instead of a
  // hang.
  while (!bar.Step(1.0f, true)) {
    shown.push_back(bar.uiProgress);
    ASSERT_LT(++frames, 1000);
  }
  EXPECT_EQ(frames + 1, 40);
  EXPECT_EQ(bar.uiProgress, 100);
  EXPECT_EQ(shown[0], 4);
  EXPECT_EQ(shown[19], 80);
  EXPECT_EQ(shown[20], 81);

  // A load that stays at 0.9 (activation pending) holds start-up however long the bar runs.
  LoadingBar waiting;
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(waiting.Step(0.9f, false));
  EXPECT_EQ(waiting.uiProgress, 101);
  // A full bar alone is not enough and neither is a finished load; with the bar already past 100,
  // the first step that reports the load done returns true.
  EXPECT_TRUE(waiting.Step(1.0f, true));

  // The bar never runs ahead of the load.
  LoadingBar slow;
  // The bar moves only while it is below the load's progress: 32 is still under 33, so the ninth
  // step goes to 36 and the other 21 change nothing.
  for (int i = 0; i < 30; ++i) slow.Step(0.3f, false);
  EXPECT_EQ(slow.uiProgress, 36);  // progress 33: the first step past it stops the climb
}

TEST_F(Look, TheLoaderLoadsTheSceneThenStartsTheGameOnce) {
  // The scene file names its components by type, so these types have to be registered before the
  // loader reads it.
  RegisterPlayerComponents();              // the game scene holds the two figures,
  RegisterGuardComponents();               // the spot light that follows them in Dark levels,
  RegisterMetaComponents();                // the reward system's sprites
  eng::AudioModule::Install(*engine, true);  // and names the music clips
  int started = 0;
  GL_SceneLoading::OnLoaded() = [&started] { ++started; };
  eng::GameObject* form = eng::GameObject::Create("Root");
  auto* loader = form->AddComponent<GL_SceneLoading>();
  loader->sceneName = "Game";
  eng::LogCapture log;
  int frames = 0;
  // The limit of 500 frames makes a load that never ends fail the check below instead of blocking
  // the test run.
  while (!loader->Finished() && frames < 500) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(loader->Finished());
  EXPECT_GE(frames, 40);
  // Extra frames after the finish would show a callback that fires again.
  Frames(5);
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(loader->SliderValue(), 1.0f);
  // The hook is shared by all loaders and holds a reference to the local `started`, so it has to
  // be cleared before this test returns.
  GL_SceneLoading::OnLoaded() = nullptr;
  EXPECT_FALSE(log.Contains("error")) << (log.Lines().empty() ? "" : log.Lines().front().text);

  // The shipped game scene came in with its level manager wired up.
  GL_SceneManager* manager = GL_SceneManager::existing();
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->RotateRoot(), nullptr);
  EXPECT_NE(EffectOf(manager->_hitEffect), nullptr);
  // Background and UI colours are read with the same index, so the shipped lists have to be
  // equally long.
  EXPECT_EQ(manager->_bgColorList.size(), manager->_uiColorList.size());
  EXPECT_TRUE(manager->_SpotLight);
  EXPECT_EQ(GL_Camera::instance().gameObject()->name(), "Main Camera");  // found, not made
}

}  // namespace
}  // namespace velmora::test
