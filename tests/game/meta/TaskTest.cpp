// Missions over the shipped mission table (3, 5, 10 and 20 won levels): reached, claimed once,
// and recreated Finished after a restart.

#include "tests/game/meta/MetaFixture.h"

namespace velmora::test {
namespace {

class Missions : public MetaFixture {
 protected:
  // Writes the index straight into the save record, creating that record if there is none. No
  // mission is re-evaluated here, so a test calls InitTasks or CheckAllTask afterwards to see the
  // effect.
  void LevelIndex(int index) {
    auto& levels = core->ArchivedData()._levelUnlockInfo;
    if (!levels) levels = std::make_shared<SLevelUnlockInfo>();
    levels->_curLevelIndex = index;
  }
  GL_TaskSystem& Tasks() { return GL_TaskSystem::instance(); }
  // Skins and trails are set up before the missions because a claim can pay one out: mission 1003
  // unlocks skin 7.
  void InitTasks() {
    InitSkins();
    InitTrails();
    Tasks().Init(*core, tables);
  }
  GL_Task& Task(int uid) {
    GL_Task* task = Tasks().GetTask(uid);
    EXPECT_NE(task, nullptr);
    return *task;
  }
};

TEST_F(Missions, ReachedMissionsAreCappedAtTheirTarget) {
  LevelIndex(12);
  InitTasks();
  ASSERT_EQ(Tasks().TaskList().size(), 4u);
  EXPECT_EQ(Task(1003).TaskState(), ETaskState::Completed);  // target 10
  EXPECT_EQ(Task(1003).TaskRecordNumber_Actually(), 10);
  EXPECT_EQ(Task(1004).TaskState(), ETaskState::Tasking);  // target 20
  EXPECT_EQ(Task(1004).TaskRecordNumber_Actually(), 12);
  // An index of 12 reaches the targets 3, 5 and 10 but not 20, so three missions wait to be
  // claimed.
  EXPECT_EQ(Tasks().IsShowTaskTips(), 3);
  ASSERT_NE(core->ArchivedData()._taskUidList, nullptr);  // the saved list is created
}

TEST_F(Missions, ClaimPaysOnceAndSurvivesARestart) {
  LevelIndex(0);
  InitTasks();
  EXPECT_EQ(Tasks().IsShowTaskTips(), 0);
  int coins = core->MoneyNumber();
  Tasks().UI_TaskCompleted(Task(1001));  // not reached: nothing
  EXPECT_EQ(core->MoneyNumber(), coins);

  LevelIndex(3);  // a third level won
  Tasks().CheckAllTask();
  EXPECT_EQ(Task(1001).TaskState(), ETaskState::Completed);
  EXPECT_EQ(Tasks().IsShowTaskTips(), 1);
  Tasks().UI_TaskCompleted(Task(1001));
  // The second claim finds the mission already Finished, so the coins rise by 200 once and the uid
  // is saved once.
  Tasks().UI_TaskCompleted(Task(1001));
  EXPECT_EQ(core->MoneyNumber(), coins + 200);
  EXPECT_EQ(Task(1001).TaskState(), ETaskState::Finished);
  EXPECT_EQ(Tasks().IsShowTaskTips(), 0);
  EXPECT_EQ(*core->ArchivedData()._taskUidList, std::vector<int>({1001}));
  EXPECT_EQ(money, (std::vector<MoneyFlowCall>{{1, 200, "mission"}}));
  EXPECT_EQ(logEvents, (std::vector<LogEventCall>{{"Mission", 0}}));
  ASSERT_EQ(taskEvents.size(), 1u);
  EXPECT_EQ(taskEvents[0].kind, "2");
  EXPECT_EQ(taskEvents[0].id, "1001");
  EXPECT_EQ(taskEvents[0].name, tables.textEN.at(501));
  EXPECT_FALSE(taskEvents[0].name.empty());

  // Set before the restart, so the missions are rebuilt with 12 levels won and 1001 already
  // claimed.
  LevelIndex(12);
  Restart();
  InitTasks();
  EXPECT_EQ(Task(1001).TaskState(), ETaskState::Finished);
  // Index 12 is past 1001's target of 3, yet another check must not turn a Finished mission back
  // to Completed.
  Tasks().CheckAllTask();
  EXPECT_EQ(Task(1001).TaskState(), ETaskState::Finished);
  EXPECT_EQ(Tasks().IsShowTaskTips(), 2);  // 1002 and 1003
  Tasks().UI_TaskCompleted(Task(1001));
  Tasks().UI_TaskCompleted(Task(1003));  // a skin reward
  // Still only the first 200: 1001 pays nothing again after the restart, and 1003 pays no coins.
  EXPECT_EQ(core->MoneyNumber(), coins + 200);
  EXPECT_TRUE(Skins().GetSkinInfo(7)->IsUnlocked());
  EXPECT_EQ(*core->ArchivedData()._taskUidList, std::vector<int>({1001, 1003}));
}

TEST_F(Missions, LevelIndexComesFromTheHookWhenSet) {
  // This test never calls LevelIndex, so the 5 comes from the hook. It equals 1002's target, which
  // shows that reaching the target exactly is enough.
  MetaHooks::Get().normalLevelIndex = [] { return 5; };
  InitTasks();
  EXPECT_EQ(Task(1002).TaskState(), ETaskState::Completed);
  EXPECT_EQ(Task(1003).TaskRecordNumber_Actually(), 5);
}

}  // namespace
}  // namespace velmora::test
