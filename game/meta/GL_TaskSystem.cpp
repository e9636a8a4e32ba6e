/*
 * Builds a task for each mission row and takes it from Tasking to Completed when its count reaches
 * the target, then to Finished when it is claimed. Init binds the save record, rebuilds the list
 * and runs the first check. A claim pays the reward and stores the uid in the saved list, which
 * ParseTable reads back so that a paid mission returns as Finished.
 */
#include "game/meta/GL_TaskSystem.h"

#include <algorithm>
#include <string>

#include "game/meta/GL_RewardLogic.h"
#include "game/meta/MetaHooks.h"

namespace velmora {

void GL_Task::Init(const DataModule::TableTaskData& row) {
  _uid = row.Uid;
  _taskType = static_cast<ETaskType>(row.TaskType);
  _taskRecordNumber_Target = row.TaskTargetParam;
  _taskDescription = row.TaskDescription;
  _taskRewardData = SRewardData(row.RewardType, row.RewardValue);
  TaskState(ETaskState::Tasking);
  InitOneself();
}

void GL_Task::TaskState(ETaskState value) {
  // Leaving early on an unchanged state keeps the owner's count exact: Tasking to Completed adds
  // 1, Completed to Finished takes 1 away, and Tasking to Finished (a saved claim) changes
  // nothing.
  if (value == _taskState) return;
  if (_taskState == ETaskState::Completed) _owner->_isShowTaskTips -= 1;
  if (value == ETaskState::Completed) _owner->_isShowTaskTips += 1;
  _taskState = value;
}

void GL_Task::CheckTask() {
  if (_taskState == ETaskState::Tasking) IsCompletedTask();
}

bool GL_Task::IsCompletedTask() {
  if (_taskState != ETaskState::Tasking) return false;
  if (_taskRecordNumber_Actually < _taskRecordNumber_Target) return false;
  // Caps the count at the goal: with target 10 and level index 12, 10 is stored.
  _taskRecordNumber_Actually = _taskRecordNumber_Target;
  TaskState(ETaskState::Completed);
  return true;
}

void GL_Task_SkipMatch::CheckTask() {
  _taskRecordNumber_Actually = _owner->NormalLevelIndex();
  IsCompletedTask();
}

void GL_TaskSystem::Init() { Init(GL_CoreData::instance(), MetaTableData::FromGameTables()); }

void GL_TaskSystem::Init(GL_CoreData& coreData, const MetaTableData& tables) {
  _coreData = &coreData;
  _tables = tables;
  ArchivedData_Character& record = coreData.ArchivedData();
  if (!record._taskUidList) {
    record._taskUidList = std::make_shared<SaveList<int32_t>>();
    coreData.SaveData();
  }
  // Shares the record's own list, so a uid pushed at claim time is already in the record when it
  // is saved. ParseTable needs this list, so it must be bound first.
  _archiveInfo = record._taskUidList;
  ParseTable();
  CheckAllTask();
}

std::unique_ptr<GL_Task> GL_TaskSystem::CrearteTask(ETaskType type) {
  if (type == ETaskType::SkipMatch) return std::make_unique<GL_Task_SkipMatch>(*this);
  return std::make_unique<GL_Task>(*this);
}

void GL_TaskSystem::ParseTable() {
  // Destroys the old tasks, so pointers from GetTask do not survive a rebuild. Destroyed tasks do
  // not lower the count, hence the reset.
  _taskList.clear();
  _isShowTaskTips = 0;
  for (const DataModule::TableTaskData& row : _tables.tasks) {
    std::unique_ptr<GL_Task> task = CrearteTask(static_cast<ETaskType>(row.TaskType));
    task->Init(row);
    // Must follow Init, which sets the state to Tasking.
    if (std::find(_archiveInfo->begin(), _archiveInfo->end(), task->_uid) != _archiveInfo->end())
      task->TaskState(ETaskState::Finished);
    _taskList.push_back(std::move(task));
  }
}

void GL_TaskSystem::CheckAllTask() {
  for (const auto& task : _taskList) task->CheckTask();
}

GL_Task* GL_TaskSystem::GetTask(int32_t uid) const {
  for (const auto& task : _taskList)
    if (task->_uid == uid) return task.get();
  return nullptr;
}

int32_t GL_TaskSystem::NormalLevelIndex() const {
  const MetaHooks& hooks = MetaHooks::Get();
  if (hooks.normalLevelIndex) return hooks.normalLevelIndex();
  const auto& levels = CoreData().ArchivedData()._levelUnlockInfo;
  return levels ? levels->_curLevelIndex : 0;
}

void GL_TaskSystem::UI_TaskCompleted(GL_Task& task) {
  if (task.TaskState() != ETaskState::Completed) return;
  // Set before paying, so a repeated call stops at the check above.
  task.TaskState(ETaskState::Finished);
  GL_RewardLogic::instance().RewardSettlement(task._taskRewardData, "mission", 1);
  const MetaHooks& hooks = MetaHooks::Get();
  if (hooks.sendLogEvent) hooks.sendLogEvent("Mission", 0);
  if (hooks.taskEvent) {
    std::string name;
    if (hooks.englishText) {
      name = hooks.englishText(task._taskDescription).value_or(std::string());
    } else if (auto text = _tables.textEN.find(task._taskDescription); text != _tables.textEN.end()) {
      name = text->second;
    }
    hooks.taskEvent("2", std::to_string(task._uid), name);
  }
  // The uid has to be listed before SaveData, or the mission would be claimable again after the
  // next load.
  if (std::find(_archiveInfo->begin(), _archiveInfo->end(), task._uid) == _archiveInfo->end())
    _archiveInfo->push_back(task._uid);
  CoreData().SaveData();
  if (hooks.refreshTask) hooks.refreshTask();
}

}  // namespace velmora
