/*
 * Tests audio sources, clip loading and templates inside a running engine whose sound output is a
 * silent device. A test makes its objects, steps the engine in 1/40 s frames and then checks the
 * sources and, in several cases, what the device holds. The loading tests first write files under
 * root, the folder from which Resources reads. SetUp makes a new folder and engine for each test,
 * and TearDown removes both.
 */
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessDevice.h"
#include "tests/engine/audio/AudioFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace eng {
namespace {

namespace fs = std::filesystem;

// Makes the missing folders first. The stream is a temporary, so the file is closed, and its bytes
// are on hand for a load, when the statement ends.
void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An engine on the headless device with the audio module, over a private resource folder.
class AudioEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    root = fs::path(::testing::TempDir()) / ("velmora_audio_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    engine = std::make_unique<Engine>(device, EngineConfig{.assetRoots = {root.string()}});
    audio = AudioModule::Install(*engine, true);
    // The cast gives null for another kind of device, and the fatal check then keeps the test body
    // from running.
    silent = dynamic_cast<SilentAudioDevice*>(&audio->system().Device());
    ASSERT_NE(silent, nullptr);
  }
  void TearDown() override {
    engine.reset();
    fs::remove_all(root);
  }
  // The object is active when the component is added, so the source wakes before it has a clip and
  // play-on-awake has nothing to start. Tests call Play themselves.
  AudioSource* MakeSource(const std::string& name, std::shared_ptr<AudioClip> clip, bool loop,
                          Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    auto* source = go->AddComponent<AudioSource>();
    source->SetLoop(loop);
    source->SetClip(std::move(clip));
    return source;
  }

  fs::path root;
  HeadlessDevice device;  // 1/40 s frames
  std::unique_ptr<Engine> engine;
  AudioModule* audio = nullptr;
  SilentAudioDevice* silent = nullptr;
};

TEST_F(AudioEngine, OneShotEndsAfterItsLengthLoopPlaysOn) {
  AudioSource* shot = MakeSource("Shot", AudioClip::Silent("shot", 0.5f), false);
  AudioSource* hum = MakeSource("Hum", AudioClip::Silent("hum", 0.5f), true);
  shot->Play();
  hum->Play();
  engine->Run(19);  // 0.475 s
  EXPECT_TRUE(shot->isPlaying());
  EXPECT_NEAR(shot->time(), 0.475f, 1e-4f);
  // 21 frames make 0.525 s. Going one frame past the 0.5 s end keeps rounding from deciding the
  // result.
  engine->Run(2);
  EXPECT_FALSE(shot->isPlaying());
  engine->Run(100);
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_EQ(silent->ActiveVoices().size(), 1u);

  // Sound keeps real time when the game's time is scaled.
  Time::SetTimeScale(0.0f);
  shot->Play();
  engine->Run(21);
  EXPECT_FALSE(shot->isPlaying());
}

TEST_F(AudioEngine, DeactivatingTheObjectSilencesIt) {
  GameObject* group = GameObject::Create("AudioObject");
  AudioSource* again = MakeSource("Again", AudioClip::Silent("a", 5.0f), true, group->transform());
  AudioSource* once = MakeSource("Once", AudioClip::Silent("b", 5.0f), true, group->transform());
  once->SetPlayOnAwake(false);
  again->Play();
  once->Play();
  engine->Run(4);
  ASSERT_TRUE(again->isPlaying());

  group->SetActive(false);
  EXPECT_FALSE(again->isPlaying());
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(silent->ActiveVoices().empty());
  again->Play();  // an inactive source does not play
  EXPECT_FALSE(again->isPlaying());
  engine->Run(2);

  // Active again: a play-on-awake source starts over, the other stays silent.
  group->SetActive(true);
  EXPECT_TRUE(again->isPlaying());
  // Zero and not 0.1 s: the source restarts and does not resume.
  EXPECT_FLOAT_EQ(again->time(), 0.0f);
  EXPECT_FALSE(once->isPlaying());

  again->SetEnabled(false);  // disabling the component does the same
  EXPECT_FALSE(again->isPlaying());
}

