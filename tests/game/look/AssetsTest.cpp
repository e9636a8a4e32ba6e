// What the code, the game scene and the data tables name must exist and behave: every icon and
// pack background as a sprite, every effect template as particles with a life the callers can
// rely on, every trail row as a trail template, and both music templates as looping music.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/physics/Physics.h"
#include "engine/render/Components.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "game/pool/GL_Effect.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/pool/GL_Sound.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/player/MC_Trailing.h"
#include "game/player/PlayerComponents.h"
#include "tests/engine/core/FakeDevice.h"
#include "tests/game/LevelModules.h"

namespace velmora {
namespace {

using nlohmann::json;

// Parses one JSON file below the assets folder. A file that cannot be opened records a failure
// with its path but still yields an empty object, so a caller's loop over the rows runs zero times
// instead of stopping the test. That is why the callers also check how many paths or rows they
// gathered.
json ReadAsset(const std::string& relative) {
  std::ifstream in(std::string(VELMORA_ASSETS_DIR) + "/" + relative);
  EXPECT_TRUE(in.good()) << relative;
  return in.good() ? json::parse(in) : json::object();
}

// The game scene's component of `type` on any root.
json SceneComponent(const std::string& type) {
  // Looks only at the components of the scene's roots, not at their children, and the first match
  // in file order wins. The result is returned by value because the parsed scene lives only as
  // long as this call.
  const json scene = ReadAsset("Scene/Game.json");
  for (const json& root : scene) {
    if (!root.contains("components")) continue;
    for (const json& c : root.at("components")) {
      if (c.value("type", "") == type) return c;
    }
  }
  // This failure is not fatal: the caller goes on with an empty object, so EffectPaths, for
  // example, then also misses its count of seven.
  ADD_FAILURE() << "no " << type << " in the game scene";
  return json::object();
}

// Runs an engine with the level modules, audio and the pool and player components on a fake
// device, so the tests load the shipped assets through the same resource and component code as the
// game.
class ShippedLook : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed frame time, set before the engine is built, keeps particle and trail results
    // independent of the speed of the machine.
    device.frameTime = 0.05f;
    engine = std::make_unique<eng::Engine>(device);
    testing::AddLevelModules(*engine);
    eng::AudioModule::Install(*engine, true);
    // Templates name their components by type, so both registrations must come before a test loads
    // its first template.
    RegisterPoolComponents();
    RegisterPlayerComponents();
  }
  void TearDown() override { engine.reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }

  // Declared before the engine, which is built on it, so that the device is also destroyed after
  // it.
  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
};

// Gathers every path first, in a set so that an icon shared by several rows loads once, then loads
// each as a sprite under a log capture.
TEST_F(ShippedLook, EveryIconAndPackBackgroundTheTablesNameLoadsAsASprite) {
  std::set<std::string> paths;
  const json skins = ReadAsset("Json/TableSkin.json"), skills = ReadAsset("Json/TableSkill.json");
  const json packs = ReadAsset("Json/TablePlotPackage_Foreign.json"), trails = ReadAsset("Json/TableTrailing.json");
  for (const auto& [key, row] : skins.items()) {
    for (const json& icon : row["SkinIcon"]) paths.insert("Image/Icon/Skin/" + icon.get<std::string>());
    // An empty BossSkin means the row has no boss picture; without this test the bare folder path
    // would be looked up and fail.
    if (!row["BossSkin"].get<std::string>().empty()) paths.insert("Image/Icon/Skin/" + row["BossSkin"].get<std::string>());
  }
  for (const auto& [key, row] : skills.items())
    paths.insert("Image/Icon/Skill/" + row["SkillIcon"].get<std::string>());
  for (const auto& [key, row] : packs.items()) {
    paths.insert("Image/Icon/Plot/" + row["Icon"].get<std::string>());
    paths.insert("Image/Icon/PlotBG/" + row["BG"].get<std::string>());
  }
  for (const auto& [key, row] : trails.items())
    paths.insert("Image/Icon/Trailing/" + row["TrailingIcon"].get<std::string>());
  // Checked before the scene adds its own path, so only the tables count towards the 30.
  ASSERT_GE(paths.size(), 30u);  // the tables were read

  // The flat background the scene colours behind every floor.
  const json scene = ReadAsset("Scene/Game.json");
  for (const json& root : scene) {
    if (root.value("name", "") != "GameBG") continue;
    // A component without _sprite adds the placeholder text as a path, which then fails to load
    // and shows up in the message. Every component on GameBG is therefore expected to name a
    // sprite.
    for (const json& c : root.at("components")) paths.insert(c.value("_sprite", std::string("(no sprite on GameBG)")));
  }
  eng::LogCapture log;
  for (const std::string& path : paths) {
    auto sprite = eng::Resources::Load<eng::Sprite>(path);
    ASSERT_NE(sprite, nullptr) << path;
    EXPECT_GE(sprite->WorldSize().x, 0.5f) << path << " is too small to read";
  }
  EXPECT_EQ(log.Count("Resource error"), 0u);
}

