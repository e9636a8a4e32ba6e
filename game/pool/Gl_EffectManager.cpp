/*
 * Takes effect copies from the resource pool, starts them and keeps them in a list until they go
 * back. PlayEffect appends to that list, and DoUpdate, RemoveEffect and RemoveAllEffect return
 * copies through Resource_Destory and drop their entries. Entries are references that can turn
 * null, so each is checked before use.
 */
#include "game/pool/Gl_EffectManager.h"

#include <algorithm>

#include "game/pool/GL_ResourcePool.h"

namespace velmora {

GL_Effect* EffectOf(const std::shared_ptr<eng::Template>& tmpl) {
  return tmpl ? tmpl->root().GetComponent<GL_Effect>() : nullptr;
}

GL_Effect* Gl_EffectManager::PlayEffect(const GL_Effect* effect, eng::Transform* follow, const eng::Vec3& position) {
  if (effect == nullptr) return nullptr;
  GL_Effect* copy = GL_ResourcePool::instance().TakeObject<GL_Effect>(effect);
  if (copy == nullptr) return nullptr;
  copy->transform()->SetParent(transform(), false);
  copy->transform()->SetPosition(position);
  copy->Play(follow);
  _lifeEffectList.emplace_back(copy);
  return copy;
}

GL_Effect* Gl_EffectManager::PlayEffect(const std::shared_ptr<eng::Template>& effect, eng::Transform* follow,
                                        const eng::Vec3& position) {
  return PlayEffect(EffectOf(effect), follow, position);
}

void Gl_EffectManager::RemoveEffect(GL_ObjectBase* effect) {
  if (effect == nullptr) return;
  effect->Resource_Destory();
  // The effect is returned whether or not it is listed; the search only drops its entry.
  auto it = std::find_if(_lifeEffectList.begin(), _lifeEffectList.end(),
                         [effect](const eng::Ref<GL_Effect>& live) { return live.Get() == effect; });
  if (it != _lifeEffectList.end()) _lifeEffectList.erase(it);
}

void Gl_EffectManager::RemoveAllEffect() {
  for (size_t i = _lifeEffectList.size(); i-- > 0;)
    if (GL_Effect* effect = _lifeEffectList[i].Get()) effect->Resource_Destory();
  _lifeEffectList.clear();
}

void Gl_EffectManager::DoUpdate(float dt) {
  // Walking backwards lets an entry be erased without shifting those still to be visited: erasing
  // index 2 of 5 moves only 3 and 4, already updated.
  for (size_t i = _lifeEffectList.size(); i-- > 0;) {
    GL_Effect* effect = _lifeEffectList[i].Get();
    if (effect == nullptr) {
      // Destroyed by someone else (its scene went): nothing to return.
      _lifeEffectList.erase(_lifeEffectList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // A false result means the effect's life has ended.
    if (!effect->DoUpdate(dt)) {
      effect->Resource_Destory();
      _lifeEffectList.erase(_lifeEffectList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace velmora
