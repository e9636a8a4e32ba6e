/*
 * Joins the skills, the items and the player through two shared hook sets, PlayerHooks and
 * SkillHooks. A skill starts an item effect through SkillHooks, the item acts on the figure
 * through the same set, and the player reads the resulting speed, scale and potion state through
 * PlayerHooks. The lambdas look up their target on each call, so a figure that is missing or
 * replaced later needs no new wiring.
 */
#include "game/flow/SkillWiring.h"

#include "game/player/GL_Character.h"
#include "game/player/PlayerHooks.h"
#include "game/guards/GL_GuardBase.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"

namespace velmora {

namespace {

GL_Character* Character() { return GL_Character::Figure(); }

// Turns a parameterless member function into a hook that does nothing while there is no figure.
// The parameter names CharacterCore because a pointer to an inherited member has the type of the
// class that declares it.
template <void (CharacterCore<GL_Character>::*F)()>
std::function<void()> OnCharacter() {
  return [] {
    if (GL_Character* c = Character()) (c->*F)();
  };
}

}  // namespace

void WireSkillsToItems() {
  SkillHooks& hooks = SkillHooks::Get();
  if (!hooks.useGun) hooks.useGun = [] { GL_ItemSystem::instance().UseGun(); };
  if (!hooks.useReducer) hooks.useReducer = [] { GL_ItemSystem::instance().UseReducer(); };
  if (!hooks.usePotion) hooks.usePotion = [] { GL_ItemSystem::instance().UsePotion(); };
}

void WireSkillsAndPlayer() {
  WireSkillsToItems();
  PlayerHooks& player = PlayerHooks::Get();
  // The player's hooks are assigned without a check, so this replaces whatever was set before; a
  // test that wants its own must set them afterwards.
  player.speedUp = [] { return GL_SkillSystem::instance().SpeedUp(); };
  // Uses existing() rather than instance(), so a mere query works without an item system and falls
  // back to the default scale.
  player.reducerScale = [] {
    GL_ItemSystem* items = GL_ItemSystem::existing();
    return items ? items->_reducerScale : PlayerHooks::kDefaultReducerScale;
  };
  player.isPotioning = [] {
    GL_ItemSystem* items = GL_ItemSystem::existing();
    return items && items->IsPotioning();
  };
  player.exitPotion = [] {
    if (GL_ItemSystem* items = GL_ItemSystem::existing()) items->ExitPotion();
  };

  SkillHooks& hooks = SkillHooks::Get();
  // Kept when already set, whereas the character and guard hooks below are overwritten.
  if (!hooks.gameState) hooks.gameState = [] { return PlayerHooks::Get().GameState(); };
  hooks.showGun = OnCharacter<&GL_Character::ShowGun>();
  hooks.characterReduce = OnCharacter<&GL_Character::CharacterReduce>();
  hooks.characterReduceResume = OnCharacter<&GL_Character::CharacterReduceResume>();
  hooks.characterInvisible = OnCharacter<&GL_Character::CharacterInvisible>();
  hooks.characterInvisibleResume = OnCharacter<&GL_Character::CharacterInvisibleResume>();
  hooks.character = []() -> eng::Transform* {
    GL_Character* c = Character();
    return c ? c->transform() : nullptr;
  };
  // Appends to the caller's list without clearing it. Dead guards are included with their flag
  // set, so the receiver has to filter them.
  hooks.guardList = [](std::vector<GunTarget>& out) {
    std::vector<GL_GuardBase*> guards;
    PlayerHooks::Get().GuardList(guards);
    for (GL_GuardBase* g : guards) {
      if (!g) continue;
      // A guard without a body is aimed at through its own transform.
      eng::Transform* body = g->Body() ? g->Body() : g->transform();
      out.push_back({g, body->position(), g->GuardState() == EGuardState::Dead});
    }
  };
  hooks.shootGuard = [](GL_GuardBase* g) {
    if (GL_Character* c = Character()) c->ShootGuard(g);
  };
}

}  // namespace velmora
