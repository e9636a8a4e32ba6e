/*
 * Keeps the playback clock of every sound and passes starts, stops and volumes to a device that
 * only renders. A player registers with its system on construction; Update then advances each
 * player's own time, and reaching the clip's length ends or wraps it, whatever the device does.
 * System and players hold raw pointers to each other, so whichever dies first clears the other's
 * link. The music channel is a single owner pointer in the system, taken in Play and given up in
 * StopOnDevice.
 */
#include "engine/audio/Audio.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

// --- SilentAudioDevice ---------------------------------------------------------------------

int SilentAudioDevice::PlaySound(const std::shared_ptr<AudioClip>& clip, float, bool) {
  if (!clip) return 0;
  const int voice = _nextVoice++;
  _voices.insert(voice);
  return voice;
}

bool SilentAudioDevice::PlayMusic(const std::shared_ptr<AudioClip>& clip, float, bool) {
  _music = clip;
  return clip != nullptr;
}

// --- AudioSystem ---------------------------------------------------------------------------

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : _device(std::move(device)) {
  if (!_device) _device = std::make_unique<SilentAudioDevice>();
}

AudioSystem::~AudioSystem() {
  // Players may outlive the system. StopOnDevice needs _system, so the link is cut last; after
  // that a player's destructor skips Unregister.
  for (AudioPlayer* p : _players) {
    p->StopOnDevice();
    p->_playing = false;
    p->_time = 0.0;
    p->_system = nullptr;
  }
}

namespace {
AudioSystem::OutputOpener gOutputOpener = nullptr;
}  // namespace

void AudioSystem::SetOutputOpener(OutputOpener opener) { gOutputOpener = opener; }

std::unique_ptr<AudioDevice> AudioSystem::OpenDevice(bool headless) {
  if (!headless) {
    if (gOutputOpener != nullptr) {
      if (std::unique_ptr<AudioDevice> device = gOutputOpener()) return device;
    }
    Log::Info("Audio: silent (no audio output)");
  }
  return std::make_unique<SilentAudioDevice>();
}

void AudioSystem::Unregister(AudioPlayer* player) {
  std::erase(_players, player);
  if (_music == player) _music = nullptr;
}

void AudioSystem::Update(float dt) {
  if (_paused || dt <= 0.0f) return;
  // By index: a player that stops may not unregister, but stay safe if one is added.
  for (size_t i = 0; i < _players.size(); ++i) _players[i]->Advance(dt);
}

void AudioSystem::SetPaused(bool paused) {
  if (paused == _paused) return;
  _paused = paused;
  _device->SetPaused(paused);
}

void AudioSystem::StopAll() {
  for (size_t i = 0; i < _players.size(); ++i) _players[i]->Stop();
}

int AudioSystem::PlayingCount() const {
  return static_cast<int>(std::count_if(_players.begin(), _players.end(),
                                        [](const AudioPlayer* p) { return p->IsPlaying(); }));
}

// --- AudioPlayer ---------------------------------------------------------------------------

AudioPlayer::AudioPlayer(AudioSystem* system) : _system(system) {
  if (_system) _system->Register(this);
}

AudioPlayer::~AudioPlayer() {
  StopOnDevice();
  if (_system) _system->Unregister(this);
}

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the clip it already has leaves playback running.
  if (clip == _clip) return;
  Stop();
  _clip = std::move(clip);
}

void AudioPlayer::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (!_playing || !_system) return;
  // _playingOn is the channel the last Play used; _channel may have changed since and would
  // address the wrong output.
  if (_playingOn == AudioChannel::Music) {
    if (_system->_music == this) _system->Device().SetMusicVolume(_volume);
  } else if (_voice > 0) {
    _system->Device().SetSoundVolume(_voice, _volume);
  }
}

void AudioPlayer::Play() {
  Stop();
  if (!_clip) return;
  _playing = true;
  _time = 0.0;
  _playingOn = _channel;
  if (!_system) return;
  AudioDevice& device = _system->Device();
  if (_channel == AudioChannel::Music) {
    // The old owner's Stop halts the music and clears _music, so it must run before this player
    // takes the channel.
    if (_system->_music != nullptr && _system->_music != this) _system->_music->Stop();
    _system->_music = this;
    device.PlayMusic(_clip, _volume, _loop);
  } else {
    // A voice of 0 (the device could not play it) still leaves the player playing, and its time
    // runs on.
    _voice = device.PlaySound(_clip, _volume, _loop);
  }
}

void AudioPlayer::StopOnDevice() {
  if (!_system) return;
  if (_voice > 0) {
    _system->Device().StopSound(_voice);
    _voice = 0;
  }
  if (_system->_music == this) {
    _system->Device().StopMusic();
    _system->_music = nullptr;
  }
}

void AudioPlayer::Stop() {
  StopOnDevice();
  _playing = false;
  _time = 0.0;
}

void AudioPlayer::Advance(float dt) {
  if (!_playing || dt <= 0.0f) return;
  const double length = _clip ? static_cast<double>(_clip->Length()) : 0.0;
  _time += dt;
  if (_time < length) return;
  if (_loop && length > 0.0) {
    // Carries the overshoot into the next pass: a 2 s clip at 2.3 s goes on from 0.3 s, and a step
    // longer than the clip still lands inside it.
    _time = std::fmod(_time, length);
  } else if (_loop) {
    _time = 0.0;  // an empty looping clip plays on, silently
  } else {
    Stop();
  }
}

}  // namespace eng
