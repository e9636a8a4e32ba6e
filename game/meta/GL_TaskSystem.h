#pragma once
// Missions: goals from the mission table, each paying its reward once, forever. The only kind
// (SkipMatch) is "reach a Normal level index"; progress is not saved but recomputed from the
// level index, and a claimed mission's uid is saved so it comes back Finished.
//
//   GL_TaskSystem::instance().Init();          // saved uids, table, first check
//   GL_TaskSystem::instance().CheckAllTask();  // after each won Normal level
//   GL_TaskSystem::instance().UI_TaskCompleted(*task);  // the claim button

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/save/GL_CoreData.h"
#include "game/meta/MetaTableData.h"
#include "game/core/SRewardData.h"

namespace velmora {

enum class ETaskState : int32_t { Tasking = 0, Completed = 1, Finished = 2, Failure = 3 };
enum class ETaskType : int32_t { SkipMatch = 0 };

class GL_TaskSystem;

// One mission.
class GL_Task {
 public:
  explicit GL_Task(GL_TaskSystem& owner) : _owner(&owner) {}
  virtual ~GL_Task() = default;

  // Copies the row; the state becomes Tasking.
  void Init(const DataModule::TableTaskData& row);
  virtual void InitOneself() {}
  virtual void CheckTask();
  bool IsCompletedTask();

  int32_t TaskRecordNumber_Actually() const { return _taskRecordNumber_Actually; }
  void TaskRecordNumber_Actually(int32_t value) { _taskRecordNumber_Actually = value; }
  ETaskState TaskState() const { return _taskState; }
  // Keeps the owner's count of claimable missions right.
  void TaskState(ETaskState value);

  int32_t _uid = 0;
  ETaskType _taskType = ETaskType::SkipMatch;
  int32_t _taskRecordNumber_Target = 0;
  int32_t _taskDescription = 0;  // text id
  SRewardData _taskRewardData;

 protected:
  int32_t _taskRecordNumber_Actually = 0;
  ETaskState _taskState = ETaskState::Tasking;
  GL_TaskSystem* _owner;
};

// "Reach the Normal level index": the count is the current index.
class GL_Task_SkipMatch : public GL_Task {
 public:
  using GL_Task::GL_Task;
  void CheckTask() override;
};

class GL_TaskSystem : public Singleton<GL_TaskSystem> {
  friend class Singleton<GL_TaskSystem>;

 public:
  void Init();
  void Init(GL_CoreData& coreData, const MetaTableData& tables);
  void ParseTable();
  void CheckAllTask();
  // The claim: only a Completed mission pays, once.
  void UI_TaskCompleted(GL_Task& task);

  // Missions Completed but not yet claimed (the menus' red dot).
  int32_t IsShowTaskTips() const { return _isShowTaskTips; }
  const std::vector<std::unique_ptr<GL_Task>>& TaskList() const { return _taskList; }
  GL_Task* GetTask(int32_t uid) const;
  // The current Normal level index (MetaHooks::normalLevelIndex, else the save record's).
  int32_t NormalLevelIndex() const;

 private:
  friend class GL_Task;
  GL_TaskSystem() = default;
  std::unique_ptr<GL_Task> CrearteTask(ETaskType type);
  GL_CoreData& CoreData() const { return _coreData ? *_coreData : GL_CoreData::instance(); }

  GL_CoreData* _coreData = nullptr;
  MetaTableData _tables;
  int32_t _isShowTaskTips = 0;
  std::vector<std::unique_ptr<GL_Task>> _taskList;
  std::shared_ptr<SaveList<int32_t>> _archiveInfo = std::make_shared<SaveList<int32_t>>();
};

}  // namespace velmora
