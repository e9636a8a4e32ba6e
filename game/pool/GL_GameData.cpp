/*
 * Maps a sound type to the GL_Sound on its template's root, giving nullptr wherever a link in that
 * chain is absent.
 */
#include "game/pool/GL_GameData.h"

namespace velmora {

GL_Sound* SoundOf(const std::shared_ptr<eng::Template>& tmpl) {
  return tmpl ? tmpl->root().GetComponent<GL_Sound>() : nullptr;
}

GL_Sound* GL_GameData::GetAudioClip(EAudioType type) const {
  switch (type) {
    case EAudioType::BGM:
      return SoundOf(_audioData._bgm);
    case EAudioType::OpenGift:
      return SoundOf(_audioData._gift);
    default:
      return nullptr;
  }
}

}  // namespace velmora
