#include "game/props/PropHooks.h"

#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneManager.h"
#include "game/player/GL_Character.h"

namespace velmora {

PropHooks& PropHooks::Get() {
  static PropHooks hooks;
  return hooks;
}

namespace props {
namespace {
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
  static FigureSeam<C> seam;
  seam.figure = C::Figure();
  return seam.figure != nullptr ? &seam : nullptr;
}

IPropCharacter* MainCharacter() {
  return PropHooks::Get().mainCharacter ? PropHooks::Get().mainCharacter() : Figure<GL_Character>();
}
IPropCharacter* SecondCharacter() {
  return PropHooks::Get().secondCharacter ? PropHooks::Get().secondCharacter() : Figure<GL_Character2>();
}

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
    return;
  }
  auto& hook = GL_CoreData::instance().Hooks().refreshShowMoneyText;
  if (hook) hook(isDelay);
}
void TryOutTrailing() {
  if (PropHooks::Get().tryOutTrailing) PropHooks::Get().tryOutTrailing();
}
void GuideItemStartPosition(const eng::Vec3& position) {
  if (PropHooks::Get().guideItemStartPosition) PropHooks::Get().guideItemStartPosition(position);
}
ESkillType CurChapterSkillType() {
  if (PropHooks::Get().curChapterSkillType) return PropHooks::Get().curChapterSkillType();
  GL_SceneManager* levels = Levels();
  const SChapterInfo* chapter = levels != nullptr ? levels->GetCurChapterData() : nullptr;
  return chapter != nullptr ? chapter->_skillType : ESkillType::None;
}
bool IsGuideFloor() {
  if (PropHooks::Get().isGuideFloor) return PropHooks::Get().isGuideFloor();
  GL_SceneManager* levels = Levels();
  return levels != nullptr && levels->IsGuideFloor();
}
void AddCard() {
  if (PropHooks::Get().addCard) {
    PropHooks::Get().addCard();
  } else if (GL_SceneManager* levels = Levels()) {
    levels->AddCard();
  }
}
void AddMoneyBoxPrice() {
  if (PropHooks::Get().addMoneyBoxPrice) {
    PropHooks::Get().addMoneyBoxPrice();
  } else if (GL_SceneManager* levels = Levels()) {
    levels->AddMoneyBoxPrice();
  }
}

IPropGuard* GuardOn(const eng::GameObject* object) {
  if (object == nullptr) return nullptr;
  for (eng::Component* c : object->components()) {
    if (auto* guard = dynamic_cast<IPropGuard*>(c)) return guard;
  }
  return nullptr;
}
}  // namespace props

}  // namespace velmora