// Effects the scene manager plays, and the ones the figures' templates can name.
std::vector<std::string> EffectPaths() {
  std::vector<std::string> paths;
  const json manager = SceneComponent("GL_SceneManager");
  for (const auto& [field, value] : manager.items()) {
    // The length test comes first because size() - 6 would wrap around for a shorter name. A field
    // of ten characters is compared from index 4 on; one called just "Effect" does not count.
    if (field.size() > 6 && field.substr(field.size() - 6) == "Effect" && value.is_string())
      paths.push_back(value.get<std::string>());
  }
  EXPECT_EQ(paths.size(), 7u) << "the scene manager names seven effects";
  // These four are listed by hand, not read from the scene, so another figure effect is covered
  // only once it is added here. With the seven from the scene, eleven paths are tested.
  for (const char* figure : {"MuzzleFlash", "ShotHit", "CamouflagePuff", "KnifeSlash"})
    paths.push_back(std::string("Prefab/Effect/") + figure);
  return paths;
}

// Plays each effect through the manager, lets it run two frames, counts the particles over all its
// systems and then compares its life with the group its path belongs to.
TEST_F(ShippedLook, EveryEffectShowsParticlesAndEndsWhenItsCallerExpects) {
  // The guards remove their shout and shock effects themselves; their alert bubbles last 1 s;
  // everything else must end by itself, soon, or the pool keeps growing.
  const std::set<std::string> untilRemoved = {"Prefab/Effect/Shout", "Prefab/Effect/ElectricShock"};
  const std::set<std::string> oneSecond = {"Prefab/Effect/Symbol", "Prefab/Effect/Doubt"};
  eng::LogCapture log;
  auto& effects = Gl_EffectManager::instance();
  for (const std::string& path : EffectPaths()) {
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    ASSERT_NE(tmpl, nullptr) << path;
    GL_Effect* fx = effects.PlayEffect(tmpl, nullptr, eng::Vec3(0));
    ASSERT_NE(fx, nullptr) << path;
    Frames(2);
    int particles = 0;
    for (const auto& ps : fx->ParticleSystems()) particles += ps ? ps->particleCount() : 0;
    EXPECT_GT(particles, 0) << path;
    if (untilRemoved.count(path)) {
      // A life of -1 marks an effect that stays until its caller removes it.
      EXPECT_EQ(fx->Life(), -1.0f) << path;
    } else if (oneSecond.count(path)) {
      // Life() is the whole life, not the time left: two frames have already run and exactly 1 is
      // still expected.
      EXPECT_FLOAT_EQ(fx->Life(), 1.0f) << path;
    } else {
      EXPECT_GT(fx->Life(), 0.0f) << path;
      EXPECT_LE(fx->Life(), 2.0f) << path;
    }
    effects.RemoveEffect(fx);
  }
  EXPECT_EQ(log.Count("Resource error"), 0u);
}

