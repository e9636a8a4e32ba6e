/*
 * Gives props one way to reach characters, guards, levels, UI and save data. A call first tries
 * its hook in the shared PropHooks; when that is unset it does nothing, or falls back to the
 * player figures, the level manager or the save data's own hook. Figures and guards are wrapped in
 * static adapters that are retargeted on later calls, so the returned pointers are for immediate
 * use and must not be deleted.
 */
#include "game/props/PropSeams.h"

#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/guards/GL_GuardBase.h"
#include "game/player/GL_Character.h"

namespace velmora {

// Built on the first call, so other start-up code can fill in hooks whatever the static
// initialisation order.
PropHooks& Props() {
  static PropHooks hooks;
  return hooks;
}

namespace props {
namespace {
// Null also while the manager exists but is not initialised, so the level fallbacks below treat
// both cases alike.
GL_SceneManager* Levels() {
  GL_SceneManager* manager = GL_SceneManager::existing();
  return manager != nullptr && manager->IsInitialised() ? manager : nullptr;
}
}  // namespace

// The player's figures as the props see them.
template <typename C>
class FigureSeam final : public IPropCharacter {
 public:
  C* figure = nullptr;
  eng::GameObject* CharacterObject() const override { return figure->gameObject(); }
  float CoinRange() const override { return figure->_coinRange; }
  void PlayAnimUseKey() override { figure->PlayAnimUseKey(); }
  void PlayAnimGetKey() override { figure->PlayAnimGetKey(); }
  void PlayAnimGetCoin() override { figure->PlayAnimGetCoin(); }
  void PlayAnimGetCard() override { figure->PlayAnimGetCard(); }
  void StartCamouflage() override { figure->StartCamouflage(); }
  void ElectricShock() override { figure->ElectricShock(); }
};

template <typename C>
IPropCharacter* Figure() {
  // One seam per figure type: fetching the second character does not retarget the pointer held for
  // the main one. The figure is looked up afresh on each call.
  static FigureSeam<C> seam;
  seam.figure = C::Figure();
  return seam.figure != nullptr ? &seam : nullptr;
}

IPropCharacter* MainCharacter() {
  return Props().mainCharacter ? Props().mainCharacter() : Figure<GL_Character>();
}
IPropCharacter* SecondCharacter() {
  return Props().secondCharacter ? Props().secondCharacter() : Figure<GL_Character2>();
}

// An unrelated or null object also yields the main character, so a non-null result does not prove
// that the object belongs to a character.
IPropCharacter* CharacterFor(const eng::GameObject* object) {
  IPropCharacter* second = SecondCharacter();
  if (second != nullptr && object != nullptr && second->CharacterObject() == object) return second;
  return MainCharacter();
}

void CharacterDead() {
  if (Props().characterDead) Props().characterDead();
}
void GamePause(bool set) {
  if (Props().gamePause) Props().gamePause(set);
}
void ShowUI(const std::string& name) {
  if (Props().showUI) Props().showUI(name);
}
void KeyNumberChanged() {
  if (Props().keyNumberChanged) Props().keyNumberChanged();
}
void RefreshShowMoneyText(bool isDelay) {
  if (Props().refreshShowMoneyText) {
    Props().refreshShowMoneyText(isDelay);
    return;
  }
  auto& hook = GL_CoreData::instance().Hooks().refreshShowMoneyText;
  if (hook) hook(isDelay);
}
void TryOutTrailing() {
  if (Props().tryOutTrailing) Props().tryOutTrailing();
}
void GuideItemStartPosition(const eng::Vec3& position) {
  if (Props().guideItemStartPosition) Props().guideItemStartPosition(position);
}
// ESkillType::None covers both a manager that is not ready and a chapter without data.
ESkillType CurChapterSkillType() {
  if (Props().curChapterSkillType) return Props().curChapterSkillType();
  GL_SceneManager* levels = Levels();
  const SChapterInfo* chapter = levels != nullptr ? levels->GetCurChapterData() : nullptr;
  return chapter != nullptr ? chapter->_skillType : ESkillType::None;
}
bool IsGuideFloor() {
  if (Props().isGuideFloor) return Props().isGuideFloor();
  GL_SceneManager* levels = Levels();
  return levels != nullptr && levels->IsGuideFloor();
}
void AddCard() {
  if (Props().addCard) {
    Props().addCard();
  } else if (GL_SceneManager* levels = Levels()) {
    levels->AddCard();
  }
}
void AddMoneyBoxPrice() {
  if (Props().addMoneyBoxPrice) {
    Props().addMoneyBoxPrice();
  } else if (GL_SceneManager* levels = Levels()) {
    levels->AddMoneyBoxPrice();
  }
}

namespace {
// The guards as the props see them.
class GuardSeam final : public IPropGuard {
 public:
  GL_GuardBase* guard = nullptr;
  void PowerGridDead(const eng::Vec3& linePosition) override { guard->PowerGridDead(linePosition); }
  void TriggerEventToMove(eng::Transform* source) override { guard->TriggerEventToMove(source); }
};
}  // namespace

IPropGuard* AsPropGuard(eng::Component* component) {
  // A component's own IPropGuard wins over the adapter. A null component fails both casts and
  // gives null.
  if (auto* guard = dynamic_cast<IPropGuard*>(component)) return guard;
  auto* base = dynamic_cast<GL_GuardBase*>(component);
  if (base == nullptr) return nullptr;
  // Shared by all GL_GuardBase guards: after calls for guards A and B, the pointer obtained for A
  // acts on B.
  static GuardSeam seam;
  seam.guard = base;
  return &seam;
}

IPropGuard* GuardOn(const eng::GameObject* object) {
  if (object == nullptr) return nullptr;
  // The first match in component order is returned.
  for (eng::Component* c : object->components()) {
    if (IPropGuard* guard = AsPropGuard(c)) return guard;
  }
  return nullptr;
}
}  // namespace props

}  // namespace velmora
