#pragma once
// Where sound goes. Two back ends: SDL_mixer (a real output) and a silent one (headless runs,
// or when no output opens). A device only renders; whether a sound is playing and how far it
// has got is tracked by AudioPlayer from frame time, the same on both back ends.
//
// Sounds play on voices (many at once); music plays on its own single channel, apart from the
// sounds: starting music replaces the music that played.

#include "engine/audio/AudioClip.h"

#include <memory>
#include <set>

namespace eng {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual const char* Name() const = 0;
  virtual bool IsSilent() const = 0;

  // Starts `clip` on a free voice; returns the voice (> 0), or 0 when it cannot be played.
  virtual int PlaySound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
  // Stopping a voice that ended already is harmless.
  virtual void StopSound(int voice) = 0;
  virtual void SetSoundVolume(int voice, float volume) = 0;

  virtual bool PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;

  // Holds every voice and the music where they are (application pause), and lets them go on.
  virtual void SetPaused(bool paused) = 0;
};

// Plays nothing, but keeps what would be playing so tests can look.
class SilentAudioDevice : public AudioDevice {
 public:
  const char* Name() const override { return "silent"; }
  bool IsSilent() const override { return true; }

  int PlaySound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void StopSound(int voice) override { _voices.erase(voice); }
  void SetSoundVolume(int, float) override {}
  bool PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void StopMusic() override { _music.reset(); }
  void SetMusicVolume(float) override {}
  void SetPaused(bool paused) override { _paused = paused; }

  const std::set<int>& ActiveVoices() const { return _voices; }
  const std::shared_ptr<AudioClip>& Music() const { return _music; }
  bool IsPaused() const { return _paused; }
  int SoundsStarted() const { return _nextVoice - 1; }

 private:
  std::set<int> _voices;
  std::shared_ptr<AudioClip> _music;
  int _nextVoice = 1;
  bool _paused = false;
};

}  // namespace eng
