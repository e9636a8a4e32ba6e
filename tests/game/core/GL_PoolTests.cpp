// The pool, pooled effects and pooled sounds in a running headless engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/render/RenderModule.h"
#include "game/pool/GL_AudioPlayback.h"
#include "game/pool/GL_GameData.h"
#include "game/pool/GL_PoolComponents.h"
#include "game/pool/GL_ResourcePool.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/data/save/GL_CoreData.h"
#include "tests/engine/core/FakeDevice.h"

namespace velmora {
namespace {

// Runs pooled objects through their life in a headless engine, on templates built from JSON text.
// A copy is taken from the pool, used as an effect or a sound, then put back idle under the pool's
// transform and handed out again, oldest first. Effects are timed by calling DoUpdate on their
// manager with a chosen step, while sounds are timed by engine frames of 0.1 s. The playback tests
// call Init before they play anything. The sound and music switches live in GL_CoreData, so SetUp
// turns both on before each test.
class PoolEngine : public ::testing::Test {
 protected:
  // The engine has to exist before modules are added to it, and the component types have to be
  // registered before a test parses a template that names GL_Effect, GL_Sound or GL_GameData.
  void SetUp() override {
    device.frameTime = 0.1f;  // the longest frame the engine takes
    engine = std::make_unique<eng::Engine>(device);
    engine->AddModule<eng::ParticlesModule>(eng::module_order::Effects);
    engine->AddModule(std::make_unique<eng::RenderModule>(nullptr), eng::module_order::Render);
    eng::AudioModule::Install(*engine, true);
    RegisterPoolComponents();
    // Set for each test because MusicFollowsTheMusicSwitch ends with the music flag still off.
    GL_CoreData::instance().ArchivedData()._isAudio = true;
    GL_CoreData::instance().ArchivedData()._isAudioBGM = true;
  }
  // Ends the engine here, while the device it was built on is still a live member of the fixture.
  void TearDown() override { engine.reset(); }

  // Parses the JSON and files the template in the engine's resources under its path. That lets
  // other templates name it by path and keeps it alive when a test passes the result on as a
  // temporary. Bad JSON is reported as a failed expectation and gives null.
  std::shared_ptr<eng::Template> Make(const std::string& path, const std::string& json) {
    auto tmpl = eng::Template::Parse(json, path, engine->resources());
    EXPECT_NE(tmpl, nullptr) << json;
    if (tmpl) engine->resources().Add<eng::Template>(path, tmpl);
    return tmpl;
  }
  // An effect whose particle systems have these durations and looping flags, in child order.
  std::shared_ptr<eng::Template> Effect(float realLife, const std::vector<std::pair<float, bool>>& systems) {
    // Joins one child per system, with a comma before each but the first. For {{0.5, false}, {2,
    // false}} the children are PS0 with duration 0.500000 and PS1 with 2.000000. An empty list
    // leaves an effect without particle systems.
    std::string children;
    for (size_t i = 0; i < systems.size(); ++i) {
      if (!children.empty()) children += ",";
      children += "{\"name\": \"PS" + std::to_string(i) + "\", \"components\": [{\"type\": \"ParticleSystem\", " +
                  "\"_playOnAwake\": false, \"_duration\": " + std::to_string(systems[i].first) +
                  ", \"_looping\": " + (systems[i].second ? "true" : "false") + "}]}";
    }
    // The counter gives each call its own path, so two calls with equal arguments still make two
    // templates. Tests that expect a copy to be reused must keep one template and pass it again.
    return Make("Prefab/Effect/Test" + std::to_string(++effects),
                "{\"name\": \"Fx\", \"components\": [{\"type\": \"GL_Effect\", \"_realLife\": " +
                    std::to_string(realLife) + "}], \"children\": [" + children + "]}");
  }
  std::shared_ptr<eng::Template> Sound(float seconds, bool loop) {
    // Clip and template share one number, such as Sound/Test1 and Prefab/Sound/Test1. The silent
    // clip is added first, since the template refers to it by path. It supplies a length without
    // needing an audio file.
    const std::string clip = "Sound/Test" + std::to_string(++sounds);
    engine->resources().Add<eng::AudioClip>(clip, eng::AudioClip::Silent(clip, seconds));
    return Make("Prefab/Sound/Test" + std::to_string(sounds),
                "{\"name\": \"Snd\", \"components\": [{\"type\": \"AudioSource\", \"_playOnAwake\": false}, "
                "{\"type\": \"GL_Sound\", \"_clip\": \"" +
                    clip + "\", \"_isLoop\": " + (loop ? "true" : "false") + "}]}");
  }
  // Each frame advances 0.1 s, so Frames(3) stands for 0.3 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }

