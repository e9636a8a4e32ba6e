/*
 * Fixes an effect's life once for each copy, then counts it down afresh on every use.
 */
#include "game/pool/GL_Effect.h"

#include <algorithm>

namespace velmora {

void GL_Effect::Resource_Awake() {
  ps.clear();
  for (eng::ParticleSystem* system : GetComponentsInChildren<eng::ParticleSystem>(true)) ps.emplace_back(system);

  if (_realLife > 0.0f) {
    _life = _realLife;
    return;
  }
  _life = kUntilRemoved;
  for (const auto& system : ps) {
    // Durations 2 and 3 before a loop give 3; a loop in first place leaves -1, which DoUpdate
    // treats as no limit.
    if (system->looping()) break;
    _life = std::max(_life, system->duration());
  }
}

void GL_Effect::Resource_Activate() {
  _timer = _life;
  gameObject()->SetActive(true);
}

void GL_Effect::Resource_Hide() {
  _timer = 0.0f;
  parent = nullptr;
  gameObject()->SetActive(false);
}

void GL_Effect::Play(eng::Transform* follow) {
  parent = follow;
  for (const auto& system : ps)
    if (system) system->Play(false);
}

bool GL_Effect::DoUpdate(float dt) {
  if (eng::Transform* target = parent.Get()) transform()->SetPositionAndRotation(target->position(), target->rotation());
  if (_life < 0.0f) return true;
  if (_timer <= 0.0f) return false;
  _timer -= dt;
  // Landing exactly on 0 still counts as alive; the next update ends it.
  return _timer >= 0.0f;
}

}  // namespace velmora
