#pragma once
// The audio system and its playback objects.
//
// AudioSystem owns the device and knows every AudioPlayer made on it. Each frame Update(dt)
// moves the playing players on by the frame time: a player knows its own position in the clip,
// so a non-looping sound stops being "playing" once its clip's length has passed, on the silent
// device exactly as on a real one. While paused (application pause) nothing moves on and the
// device holds every sound.
//
// An AudioPlayer plays one clip at a time, as a sound (many may play at once) or on the music
// channel (one music at a time: starting music stops the player that had the channel).

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

#include <memory>
#include <vector>

namespace eng {

class AudioPlayer;

enum class AudioChannel { Sound, Music };

class AudioSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The program's sounding output (see SetOutputOpener), or the silent device when headless,
  // when the program has none, or when it does not open.
  static std::unique_ptr<AudioDevice> OpenDevice(bool headless);
  // Opens a sounding output, or returns nullptr (having logged why). A program that sounds sets
  // one before the engine starts (UseSdlAudioOutput in SdlAudioDevice.h).
  using OutputOpener = std::unique_ptr<AudioDevice> (*)();
  static void SetOutputOpener(OutputOpener opener);

  AudioDevice& Device() { return *_device; }

  // Moves every playing player on by `dt` seconds (not while paused).
  void Update(float dt);
  void SetPaused(bool paused);
  bool IsPaused() const { return _paused; }

  // Stops every sound and the music.
  void StopAll();
  int PlayingCount() const;
  AudioPlayer* MusicPlayer() const { return _music; }

 private:
  friend class AudioPlayer;
  void Register(AudioPlayer* player) { _players.push_back(player); }
  void Unregister(AudioPlayer* player);

  std::unique_ptr<AudioDevice> _device;
  std::vector<AudioPlayer*> _players;
  AudioPlayer* _music = nullptr;
  bool _paused = false;
};

class AudioPlayer {
 public:
  // Without a system the player still keeps its time (nothing is heard).
  explicit AudioPlayer(AudioSystem* system = nullptr);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Changing the clip stops what played.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
  // 0..1; applies at once.
  void SetVolume(float volume);
  float Volume() const { return _volume; }
  // Turning looping off while playing ends the sound at the end of the current pass; turning
  // it on takes effect at the next Play on a real device.
  void SetLoop(bool loop) { _loop = loop; }
  bool Loop() const { return _loop; }
  // Takes effect at the next Play.
  void SetChannel(AudioChannel channel) { _channel = channel; }
  AudioChannel Channel() const { return _channel; }

  // Plays the clip from its start (again, if it was playing). Without a clip nothing plays.
  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }
  // Seconds into the clip (0 when stopped).
  float Time() const { return static_cast<float>(_time); }
  // Moves the playback on; AudioSystem::Update calls it for every player.
  void Advance(float dt);

 private:
  friend class AudioSystem;
  void StopOnDevice();

  AudioSystem* _system = nullptr;
  std::shared_ptr<AudioClip> _clip;
  float _volume = 1.0f;
  bool _loop = false;
  AudioChannel _channel = AudioChannel::Sound;
  AudioChannel _playingOn = AudioChannel::Sound;
  bool _playing = false;
  double _time = 0.0;
  int _voice = 0;
};

}  // namespace eng
