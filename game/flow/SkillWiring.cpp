#include "game/flow/SkillWiring.h"

#include "game/player/GL_Character.h"
#include "game/player/PlayerLinks.h"
#include "game/guards/GL_GuardBase.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillLinks.h"

namespace velmora {

namespace {

GL_Character* Character() { return GL_Character::Figure(); }

template <void (CharacterCore<GL_Character>::*F)()>
std::function<void()> OnCharacter() {
  return [] {
    if (GL_Character* c = Character()) (c->*F)();
  };
}

}  // namespace

void WireSkillsAndPlayer() {
  PlayerLinks& player = Links();
  player.speedUp = [] { return GL_SkillSystem::instance().SpeedUp(); };
  player.reducerScale = [] {
    GL_ItemSystem* items = GL_ItemSystem::existing();
    return items ? items->_reducerScale : PlayerLinks::kDefaultReducerScale;
  };
  player.isPotioning = [] {
    GL_ItemSystem* items = GL_ItemSystem::existing();
    return items && items->IsPotioning();
  };
  player.exitPotion = [] {
    if (GL_ItemSystem* items = GL_ItemSystem::existing()) items->ExitPotion();
  };

  SkillLinks& links = SkillItemLinks();
  if (!links.gameState) links.gameState = [] { return Links().GameState(); };
  links.showGun = OnCharacter<&GL_Character::ShowGun>();
  links.characterReduce = OnCharacter<&GL_Character::CharacterReduce>();
  links.characterReduceResume = OnCharacter<&GL_Character::CharacterReduceResume>();
  links.characterInvisible = OnCharacter<&GL_Character::CharacterInvisible>();
  links.characterInvisibleResume = OnCharacter<&GL_Character::CharacterInvisibleResume>();
  links.character = []() -> eng::Transform* {
    GL_Character* c = Character();
    return c ? c->transform() : nullptr;
  };
  links.guardList = [](std::vector<GunTarget>& out) {
    std::vector<GL_GuardBase*> guards;
    Links().GuardList(guards);
    for (GL_GuardBase* g : guards) {
      if (!g) continue;
      eng::Transform* body = g->Body() ? g->Body() : g->transform();
      out.push_back({g, body->position(), g->GuardState() == EGuardState::Dead});
    }
  };
  links.shootGuard = [](GL_GuardBase* g) {
    if (GL_Character* c = Character()) c->ShootGuard(g);
  };
}

}  // namespace velmora
