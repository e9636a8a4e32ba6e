#pragma once
// A new player's save in a temporary folder, the shipped tables (copied, so a test can change
// values), a fixed local clock, the meta systems reset, and recorders on the meta hooks.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/GL_Time.h"
#include "game/core/GL_Tools.h"
#include "game/data/save/GL_CoreData.h"
#include "game/meta/GL_RewardLogic.h"
#include "game/meta/GL_SkinSystem.h"
#include "game/meta/GL_TaskSystem.h"
#include "game/meta/GL_TrailingSystem.h"
#include "game/meta/MetaHooks.h"
#include "game/meta/MetaTableData.h"
#include "tests/engine/core/FakeDevice.h"

namespace velmora::test {

struct MoneyFlowCall {
  int addOrReduce;
  int change;
  std::string reason;
  bool operator==(const MoneyFlowCall&) const = default;
};

struct LogEventCall {
  std::string type;
  int value;
  bool operator==(const LogEventCall&) const = default;
};

struct TaskEventCall {
  std::string kind, id, name;
  bool operator==(const TaskEventCall&) const = default;
};

class MetaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-meta-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    tables = MetaTableData::FromGameTables();
    ASSERT_FALSE(tables.skins.empty());
    clock = std::make_shared<FixedClock>(LocalDateTime{2026, 3, 10, 9, 0});
    GL_Time::instance().SetClock(clock);
    GL_Tools::SeedRandom(1234);
    ResetSystems();
    core = std::make_unique<GL_CoreData>();
    core->Configure(Settings());
    core->LoadArchivedData();
    GL_RewardLogic::instance().Init(*core);

    MetaHooks& hooks = MetaHooks::Get();
    hooks.refreshSkin = [this](const SSkinInfo& skin, int32_t colour) { worn.emplace_back(skin._uid, colour); };
    hooks.refreshTrailing = [this](const STrailingInfo* trail) { shownTrails.push_back(trail ? trail->_id : 0); };
    hooks.moneyFlow = [this](int32_t a, int32_t c, std::string_view r) { money.push_back({a, c, std::string(r)}); };
    hooks.sendLogEvent = [this](std::string_view t, int32_t v) { logEvents.push_back({std::string(t), v}); };
    hooks.taskEvent = [this](const std::string& k, const std::string& i, const std::string& n) {
      taskEvents.push_back({k, i, n});
    };
  }

  void TearDown() override {
    ResetSystems();
    GL_Time::instance().SetClock(nullptr);
    core.reset();
    std::filesystem::remove_all(dir);
  }

  static void ResetSystems() {
    GL_SkinSystem::DestroyInstance();
    GL_TrailingSystem::DestroyInstance();
    GL_TaskSystem::DestroyInstance();
    GL_RewardLogic::DestroyInstance();
    MetaHooks::Reset();
    SRewardData::Sprites() = nullptr;
  }

  CoreDataSettings Settings() const {
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    settings.systemLanguage = "English";
    settings.startMoneyNumber = tables.global.MoneyNumber;
    return settings;
  }

  // Writes the save and starts again from the file, as a new process would (the systems are
  // made anew; the hooks stay).
  void Restart() {
    ASSERT_TRUE(core->RealSaveData() || !core->IsSave());
    GL_SkinSystem::DestroyInstance();
    GL_TrailingSystem::DestroyInstance();
    GL_TaskSystem::DestroyInstance();
    GL_RewardLogic::DestroyInstance();
    core = std::make_unique<GL_CoreData>();
    core->Configure(Settings());
    core->LoadArchivedData();
    GL_RewardLogic::instance().Init(*core);
  }

  GL_SkinSystem& Skins() { return GL_SkinSystem::instance(); }
  GL_TrailingSystem& Trails() { return GL_TrailingSystem::instance(); }
  void InitSkins() { Skins().Init(*core, tables); }
  void InitTrails() { Trails().Init(*core, tables); }
  SSkinArchiveInfo& SkinSave() { return *core->ArchivedData()._skinArchiveInfo; }
  STrailingArchiveInfo& TrailSave() { return *core->ArchivedData()._TrailingArchiveInfo; }
  void Coins(int value) { core->MoneyNumber(value); }

  std::filesystem::path dir;
  MetaTableData tables;
  std::shared_ptr<FixedClock> clock;
  std::unique_ptr<GL_CoreData> core;
  std::vector<std::tuple<int, int>> worn;  // (uid, colour) per skin applied to the character
  std::vector<int> shownTrails;           // trail id per trail applied (0: none)
  std::vector<MoneyFlowCall> money;
  std::vector<LogEventCall> logEvents;
  std::vector<TaskEventCall> taskEvents;
};

// The uids of a list of skins.
inline std::vector<int> Uids(const std::vector<SSkinInfo*>& list) {
  std::vector<int> out;
  for (const SSkinInfo* s : list) out.push_back(s->_uid);
  return out;
}

// Fixture with an engine, for the scene components (chest rooms, sign-in).
class MetaEngineFixture : public MetaFixture {
 protected:
  eng::test::FakeDevice device;
  eng::Engine engine{device};
};

}  // namespace velmora::test
