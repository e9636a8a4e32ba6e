#include "game/player/PlayerHooks.h"

#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/guards/GL_GuardBase.h"
#include "game/services/GL_AD_Logic.h"

namespace velmora {

PlayerHooks& PlayerHooks::Get() {
  static PlayerHooks links;
  return links;
}

void PlayerHooks::Vibrate(int64_t ms, int power) const {
  if (vibrate) {
    vibrate(ms, power);
    return;
  }
  GL_AD_Logic::instance().Vibrate(ms, power);
}

int32_t PlayerHooks::SkinColorIndex() const {
  return skinColorIndex ? skinColorIndex() : GL_SkinSystem::instance().CurSkinColorIndex();
}

bool PlayerHooks::SkinIsOwnedUnlock() const {
  if (skinIsOwnedUnlock) return skinIsOwnedUnlock();
  const SSkinInfo* skin = GL_SkinSystem::instance().CurSkinInfo();
  return skin != nullptr && skin->_initialUnlockType == EUnlockType::OwnedUnlock;
}

void PlayerHooks::GuardList(std::vector<GL_GuardBase*>& out) const {
  out.clear();
  if (guardList) {
    guardList(out);
    return;
  }
  GL_SceneManager* manager = GL_SceneManager::existing();
  GL_FloorData* floor = manager ? manager->CurLevelData() : nullptr;
  auto* guards = floor ? dynamic_cast<GL_GuardManager*>(floor->GuardManager()) : nullptr;
  if (guards == nullptr) return;
  for (const eng::Ref<GL_GuardBase>& guard : guards->GuardList()) {
    if (GL_GuardBase* g = guard.Get()) out.push_back(g);
  }
}

ELevelType PlayerHooks::CurLevelType() {
  if (PlayerHooks::Get().levelType) return PlayerHooks::Get().levelType();
  GL_SceneManager* manager = GL_SceneManager::existing();
  return manager && manager->IsInitialised() ? manager->CurLevelType() : ELevelType::Normal;
}

eng::Transform* PlayerHooks::RotateRoot() {
  if (PlayerHooks::Get().rotateRoot) return PlayerHooks::Get().rotateRoot();
  GL_SceneManager* manager = GL_SceneManager::existing();
  return manager ? manager->RotateRoot() : nullptr;
}

bool PlayerHooks::IsCurChapLastestLevel() {
  GL_SceneManager* manager = GL_SceneManager::existing();
  return manager && manager->IsInitialised() && manager->Progression().CurChapterInfo().IsCurChapLastestLevel();
}

}  // namespace velmora
