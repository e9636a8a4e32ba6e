#pragma once
// Stand-ins for sounds and audio playback: a sound is a named template; playback keeps what it
// was asked to play and the switches, and plays nothing.
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace velmora {

enum class EAudioType : int32_t {
  None = 0, BGM = 1, Blast = 2, Shoot = 3, ScreenShot = 4, BGMSound = 5, GainDiamond = 6,
  RandomModel = 7, GainModel = 8, OpenGift = 9,
};

class GL_Sound {
 public:
  explicit GL_Sound(std::string name = {}) : _name(std::move(name)) {}
  std::string _name;
};

// The scene's sound templates: background music and chest-room music.
class GL_GameData : public Singleton<GL_GameData> {
 public:
  struct SAudioData {
    GL_Sound* _bgm = nullptr;
    GL_Sound* _gift = nullptr;
  };
  // Only BGM and OpenGift have clips; nullptr for the rest or when unset.
  GL_Sound* GetAudioClip(EAudioType type) const {
    if (type == EAudioType::BGM) return _audioData._bgm;
    if (type == EAudioType::OpenGift) return _audioData._gift;
    return nullptr;
  }
  SAudioData _audioData;
};

class GL_AudioPlayback : public Singleton<GL_AudioPlayback> {
 public:
  void Init() { ++_initCount; }
  GL_Sound* Play2D(GL_Sound* sound) {
    if (sound) _played.push_back(sound->_name);
    return sound;
  }
  GL_Sound* Play2D_BGM(GL_Sound* sound, EAudioType) {
    _bgmAudio = sound;
    return sound;
  }
  void AudioOnOff(bool on) { _audioOn = on; }
  void BGMOnOff(bool on, bool) { _bgmOn = on; }

  GL_Sound* _bgmAudio = nullptr;
  std::vector<std::string> _played;
  bool _audioOn = true;
  bool _bgmOn = true;
  int _initCount = 0;
};

}  // namespace velmora
