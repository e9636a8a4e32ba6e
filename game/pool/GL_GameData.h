#pragma once
// The game scene's sound templates: the background music and the chest-room music.
//
//   {"type": "GL_GameData", "_audioData": {"_bgm": "Prefab/Sound/BGM", "_gift": "Prefab/Sound/Gift"}}

#include <memory>

#include "engine/core/Template.h"
#include "game/core/EAudioType.h"
#include "game/pool/GL_Sound.h"
#include "game/core/SceneSingleton.h"

namespace velmora {

struct SAudioData {
  std::shared_ptr<eng::Template> _bgm;   // template whose root has the music's GL_Sound
  std::shared_ptr<eng::Template> _gift;  // the chest-room music
};

class GL_GameData : public SceneSingleton<GL_GameData> {
 public:
  static constexpr const char* kTypeName = "GL_GameData";
  static void Reflect(eng::Reflector& r) { r.field("_audioData", &GL_GameData::_audioData); }

  // BGM: the music; OpenGift: the chest-room music; any other type, or an unset one: nullptr.
  GL_Sound* GetAudioClip(EAudioType type) const;

  SAudioData _audioData;
};

// The GL_Sound on a template's root; nullptr for no template or no sound.
GL_Sound* SoundOf(const std::shared_ptr<eng::Template>& tmpl);

}  // namespace velmora

namespace eng {

// "_audioData" in templates: {"_bgm": path or null, "_gift": path or null}.
template <>
struct FieldTraits<velmora::SAudioData> {
  static constexpr FieldKind kind = FieldKind::Custom;
  using TemplateTraits = FieldTraits<std::shared_ptr<Template>>;
  static std::string Read(velmora::SAudioData& out, const Json& v, FieldReader& reader) {
    if (!v.is_object()) return "expected {\"_bgm\": ..., \"_gift\": ...}, " + detail::DescribeJson(v);
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string error;
      if (it.key() == "_bgm") {
        error = TemplateTraits::Read(out._bgm, it.value(), reader);
      } else if (it.key() == "_gift") {
        error = TemplateTraits::Read(out._gift, it.value(), reader);
      } else {
        error = "unknown key \"" + it.key() + "\"";
      }
      if (!error.empty()) return it.key() + ": " + error;
    }
    return {};
  }
  static void Copy(const velmora::SAudioData& from, velmora::SAudioData& to, const CloneContext&) { to = from; }
};

}  // namespace eng
