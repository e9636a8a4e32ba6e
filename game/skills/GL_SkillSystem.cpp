/*
 * Builds the skills from the two tables and the save's entry list, then routes frame updates, uses
 * and unlocks to them by type. Init checks the tables first, pairs skill rows with save entries,
 * sorts the skills, and adds their level rows last. Skills reach the save owner and the Normal
 * level index back through this system, so _coreData has to be set before they are used. A type
 * without a skill makes the calls by type do nothing or give a neutral answer.
 */
#include "game/skills/GL_SkillSystem.h"

#include <algorithm>
#include <set>

#include "engine/log/Log.h"
#include "game/data/tables/DataModuleManager.h"
#include "game/level/LevelProgression.h"

namespace velmora {

// The dictionary's iteration order becomes the row order, and Init matches skill rows to save
// entries by that position.
SkillTableData SkillTableData::From(const DataModule::DataModuleManager& manager) {
  SkillTableData data;
  for (const auto& [key, row] : manager.TableSkillData_Dictionary()) data.skills.push_back(row);
  for (const auto& [key, row] : manager.TableSkillInfoData_Dictionary()) data.levels.push_back(row);
  return data;
}

SkillTableData SkillTableData::FromGameTables() { return From(DataModule::DataModuleManager::instance()); }

void GL_SkillSystem::Init() {
  ++_initCount;
  Init(GL_CoreData::instance(), SkillTableData::FromGameTables());
}

// On false the skill list stays empty, so later lookups find nothing.
bool GL_SkillSystem::Init(GL_CoreData& coreData, const SkillTableData& tables) {
  _coreData = &coreData;
  _skillDic.clear();

  // The tables are trusted; a broken one builds no skills rather than half of them.
  std::set<int> types;
  for (const auto& row : tables.skills) {
    // The insert reports false for a type already seen: types 1, 2, 2 fail at the third row.
    if (!types.insert(row.SkillType).second) {
      eng::Log::Error("~~~Skill table: skill type ", row.SkillType, " appears twice");
      return false;
    }
  }
  // This check is what allows the level rows to be added below without testing GetSkill for null.
  for (const auto& row : tables.levels) {
    if (types.count(row.SkillType) == 0) {
      eng::Log::Error("~~~Skill level table: row ", row.ID, " names skill type ", row.SkillType, " without a skill");
      return false;
    }
  }

  ArchivedData_Character& record = coreData.ArchivedData();
  if (!record._skillArchiveInfoList) record._skillArchiveInfoList = std::make_shared<SaveList<std::shared_ptr<SSkillArchiveInfo>>>();
  _archiveInfo = record._skillArchiveInfoList;
  // Filled in the shared list itself, so that Init1 receives an entry the save also holds. The
  // list is then padded: three entries for five skills gain two, while surplus entries stay.
  for (auto& entry : *_archiveInfo) {
    if (!entry) entry = std::make_shared<SSkillArchiveInfo>();
  }
  while (_archiveInfo->size() < tables.skills.size()) _archiveInfo->push_back(std::make_shared<SSkillArchiveInfo>());

  const int32_t levelValue = NormalLevelIndex();
  for (size_t j = 0; j < tables.skills.size(); ++j) {
    const auto& row = tables.skills[j];
    const auto type = static_cast<ESkillType>(row.SkillType);
    std::unique_ptr<GL_SkillBase> skill = CreateSkill(type);
    // Entry j belongs to table row j, so this must come before the sort. Reordering the skill rows
    // would give saved levels to other skills.
    skill->Init1(row, (*_archiveInfo)[j], levelValue);
    _skillDic.emplace_back(type, std::move(skill));
  }
  // Skills with the same unlock level keep their table order.
  std::stable_sort(_skillDic.begin(), _skillDic.end(), [](const auto& a, const auto& b) {
    return a.second->_unlockLevel < b.second->_unlockLevel;
  });
  for (const auto& row : tables.levels) GetSkill(static_cast<ESkillType>(row.SkillType))->AddData(row);
  // Needs all level rows in place, because the maximum is judged by their number.
  for (auto& [type, skill] : _skillDic) skill->RefreshInfo();
  return true;
}

void GL_SkillSystem::DoUpdate(float dt) {
  ++_updateCount;
  for (auto& [type, skill] : _skillDic) skill->DoUpdate(dt);
}

// A parameter of 0.15 gives 1.15 once unlocked; a locked or absent skill gives 1, which changes
// nothing.
float GL_SkillSystem::PassiveFactor(ESkillType type) const {
  const GL_SkillBase* skill = GetSkill(type);
  return skill && skill->_isUnlock ? 1.0f + skill->_curParam : 1.0f;
}

float GL_SkillSystem::SpeedUp() const { return PassiveFactor(ESkillType::Shoe); }
float GL_SkillSystem::GoldBonus() const { return PassiveFactor(ESkillType::Briefcase); }

void GL_SkillSystem::UseSkill(ESkillType type) {
  // Told of each press, even when the skill is absent, locked or cooling down.
  if (_onSkillButton) _onSkillButton(type);
  if (GL_SkillBase* skill = GetSkill(type)) skill->UseSkill();
}

// Called by the gun effect after its shot; this is where the gun's cool-down begins.
void GL_SkillSystem::UseSkillGunSuccessed() {
  if (GL_SkillBase* skill = GetSkill(ESkillType::Gun)) skill->UseSkillSuccessed();
}

// Ignores the unlock level, and clears the cool-down and sets the red mark even for a skill
// already unlocked.
void GL_SkillSystem::UnlockSkill(ESkillType type) {
  GL_SkillBase* skill = GetSkill(type);
  if (!skill) return;
  skill->_isUnlock = true;
  skill->ClearCoolDown();
  _showSkillRed = true;
}

void GL_SkillSystem::CheckUnlockSkill() {
  ++_checkUnlockCount;
  for (auto& [type, skill] : _skillDic) skill->CheckUnlockSkill();
}

void GL_SkillSystem::ResetAllSkillCD() {
  for (auto& [type, skill] : _skillDic) {
    // Passive skills must stay Disable and not become Usable.
    if (!skill->_isActiveSkill) continue;
    skill->ClearCoolDown();
    skill->SkillState(ESkillState::Usable);
  }
}

std::unique_ptr<GL_SkillBase> GL_SkillSystem::CreateSkill(ESkillType type) {
  switch (type) {
    case ESkillType::Gun: return std::make_unique<GL_Skill_Gun>(*this);
    case ESkillType::Reducer: return std::make_unique<GL_Skill_Reducer>(*this);
    case ESkillType::Potion: return std::make_unique<GL_Skill_Potion>(*this);
    case ESkillType::Shoe: return std::make_unique<GL_Skill_Shoe>(*this);
    case ESkillType::Briefcase: return std::make_unique<GL_Skill_Briefcase>(*this);
    // Other types get the base class, whose UseSkill does nothing.
    default: return std::make_unique<GL_SkillBase>(*this);
  }
}

GL_SkillBase* GL_SkillSystem::GetSkill(ESkillType type) const {
  for (const auto& [t, skill] : _skillDic) {
    if (t == type) return skill.get();
  }
  return nullptr;
}

bool GL_SkillSystem::IsSkillLocked(ESkillType type) const {
  const GL_SkillBase* skill = GetSkill(type);
  // An absent skill counts as not locked.
  return skill && !skill->_isUnlock;
}

// Both hooks capture this system, so it must outlive them.
void GL_SkillSystem::WireLevelHooks(LevelProgressionHooks& hooks) {
  hooks.goldBonus = [this] { return GoldBonus(); };
  hooks.isSkillLocked = [this](ESkillType type) { return IsSkillLocked(type); };
}

// Zero before Init, or when the save has no level record.
int32_t GL_SkillSystem::NormalLevelIndex() const {
  if (!_coreData) return 0;
  const auto& info = _coreData->ArchivedData()._levelUnlockInfo;
  return info ? info->_curLevelIndex : 0;
}

}  // namespace velmora