  eng::test::FakeDevice device;
  std::unique_ptr<eng::Engine> engine;
  // Both counters start at 0 in each test, because the fixture is built anew for each one.
  // GameDataNamesTheTwoMusicClips relies on that for its fixed paths.
  int effects = 0;
  int sounds = 0;
};

TEST_F(PoolEngine, ReusesTheOldestIdleCopyAndIgnoresASecondReturn) {
  auto tmpl = Effect(1.0f, {});
  const GL_Effect* proto = EffectOf(tmpl);
  GL_ResourcePool& pool = GL_ResourcePool::instance();
  // The key comes from the prototype and is also the copy's HashCode, which is how a returned copy
  // is matched to later requests for the same prototype.
  const int32_t key = GL_ResourcePool::KeyOf(*proto);

  GL_Effect* a = pool.TakeObject<GL_Effect>(proto);
  GL_Effect* b = pool.TakeObject<GL_Effect>(proto);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);  // both in use: two copies
  EXPECT_TRUE(a->IsActivate());
  EXPECT_EQ(a->HashCode(), key);

  pool.SaveObject(a);
  pool.SaveObject(b);
  pool.SaveObject(a);  // returned twice: harmless
  // Two and not three: a second entry for a would let the pool hand one object to two users at
  // once.
  EXPECT_EQ(pool.IdleCount(key), 2u);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_EQ(a->transform()->parent(), pool.transform());

  EXPECT_EQ(pool.TakeObject<GL_Effect>(proto), a);  // oldest first
  EXPECT_EQ(pool.TakeObject<GL_Effect>(proto), b);
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_EQ(pool.IdleCount(key), 0u);
  // Not a GL_Sound: nothing (the copy stays taken).
  EXPECT_EQ(pool.TakeObject<GL_Sound>(proto), nullptr);
  // Without a prototype there is nothing to copy, so the result is null.
  EXPECT_EQ(pool.TakeObject<GL_Effect>(nullptr), nullptr);
}

TEST_F(PoolEngine, AnIdleCopyDestroyedByOthersIsSkipped) {
  auto tmpl = Effect(1.0f, {});
  GL_ResourcePool& pool = GL_ResourcePool::instance();
  GL_Effect* a = pool.TakeObject<GL_Effect>(EffectOf(tmpl));
  pool.SaveObject(a);
  eng::Object::Destroy(a->gameObject());
  // The frame lets the destruction take place, so the pool is left with an idle entry whose object
  // is gone.
  Frames(1);
  GL_Effect* fresh = pool.TakeObject<GL_Effect>(EffectOf(tmpl));
  // The new copy is not compared with a, as that pointer no longer refers to a live object.
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->IsActivate());
}

// One row of the life table: a realLife above 0 is the life itself, while 0 or less leaves it to
// the particle systems.
struct LifeCase {
  const char* name;
  float realLife;
  std::vector<std::pair<float, bool>> systems;  // duration, looping
  float life;
};