TEST_F(AudioEngine, ApplicationPauseHoldsTheSound) {
  AudioSource* music = MakeSource("Music", AudioClip::Silent("bgm", 60.0f), true);
  music->SetMusic(true);
  music->Play();
  EXPECT_EQ(audio->system().MusicPlayer() != nullptr, true);
  engine->Run(4);
  device.QueueEvent(AppEvent::Pause);
  // These 10 frames would add 0.25 s if the pause did not hold the clock.
  engine->Run(10);
  EXPECT_TRUE(silent->IsPaused());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NEAR(music->time(), 0.1f, 1e-4f);  // the pause frame itself does not count
  device.QueueEvent(AppEvent::Resume);
  engine->Run(4);
  EXPECT_FALSE(silent->IsPaused());
  // Four frames after the resume add the full 0.1 s, so the resume frame itself does count.
  EXPECT_NEAR(music->time(), 0.2f, 1e-4f);
}

TEST_F(AudioEngine, ClipResourcesTryOggThenWav) {
  // The Ogg file lasts 1 s and the WAV file of the same name 0.1 s, so the length also tells which
  // one was loaded.
  WriteFile(root / "Sound/both.ogg", testaudio::MakeOgg(8000, 1, 8000));
  WriteFile(root / "Sound/both.wav", testaudio::MakeWav({.rate = 8000, .frames = 800}));
  WriteFile(root / "Sound/click.wav", testaudio::MakeWav({.rate = 8000, .frames = 800}));
  // A RIFF header of size 4, which covers just the WAVE tag: it gets past the signature but holds
  // no chunks.
  WriteFile(root / "Sound/broken.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});

  std::shared_ptr<AudioClip> both = Resources::Load<AudioClip>("Sound/both");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->Format(), AudioFormat::Ogg);
  EXPECT_FLOAT_EQ(both->Length(), 1.0f);
  std::shared_ptr<AudioClip> click = Resources::Load<AudioClip>("Sound/click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->Format(), AudioFormat::Wav);
  EXPECT_FLOAT_EQ(click->Length(), 0.1f);
  EXPECT_EQ(Resources::Load<AudioClip>("Sound/click"), click);  // cached

  // Made before the failing loads so that it catches their messages.
  LogCapture log;
  EXPECT_EQ(Resources::Load<AudioClip>("Sound/missing"), nullptr);
  EXPECT_EQ(Resources::Load<AudioClip>("Sound/broken"), nullptr);
  EXPECT_TRUE(log.Contains("Sound/missing"));
  EXPECT_TRUE(log.Contains("no audio file (.ogg or .wav)"));
  EXPECT_TRUE(log.Contains("broken.wav: it has no format chunk"));
}

TEST_F(AudioEngine, TemplatesSetTheSourceFields) {
  WriteFile(root / "Sound/tune.wav", testaudio::MakeWav({.rate = 8000, .frames = 8000}));
  const std::string json = R"({"name": "BGM", "components": [
      {"type": "AudioSource", "_clip": "Sound/tune", "_volume": 0.5, "_loop": true,
       "_music": true}]})";
  std::ofstream(root / "Music.json") << json;
  std::shared_ptr<Template> music = Resources::Load<Template>("Music");
  ASSERT_NE(music, nullptr);

  GameObject* first = Object::Instantiate(*music);
  auto* source = first->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_FLOAT_EQ(source->clip()->Length(), 1.0f);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->music());
  engine->Run(1);
  EXPECT_TRUE(source->isPlaying());  // played on awake
  EXPECT_EQ(silent->Music(), source->clip());

  // A copy plays on its own player; the music channel holds one music at a time.
  GameObject* second = Object::Instantiate(*first);
  engine->Run(1);
  auto* copy = second->GetComponent<AudioSource>();
  // The copy has taken over the clip and the music flag and played on awake, which took the
  // channel and stopped the first source although it loops.
  EXPECT_TRUE(copy->isPlaying());
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace eng