// Builds a small figure for each table row, hangs the trail on it and moves the body, then checks
// what the trail left behind. Footprint trails are judged by the effects they drop, the others by
// their moving look.
TEST_F(ShippedLook, EveryTrailRowHasATrailThatDrawsBehindAMovingFigure) {
  eng::LogCapture log;
  int rows = 0;
  const json table = ReadAsset("Json/TableTrailing.json");
  for (const auto& [key, row] : table.items()) {
    ++rows;
    const std::string path = "Prefab/Effect/" + row["TrailingPrefab"].get<std::string>();
    auto tmpl = eng::Resources::Load<eng::Template>(path);
    ASSERT_NE(tmpl, nullptr) << path;
    // Under a figure's show root three levels below its body, as the character places it.
    eng::GameObject* body = eng::GameObject::Create("Body");
    // Read from the inside out: Root is made under Body, Agent under Root and Show under Agent.
    // The trail copy then hangs below Show, while only Body is moved.
    eng::GameObject* show = eng::GameObject::Create("Show", eng::GameObject::Create("Agent", eng::GameObject::Create("Root", body->transform())->transform())->transform());
    eng::GameObject* copy = eng::Object::Instantiate(*tmpl, show->transform());
    ASSERT_NE(copy, nullptr) << path;
    auto* trailing = copy->GetComponent<MC_Trailing>();
    ASSERT_NE(trailing, nullptr) << path;
    trailing->Init();
    ASSERT_FALSE(trailing->listTrail.empty()) << path << ": no trail renderer under TuoWei";
    ASSERT_TRUE(trailing->_dongtai && trailing->_jingtai) << path;
    // Null for a trail that is not of the footprint kind; the branches below depend on it.
    auto* prints = dynamic_cast<MC_TrailingFootprints*>(trailing);
    if (prints != nullptr) {
      ASSERT_NE(prints->eff, nullptr) << path;
      auto* print = prints->eff->root().GetComponent<GL_Effect>();
      ASSERT_NE(print, nullptr) << path;
      EXPECT_GT(print->_realLife, 0.0f) << path << ": a print without particles needs a fixed life";
    }
    // Moves the body 0.5 along z before each frame, from 0 to 4.5, so from the second pass on
    // every frame sees a new position.
    for (int i = 0; i < 10; ++i) {
      body->transform()->SetPosition(eng::Vec3(0, 0, 0.5f * static_cast<float>(i)));
      Frames(1);
    }
    if (prints != nullptr) {
      EXPECT_GE(Gl_EffectManager::instance().LiveCount(), 2u) << path << ": no prints dropped while moving";
      // The manager outlives this pass of the loop. Prints left alive would count towards the next
      // footprint row and let it pass without dropping any.
      Gl_EffectManager::instance().RemoveAllEffect();
    } else {
      EXPECT_TRUE(trailing->_dongtai->activeSelf()) << path << ": the moving look is off while moving";
    }
    // Applies to both kinds: the first trail renderer must hold at least three points after the
    // ten frames.
    EXPECT_GE(trailing->listTrail[0]->positionCount(), 3) << path;
    eng::Object::Destroy(body);
    Frames(1);
  }
  // An exact count, so an unreadable table fails here with 0, and adding or removing a trail row
  // means changing this number.
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(log.Count("Resource error"), 0u);
}

TEST_F(ShippedLook, BothMusicTemplatesLoopOnTheMusicChannel) {
  const json data = SceneComponent("GL_GameData");
  const json audio = data.value("_audioData", json::object());
  for (const char* field : {"_bgm", "_gift"}) {
    ASSERT_TRUE(audio[field].is_string()) << field << " is not set in the game scene";
    // The checks read the components on the loaded template's root; no copy is instantiated, so
    // the test does not depend on playback.
    auto tmpl = eng::Resources::Load<eng::Template>(audio[field].get<std::string>());
    ASSERT_NE(tmpl, nullptr) << field;
    const auto* sound = tmpl->root().GetComponent<GL_Sound>();
    ASSERT_NE(sound, nullptr) << field;
    ASSERT_NE(sound->_clip, nullptr) << field;
    EXPECT_GT(sound->_clip->Length(), 10.0f) << field;
    EXPECT_TRUE(sound->_isLoop) << field;
    const auto* source = tmpl->root().GetComponent<eng::AudioSource>();
    ASSERT_NE(source, nullptr) << field;
    EXPECT_TRUE(source->music()) << field;
    // Switching music back on reactivates the object: only an emitter that plays on awake resumes.
    EXPECT_TRUE(source->playOnAwake()) << field;
  }
}

}  // namespace
}  // namespace velmora
