#include "game/guards/GuardHooks.h"

#include "game/pool/Gl_EffectManager.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {

GuardHooks& Guards() {
  static GuardHooks hooks;
  return hooks;
}

namespace guard_world {

eng::Transform* Character() {
  if (Guards().character) return Guards().character();
  GL_SceneManager* manager = GL_SceneManager::existing();
  return manager ? manager->_character.Get() : nullptr;
}

eng::Transform* Character2() {
  if (Guards().character2) return Guards().character2();
  GL_SceneManager* manager = GL_SceneManager::existing();
  eng::Transform* second = manager ? manager->_character2.Get() : nullptr;
  return second != nullptr && second->gameObject()->activeInHierarchy() ? second : nullptr;
}

bool CharacterPlaying() { return Guards().characterPlaying ? Guards().characterPlaying() : false; }
bool IsCamouflage() { return Guards().isCamouflage ? Guards().isCamouflage() : false; }
bool IsPotioning() { return Guards().isPotioning ? Guards().isPotioning() : false; }
bool CharacterHidden() { return IsPotioning() || IsCamouflage(); }

void CharacterDead() {
  if (Guards().characterDead) Guards().characterDead();
}

ELevelType LevelType() {
  if (Guards().levelType) return Guards().levelType();
  GL_SceneManager* manager = GL_SceneManager::existing();
  return manager != nullptr && manager->IsInitialised() ? manager->CurLevelType() : ELevelType::Normal;
}

eng::Quat FloorRotation() {
  eng::Transform* floor = nullptr;
  if (Guards().floor) {
    floor = Guards().floor();
  } else if (GL_SceneManager* manager = GL_SceneManager::existing()) {
    if (GL_FloorData* data = manager->CurLevelData()) floor = data->transform();
  }
  return floor ? floor->rotation() : eng::Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

eng::Vec3 FloorUp() { return FloorRotation() * eng::math::kUp; }

GL_Effect* PlayEffect(std::shared_ptr<eng::Template> GL_SceneManager::*effect, eng::Transform* follow,
                      const eng::Vec3& position) {
  GL_SceneManager* manager = GL_SceneManager::existing();
  if (manager == nullptr || !(manager->*effect)) return nullptr;
  return Gl_EffectManager::instance().PlayEffect(manager->*effect, follow, position);
}

void RemoveEffect(GL_Effect* effect, eng::Transform* owner) {
  if (effect == nullptr || !effect->IsActivate() || effect->Parent() != owner) return;
  Gl_EffectManager::instance().RemoveEffect(effect);
}

}  // namespace guard_world
}  // namespace velmora
