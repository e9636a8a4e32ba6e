#pragma once
// What the skills and the in-level items need from systems that live elsewhere (level
// progression, characters, guards, the HUD, analytics, the game state). The wiring in game/flow
// fills them at start-up; an unset hook does the simplest honest thing, written next to it.
// Those the game always wires (guide levels, the item effects, the character) report themselves
// when unset in debug builds (ReportUnsetHook).
//
//   SkillHooks& hooks = SkillHooks::Get();
//   hooks.shootGuard = [](GL_GuardBase* g) { GL_Character::instance().ShootGuard(g); };

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"
#include "game/core/EGameState.h"
#include "game/core/ESkillType.h"

namespace velmora {

class GL_GuardBase;

// One guard as the drawn gun sees it.
struct GunTarget {
  GL_GuardBase* guard = nullptr;  // handed back to shootGuard
  eng::Vec3 bodyPosition{0.0f};   // world position of the guard's body
  bool dead = false;
};

struct SkillHooks {
  // --- Skills --------------------------------------------------------------------------------
  // GL_SceneManager.CalculateGuide: marks the guide level of the chapter holding a skill's
  // unlock level. Unset: nothing.
  std::function<void(ESkillType type, int32_t unlockLevel)> calculateGuide;
  // Analytics money flow (0: spend) and skill level-up. Unset: nothing.
  std::function<void(int32_t addOrReduce, int32_t amount, std::string_view reason)> moneyFlow;
  std::function<void(std::string_view skillName, int32_t level)> skillLevelUp;
  // UI_Diplomats.CB_RefreshGetItem: open skill screens refresh. Unset: nothing.
  std::function<void()> refreshGetItem;
  // Localised text of an id. Unset: the text table's column of the save's language ("" when
  // the row is missing).
  std::function<std::string(int32_t id)> getString;
  // The item effects a skill starts (GL_ItemSystem's UseGun, UseReducer, UsePotion). Unset:
  // nothing.
  std::function<void()> useGun, useReducer, usePotion;

  // --- Items ---------------------------------------------------------------------------------
  // GL_Game.GameState. Unset: None (the drawn gun then never fires).
  std::function<EGameState()> gameState;
  // UI_Diplomats.SwitchItemList / RefreshItemNumberText: the HUD's item buttons. Unset: nothing.
  std::function<void()> switchItemList, refreshItemNumberText;
  // GL_Character's looks for the effects. Unset: nothing.
  std::function<void()> showGun, characterReduce, characterReduceResume, characterInvisible,
      characterInvisibleResume;
  // GL_Character's transform (position and up axis). Unset: none.
  std::function<eng::Transform*()> character;
  // The current floor's guards, in the guard manager's list order. Unset: none.
  std::function<void(std::vector<GunTarget>& out)> guardList;
  // GL_Character.ShootGuard: the shot routine. Unset: nothing.
  std::function<void(GL_GuardBase* guard)> shootGuard;

  EGameState GameState() const { return gameState ? gameState() : EGameState::None; }
  static void Call(const std::function<void()>& f) {
    if (f) f();
  }

  // The one set for the process.
  static SkillHooks& Get();
};

}  // namespace velmora
