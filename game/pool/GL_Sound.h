#pragma once
// A pooled sound: a template (clip, loop flag, volume) and its copies, each with the sound
// emitter on its object. A one-shot copy returns itself to the pool once its clip has played;
// a looping copy stays until its owner returns it. Played through GL_AudioPlayback.

#include <memory>

#include "engine/audio/AudioSource.h"
#include "game/pool/GL_ObjectBase.h"

namespace velmora {

class GL_Sound : public GL_ObjectBase {
 public:
  static constexpr const char* kTypeName = "GL_Sound";
  static void Reflect(eng::Reflector& r) {
    r.field("_clip", &GL_Sound::_clip).field("_isLoop", &GL_Sound::_isLoop).field("_volume", &GL_Sound::_volume);
  }

  void Resource_Awake() override;
  void Resource_Activate() override;
  void Resource_Hide() override;

  eng::AudioSource* Source() const { return _source.Get(); }
  bool IsLive() const { return _isLive; }
  float LiveTime() const { return _liveTime; }

  std::shared_ptr<eng::AudioClip> _clip;
  bool _isLoop = false;
  float _volume = 1.0f;

 protected:
  // A live one-shot copy counts down its clip and returns itself when it has played.
  void Update() override;

 private:
  eng::Ref<eng::AudioSource> _source;  // the emitter on the same object
  bool _isLive = false;                // playing as a one-shot
  float _liveTime = 0.0f;              // seconds until a one-shot copy is returned
};

}  // namespace velmora
