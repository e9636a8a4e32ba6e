/*
 * Answers the player's questions straight from the skin, vibration and level systems. Where a
 * method checks a function in the shared links first, a set function takes over completely and the
 * system is not consulted. The level queries fall back to neutral answers while there is no scene
 * manager.
 */
#include "game/player/PlayerLinks.h"

#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/guards/GL_GuardBase.h"
#include "game/services/GL_AD_Logic.h"

namespace velmora {

PlayerLinks& Links() {
  static PlayerLinks links;
  return links;
}

void PlayerLinks::Vibrate(int64_t ms, int power) const {
  if (vibrate) {
    vibrate(ms, power);
    return;
  }
  GL_AD_Logic::instance().Vibrate(ms, power);
}

int32_t PlayerLinks::SkinColorIndex() const {
  return skinColorIndex ? skinColorIndex() : GL_SkinSystem::instance().CurSkinColorIndex();
}

bool PlayerLinks::SkinIsOwnedUnlock() const {
  if (skinIsOwnedUnlock) return skinIsOwnedUnlock();
  const SSkinInfo* skin = GL_SkinSystem::instance().CurSkinInfo();
  // No current skin counts as not owned-unlock.
  return skin != nullptr && skin->_initialUnlockType == EUnlockType::OwnedUnlock;
}

void PlayerLinks::GuardList(std::vector<GL_GuardBase*>& out) const {
  out.clear();
  if (guardList) {
    guardList(out);
    return;
  }
  GL_SceneManager* manager = GL_SceneManager::existing();
  GL_FloorData* floor = manager ? manager->CurLevelData() : nullptr;
  // A missing manager or floor, or a guard manager of another type, ends up as null here and
  // leaves the list empty.
  auto* guards = floor ? dynamic_cast<GL_GuardManager*>(floor->GuardManager()) : nullptr;
  if (guards == nullptr) return;
  for (const eng::Ref<GL_GuardBase>& guard : guards->GuardList()) {
    // Emptied references are skipped, so callers get only non-null pointers, in the manager's
    // order.
    if (GL_GuardBase* g = guard.Get()) out.push_back(g);
  }
}

ELevelType PlayerLinks::CurLevelType() {
  if (Links().levelType) return Links().levelType();
  GL_SceneManager* manager = GL_SceneManager::existing();
  // Until the manager is initialised its level type is not read, and Normal stands in.
  return manager && manager->IsInitialised() ? manager->CurLevelType() : ELevelType::Normal;
}

eng::Transform* PlayerLinks::RotateRoot() {
  if (Links().rotateRoot) return Links().rotateRoot();
  GL_SceneManager* manager = GL_SceneManager::existing();
  return manager ? manager->RotateRoot() : nullptr;
}

bool PlayerLinks::IsCurChapLastestLevel() {
  GL_SceneManager* manager = GL_SceneManager::existing();
  // The order of the tests matters: progression is reached only once the manager exists and is
  // initialised.
  return manager && manager->IsInitialised() && manager->Progression().CurChapterInfo().IsCurChapLastestLevel();
}

}  // namespace velmora
