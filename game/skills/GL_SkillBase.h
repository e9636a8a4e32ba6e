#pragma once
// One skill: its table row, its upgrade levels, its save entry (level and remaining cool-down)
// and its state. Active skills (Gun, Reducer, Potion) are fired from the HUD and then cool
// down; passive ones (Shoe, Briefcase) stay Disable and work whenever they are unlocked.
// GL_SkillSystem owns one per skill.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/data/save/ArchivedData_Character.h"
#include "game/data/tables/TableRows.h"
#include "game/core/ESkillType.h"

namespace eng {
struct Sprite;
}

namespace velmora {

class GL_SkillSystem;

class GL_SkillBase {
 public:
  static constexpr const char* kIconPath = "Image/Icon/Skill/";

  explicit GL_SkillBase(GL_SkillSystem& system) : _system(&system) {}
  virtual ~GL_SkillBase() = default;
  GL_SkillBase(const GL_SkillBase&) = delete;
  GL_SkillBase& operator=(const GL_SkillBase&) = delete;

  // Copies the row, takes the save entry, sets the first state and the unlock flag, and marks
  // the guide level of the chapter holding the unlock level.
  void Init1(const DataModule::TableSkillData& skillData, std::shared_ptr<SSkillArchiveInfo> archiveInfo,
             int32_t levelValue);
  // One upgrade level of this skill.
  void AddData(const DataModule::TableSkillInfoData& row);
  // Parameter, cost and maximum flag of the current level.
  void RefreshInfo();

  // Remaining cool-down seconds (kept in the save entry).
  float CoolDown() const { return _archiveInfo->_coolDown; }
  ESkillState SkillState() const { return _skillState; }
  // Entering CoolDown stores the current level's cool-down in the save entry and asks for a save.
  void SkillState(ESkillState value);
  void ClearCoolDown();
  // Unlocks the skill once the Normal level index has reached its unlock level.
  void CheckUnlockSkill();
  // Buys (isSpend) or grants the next level; false at the maximum or without enough coins.
  bool UpgradeSkill(bool isSpend);
  // The cool-down countdown.
  void DoUpdate(float dt);
  std::string GetString(int32_t id) const;

  virtual void UseSkill() {}
  virtual void UseSkillSuccessed() {}

  // Analytics name of the type: "gun", "shrink", "potion", "shoes", "bag" ("" for others).
  static std::string_view AnalyticsName(ESkillType type);

  ESkillType _skillType = ESkillType::None;
  std::shared_ptr<eng::Sprite> _icon;
  bool _isActiveSkill = false;
  int32_t _unlockLevel = 0;
  int32_t _skillName = 0;
  int32_t _des1 = 0;
  int32_t _des2 = 0;
  int32_t _skillLevel = 1;
  float _curParam = 0.0f;
  float _nextParam = 0.0f;
  int32_t _cost = 0;
  bool _isUnlock = false;
  bool _isMax = false;
  std::map<int32_t, DataModule::TableSkillInfoData> _skillDataList;
  std::shared_ptr<SSkillArchiveInfo> _archiveInfo = std::make_shared<SSkillArchiveInfo>();

 protected:
  GL_SkillSystem& System() const { return *_system; }

 private:
  ESkillState _skillState = ESkillState::Disable;
  GL_SkillSystem* _system;
};

// The gun is drawn on use; its cool-down starts only when it has shot a guard.
class GL_Skill_Gun : public GL_SkillBase {
 public:
  using GL_SkillBase::GL_SkillBase;
  void UseSkill() override;
  void UseSkillSuccessed() override;
};

class GL_Skill_Reducer : public GL_SkillBase {
 public:
  using GL_SkillBase::GL_SkillBase;
  void UseSkill() override;
};

class GL_Skill_Potion : public GL_SkillBase {
 public:
  using GL_SkillBase::GL_SkillBase;
  void UseSkill() override;
};

// Faster movement while unlocked.
class GL_Skill_Shoe : public GL_SkillBase {
 public:
  using GL_SkillBase::GL_SkillBase;
};

// More coins per won level while unlocked.
class GL_Skill_Briefcase : public GL_SkillBase {
 public:
  using GL_SkillBase::GL_SkillBase;
};

}  // namespace velmora
