/*
 * Keeps one skill's level, cool-down and unlock flag in step with its tables and its save entry.
 * Setup has a fixed order: Init1 binds the row and the entry, AddData collects the upgrade levels,
 * and RefreshInfo then picks the values of the current level. From there a use leads to CoolDown,
 * DoUpdate counts the time down, and the skill returns to Usable. For active skills _curParam is
 * the cool-down length in seconds. The entry is shared with the save, so changes to it are written
 * by the next save.
 */
#include "game/skills/GL_SkillBase.h"

#include <iterator>
#include <string_view>

#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "game/data/tables/GameDataTable.h"
#include "game/core/HookCheck.h"
#include "game/skills/GL_ItemSystem.h"
#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"

namespace velmora {

void GL_SkillBase::Init1(const DataModule::TableSkillData& skillData, std::shared_ptr<SSkillArchiveInfo> archiveInfo,
                         int32_t levelValue) {
  _skillType = static_cast<ESkillType>(skillData.SkillType);
  _icon = eng::Resources::Load<eng::Sprite>(std::string(kIconPath) + skillData.SkillIcon);
  _isActiveSkill = skillData.IsActiveSkill;
  _unlockLevel = skillData.UnlockLevel;
  _skillName = skillData.SkillName;
  _des1 = skillData.Describe1;
  _des2 = skillData.Describe2;
  _skillDataList.clear();
  // A null entry is replaced by one that belongs to this skill alone and is not part of the save
  // list.
  _archiveInfo = archiveInfo ? std::move(archiveInfo) : std::make_shared<SSkillArchiveInfo>();
  _skillLevel = _archiveInfo->_level;
  // The first state is set directly: a cool-down read from the save must not be restarted.
  if (!_isActiveSkill) {
    _skillState = ESkillState::Disable;
  } else {
    // A saved remainder of 12.5 starts the skill in CoolDown with 12.5 seconds left.
    _skillState = _archiveInfo->_coolDown <= 0.0f ? ESkillState::Usable : ESkillState::CoolDown;
  }
  // Sets the flag quietly: unlike CheckUnlockSkill, it raises no red mark and leaves the saved
  // cool-down alone.
  if (_unlockLevel <= levelValue) _isUnlock = true;

  const SkillHooks& links = SkillHooks::Get();
  if (links.calculateGuide) {
    links.calculateGuide(_skillType, _unlockLevel);
  } else {
    ReportUnsetHook("SkillHooks.calculateGuide");
  }
}

// Keyed by level, so a second row for the same level replaces the first. RefreshInfo must run
// afterwards for the row to count.
void GL_SkillBase::AddData(const DataModule::TableSkillInfoData& row) { _skillDataList[row.SkillLevel] = row; }

void GL_SkillBase::RefreshInfo() {
  // A saved level above the table's (the table lost levels) reads as its highest level.
  auto it = _skillDataList.upper_bound(_skillLevel);
  // Takes the last row at or below the level: with rows 1 to 5, a saved level 7 uses row 5. A
  // level below the first row leaves the parameter and cost as they were.
  if (it != _skillDataList.begin()) {
    const DataModule::TableSkillInfoData& row = std::prev(it)->second;
    _curParam = row.SkillParam;
    _cost = row.UpgradeCost;
  }
  // The row count serves as the highest level, which assumes levels numbered from 1 without gaps.
  // With five rows, level 4 reads row 5 as next and level 5 is the maximum.
  if (_skillLevel < static_cast<int32_t>(_skillDataList.size())) {
    _isMax = false;
    auto next = _skillDataList.find(_skillLevel + 1);
    if (next != _skillDataList.end()) _nextParam = next->second.SkillParam;
  } else {
    _isMax = true;
  }
}

void GL_SkillBase::SkillState(ESkillState value) {
  // Entering CoolDown again while cooling down therefore does not restart the time.
  if (_skillState == value) return;
  _skillState = value;
  if (value == ESkillState::CoolDown) {
    _archiveInfo->_coolDown = _curParam;
    System().CoreData().SaveData();
  }
}

// Leaves the state as it is; a skill in CoolDown turns Usable at its next DoUpdate.
void GL_SkillBase::ClearCoolDown() {
  _archiveInfo->_coolDown = 0.0f;
  System().CoreData().SaveData();
}

void GL_SkillBase::CheckUnlockSkill() {
  if (_isUnlock || _unlockLevel > System().NormalLevelIndex()) return;
  _isUnlock = true;
  ClearCoolDown();
  System()._showSkillRed = true;
}

bool GL_SkillBase::UpgradeSkill(bool isSpend) {
  if (_isMax) return false;
  GL_CoreData& core = System().CoreData();
  const SkillHooks& links = SkillHooks::Get();
  if (isSpend) {
    // Exactly the cost is enough: 300 coins buy an upgrade costing 300.
    if (core.MoneyNumber() < _cost) return false;
    core.AddMoneyNumber(-_cost, true);
    if (links.moneyFlow) links.moneyFlow(0, _cost, "upgrade");
  }
  _archiveInfo->_level += 1;
  _skillLevel = _archiveInfo->_level;
  if (_skillState == ESkillState::CoolDown) {
    // An upgrade ends a running cool-down.
    _skillState = ESkillState::Usable;
    _archiveInfo->_coolDown = 0.0f;
  }
  // Must follow the level change and the payment, since it replaces _cost with the price of the
  // level after this one.
  RefreshInfo();
  core.SaveData();
  SkillHooks::Call(links.refreshGetItem);
  if (links.skillLevelUp) links.skillLevelUp(AnalyticsName(_skillType), _skillLevel);
  return true;
}

void GL_SkillBase::DoUpdate(float dt) {
  if (_skillState != ESkillState::CoolDown) return;
  // Written with the next save; a restart resumes from the last written value. A cool-down
  // cleared while it ran (an unlock) ends here too, rather than hanging at nothing left.
  _archiveInfo->_coolDown -= dt;
  // With 0.01 seconds left, a frame of 0.016 gives -0.006, which is stored as zero.
  if (_archiveInfo->_coolDown <= 0.0f) {
    _archiveInfo->_coolDown = 0.0f;
    SkillState(ESkillState::Usable);
  }
}

std::string GL_SkillBase::GetString(int32_t id) const {
  const SkillHooks& links = SkillHooks::Get();
  if (links.getString) return links.getString(id);
  const DataModule::TableTextData* row = DataModule::GameDataTable::GetTableTextData(id);
  return row ? row->Text(System().CoreData().Language()) : std::string();
}

std::string_view GL_SkillBase::AnalyticsName(ESkillType type) {
  switch (type) {
    case ESkillType::Gun: return "gun";
    case ESkillType::Reducer: return "shrink";
    case ESkillType::Potion: return "potion";
    case ESkillType::Shoe: return "shoes";
    case ESkillType::Briefcase: return "bag";
    default: return "";
  }
}

// The state stays Usable here; UseSkillSuccessed starts the cool-down once a guard has been shot.
void GL_Skill_Gun::UseSkill() {
  if (SkillState() != ESkillState::Usable) return;
  const SkillHooks& links = SkillHooks::Get();
  if (links.useGun) {
    links.useGun();
  } else {
    ReportUnsetHook("SkillHooks.useGun");
  }
}

void GL_Skill_Gun::UseSkillSuccessed() { SkillState(ESkillState::CoolDown); }

void GL_Skill_Reducer::UseSkill() {
  if (SkillState() != ESkillState::Usable) return;
  // Set before the effect starts, so a further use during the hook is already refused.
  SkillState(ESkillState::CoolDown);
  const SkillHooks& links = SkillHooks::Get();
  if (links.useReducer) {
    links.useReducer();
  } else {
    ReportUnsetHook("SkillHooks.useReducer");
  }
}

void GL_Skill_Potion::UseSkill() {
  if (SkillState() != ESkillState::Usable) return;
  SkillState(ESkillState::CoolDown);
  const SkillHooks& links = SkillHooks::Get();
  if (links.usePotion) {
    links.usePotion();
  } else {
    ReportUnsetHook("SkillHooks.usePotion");
  }
}

}  // namespace velmora
