/*
 * Gives the props their access to characters, UI and progression by forwarding each call to a
 * std::function in one shared PropHooks. Every forwarder tests its hook first, because calling an
 * empty std::function throws. Callers therefore get a harmless default, and some forwarders also
 * report the missing hook.
 */
#include "game/props/PropHooks.h"

#include "game/core/HookCheck.h"

namespace velmora {

PropHooks& PropHooks::Get() {
  // Created on the first call and then shared, so wiring done through the returned reference is
  // what later calls see.
  static PropHooks hooks;
  return hooks;
}

namespace props {

IPropCharacter* MainCharacter() {
  if (PropHooks::Get().mainCharacter) return PropHooks::Get().mainCharacter();
  ReportUnsetHook("PropHooks.mainCharacter");
  return nullptr;
}
IPropCharacter* SecondCharacter() {
  if (PropHooks::Get().secondCharacter) return PropHooks::Get().secondCharacter();
  ReportUnsetHook("PropHooks.secondCharacter");
  return nullptr;
}

// An object that belongs to neither character, or a null one, also yields the main character, so
// callers must check the layer first.
IPropCharacter* CharacterFor(const eng::GameObject* object) {
  IPropCharacter* second = SecondCharacter();
  if (second != nullptr && object != nullptr && second->CharacterObject() == object) return second;
  return MainCharacter();
}

void CharacterDead() {
  if (PropHooks::Get().characterDead) PropHooks::Get().characterDead();
}
void GamePause(bool set) {
  if (PropHooks::Get().gamePause) PropHooks::Get().gamePause(set);
}
void ShowUI(const std::string& name) {
  if (PropHooks::Get().showUI) PropHooks::Get().showUI(name);
}
void KeyNumberChanged() {
  if (PropHooks::Get().keyNumberChanged) PropHooks::Get().keyNumberChanged();
}
void RefreshShowMoneyText(bool isDelay) {
  if (PropHooks::Get().refreshShowMoneyText) {
    PropHooks::Get().refreshShowMoneyText(isDelay);
  } else {
    ReportUnsetHook("PropHooks.refreshShowMoneyText");
  }
}
void TryOutTrailing() {
  if (PropHooks::Get().tryOutTrailing) PropHooks::Get().tryOutTrailing();
}
void GuideItemStartPosition(const eng::Vec3& position) {
  if (PropHooks::Get().guideItemStartPosition) PropHooks::Get().guideItemStartPosition(position);
}
// The None fallback matches no cage effect.
ESkillType CurChapterSkillType() {
  if (PropHooks::Get().curChapterSkillType) return PropHooks::Get().curChapterSkillType();
  ReportUnsetHook("PropHooks.curChapterSkillType");
  return ESkillType::None;
}
// The false fallback keeps cages from pausing the game for a guide.
bool IsGuideFloor() {
  if (PropHooks::Get().isGuideFloor) return PropHooks::Get().isGuideFloor();
  ReportUnsetHook("PropHooks.isGuideFloor");
  return false;
}
void AddCard() {
  if (PropHooks::Get().addCard) {
    PropHooks::Get().addCard();
  } else {
    ReportUnsetHook("PropHooks.addCard");
  }
}
void AddMoneyBoxPrice() {
  if (PropHooks::Get().addMoneyBoxPrice) {
    PropHooks::Get().addMoneyBoxPrice();
  } else {
    ReportUnsetHook("PropHooks.addMoneyBoxPrice");
  }
}

IPropGuard* GuardOn(const eng::GameObject* object) {
  if (object == nullptr) return nullptr;
  // IPropGuard is an interface, so each component is cross-cast; the first match in component
  // order wins.
  for (eng::Component* c : object->components()) {
    if (auto* guard = dynamic_cast<IPropGuard*>(c)) return guard;
  }
  return nullptr;
}
}  // namespace props

}  // namespace velmora
