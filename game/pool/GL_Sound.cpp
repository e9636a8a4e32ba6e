/*
 * Runs a pooled sound's life: activation arms a countdown from the clip's length, and the frame
 * update hands a non-looping copy back once that has run out.
 */
#include "game/pool/GL_Sound.h"

namespace velmora {

void GL_Sound::Resource_Awake() {
  _source = GetComponent<eng::AudioSource>();
  if (!_source) _source = gameObject()->AddComponent<eng::AudioSource>();
}

void GL_Sound::Resource_Activate() {
  gameObject()->SetActive(true);
  _isLive = true;
  if (!_isLoop) _liveTime = _clip ? _clip->Length() : 0.0f;
}

void GL_Sound::Resource_Hide() {
  _isLive = false;
  GL_ObjectBase::Resource_Hide();
}

void GL_Sound::Update() {
  if (!_isLive || _isLoop || !IsActivate()) return;
  // Tested before subtracting, so a copy without a clip starts at 0 and goes back an update later.
  if (_liveTime < 0.0f) {
    Resource_Destory();
    return;
  }
  _liveTime -= eng::Time::deltaTime();
}

}  // namespace velmora
