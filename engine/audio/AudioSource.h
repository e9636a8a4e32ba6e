#pragma once
// AudioSource: the sound emitter component. It plays its clip through the engine's audio module
// while its object is active: deactivating the object (or disabling the component) stops it, and
// when it becomes active again it starts over if `_playOnAwake` is set.
//
// Template fields: "_clip" (resource path, no extension), "_volume" (0..1, default 1), "_loop",
// "_playOnAwake" (default true), "_music" (plays on the music channel instead of as a sound).

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>

namespace eng {

class AudioSource : public Component {
 public:
  static void Reflect(Reflector& r) {
    r.field("_clip", &AudioSource::_clip)
        .field("_volume", &AudioSource::_volume)
        .field("_loop", &AudioSource::_loop)
        .field("_playOnAwake", &AudioSource::_playOnAwake)
        .field("_music", &AudioSource::_music);
  }

  const std::shared_ptr<AudioClip>& clip() const { return _clip; }
  // A new clip stops what played.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return _volume; }
  void SetVolume(float volume);
  bool loop() const { return _loop; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool play) { _playOnAwake = play; }
  bool music() const { return _music; }
  void SetMusic(bool music) { _music = music; }  // takes effect at the next Play

  // Plays the clip from its start. Does nothing on an inactive object or a disabled source.
  void Play();
  void Stop();
  bool isPlaying() const { return _player && _player->IsPlaying(); }
  float time() const { return _player ? _player->Time() : 0.0f; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartPlayback();
  AudioPlayer& Player();

  std::shared_ptr<AudioClip> _clip;
  float _volume = 1.0f;
  bool _loop = false;
  bool _playOnAwake = true;
  bool _music = false;
  std::unique_ptr<AudioPlayer> _player;  // made on first play, on the engine's audio module
};

}  // namespace eng
