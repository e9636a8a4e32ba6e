#pragma once
// Plays pooled sounds and keeps the one background music. One-shot sounds play under the child
// "AudioObject", so the sound-effects switch silences all of them at once by deactivating it;
// the music copy sits on the playback object itself and follows the music switch. The two
// switches are the save record's (_isAudio, _isAudioBGM). Lives for the whole process.
//
//   auto& playback = GL_AudioPlayback::instance();
//   playback.Init();                                      // makes "AudioObject"
//   playback.Play2D(shotSound);                           // a one-shot, unless sounds are off
//   playback.Play2D_BGM(GL_GameData::instance().GetAudioClip(EAudioType::BGM), EAudioType::BGM);

#include "game/core/EAudioType.h"
#include "game/pool/GL_Sound.h"
#include "game/core/PersistentSingleton.h"

namespace velmora {

class GL_AudioPlayback : public PersistentSingleton<GL_AudioPlayback> {
 public:
  static constexpr const char* kTypeName = "GL_AudioPlayback";
  static constexpr const char* kAudioObjectName = "AudioObject";
  static void Reflect(eng::Reflector&) {}

  // Creates the child "AudioObject" (once).
  void Init();
  // Sound effects on or off: "AudioObject" is activated or deactivated.
  void AudioOnOff(bool set);
  // Music on or off; with tempPlay false the music is also stopped.
  void BGMOnOff(bool set, bool tempPlay);
  // A sound under "AudioObject"; nothing for a one-shot while sound effects are off.
  GL_Sound* Play2D(const GL_Sound* sound);
  // The background music (type BGM only): the previous music goes back to the pool; the new copy
  // plays when the music switch is on, else it stays inactive and stopped.
  GL_Sound* Play2D_BGM(const GL_Sound* sound, EAudioType type);
  // A copy from the pool with its emitter set from the copy and playing; nullptr for no template.
  GL_Sound* PlayAudio(const GL_Sound* sound);

  GL_Sound* BgmAudio() const { return _bgmAudio.Get(); }
  eng::Transform* AudioObject() const { return _audioObject.Get(); }

 private:
  eng::Ref<GL_Sound> _bgmAudio;
  eng::Ref<eng::Transform> _audioObject;
};

}  // namespace velmora
