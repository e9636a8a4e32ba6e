#pragma once
// The player's five skills: built at start-up from the skill and skill-level tables and the save
// record's skill list, unlocked by Normal level progress (or the skill guide), upgraded with
// coins, fired from the HUD, cooling down every frame the controller drives (menus included)
// with the remaining time kept in the save record across restarts.
//
//   GL_SkillSystem::instance().Init();            // after the level progression
//   GL_SkillSystem::instance().DoUpdate(dt);      // every frame outside Loading / AgeVerification
//   float f = GL_SkillSystem::instance().SpeedUp();
//   GL_SkillSystem::instance().UseSkillGun();     // a HUD button
//
// Plain singleton. Calls outside the skills go through SkillHooks::Get().

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/TableRows.h"
#include "game/skills/GL_SkillBase.h"

namespace DataModule {
class DataModuleManager;
}

namespace velmora {

struct LevelProgressionHooks;

// The rows the skills are built from, in table order.
struct SkillTableData {
  std::vector<DataModule::TableSkillData> skills;
  std::vector<DataModule::TableSkillInfoData> levels;
  static SkillTableData From(const DataModule::DataModuleManager& manager);
  static SkillTableData FromGameTables();
};

class GL_SkillSystem : public Singleton<GL_SkillSystem> {
 public:
  using SkillDic = std::vector<std::pair<ESkillType, std::unique_ptr<GL_SkillBase>>>;

  GL_SkillSystem() = default;

  // The game's save record and tables; also wires the level progression's skill hooks (when a
  // level manager exists). The controller then points the player's links at the skills.
  void Init();
  // The same over a given save owner and rows (tests, tools). Returns false on a data error (a
  // skill type twice, a level row of a type without a skill): no skills are built then.
  bool Init(GL_CoreData& coreData, const SkillTableData& tables);

  void DoUpdate(float dt);
  // How often the controller drove the skills (Init, frames, unlock checks), for the flow checks.
  int _initCount = 0, _updateCount = 0, _checkUnlockCount = 0;

  // 1 + the Shoe's parameter while it is unlocked, else 1.
  float SpeedUp() const;
  // 1 + the Briefcase's parameter while it is unlocked, else 1.
  float GoldBonus() const;

  void UseSkillGun() { UseSkill(ESkillType::Gun); }
  void UseSkillReducer() { UseSkill(ESkillType::Reducer); }
  void UseSkillPotion() { UseSkill(ESkillType::Potion); }
  // The drawn gun has shot a guard: the Gun's cool-down starts.
  void UseSkillGunSuccessed();
  // The skill guide's button: the skill is unlocked with its cool-down cleared.
  void UnlockSkill(ESkillType type);
  // After a won level: every skill whose unlock level is reached unlocks.
  void CheckUnlockSkill();
  // Debug: every active skill Usable with no cool-down.
  void ResetAllSkillCD();
  std::unique_ptr<GL_SkillBase> CreateSkill(ESkillType type);

  // The skill of a type, or nullptr.
  GL_SkillBase* GetSkill(ESkillType type) const;
  // All skills by ascending unlock level (equal levels in table order); screens list this.
  const SkillDic& SkillDictionary() const { return _skillDic; }
  // The skill exists and is still locked (the level progression's guide levels).
  bool IsSkillLocked(ESkillType type) const;
  // Points the level progression's goldBonus and isSkillLocked at this system.
  void WireLevelHooks(LevelProgressionHooks& hooks);

  // The save owner the skills were built over (coins, saves, the Normal level index).
  GL_CoreData& CoreData() const { return *_coreData; }
  // The saved Normal level index (0 without a record).
  int32_t NormalLevelIndex() const;

  // Told of every skill button press (gun, reducer, potion) before the skill runs: the window's
  // replay recording writes it as a `skill` line.
  std::function<void(ESkillType)> _onSkillButton;

  SkillDic _skillDic;
  std::shared_ptr<SaveList<std::shared_ptr<SSkillArchiveInfo>>> _archiveInfo;
  bool _showSkillRed = false;

 private:
  void UseSkill(ESkillType type);
  float PassiveFactor(ESkillType type) const;

  GL_CoreData* _coreData = nullptr;
};

}  // namespace velmora
