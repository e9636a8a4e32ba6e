/*
 * Answers the guards' questions about the world by calling the matching function in one
 * process-wide set of hooks, or by giving a fixed answer when that hook is unset. Nothing is
 * cached: the hook is asked on each read, so a changed character or floor shows at once. The two
 * effect helpers use the scene manager and the effect pool instead.
 */
#include "game/guards/GuardHooks.h"

#include "game/core/HookCheck.h"
#include "game/pool/Gl_EffectManager.h"
#include "game/level/GL_SceneManager.h"

namespace velmora {

GuardHooks& GuardHooks::Get() {
  // Built on the first call, so hooks can be set at start-up whatever the order of static
  // initialisation.
  static GuardHooks hooks;
  return hooks;
}

namespace guard_world {

eng::Transform* Character() {
  if (GuardHooks::Get().character) return GuardHooks::Get().character();
  ReportUnsetHook("GuardHooks.character");
  return nullptr;
}

eng::Transform* Character2() {
  if (GuardHooks::Get().character2) return GuardHooks::Get().character2();
  ReportUnsetHook("GuardHooks.character2");
  return nullptr;
}

bool CharacterPlaying() { return GuardHooks::Get().characterPlaying ? GuardHooks::Get().characterPlaying() : false; }
bool IsCamouflage() { return GuardHooks::Get().isCamouflage ? GuardHooks::Get().isCamouflage() : false; }
bool IsPotioning() { return GuardHooks::Get().isPotioning ? GuardHooks::Get().isPotioning() : false; }
bool CharacterHidden() { return IsPotioning() || IsCamouflage(); }

void CharacterDead() {
  if (GuardHooks::Get().characterDead) GuardHooks::Get().characterDead();
}

ELevelType LevelType() {
  if (GuardHooks::Get().levelType) return GuardHooks::Get().levelType();
  ReportUnsetHook("GuardHooks.levelType");
  return ELevelType::Normal;
}

eng::Quat FloorRotation() {
  eng::Transform* floor = nullptr;
  if (GuardHooks::Get().floor) {
    floor = GuardHooks::Get().floor();
  } else {
    ReportUnsetHook("GuardHooks.floor");
  }
  // A hook that returns null gives the identity rotation too, but only an unset hook is reported.
  return floor ? floor->rotation() : eng::Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

eng::Vec3 FloorUp() { return FloorRotation() * eng::math::kUp; }

GL_Effect* PlayEffect(std::shared_ptr<eng::Template> GL_SceneManager::*effect, eng::Transform* follow,
                      const eng::Vec3& position) {
  GL_SceneManager* manager = GL_SceneManager::existing();
  // `effect` is a pointer to a member: the caller picks the template field, and it is read from
  // the manager only after the null test.
  if (manager == nullptr || !(manager->*effect)) return nullptr;
  return Gl_EffectManager::instance().PlayEffect(manager->*effect, follow, position);
}

void RemoveEffect(GL_Effect* effect, eng::Transform* owner) {
  if (effect == nullptr || !effect->IsActivate() || effect->Parent() != owner) return;
  Gl_EffectManager::instance().RemoveEffect(effect);
}

}  // namespace guard_world
}  // namespace velmora
