#pragma once
// The running effects of the three active skills inside a level: the drawn gun that shoots the
// nearest visible guard by itself, the shrink and the invisibility potion. A skill decides
// whether it may be used and runs its cool-down; the item system only holds the effects,
// updates them every Playing frame and ends them (ClearEffect on every new start and end of a
// level).
//
//   GL_ItemSystem::instance().Init();          // at start-up
//   GL_ItemSystem::instance().UseGun();        // from the Gun skill
//   GL_ItemSystem::instance().DoUpdate(dt);    // each Playing frame
//   bool hidden = GL_ItemSystem::instance().IsPotioning();
//
// Scene singleton, placed in the game scene as "GL_ItemSystem" with its four scene values.
// Calls outside the items go through SkillHooks::Get().

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "game/core/SceneSingleton.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

class GL_CoreData;
class GL_GuardBase;

// One effect; DoUpdate returns false when the effect has finished.
class GL_ItemBase {
 public:
  virtual ~GL_ItemBase() = default;
  virtual bool DoUpdate(float dt) = 0;
  virtual void DoEnter() = 0;
  virtual void DoExit() = 0;

  float _timer = 0.0f;
  float _effectTime = 0.0f;
};

// Draws the gun, then each Playing frame looks for the nearest visible live guard in range and
// shoots it through the character's shot routine; ends when it has shot.
class GL_Item_Gun : public GL_ItemBase {
 public:
  void Init(float range) { _range = range; }
  bool DoUpdate(float dt) override;
  void DoEnter() override;
  void DoExit() override {}
  // The guard the gun would shoot now, or nullptr: nearest in range whose line of sight from
  // one unit above the character first hits something on the "Guard" layer.
  GL_GuardBase* FindTarget() const;

  float _range = 0.0f;
};

// The character shrinks until the effect is cleared.
class GL_Item_Reducer : public GL_ItemBase {
 public:
  void Init(float time, float scale) {
    _effectTime = time;
    _targetScale = scale;
  }
  bool DoUpdate(float) override { return true; }
  void DoEnter() override;
  void DoExit() override;

  float _targetScale = 1.0f;
};

// The character is invisible to guards until the effect is cleared or the gun fires.
class GL_Item_Potion : public GL_ItemBase {
 public:
  void Init(float time) { _effectTime = time; }
  bool DoUpdate(float) override { return true; }
  void DoEnter() override;
  void DoExit() override;
};

class GL_ItemSystem : public SceneSingleton<GL_ItemSystem> {
 public:
  static constexpr const char* kTypeName = "GL_ItemSystem";
  static void Reflect(eng::Reflector& r);

  // Takes the save record's item record (a fresh one when it has none) and makes the three
  // effects from the scene values.
  void Init();
  // The same over a given save owner (tests, tools).
  void Init(GL_CoreData& coreData);
  // Each Playing frame: every effect runs; finished ones exit and leave the list.
  void DoUpdate(float dt);
  // Every running effect exits, the last started first.
  void ClearEffect();

  void UseGun() { StartEffect(_itemGun.get()); }
  void UseReducer() { StartEffect(_itemReducer.get()); }
  void UsePotion() { StartEffect(_itemPotion.get()); }
  void ExitGun();
  // The potion's exit runs whether or not it was running (the end of a gun shot).
  void ExitPotion();
  bool IsPotioning() const { return IsRunning(_itemPotion.get()); }
  bool IsReducering() const { return IsRunning(_itemReducer.get()); }
  bool IsGunning() const { return IsRunning(_itemGun.get()); }
  void RefreshItemData();

  const std::vector<GL_ItemBase*>& EffectList() const { return _effectList; }

  // Scene values.
  float _gunRange = 8.0f;
  float _reducerTime = 0.0f;
  float _reducerScale = 0.5f;
  float _potionTime = 0.0f;
  // How often the controller drove the items (Init, frames, ClearEffect), for the flow checks.
  int _initCount = 0, _updateCount = 0, _clearCount = 0;

  std::shared_ptr<SItemData> _archiveInfo;
  std::unique_ptr<GL_Item_Gun> _itemGun;
  std::unique_ptr<GL_Item_Reducer> _itemReducer;
  std::unique_ptr<GL_Item_Potion> _itemPotion;

 private:
  void StartEffect(GL_ItemBase* effect);
  bool IsRunning(const GL_ItemBase* effect) const;
  void Remove(GL_ItemBase* effect);

  std::vector<GL_ItemBase*> _effectList;
  GL_CoreData* _coreData = nullptr;
};

// Remembers where the skill guide's icon flight starts; the save keeps an old guide record.
class GL_NewbieGuide : public SceneSingleton<GL_NewbieGuide> {
 public:
  static constexpr const char* kTypeName = "GL_NewbieGuide";
  static void Reflect(eng::Reflector& r);

  void Init() { ++_initCount; }

  int _initCount = 0;
  std::shared_ptr<SNewbieGuideInfo> _guideInfo;
  // World position of the opened cage's captive, written by the cage prop.
  eng::Vec3 _guideItemStartPos{0.0f};
};

// Registers the item components by name, once at start-up.
void RegisterSkillComponents();

}  // namespace velmora
