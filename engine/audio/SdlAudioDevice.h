#pragma once
// The SDL_mixer back end. Sounds are decoded once per clip into mixer chunks (WAV and OGG both
// go through Mix_LoadWAV_RW) and played on mixer channels; music is streamed from the clip's
// bytes with Mix_LoadMUS_RW on the mixer's music channel. Only one may be open at a time (the
// mixer is process-wide).

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <unordered_map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Makes the SDL_mixer output the one AudioSystem::OpenDevice opens for a run with sound.
void UseSdlAudioOutput();

class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // Opens the default output; nullptr (and a log line saying why) when there is none.
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  const char* Name() const override { return "SDL_mixer"; }
  bool IsSilent() const override { return false; }

  int PlaySound(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void StopSound(int voice) override;
  void SetSoundVolume(int voice, float volume) override;
  bool PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void StopMusic() override;
  void SetMusicVolume(float volume) override;
  void SetPaused(bool paused) override;

  // Whether a voice is still sounding on the mixer (tests).
  bool IsVoiceSounding(int voice) const;

 private:
  SdlAudioDevice() = default;
  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
  int ChannelOf(int voice) const;

  struct Cached {
    std::weak_ptr<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };
  std::unordered_map<const AudioClip*, Cached> _chunks;
  Mix_Music* _music = nullptr;
  std::shared_ptr<AudioClip> _musicClip;  // the music streams from these bytes
  int _nextVoice = 1;
  bool _paused = false;
};

}  // namespace eng