TEST_F(PoolEngine, EffectLivesFixedFromParticleDurationsOrUntilRemoved) {
  // Without a fixed life the systems are read in child order up to the first looping one, and the
  // longest duration so far wins. For 0.7, looping 5.0, 3.0 that leaves 0.7. If nothing was
  // counted before the stop, the effect has no end of its own.
  const LifeCase cases[] = {
      {"fixed life wins over the particles", 1.5f, {{4.0f, false}}, 1.5f},
      {"longest particle system", 0.0f, {{0.5f, false}, {2.0f, false}, {1.0f, false}}, 2.0f},
      {"systems after the first looping one do not count", -1.0f, {{0.7f, false}, {5.0f, true}, {3.0f, false}}, 0.7f},
      {"first system loops: until removed", 0.0f, {{1.0f, true}, {2.0f, false}}, GL_Effect::kUntilRemoved},
      {"no particle systems: until removed", 0.0f, {}, GL_Effect::kUntilRemoved},
  };
  for (const LifeCase& c : cases) {
    GL_Effect* fx = Gl_EffectManager::instance().PlayEffect(Effect(c.realLife, c.systems), nullptr, eng::Vec3(0));
    ASSERT_NE(fx, nullptr) << c.name;
    EXPECT_FLOAT_EQ(fx->Life(), c.life) << c.name;
    // No DoUpdate has run yet, so the timer still holds the full life.
    EXPECT_FLOAT_EQ(fx->Timer(), c.life) << c.name;
    EXPECT_EQ(fx->ParticleSystems().size(), c.systems.size()) << c.name;
  }
  // The five effects of the table are still live here, those with a finite life too, since no time
  // has passed for them.
  Gl_EffectManager::instance().RemoveAllEffect();
  EXPECT_EQ(Gl_EffectManager::instance().LiveCount(), 0u);
}

TEST_F(PoolEngine, AFixedLifeEndsAtTheFirstUpdateAfterItRanOut) {
  Gl_EffectManager& manager = Gl_EffectManager::instance();
  GL_Effect* fx = manager.PlayEffect(Effect(1.5f, {{0.2f, false}}), nullptr, eng::Vec3(1, 2, 3));
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform()->position(), eng::Vec3(1, 2, 3));
  EXPECT_EQ(fx->transform()->parent(), manager.transform());
  // The template sets _playOnAwake to false, so the system is playing because the effect was
  // played and not by its own doing.
  EXPECT_TRUE(fx->ParticleSystems()[0]->isPlaying());
  for (int update = 1; update <= 3; ++update) {  // 0.5 s each: 1.5 s used up by the third
    manager.DoUpdate(0.5f);
    EXPECT_EQ(manager.LiveCount(), 1u) << "update " << update;
  }
  // The timer goes 1.5, 1.0, 0.5, 0 over the first three updates and the effect is still live at
  // 0. The fourth update ends it. Steps of 0.5 are exact in a float, so rounding cannot shift the
  // count.
  manager.DoUpdate(0.5f);
  EXPECT_EQ(manager.LiveCount(), 0u);
  EXPECT_FALSE(fx->IsActivate());
  EXPECT_FALSE(fx->gameObject()->activeSelf());
}

TEST_F(PoolEngine, LoopingEffectsLiveUntilRemovedAndCopiesComeBackOldestFirst) {
  Gl_EffectManager& manager = Gl_EffectManager::instance();
  // One template serves the whole test, because copies are reused per prototype.
  auto looping = Effect(0.0f, {{1.0f, true}});
  GL_Effect* a = manager.PlayEffect(looping, nullptr, eng::Vec3(0));
  GL_Effect* b = manager.PlayEffect(looping, nullptr, eng::Vec3(0));
  ASSERT_NE(a, b);
  // 50 s pass, far beyond the 1 s duration of the looping system.
  for (int i = 0; i < 100; ++i) manager.DoUpdate(0.5f);
  EXPECT_EQ(manager.LiveCount(), 2u);

  manager.RemoveEffect(b);
  // Removing null is accepted and leaves the live list as it is.
  manager.RemoveEffect(nullptr);
  ASSERT_EQ(manager.LiveCount(), 1u);
  EXPECT_EQ(manager.LiveEffect(0), a);
  manager.RemoveAllEffect();
  EXPECT_EQ(manager.LiveCount(), 0u);
  EXPECT_FALSE(a->IsActivate());

  // b went back first, then a: the next two requests get them in that order.
  EXPECT_EQ(manager.PlayEffect(looping, nullptr, eng::Vec3(0)), b);
  EXPECT_EQ(manager.PlayEffect(looping, nullptr, eng::Vec3(0)), a);
  // A null template gives a null effect.
  EXPECT_EQ(manager.PlayEffect(std::shared_ptr<eng::Template>(), nullptr, eng::Vec3(0)), nullptr);
}

