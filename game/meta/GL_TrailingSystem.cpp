/*
 * Tracks which trails are unlocked, which one the player chose and which one is being tried out.
 * The chosen trail is archived and set through CurTrailingID. A trial changes what is shown,
 * through Show, and leaves the choice alone, so StopTryOutTrailing can bring the chosen trail
 * back. RefreshTryTrailingData turns the current trial into a trail that may be offered, and it
 * has to run before StopTryOutTrailing, which clears the trial id.
 */
#include "game/meta/GL_TrailingSystem.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/data/tables/GL_ConstData.h"
#include "game/meta/ListHelpers.h"
#include "game/meta/MetaHooks.h"

namespace velmora {

using meta_lists::Contains;
using meta_lists::RemoveAll;

void GL_TrailingSystem::Init() { Init(GL_CoreData::instance(), MetaTableData::FromGameTables()); }

void GL_TrailingSystem::Init(GL_CoreData& coreData, const MetaTableData& tables) {
  _coreData = &coreData;
  _tryOutList = tables.global.TrailingTryOutList;
  _skinOneTrailID = tables.global.SkinOneTrailID;
  _rows = tables.trails;
  _curTrailingID = 0;
  _curTrailingInfo = nullptr;
  // -1 stands for no trial, while 0 in _curTrailingID stands for no chosen trail.
  _curTryTrailingID = -1;

  ArchivedData_Character& record = coreData.ArchivedData();
  _archiveInfo = record._TrailingArchiveInfo ? record._TrailingArchiveInfo : std::make_shared<STrailingArchiveInfo>();
  if (!_archiveInfo->_trailingShowList) _archiveInfo->_trailingShowList = std::make_shared<SaveList<int32_t>>();
  if (!_archiveInfo->_trailingUnlockList) _archiveInfo->_trailingUnlockList = std::make_shared<SaveList<int32_t>>();

  ParseTable();

  int32_t chosen = _archiveInfo->_curTrailingID;
  // An unknown id is logged but stays in the archive, and nothing is shown. A saved 0 takes the
  // other branch, where the setter returns early because the value is already 0.
  if (chosen != 0 && Find(chosen) == nullptr) {
    eng::Log::Error("~~~saved trail ", chosen, " is not in the trail table; no trail is shown");
  } else {
    CurTrailingID(chosen);
  }
  RefreshTrailingInfo();
}

// Rebuilds the trail objects, then marks the unlocked ones, then sorts them into lists. _trails
// owns the objects; the other lists hold plain pointers to them and are therefore cleared together
// with it.
void GL_TrailingSystem::ParseTable() {
  _trails.clear();
  _trailingOrder.clear();
  _trailingList.clear();
  _trailingUnlockList.clear();
  _trailingLockDic.clear();

  for (const DataModule::TableTrailingData& row : _rows) {
    if (_trailingList.count(row.ID) != 0) {
      eng::Log::Error("~~~trail id ", row.ID, " appears twice in the trail table; the first row is kept");
      continue;
    }
    auto info = std::make_unique<STrailingInfo>();
    info->_id = row.ID;
    info->_nameID = row.Name;
    info->_initialUnlockType = static_cast<EUnlockType>(row.UnlockType);
    info->_unlockType = info->_initialUnlockType;
    info->_icon = std::string(GL_ConstData::trailingIcon) + row.TrailingIcon;
    info->_trailingSite = std::string(GL_ConstData::TrailingEffect) + row.TrailingPrefab;
    _trailingList[row.ID] = info.get();
    _trailingOrder.push_back(info.get());
    _trails.push_back(std::move(info));
  }

  std::vector<int32_t>& saved = *_archiveInfo->_trailingUnlockList;
  for (size_t i = saved.size(); i-- > 0;)
    if (STrailingInfo* info = Find(saved[i])) info->_unlockType = EUnlockType::DefaultUnlock;
  if (STrailingInfo* owned = Find(_skinOneTrailID)) owned->_unlockType = EUnlockType::DefaultUnlock;

  for (const auto& trail : _trails) {
    // Indexing creates a list for each class that has a trail, even if none of its trails is
    // locked.
    std::vector<STrailingInfo*>& locked = _trailingLockDic[trail->_initialUnlockType];
    if (!trail->IsUnlocked()) {
      locked.push_back(trail.get());
    } else {
      if (!Contains(saved, trail->_id)) saved.push_back(trail->_id);
      _trailingUnlockList.push_back(trail.get());
    }
  }
}

STrailingInfo* GL_TrailingSystem::Find(int32_t id) const {
  auto it = _trailingList.find(id);
  return it == _trailingList.end() ? nullptr : it->second;
}

// Changes the shown trail without touching the chosen id or the archive. A null info reaches the
// hook as well and means that no trail is shown.
void GL_TrailingSystem::Show(STrailingInfo* info) {
  _curTrailingInfo = info;
  const MetaHooks& hooks = MetaHooks::Get();
  if (hooks.refreshTrailing) hooks.refreshTrailing(info);
}

void GL_TrailingSystem::CurTrailingID(int32_t value) {
  if (value == _curTrailingID) return;
  _curTrailingID = value;
  Show(Find(value));
  _archiveInfo->_curTrailingID = value;
  RefreshTrailingInfo();
}

const STrailingInfo* GL_TrailingSystem::GetTrailingInfo(int32_t id) const { return Find(id); }

bool GL_TrailingSystem::CheckUnlocked(int32_t id) const {
  STrailingInfo* info = Find(id);
  return info != nullptr && Contains(_trailingUnlockList, info);
}

bool GL_TrailingSystem::CheckCanShow(int32_t id) const { return Contains(*_archiveInfo->_trailingShowList, id); }

const std::vector<STrailingInfo*>* GL_TrailingSystem::LockedList(EUnlockType type) const {
  auto it = _trailingLockDic.find(type);
  return it == _trailingLockDic.end() ? nullptr : &it->second;
}

bool GL_TrailingSystem::TypeSkinIsAllUnlock(EUnlockType type) const {
  const std::vector<STrailingInfo*>* list = LockedList(type);
  return list == nullptr || list->empty();
}

// True when a special trail is still locked and at least one trial has been recorded in the show
// list.
bool GL_TrailingSystem::HasCanUnlock() const {
  return !TypeSkinIsAllUnlock(EUnlockType::SpecialUnlock) && !_archiveInfo->_trailingShowList->empty();
}

// An empty try-out list gives true. A listed id without a table row is never unlocked, so it keeps
// the result false.
bool GL_TrailingSystem::TryTrailingIsAllUnlocked() const {
  return std::all_of(_tryOutList.begin(), _tryOutList.end(), [this](int32_t id) { return CheckUnlocked(id); });
}

void GL_TrailingSystem::TryOutTrailing() {
  if (TypeSkinIsAllUnlock(EUnlockType::SpecialUnlock) || _tryOutList.empty()) return;
  const auto count = static_cast<int32_t>(_tryOutList.size());
  // A reference into the archive, so each step of the search below also moves the saved position.
  int32_t& index = _archiveInfo->_tryOutIndex;
  // A position past a shortened list (an old save) starts over.
  if (index < 0 || index >= count) index = 0;
  int32_t id = -1;
  // Looks for the next locked trail, going round the list at most once. With ids 4, 7, 9, position
  // 1 and 7 already unlocked, the position moves to 2 and 9 is tried. If all of them are unlocked,
  // the last one looked at is used.
  for (int32_t tries = 0; tries < count; ++tries) {
    id = _tryOutList[static_cast<size_t>(index)];
    if (!CheckUnlocked(id)) break;
    index = index + 1 >= count ? 0 : index + 1;
  }
  if (id != -1) TryOutTrailing(id);
}

void GL_TrailingSystem::TryOutTrailing(int32_t id) {
  _curTryTrailingID = id;
  Show(Find(id));
}

void GL_TrailingSystem::StopTryOutTrailing() {
  // The trial ends with the level: a trial that was not won must not be offered after a later
  // win without a pickup.
  _curTryTrailingID = -1;
  STrailingInfo* chosen = Find(_curTrailingID);
  // Switches back when a trial replaced the chosen trail. With no chosen trail, chosen is null and
  // the trial trail is taken away. If the right trail is already shown, the hook is not called
  // again.
  if (_curTrailingInfo != nullptr && _curTrailingInfo != chosen) Show(chosen);
}

// Records the running trial in the show list and moves on, so the next trial starts its search at
// the following id. Clearing the trial id at the end keeps a second call from advancing again.
void GL_TrailingSystem::RefreshTryTrailingData() {
  if (_curTryTrailingID == -1) return;
  std::vector<int32_t>& shown = *_archiveInfo->_trailingShowList;
  if (!Contains(shown, _curTryTrailingID)) shown.push_back(_curTryTrailingID);
  NextTryOutTrailingID();
  RefreshTrailingInfo();
  _curTryTrailingID = -1;
}

void GL_TrailingSystem::NextTryOutTrailingID() {
  const auto count = static_cast<int32_t>(_tryOutList.size());
  int32_t& index = _archiveInfo->_tryOutIndex;
  // With 3 entries the position runs 0, 1, 2, 0. An empty list has a count of 0, so the test
  // against -1 holds and the position becomes 0.
  index = index < 0 || index >= count - 1 ? 0 : index + 1;
}

void GL_TrailingSystem::UnlockTrailing(int32_t id) {
  STrailingInfo* info = Find(id);
  if (info == nullptr || TypeSkinIsAllUnlock(info->_initialUnlockType)) return;
  if (!info->IsUnlocked()) UnlockLogic(*info);
}

// Sets the type, then stops if the trail is already listed or is not the table's own object, so no
// id is saved twice. Otherwise the new trail also becomes the chosen one.
void GL_TrailingSystem::UnlockLogic(STrailingInfo& info) {
  info._unlockType = EUnlockType::DefaultUnlock;
  if (Contains(_trailingUnlockList, &info) || Find(info._id) != &info) return;
  RemoveAll(_trailingLockDic[info._initialUnlockType], &info);
  _trailingUnlockList.push_back(&info);
  CurTrailingID(info._id);
  _archiveInfo->_trailingUnlockList->push_back(info._id);
  // Needed although CurTrailingID refreshes too: that refresh ran before the id joined the saved
  // list.
  RefreshTrailingInfo();
}

// Unlocks everything but leaves the chosen and the shown trail as they are. The Contains tests
// keep ids already saved from being added again.
void GL_TrailingSystem::UnlockAllTrailing() {
  std::vector<int32_t>& saved = *_archiveInfo->_trailingUnlockList;
  for (const auto& trail : _trails) {
    trail->_unlockType = EUnlockType::DefaultUnlock;
    RemoveAll(_trailingLockDic[trail->_initialUnlockType], trail.get());
    if (!Contains(_trailingUnlockList, trail.get())) _trailingUnlockList.push_back(trail.get());
    if (!Contains(saved, trail->_id)) saved.push_back(trail->_id);
  }
  RefreshTrailingInfo();
}

void GL_TrailingSystem::RefreshTrailingInfo() {
  if (_coreData != nullptr) _coreData->RefreshTrailingInfo(_archiveInfo);
}

}  // namespace velmora
