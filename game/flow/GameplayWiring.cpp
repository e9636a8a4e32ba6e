/*
 * Connects the player, guard, prop, skill and look modules to the rest of the game by filling
 * their hook tables with small functions. A hook that is already set is kept, so running the
 * wiring again changes nothing. The functions find their targets when they are called, not when
 * they are wired; those that look for a figure, a floor or the level manager give a neutral answer
 * such as null, false or None while it does not exist. Props reach the figures through an adapter,
 * while guards get the transform to aim at.
 */
#include "game/flow/GameplayWiring.h"

#include "game/flow/GL_Game.h"
#include "game/guards/GuardHooks.h"
#include "game/level/GL_SceneManager.h"
#include "game/data/save/GL_CoreData.h"
#include "game/guards/GL_GuardBase.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"
#include "game/player/GL_Character.h"
#include "game/player/PlayerHooks.h"
#include "game/props/PropHooks.h"
#include "game/services/GL_AD_Logic.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"
#include "game/ui/forms/UI_Diplomats.h"

namespace velmora {

namespace {

// The player's figures as the props see them.
template <typename C>
class FigureForProps final : public IPropCharacter {
 public:
  // Not owned. FigureOf sets it before handing out the adapter, and the methods use it unchecked,
  // so the adapter must not be called once the figure is gone.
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

// The figure of type C while it exists, else null.
template <typename C>
IPropCharacter* FigureOf() {
  // There is one static adapter per figure type, so the main and the second figure do not share
  // one. Its pointer is refreshed on each call; callers should ask again rather than keep the
  // result, because the figure behind it can change.
  static FigureForProps<C> seam;
  seam.figure = C::Figure();
  return seam.figure != nullptr ? &seam : nullptr;
}

// The figure's feet ("Agent"): what guards see and shoot at.
eng::Transform* Feet(eng::Component* figure) {
  if (figure == nullptr) return nullptr;
  eng::Transform* agent = figure->transform()->Find("Agent");
  // The figure's own transform stands in when it has no "Agent" child, so null is returned only
  // for a missing figure.
  return agent != nullptr ? agent : figure->transform();
}

void WirePlayer() {
  PlayerHooks& hooks = PlayerHooks::Get();
  if (!hooks.gameState) hooks.gameState = [] { return GL_Game::instance().GameState(); };
  if (!hooks.gamePassing) hooks.gamePassing = [] { GL_Game::instance().GamePassing(); };
  if (!hooks.gamePass) hooks.gamePass = [] { GL_Game::instance().GamePass(); };
  if (!hooks.characterDead) hooks.characterDead = [] { GL_Game::instance().CharacterDead(); };
  if (!hooks.skinColorIndex) hooks.skinColorIndex = [] { return GL_SkinSystem::instance().CurSkinColorIndex(); };
  if (!hooks.skinIsOwnedUnlock) {
    hooks.skinIsOwnedUnlock = [] {
      const SSkinInfo* skin = GL_SkinSystem::instance().CurSkinInfo();
      return skin != nullptr && skin->_initialUnlockType == EUnlockType::OwnedUnlock;
    };
  }
  if (!hooks.vibrate) hooks.vibrate = [](int64_t ms, int power) { GL_AD_Logic::instance().Vibrate(ms, power); };
  if (!hooks.levelType) hooks.levelType = &GL_Game::CurrentLevelType;
  if (!hooks.rotateRoot) {
    hooks.rotateRoot = []() -> eng::Transform* {
      GL_SceneManager* manager = GL_SceneManager::existing();
      return manager != nullptr ? manager->RotateRoot() : nullptr;
    };
  }
  if (!hooks.isCurChapLastestLevel) {
    hooks.isCurChapLastestLevel = [] {
      GL_SceneManager* levels = GL_Game::ReadyLevels();
      // False until the level manager is ready, as if a later level of the chapter were still to
      // come.
      return levels != nullptr && levels->Progression().CurChapterInfo().IsCurChapLastestLevel();
    };
  }
  if (!hooks.guardList) {
    hooks.guardList = [](std::vector<GL_GuardBase*>& out) {
      GL_SceneManager* manager = GL_SceneManager::existing();
      GL_FloorData* floor = manager != nullptr ? manager->CurLevelData() : nullptr;
      // The cast gives null when the floor's manager is of another kind, which is then treated
      // like having no floor.
      auto* guards = floor != nullptr ? dynamic_cast<GL_GuardManager*>(floor->GuardManager()) : nullptr;
      // The list is appended to and not cleared, so the caller has to pass an empty one to get
      // just the current guards.
      if (guards == nullptr) return;
      for (const eng::Ref<GL_GuardBase>& guard : guards->GuardList()) {
        // An entry may no longer refer to a guard; such entries are left out, so the list holds no
        // null pointers.
        if (GL_GuardBase* g = guard.Get()) out.push_back(g);
      }
    };
  }
  // Speed factor, shrink scale and the potion are set by the skills' wiring at their Init.
}

void WireGuards() {
  GuardHooks& hooks = GuardHooks::Get();
  if (!hooks.character) hooks.character = [] { return Feet(GL_Character::Figure()); };
  if (!hooks.character2) {
    hooks.character2 = []() -> eng::Transform* {
      GL_Character2* second = GL_Character2::Figure();
      // Figure() also returns the second figure while its object is inactive outside Mirror
      // levels. Without the active test, guards could see and shoot at a hidden figure.
      if (second == nullptr || !second->gameObject()->activeInHierarchy()) return nullptr;
      return Feet(second);
    };
  }
  if (!hooks.characterPlaying) {
    hooks.characterPlaying = [] {
      GL_Character* c = GL_Character::Figure();
      // The first figure's state answers for both, since GL_Game normally sets the two together.
      return c != nullptr && c->CharacterState() == ECharacterState::Playing;
    };
  }
  if (!hooks.isPotioning) {
    hooks.isPotioning = [] {
      // Uses existing() rather than instance(), so a guard's question does not create the item
      // system.
      GL_ItemSystem* items = GL_ItemSystem::existing();
      return items != nullptr && items->IsPotioning();
    };
  }
  if (!hooks.isCamouflage) {
    hooks.isCamouflage = [] {
      GL_Character* c = GL_Character::Figure();
      return c != nullptr && c->IsCamouflage();
    };
  }
  if (!hooks.characterDead) hooks.characterDead = [] { GL_Game::instance().CharacterDead(); };
  if (!hooks.levelType) hooks.levelType = &GL_Game::CurrentLevelType;
  if (!hooks.floor) {
    hooks.floor = []() -> eng::Transform* {
      GL_SceneManager* manager = GL_SceneManager::existing();
      GL_FloorData* data = manager != nullptr ? manager->CurLevelData() : nullptr;
      return data != nullptr ? data->transform() : nullptr;
    };
  }
}

}  // namespace

// Unlike its neighbours, this is outside the unnamed namespace, so it can also be called without
// the rest of the gameplay wiring.
void WireProps() {
  PropHooks& hooks = PropHooks::Get();
  if (!hooks.characterDead) hooks.characterDead = [] { GL_Game::instance().CharacterDead(); };
  if (!hooks.gamePause) hooks.gamePause = [](bool set) { GL_Game::instance().GamePause(set); };
  if (!hooks.tryOutTrailing) hooks.tryOutTrailing = [] { GL_TrailingSystem::instance().TryOutTrailing(); };
  if (!hooks.mainCharacter) hooks.mainCharacter = [] { return FigureOf<GL_Character>(); };
  if (!hooks.secondCharacter) hooks.secondCharacter = [] { return FigureOf<GL_Character2>(); };
  if (!hooks.refreshShowMoneyText) {
    hooks.refreshShowMoneyText = [](bool isDelay) {
      // Goes through the save owner's hook rather than straight to the UI, so whatever is
      // connected there gets the call, and an empty hook means nothing is refreshed.
      auto& hook = GL_CoreData::instance().Hooks().refreshShowMoneyText;
      if (hook) hook(isDelay);
    };
  }
  if (!hooks.curChapterSkillType) {
    hooks.curChapterSkillType = [] {
      GL_SceneManager* levels = GL_Game::ReadyLevels();
      const SChapterInfo* chapter = levels != nullptr ? levels->GetCurChapterData() : nullptr;
      return chapter != nullptr ? chapter->_skillType : ESkillType::None;
    };
  }
  if (!hooks.isGuideFloor) {
    hooks.isGuideFloor = [] {
      GL_SceneManager* levels = GL_Game::ReadyLevels();
      return levels != nullptr && levels->IsGuideFloor();
    };
  }
  if (!hooks.addCard) {
    hooks.addCard = [] {
      if (GL_SceneManager* levels = GL_Game::ReadyLevels()) levels->AddCard();
    };
  }
  if (!hooks.addMoneyBoxPrice) {
    hooks.addMoneyBoxPrice = [] {
      if (GL_SceneManager* levels = GL_Game::ReadyLevels()) levels->AddMoneyBoxPrice();
    };
  }
  // The cage's guide form and the key counters of the HUD and the chest room.
  if (!hooks.showUI) hooks.showUI = [](const std::string& name) { UI_Diplomats::instance().ShowUI(name); };
  if (!hooks.keyNumberChanged) hooks.keyNumberChanged = [] { UI_Diplomats::instance().CB_KeyNumberChanged(); };
}

namespace {

// The worn skin and trail go onto the figures (the main one passes them to the second).
void WireLooks() {
  MetaHooks& hooks = MetaHooks::Get();
  if (!hooks.refreshSkin) {
    hooks.refreshSkin = [](const SSkinInfo& skin, int32_t /*colorIndex: read by the figure*/) {
      if (GL_Character* c = GL_Character::Figure()) c->RefreshSkin(skin);
    };
  }
  if (!hooks.refreshTrailing) {
    hooks.refreshTrailing = [](const STrailingInfo* trail) {
      GL_Character* c = GL_Character::Figure();
      // A null trail is ignored, which leaves the figure with the trail it already has.
      if (c != nullptr && trail != nullptr) c->RefreshTrailing(*trail);
    };
  }
}

void WireSkills() {
  SkillHooks& hooks = SkillHooks::Get();
  // Two more hooks of this table, calculateGuide and refreshGetItem, are filled in
  // GL_Game::WireLevelHooks.
  if (!hooks.gameState) hooks.gameState = [] { return GL_Game::instance().GameState(); };
}

}  // namespace

// The order of these calls is free: each fills a different hook table, and no hook is called while
// wiring.
void WireGameplay() {
  WirePlayer();
  WireGuards();
  WireProps();
  WireSkills();
  WireLooks();
}

}  // namespace velmora