TEST_F(PoolEngine, AnEffectFollowsAMovingObjectUntilItEnds) {
  eng::GameObject* character = eng::GameObject::Create("Character");
  Gl_EffectManager& manager = Gl_EffectManager::instance();
  GL_Effect* fx = manager.PlayEffect(Effect(2.0f, {}), character->transform(), eng::Vec3(0));
  ASSERT_NE(fx, nullptr);
  for (int frame = 1; frame <= 4; ++frame) {
    // Position and turn both change in each round, so an effect that copied its target just once
    // would fail in the second.
    character->transform()->SetPositionAndRotation(eng::Vec3(frame, 0, 2 * frame),
                                                   eng::math::FromEuler(eng::Vec3(0, 10.0f * frame, 0)));
    manager.DoUpdate(0.5f);
    EXPECT_EQ(fx->transform()->position(), character->transform()->position()) << frame;
    EXPECT_LT(eng::math::Angle(fx->transform()->rotation(), character->transform()->rotation()), 0.01f);
  }
  manager.DoUpdate(0.5f);  // 2 s are up
  EXPECT_EQ(manager.LiveCount(), 0u);
  // An ended effect lets go of what it followed, so its next use does not start out attached to
  // the old character.
  EXPECT_EQ(fx->Parent(), nullptr);
  // A followed object that is destroyed leaves the effect where it was.
  GL_Effect* again = manager.PlayEffect(Effect(0.0f, {}), character->transform(), eng::Vec3(5, 0, 0));
  eng::Object::Destroy(character);
  Frames(1);
  manager.DoUpdate(0.5f);
  // The loop left the character at (4, 0, 8), so (5, 0, 0) can only be the position given at the
  // start. With no fixed life and no particle systems the effect is still live for this update.
  EXPECT_EQ(again->transform()->position(), eng::Vec3(5, 0, 0));
}

// Two things change together in this test: the saved flag decides whether a new one-shot may
// start, and AudioOnOff acts on sounds that are already out.
TEST_F(PoolEngine, SoundSwitchesSilenceOneShotsButNotLoops) {
  GL_AudioPlayback& playback = GL_AudioPlayback::instance();
  playback.Init();
  auto shot = Sound(1.0f, false);
  auto loop = Sound(1.0f, true);

  GL_Sound* playing = playback.Play2D(SoundOf(shot));
  ASSERT_NE(playing, nullptr);
  EXPECT_EQ(playing->transform()->parent(), playback.AudioObject());
  EXPECT_TRUE(playing->Source()->isPlaying());

  // Switching sound effects off during play silences the one-shot at once.
  GL_CoreData::instance().ArchivedData()._isAudio = false;
  playback.AudioOnOff(false);
  // Checked through the hierarchy because the one-shot sits under AudioObject, where a parent can
  // switch it off.
  EXPECT_FALSE(playing->gameObject()->activeInHierarchy());
  EXPECT_FALSE(playing->Source()->isPlaying());

  EXPECT_EQ(playback.Play2D(SoundOf(shot)), nullptr);  // one-shots are not played
  EXPECT_NE(playback.Play2D(SoundOf(loop)), nullptr);  // looping ones are
  EXPECT_EQ(playback.Play2D(nullptr), nullptr);

  GL_CoreData::instance().ArchivedData()._isAudio = true;
  playback.AudioOnOff(true);
  // The silenced one-shot was not given back to the pool. No frame has run, so none of its time is
  // used up and it becomes active again.
  EXPECT_TRUE(playing->gameObject()->activeInHierarchy());
}

