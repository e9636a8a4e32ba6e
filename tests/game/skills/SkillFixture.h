#pragma once
// A save record in a temporary folder, small skill tables and a skill system built over them,
// with every call the skills make outside themselves recorded.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/skills/GL_SkillSystem.h"
#include "game/skills/SkillHooks.h"
#include "tests/game/level/LevelFixture.h"

namespace velmora::test {

class SkillFixture : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    SkillHooks::Get() = SkillHooks{};
    SkillHooks& links = SkillHooks::Get();
    links.moneyFlow = [this](int addOrReduce, int amount, std::string_view reason) {
      calls.push_back("flow " + std::to_string(addOrReduce) + " " + std::to_string(amount) + " " + std::string(reason));
    };
    links.skillLevelUp = [this](std::string_view name, int level) {
      calls.push_back("levelUp " + std::string(name) + " " + std::to_string(level));
    };
    links.refreshGetItem = [this] { calls.push_back("refreshGetItem"); };
    links.useGun = [this] { calls.push_back("useGun"); };
    links.useReducer = [this] { calls.push_back("useReducer " + StateName(ESkillType::Reducer)); };
    links.usePotion = [this] { calls.push_back("usePotion " + StateName(ESkillType::Potion)); };
    links.calculateGuide = [this](ESkillType type, int level) {
      calls.push_back("guide " + std::to_string(int(type)) + " " + std::to_string(level));
      if (progression) progression->CalculateGuide(type, level);
    };
    GL_SkillSystem::DestroyInstance();
  }
  void TearDown() override {
    GL_SkillSystem::DestroyInstance();
    SkillHooks::Get() = SkillHooks{};
    LevelFixture::TearDown();
  }

  // A skill row; its five levels have the parameters given and cost 300, 600, 1200, 2400, 0.
  void SkillRow(ESkillType type, bool active, int unlockLevel, std::vector<float> params) {
    DataModule::TableSkillData row;
    row.ID = static_cast<int>(skillTables.skills.size()) + 1;
    row.SkillType = static_cast<int>(type);
    row.SkillIcon = "Icon";
    row.IsActiveSkill = active;
    row.UnlockLevel = unlockLevel;
    skillTables.skills.push_back(row);
    static const int costs[] = {300, 600, 1200, 2400, 0};
    for (size_t i = 0; i < params.size(); ++i) {
      DataModule::TableSkillInfoData level;
      level.ID = row.SkillType * 100 + static_cast<int>(i) + 1;
      level.SkillType = row.SkillType;
      level.SkillLevel = static_cast<int>(i) + 1;
      level.SkillParam = params[i];
      level.UpgradeCost = costs[i % 5];
      skillTables.levels.push_back(level);
    }
  }
  // The five skills as the game ships them (unlock levels 2, 5, 8, 12, 16).
  void ShippedSkills() {
    SkillRow(ESkillType::Gun, true, 2, {90, 75, 60, 45, 30});
    SkillRow(ESkillType::Reducer, true, 5, {90, 75, 60, 45, 30});
    SkillRow(ESkillType::Potion, true, 8, {90, 75, 60, 45, 30});
    SkillRow(ESkillType::Shoe, false, 12, {0.05f, 0.1f, 0.15f, 0.2f, 0.25f});
    SkillRow(ESkillType::Briefcase, false, 16, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
  }

  // The skill system over the current save record, as at a start of the game.
  GL_SkillSystem& Skills() {
    GL_SkillSystem::DestroyInstance();
    GL_SkillSystem& system = GL_SkillSystem::instance();
    EXPECT_TRUE(system.Init(core, skillTables));
    return system;
  }
  void SaveIndex(int index) {
    if (!core.ArchivedData()._levelUnlockInfo) core.ArchivedData()._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    core.ArchivedData()._levelUnlockInfo->_curLevelIndex = index;
  }
  GL_SkillBase& Skill(ESkillType type) {
    GL_SkillBase* skill = GL_SkillSystem::instance().GetSkill(type);
    EXPECT_NE(skill, nullptr);
    return *skill;
  }
  std::string StateName(ESkillType type) {
    GL_SkillBase* skill = GL_SkillSystem::instance().GetSkill(type);
    if (!skill) return "none";
    static const char* names[] = {"Disable", "Usable", "CoolDown", "Await"};
    return names[static_cast<int>(skill->SkillState())];
  }
  // Runs the cool-downs for `seconds` in frames of `dt` (a binary fraction, so sums are exact).
  void Run(float seconds, float dt = 0.03125f) {
    const long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) GL_SkillSystem::instance().DoUpdate(dt);
  }

  SkillTableData skillTables;
  std::vector<std::string> calls;
};

}  // namespace velmora::test
