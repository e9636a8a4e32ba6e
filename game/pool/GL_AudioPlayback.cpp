/*
 * Takes sound copies from the pool, starts them and places them under the object whose active
 * state switches them. Init should run before the first Play2D: until then effects land on the
 * playback object itself, where AudioOnOff does not reach them.
 */
#include "game/pool/GL_AudioPlayback.h"

#include "game/pool/GL_ResourcePool.h"
#include "game/data/save/GL_CoreData.h"

namespace velmora {

void GL_AudioPlayback::Init() {
  if (_audioObject) return;
  _audioObject = eng::GameObject::Create(kAudioObjectName, transform())->transform();
}

void GL_AudioPlayback::AudioOnOff(bool set) {
  if (_audioObject) _audioObject->gameObject()->SetActive(set);
}

void GL_AudioPlayback::BGMOnOff(bool set, bool tempPlay) {
  GL_Sound* music = _bgmAudio.Get();
  if (music == nullptr) return;
  music->gameObject()->SetActive(set);
  if (!tempPlay && music->Source()) music->Source()->Stop();
}

GL_Sound* GL_AudioPlayback::PlayAudio(const GL_Sound* sound) {
  if (sound == nullptr) return nullptr;
  GL_Sound* copy = GL_ResourcePool::instance().TakeObject<GL_Sound>(sound);
  if (copy == nullptr) return nullptr;
  if (eng::AudioSource* source = copy->Source()) {
    source->SetClip(copy->_clip);
    source->SetVolume(copy->_volume);
    source->SetLoop(copy->_isLoop);
    source->Play();
  }
  return copy;
}

GL_Sound* GL_AudioPlayback::Play2D(const GL_Sound* sound) {
  if (sound == nullptr) return nullptr;
  // A looping sound is taken even with effects off, as its parent's active state then governs it.
  if (!GL_CoreData::instance().AudioOn() && !sound->_isLoop) return nullptr;
  GL_Sound* copy = PlayAudio(sound);
  if (copy != nullptr) copy->transform()->SetParent(_audioObject ? _audioObject.Get() : transform(), false);
  return copy;
}

GL_Sound* GL_AudioPlayback::Play2D_BGM(const GL_Sound* sound, EAudioType type) {
  if (type != EAudioType::BGM) return nullptr;
  // The old music goes back before the new copy is taken, so the same template can reuse it.
  // Clearing _bgmAudio keeps a failed take from leaving a pooled copy as the current music.
  if (GL_Sound* old = _bgmAudio.Get()) old->Resource_Destory();
  _bgmAudio = nullptr;
  GL_Sound* copy = PlayAudio(sound);
  if (copy == nullptr) return nullptr;
  copy->transform()->SetParent(transform(), false);
  if (GL_CoreData::instance().BGMAudioOn()) {
    copy->gameObject()->SetActive(true);
    // PlayAudio has already called Play, so this starts only a source that is not playing.
    if (copy->Source() && !copy->Source()->isPlaying()) copy->Source()->Play();
  } else {
    if (copy->Source()) copy->Source()->Stop();
    copy->gameObject()->SetActive(false);
  }
  _bgmAudio = copy;
  return copy;
}

}  // namespace velmora