TEST_F(PoolEngine, AOneShotReturnsItselfWhenItsClipHasPlayed) {
  GL_AudioPlayback& playback = GL_AudioPlayback::instance();
  playback.Init();
  auto shot = Sound(0.25f, false);
  GL_Sound* copy = playback.Play2D(SoundOf(shot));
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->LiveTime(), 0.25f);
  // LiveTime starts at the clip length and runs 0.25, 0.15, 0.05, -0.05.
  Frames(3);  // 0.1 s frames: below 0 after the third, returned at the fourth
  EXPECT_TRUE(copy->IsActivate());
  Frames(1);
  EXPECT_FALSE(copy->IsActivate());
  EXPECT_EQ(copy->transform()->parent(), GL_ResourcePool::instance().transform());
  EXPECT_EQ(playback.Play2D(SoundOf(shot)), copy);  // reused
}

TEST_F(PoolEngine, MusicFollowsTheMusicSwitch) {
  GL_AudioPlayback& playback = GL_AudioPlayback::instance();
  playback.Init();
  auto music = Sound(30.0f, true);
  auto other = Sound(30.0f, true);

  GL_Sound* first = playback.Play2D_BGM(SoundOf(music), EAudioType::BGM);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(playback.BgmAudio(), first);
  // Music hangs directly under the playback's transform, apart from the Play2D sounds under
  // AudioObject.
  EXPECT_EQ(first->transform()->parent(), playback.transform());
  EXPECT_TRUE(first->Source()->isPlaying());
  EXPECT_EQ(playback.Play2D_BGM(SoundOf(music), EAudioType::OpenGift), nullptr);  // BGM only

  // With music off a new music is inactive and stopped; the old one went back to the pool.
  GL_CoreData::instance().ArchivedData()._isAudioBGM = false;
  GL_Sound* second = playback.Play2D_BGM(SoundOf(other), EAudioType::BGM);
  // Unlike a one-shot, music is still handed out while its switch is off, so that there is a copy
  // to turn on later.
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->IsActivate());
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_FALSE(second->Source()->isPlaying());

  // The saved flag was last set to false by this test, so the music comes on through the arguments
  // of the call.
  playback.BGMOnOff(true, true);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  playback.BGMOnOff(false, false);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_FALSE(second->Source()->isPlaying());
}

TEST_F(PoolEngine, GameDataNamesTheTwoMusicClips) {
  // The order of these two calls matters: the JSON below names Prefab/Sound/Test1 as the music and
  // Test2 as the gift clip.
  auto bgm = Sound(10.0f, true);
  auto gift = Sound(10.0f, true);
  auto scene = Make("Test/GameData", "{\"name\": \"GameData\", \"components\": [{\"type\": \"GL_GameData\", "
                                     "\"_audioData\": {\"_bgm\": \"Prefab/Sound/Test1\", \"_gift\": \"Prefab/Sound/Test2\"}}]}");
  ASSERT_NE(scene, nullptr);
  // The component has to be instantiated before its data can be asked for through instance().
  eng::Object::Instantiate(*scene);
  GL_GameData& data = GL_GameData::instance();
  EXPECT_EQ(data.GetAudioClip(EAudioType::BGM), SoundOf(bgm));
  EXPECT_EQ(data.GetAudioClip(EAudioType::OpenGift), SoundOf(gift));
  for (EAudioType none : {EAudioType::None, EAudioType::Blast, EAudioType::Shoot, EAudioType::GainModel})
    EXPECT_EQ(data.GetAudioClip(none), nullptr);

  eng::LogCapture log;
  // An unknown entry in _audioData makes the whole template fail to parse. Parse is called
  // directly because Make would report the expected null as a failure.
  EXPECT_EQ(eng::Template::Parse("{\"name\": \"G\", \"components\": [{\"type\": \"GL_GameData\", \"_audioData\": {\"_x\": null}}]}",
                                 "Test/Bad", engine->resources()),
            nullptr);
}

}  // namespace
}  // namespace velmora
