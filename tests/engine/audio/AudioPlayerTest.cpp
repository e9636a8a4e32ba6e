#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/log/Log.h"
#include "tests/engine/audio/AudioFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace eng {
namespace {

// The silent device behind a system, with a handle on the device to look at.
struct Rig {
  SilentAudioDevice* device = nullptr;
  std::unique_ptr<AudioSystem> system;
  Rig() {
    auto silent = std::make_unique<SilentAudioDevice>();
    device = silent.get();
    system = std::make_unique<AudioSystem>(std::move(silent));
  }
  void Frames(int n, float dt = 0.125f) {
    for (int i = 0; i < n; ++i) system->Update(dt);
  }
};

std::shared_ptr<AudioClip> HalfSecondWav() {
  return AudioClip::FromMemory("half", testaudio::MakeWav({.rate = 8000, .frames = 4000}));
}

TEST(AudioPlayer, OneShotStopsAfterItsLengthOnTheSilentDevice) {
  Rig rig;
  AudioPlayer player(rig.system.get());
  player.SetClip(HalfSecondWav());
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(rig.device->ActiveVoices().size(), 1u);

  rig.Frames(3);  // 0.375 s
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Time(), 0.375f);
  rig.Frames(1);  // 0.5 s: the clip has played
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Time(), 0.0f);
  EXPECT_TRUE(rig.device->ActiveVoices().empty());

  player.Play();  // plays again from the start
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(rig.device->SoundsStarted(), 2);
}

TEST(AudioPlayer, LoopingSoundPlaysOnAndWraps) {
  Rig rig;
  AudioPlayer player(rig.system.get());
  player.SetClip(HalfSecondWav());
  player.SetLoop(true);
  player.Play();
  rig.Frames(13);  // 1.625 s
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Time(), 0.125f);
  EXPECT_EQ(rig.device->SoundsStarted(), 1);

  // Looping turned off: it ends at the end of the current pass.
  player.SetLoop(false);
  rig.Frames(2);
  EXPECT_TRUE(player.IsPlaying());
  rig.Frames(1);
  EXPECT_FALSE(player.IsPlaying());
}

TEST(AudioPlayer, PauseHoldsEverySoundWhereItIs) {
  Rig rig;
  AudioPlayer player(rig.system.get());
  player.SetClip(HalfSecondWav());
  player.Play();
  rig.Frames(1);
  rig.system->SetPaused(true);
  EXPECT_TRUE(rig.device->IsPaused());
  rig.Frames(20);
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_FLOAT_EQ(player.Time(), 0.125f);
  rig.system->SetPaused(false);
  EXPECT_FALSE(rig.device->IsPaused());
  rig.Frames(3);
  EXPECT_FALSE(player.IsPlaying());
}

TEST(AudioPlayer, MusicHasOneChannelApartFromSounds) {
  Rig rig;
  std::shared_ptr<AudioClip> tune = AudioClip::Silent("tune", 10.0f);
  std::shared_ptr<AudioClip> gift = AudioClip::Silent("gift", 10.0f);
  AudioPlayer bgm(rig.system.get()), chest(rig.system.get()), sound(rig.system.get());
  bgm.SetChannel(AudioChannel::Music);
  bgm.SetClip(tune);
  bgm.SetLoop(true);
  chest.SetChannel(AudioChannel::Music);
  chest.SetClip(gift);
  sound.SetClip(HalfSecondWav());

  bgm.Play();
  sound.Play();
  EXPECT_EQ(rig.device->Music(), tune);
  EXPECT_EQ(rig.device->ActiveVoices().size(), 1u);  // the sound; music is not a voice

  chest.Play();  // takes the music channel
  EXPECT_FALSE(bgm.IsPlaying());
  EXPECT_TRUE(chest.IsPlaying());
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_EQ(rig.device->Music(), gift);
  EXPECT_EQ(rig.system->MusicPlayer(), &chest);

  bgm.Stop();  // no longer on the channel: leaves the chest music alone
  EXPECT_EQ(rig.device->Music(), gift);
  chest.Stop();
  EXPECT_EQ(rig.device->Music(), nullptr);
  EXPECT_EQ(rig.system->PlayingCount(), 1);
}

