/*
 * Keeps the playback settings in plain fields and hands them to an AudioPlayer that is made on the
 * first play. The setters store the value and pass it on if a player exists already, while
 * StartPlayback copies every setting again before playing. Enabling may start playback; disabling
 * stops it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"

#include <algorithm>

namespace eng {

AudioPlayer& AudioSource::Player() {
  if (!_player) {
    AudioModule* module = AudioModule::Current();
    // Looked up once: a player made while no module exists gets a null system and keeps it.
    _player = std::make_unique<AudioPlayer>(module ? &module->system() : nullptr);
  }
  return *_player;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == _clip) return;
  _clip = std::move(clip);
  if (_player) _player->SetClip(_clip);  // stops the old clip
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (_player) _player->SetVolume(_volume);
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  if (_player) _player->SetLoop(loop);
}

void AudioSource::StartPlayback() {
  AudioPlayer& player = Player();
  // Templates and Instantiate write the fields directly; the player takes them at each play.
  player.SetClip(_clip);
  player.SetVolume(_volume);
  player.SetLoop(_loop);
  player.SetChannel(_music ? AudioChannel::Music : AudioChannel::Sound);
  player.Play();
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  StartPlayback();
}

void AudioSource::Stop() {
  if (_player) _player->Stop();
}

void AudioSource::OnEnable() {
  if (_playOnAwake && _clip) StartPlayback();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace eng
