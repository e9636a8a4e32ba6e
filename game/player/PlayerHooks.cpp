/*
 * Forwards the player's questions to functions wired in from outside, held in one shared set. The
 * methods here report a missing hook by name and then return a neutral value, so callers need no
 * check of their own.
 */
#include "game/player/PlayerHooks.h"

#include "game/core/HookCheck.h"

namespace velmora {

PlayerHooks& PlayerHooks::Get() {
  // Built on the first call, so it does not depend on the order in which other statics are
  // initialised.
  static PlayerHooks hooks;
  return hooks;
}

void PlayerHooks::Vibrate(int64_t ms, int power) const {
  if (vibrate) {
    vibrate(ms, power);
  } else {
    ReportUnsetHook("PlayerHooks.vibrate");
  }
}

int32_t PlayerHooks::SkinColorIndex() const {
  if (skinColorIndex) return skinColorIndex();
  ReportUnsetHook("PlayerHooks.skinColorIndex");
  return 0;
}

bool PlayerHooks::SkinIsOwnedUnlock() const {
  if (skinIsOwnedUnlock) return skinIsOwnedUnlock();
  ReportUnsetHook("PlayerHooks.skinIsOwnedUnlock");
  return false;
}

void PlayerHooks::GuardList(std::vector<GL_GuardBase*>& out) const {
  // Cleared before the hook is checked, so a reused buffer never keeps guards from an earlier
  // call.
  out.clear();
  if (guardList) {
    guardList(out);
  } else {
    ReportUnsetHook("PlayerHooks.guardList");
  }
}

ELevelType PlayerHooks::CurLevelType() {
  if (Get().levelType) return Get().levelType();
  ReportUnsetHook("PlayerHooks.levelType");
  return ELevelType::Normal;
}

eng::Transform* PlayerHooks::RotateRoot() {
  if (Get().rotateRoot) return Get().rotateRoot();
  ReportUnsetHook("PlayerHooks.rotateRoot");
  return nullptr;
}

bool PlayerHooks::IsCurChapLastestLevel() {
  if (Get().isCurChapLastestLevel) return Get().isCurChapLastestLevel();
  ReportUnsetHook("PlayerHooks.isCurChapLastestLevel");
  return false;
}

}  // namespace velmora
