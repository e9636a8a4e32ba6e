#pragma once
// What the guards need of systems that live elsewhere (the two characters, the item effects,
// the game controller), and the floor they stand on. An unset hook does the simplest honest
// thing, written next to it; the game wires them at start-up (game/flow/GameplayWiring). The
// four the game always wires (characters, level type, floor) report themselves when unset in
// debug builds (ReportUnsetHook).
//
//   GuardHooks& hooks = GuardHooks::Get();
//   hooks.characterDead = [] { GL_Game::instance().CharacterDead(); };

#include <functional>
#include <memory>

#include "engine/core/Core.h"
#include "engine/core/Template.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

class GL_Effect;
class GL_SceneManager;

struct GuardHooks {
  // GL_Character's feet. Unset: none (nobody to see).
  std::function<eng::Transform*()> character;
  // GL_Character2's feet, or null while it does not play. Unset: none.
  std::function<eng::Transform*()> character2;
  // The main character's state is Playing. Unset: false (a sleep guard then never wakes).
  std::function<bool()> characterPlaying;
  // GL_Character's camouflage flag (it covers both characters). Unset: false.
  std::function<bool()> isCamouflage;
  // GL_ItemSystem.IsPotioning, the invisibility potion. Unset: false.
  std::function<bool()> isPotioning;
  // GL_Game.CharacterDead. Unset: nothing.
  std::function<void()> characterDead;
  // The current level type. Unset: Normal.
  std::function<ELevelType()> levelType;
  // The current floor's root (none: untilted world). Unset: none.
  std::function<eng::Transform*()> floor;

  // The one set for the process.
  static GuardHooks& Get();
};

// Reads of the hooks and of the current floor, for the guard components.
namespace guard_world {
eng::Transform* Character();
eng::Transform* Character2();
bool CharacterPlaying();
bool IsCamouflage();
bool IsPotioning();
// The characters cannot be seen: under the invisibility potion or camouflaged.
bool CharacterHidden();
void CharacterDead();
ELevelType LevelType();
// The world rotation of the current floor (identity without one) and its up.
eng::Quat FloorRotation();
eng::Vec3 FloorUp();
// Plays one of the scene manager's effect templates (`_hitEffect`, `_symbolEffect`, ...) at a
// world position, following `follow` (may be null). Null without a scene manager or template.
GL_Effect* PlayEffect(std::shared_ptr<eng::Template> GL_SceneManager::*effect, eng::Transform* follow,
                      const eng::Vec3& position);
// Returns an effect this guard still owns: live and following `owner`. Anything else (already
// ended and handed to someone else by the pool) is left alone.
void RemoveEffect(GL_Effect* effect, eng::Transform* owner);
}  // namespace guard_world

}  // namespace velmora
