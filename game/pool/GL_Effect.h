#pragma once
// A pooled visual effect: a template with particle systems (and anything else) and its copies.
// A copy lives `_realLife` seconds when that is set (> 0); otherwise as long as its longest
// particle system among those before the first looping one, in hierarchy order, so an effect
// whose first particle system loops lives until it is removed (_life -1). A copy may follow an
// object, taking its world position and rotation every update. Played through
// Gl_EffectManager::PlayEffect.

#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "game/pool/GL_ObjectBase.h"

namespace velmora {

class GL_Effect : public GL_ObjectBase {
 public:
  static constexpr const char* kTypeName = "GL_Effect";
  static constexpr float kUntilRemoved = -1.0f;
  static void Reflect(eng::Reflector& r) { r.field("_realLife", &GL_Effect::_realLife); }

  // Collects the particle systems and works out the life.
  void Resource_Awake() override;
  void Resource_Activate() override;
  void Resource_Hide() override;
  // Follows its parent; false once its life has run out.
  bool DoUpdate(float dt) override;

  // Starts every particle system; `follow` (may be null) is the object to follow.
  void Play(eng::Transform* follow);

  float Life() const { return _life; }
  float Timer() const { return _timer; }
  eng::Transform* Parent() const { return parent.Get(); }
  const std::vector<eng::Ref<eng::ParticleSystem>>& ParticleSystems() const { return ps; }

  float _realLife = 0.0f;  // fixed life in seconds; <= 0: from the particle systems

 private:
  std::vector<eng::Ref<eng::ParticleSystem>> ps;  // on the object and below, hierarchy order
  eng::Ref<eng::Transform> parent;                // the object followed, may be empty
  float _life = kUntilRemoved;
  float _timer = 0.0f;  // seconds left
};

}  // namespace velmora
