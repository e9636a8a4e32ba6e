#pragma once
// What props need from systems outside this folder: the two characters (identity, position,
// reactions), the guards (electrocution, waitEvent release), the game controller, the UI
// coordinator, the trail system and the newbie guide. Each is reached through one narrow
// hook here, so the props do not depend on those systems' headers. The wiring in game/flow fills
// them at start-up; an unset hook does the simplest honest thing, written next to it. Those the
// game always wires (characters, coin counter, level progression) report themselves when unset in
// debug builds (ReportUnsetHook).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "game/core/ESkillType.h"
#include "game/core/IPropEventSource.h"
#include "game/core/IPropGuard.h"

namespace velmora {

// A character as the props see it (GL_Character, GL_Character2).
class IPropCharacter {
 public:
  virtual ~IPropCharacter() = default;
  // The character's own object: its body collider sits there.
  virtual eng::GameObject* CharacterObject() const = 0;
  // How near a coin must be to fly to it.
  virtual float CoinRange() const = 0;
  virtual void PlayAnimUseKey() = 0;
  virtual void PlayAnimGetKey() = 0;
  virtual void PlayAnimGetCoin() = 0;
  virtual void PlayAnimGetCard() = 0;
  // Camouflages both characters.
  virtual void StartCamouflage() = 0;
  virtual void ElectricShock() = 0;
};

struct PropHooks {
  // The characters (the player's figures GL_Character / GL_Character2; none while they do not
  // exist). Unset: none (reactions are skipped, coins never fly).
  std::function<IPropCharacter*()> mainCharacter;
  std::function<IPropCharacter*()> secondCharacter;
  // GL_Game.CharacterDead. Unset: nothing (the "GameOver" line is still written).
  std::function<void()> characterDead;
  // GL_Game.GamePause(set). Unset: nothing.
  std::function<void(bool set)> gamePause;
  // UI_Diplomats.ShowUI(name). Unset: nothing.
  std::function<void(const std::string& name)> showUI;
  // UI_Diplomats.CB_KeyNumberChanged. Unset: nothing.
  std::function<void()> keyNumberChanged;
  // UI_Diplomats.RefreshShowMoneyText(isDelay) (the save owner's coin-counter hook). Unset:
  // nothing.
  std::function<void(bool isDelay)> refreshShowMoneyText;
  // GL_TrailingSystem.TryOutTrailing. Unset: nothing.
  std::function<void()> tryOutTrailing;
  // GL_NewbieGuide: the start position of its item animation. Unset: nothing.
  std::function<void(const eng::Vec3& position)> guideItemStartPosition;
  // Level progression (the level manager GL_SceneManager, when it is initialised). Unset: None
  // / false / nothing.
  std::function<ESkillType()> curChapterSkillType;
  std::function<bool()> isGuideFloor;
  std::function<void()> addCard;
  std::function<void()> addMoneyBoxPrice;

  // The one set for the process.
  static PropHooks& Get();
};

// The calls the props make, each through its hook or its unset behaviour.
namespace props {
IPropCharacter* MainCharacter();
IPropCharacter* SecondCharacter();
// The character whose own object is `object`'s: the second character when `object` is its
// own object, otherwise the main character (either may be null).
IPropCharacter* CharacterFor(const eng::GameObject* object);
void CharacterDead();
void GamePause(bool set);
void ShowUI(const std::string& name);
void KeyNumberChanged();
void RefreshShowMoneyText(bool isDelay);
void TryOutTrailing();
void GuideItemStartPosition(const eng::Vec3& position);
ESkillType CurChapterSkillType();
bool IsGuideFloor();
void AddCard();
void AddMoneyBoxPrice();
// The guard component (implementing IPropGuard) on `object`, or null.
IPropGuard* GuardOn(const eng::GameObject* object);
}  // namespace props

}  // namespace velmora
