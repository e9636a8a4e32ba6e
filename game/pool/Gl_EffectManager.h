#pragma once
// Plays pooled effects and returns them when their life ends. Live effects sit under the
// manager's object in the order they were started. DoUpdate is driven by the game controller
// every frame outside Loading and AgeVerification. Lives for the whole process.
//
//   GL_Effect* hit = Gl_EffectManager::instance().PlayEffect(hitTemplate, guard->transform(), pos);
//   Gl_EffectManager::instance().RemoveAllEffect();   // before every floor rebuild

#include <memory>
#include <vector>

#include "engine/core/Template.h"
#include "game/pool/GL_Effect.h"
#include "game/core/PersistentSingleton.h"

namespace velmora {

class Gl_EffectManager : public PersistentSingleton<Gl_EffectManager> {
 public:
  static constexpr const char* kTypeName = "Gl_EffectManager";
  static void Reflect(eng::Reflector&) {}

  // A copy of the template at a world position, following `follow` (may be null); nullptr for
  // an empty template.
  GL_Effect* PlayEffect(const GL_Effect* effect, eng::Transform* follow, const eng::Vec3& position);
  // The same for a template resource whose root carries the GL_Effect.
  GL_Effect* PlayEffect(const std::shared_ptr<eng::Template>& effect, eng::Transform* follow,
                        const eng::Vec3& position);
  // Returns one live effect to the pool; null does nothing.
  void RemoveEffect(GL_ObjectBase* effect);
  // Returns every live effect, last started first.
  void RemoveAllEffect();
  // Updates the live effects from the last to the first; those whose life ended go back.
  void DoUpdate(float dt);

  size_t LiveCount() const { return _lifeEffectList.size(); }
  GL_Effect* LiveEffect(size_t index) const { return _lifeEffectList[index].Get(); }

 private:
  std::vector<eng::Ref<GL_Effect>> _lifeEffectList;
};

// The GL_Effect on a template's root; nullptr for no template or no effect.
GL_Effect* EffectOf(const std::shared_ptr<eng::Template>& tmpl);

}  // namespace velmora