TEST(AudioPlayer, EdgeCases) {
  Rig rig;
  {
    AudioPlayer empty(rig.system.get());
    empty.Play();  // no clip: nothing plays
    EXPECT_FALSE(empty.IsPlaying());

    AudioPlayer player(rig.system.get());
    player.SetClip(HalfSecondWav());
    player.Play();
    player.SetClip(AudioClip::Silent("other", 1.0f));  // a new clip stops the old one
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(rig.device->ActiveVoices().empty());

    player.SetVolume(3.0f);
    EXPECT_FLOAT_EQ(player.Volume(), 1.0f);

    AudioPlayer zero(rig.system.get());
    zero.SetClip(AudioClip::Silent("nothing", 0.0f));
    zero.Play();
    rig.Frames(1);
    EXPECT_FALSE(zero.IsPlaying());

    player.Play();
  }
  // Players that go away take their voices with them.
  EXPECT_TRUE(rig.device->ActiveVoices().empty());

  // A player that outlives its system keeps working on its own.
  AudioPlayer survivor(rig.system.get());
  survivor.SetClip(HalfSecondWav());
  survivor.Play();
  rig.system.reset();
  EXPECT_FALSE(survivor.IsPlaying());
  survivor.Play();
  survivor.Advance(0.25f);
  EXPECT_TRUE(survivor.IsPlaying());
  survivor.Advance(0.25f);
  EXPECT_FALSE(survivor.IsPlaying());
}

TEST(AudioSystem, HeadlessOrWithoutAnOutputGetsTheSilentDevice) {
  std::unique_ptr<AudioDevice> device = AudioSystem::OpenDevice(true);
  EXPECT_TRUE(device->IsSilent());
  EXPECT_STREQ(device->Name(), "silent");

  LogCapture log;
  AudioSystem::SetOutputOpener(nullptr);  // a program without a sounding output
  EXPECT_TRUE(AudioSystem::OpenDevice(false)->IsSilent());
  EXPECT_TRUE(log.Contains("Audio: silent (no audio output)"));

  UseSdlAudioOutput();
  setenv("SDL_AUDIODRIVER", "no-such-output", 1);
  std::unique_ptr<AudioDevice> fallback = AudioSystem::OpenDevice(false);
  EXPECT_TRUE(fallback->IsSilent());
  EXPECT_TRUE(log.Contains("Audio: silent (no audio output)"));
}

TEST(SdlAudioDevice, PlaysOnTheDummyDriver) {
  // SDL's dummy output mixes in real time without a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(SdlAudioDevice::Open(), nullptr);  // the mixer is process-wide

  std::shared_ptr<AudioClip> wav =
      AudioClip::FromMemory("loop.wav", testaudio::MakeWav({.rate = 8000, .frames = 8000}));
  std::shared_ptr<AudioClip> ogg =
      AudioClip::FromMemory("loop.ogg", testaudio::MakeOgg(22050, 1, 22050));
  const int a = device->PlaySound(wav, 0.5f, true);
  const int b = device->PlaySound(ogg, 1.0f, true);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(device->IsVoiceSounding(a));
  EXPECT_TRUE(device->IsVoiceSounding(b));
  device->StopSound(a);
  EXPECT_FALSE(device->IsVoiceSounding(a));
  EXPECT_TRUE(device->IsVoiceSounding(b));
  device->StopSound(a);  // twice is harmless

  device->SetPaused(true);
  const int c = device->PlaySound(wav, 1.0f, false);
  EXPECT_GT(c, 0);
  device->SetPaused(false);

  EXPECT_TRUE(device->PlayMusic(ogg, 0.8f, true));
  EXPECT_TRUE(device->PlayMusic(wav, 0.8f, false));  // replaces it
  device->StopMusic();

  EXPECT_EQ(device->PlaySound(AudioClip::Silent("quiet", 1.0f), 1.0f, false), 0);
  EXPECT_FALSE(device->PlayMusic(AudioClip::Silent("quiet music", 1.0f), 1.0f, false));

  // The system on a real device keeps the same time as on the silent one.
  AudioSystem system(std::move(device));
  AudioPlayer player(&system);
  player.SetClip(ogg);
  player.Play();
  for (int i = 0; i < 39; ++i) system.Update(1.0f / 40.0f);
  EXPECT_TRUE(player.IsPlaying());
  system.Update(2.0f / 40.0f);
  EXPECT_FALSE(player.IsPlaying());
}

}  // namespace
}  // namespace eng
