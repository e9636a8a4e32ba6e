#pragma once
// What the player needs from systems that live above or beside it (the game controller, skills,
// items, skins, the ad rules' vibration, the level manager). The wiring in game/flow fills them
// at start-up; an unset hook does the simplest honest thing, written next to it. Those the game
// always wires (skins, vibration, level type, rotate root, chapter end, guard list) report
// themselves when unset in debug builds (ReportUnsetHook).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "game/core/EGameState.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

class GL_GuardBase;

struct PlayerHooks {
  // GL_Game.GameState. Unset: None (no contacts count, the knife does nothing).
  std::function<EGameState()> gameState;
  // GL_Game.GamePassing (the state becomes GamePassing). Unset: nothing.
  std::function<void()> gamePassing;
  // GL_Game.GamePass (the level is won). Unset: nothing.
  std::function<void()> gamePass;
  // GL_Game.CharacterDead. Unset: nothing.
  std::function<void()> characterDead;
  // GL_SkillSystem.SpeedUp. Unset: 1.
  std::function<float()> speedUp;
  // GL_ItemSystem._reducerScale. Unset: kDefaultReducerScale.
  std::function<float()> reducerScale;
  // GL_ItemSystem.IsPotioning / ExitPotion. Unset: false / nothing.
  std::function<bool()> isPotioning;
  std::function<void()> exitPotion;
  // GL_SkinSystem: the current colour index, and whether the current skin's initial unlock
  // type is OwnedUnlock (the knife skin). Unset: 0 / false.
  std::function<int32_t()> skinColorIndex;
  std::function<bool()> skinIsOwnedUnlock;
  // Vibration (GL_AD_Logic.Vibrate: the save's vibration switch, then the SDK). Unset: none.
  std::function<void(int64_t ms, int power)> vibrate;
  // GL_SceneManager's level type, rotate root and whether the level is its chapter's last.
  // Unset: Normal / none / false.
  std::function<ELevelType()> levelType;
  std::function<eng::Transform*()> rotateRoot;
  std::function<bool()> isCurChapLastestLevel;
  // The current floor's guards, in the guard manager's list order. Unset: none.
  std::function<void(std::vector<GL_GuardBase*>& out)> guardList;

  static constexpr float kDefaultReducerScale = 0.5f;

  // Each hook through its fallback.
  EGameState GameState() const { return gameState ? gameState() : EGameState::None; }
  float SpeedUp() const { return speedUp ? speedUp() : 1.0f; }
  float ReducerScale() const { return reducerScale ? reducerScale() : kDefaultReducerScale; }
  bool IsPotioning() const { return isPotioning ? isPotioning() : false; }
  int32_t SkinColorIndex() const;
  bool SkinIsOwnedUnlock() const;
  void Vibrate(int64_t ms, int power) const;
  void GuardList(std::vector<GL_GuardBase*>& out) const;
  // The level manager's answers through the hooks above.
  static ELevelType CurLevelType();
  static eng::Transform* RotateRoot();
  static bool IsCurChapLastestLevel();

  // The one set for the process.
  static PlayerHooks& Get();
};

}  // namespace velmora
