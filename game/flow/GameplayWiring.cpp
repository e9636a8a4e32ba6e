#include "game/flow/GameplayWiring.h"

#include "game/flow/GL_Game.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"
#include "game/player/GL_Character.h"
#include "game/player/PlayerLinks.h"
#include "game/props/PropSeams.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillLinks.h"

namespace velmora {

namespace {

// The figure's feet ("Agent"): what guards see and shoot at.
eng::Transform* Feet(eng::Component* figure) {
  if (figure == nullptr) return nullptr;
  eng::Transform* agent = figure->transform()->Find("Agent");
  return agent != nullptr ? agent : figure->transform();
}

void WirePlayer() {
  PlayerLinks& links = Links();
  if (!links.gameState) links.gameState = [] { return GL_Game::instance().GameState(); };
  if (!links.gamePassing) links.gamePassing = [] { GL_Game::instance().GamePassing(); };
  if (!links.gamePass) links.gamePass = [] { GL_Game::instance().GamePass(); };
  if (!links.characterDead) links.characterDead = [] { GL_Game::instance().CharacterDead(); };
  // Speed factor, shrink scale and the potion are set by the skills' own wiring at their Init.
}

void WireGuards() {
  GuardHooks& hooks = Guards();
  if (!hooks.character) hooks.character = [] { return Feet(GL_Character::Figure()); };
  if (!hooks.character2) {
    hooks.character2 = []() -> eng::Transform* {
      GL_Character2* second = GL_Character2::Figure();
      if (second == nullptr || !second->gameObject()->activeInHierarchy()) return nullptr;
      return Feet(second);
    };
  }
  if (!hooks.characterPlaying) {
    hooks.characterPlaying = [] {
      GL_Character* c = GL_Character::Figure();
      return c != nullptr && c->CharacterState() == ECharacterState::Playing;
    };
  }
  if (!hooks.isPotioning) {
    hooks.isPotioning = [] {
      GL_ItemSystem* items = GL_ItemSystem::existing();
      return items != nullptr && items->IsPotioning();
    };
  }
  if (!hooks.isCamouflage) {
    hooks.isCamouflage = [] {
      GL_Character* c = GL_Character::Figure();
      return c != nullptr && c->IsCamouflage();
    };
  }
  if (!hooks.characterDead) hooks.characterDead = [] { GL_Game::instance().CharacterDead(); };
  if (!hooks.levelType) {
    hooks.levelType = [] {
      GL_SceneManager* manager = GL_SceneManager::existing();
      return manager != nullptr && manager->IsInitialised() ? manager->CurLevelType() : ELevelType::Normal;
    };
  }
  if (!hooks.floor) {
    hooks.floor = []() -> eng::Transform* {
      GL_SceneManager* manager = GL_SceneManager::existing();
      GL_FloorData* data = manager != nullptr ? manager->CurLevelData() : nullptr;
      return data != nullptr ? data->transform() : nullptr;
    };
  }
}

void WireProps() {
  PropHooks& hooks = Props();
  if (!hooks.characterDead) hooks.characterDead = [] { GL_Game::instance().CharacterDead(); };
  if (!hooks.gamePause) hooks.gamePause = [](bool set) { GL_Game::instance().GamePause(set); };
  if (!hooks.tryOutTrailing) hooks.tryOutTrailing = [] { GL_TrailingSystem::instance().TryOutTrailing(); };
}

// The worn skin and trail go onto the figures (the main one passes them to the second).
void WireLooks() {
  MetaHooks& hooks = MetaHooks::Get();
  if (!hooks.refreshSkin) {
    hooks.refreshSkin = [](const SSkinInfo& skin, int32_t /*colorIndex: read by the figure*/) {
      if (GL_Character* c = GL_Character::Figure()) c->RefreshSkin(skin);
    };
  }
  if (!hooks.refreshTrailing) {
    hooks.refreshTrailing = [](const STrailingInfo* trail) {
      GL_Character* c = GL_Character::Figure();
      if (c != nullptr && trail != nullptr) c->RefreshTrailing(*trail);
    };
  }
}

void WireSkills() {
  SkillLinks& links = SkillItemLinks();
  if (!links.gameState) links.gameState = [] { return GL_Game::instance().GameState(); };
}

}  // namespace

void WireGameplay() {
  WirePlayer();
  WireGuards();
  WireProps();
  WireSkills();
  WireLooks();
}

}  // namespace velmora
