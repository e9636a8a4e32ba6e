#include "game/guards/GuardHooks.h"

#include "game/core/HookCheck.h"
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
  ReportUnsetHook("GuardHooks.character");
  return nullptr;
}

eng::Transform* Character2() {
  if (Guards().character2) return Guards().character2();
  ReportUnsetHook("GuardHooks.character2");
  return nullptr;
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
  ReportUnsetHook("GuardHooks.levelType");
  return ELevelType::Normal;
}

eng::Quat FloorRotation() {
  eng::Transform* floor = nullptr;
  if (Guards().floor) {
    floor = Guards().floor();
  } else {
    ReportUnsetHook("GuardHooks.floor");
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
