#pragma once
// The trails: every trail of the trail table, which are unlocked, the chosen one, and the try-out
// that lends the next still-locked trail of the global try-out list for the rest of a level.
// The shown trail (chosen or on trial) reaches the character through MetaHooks::refreshTrailing.
//
//   GL_TrailingSystem::instance().Init();
//   GL_TrailingSystem::instance().TryOutTrailing();       // a try-out pickup was touched
//   GL_TrailingSystem::instance().RefreshTryTrailingData(); // the level was won: offer it
//   GL_TrailingSystem::instance().StopTryOutTrailing();   // back in the main menu
//
// Plain singleton. Lookups return nullptr for "none".

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/core/Singleton.h"
#include "game/data/save/GL_CoreData.h"
#include "game/meta/MetaTableData.h"
#include "game/meta/STrailingInfo.h"

namespace velmora {

class GL_TrailingSystem : public Singleton<GL_TrailingSystem> {
  friend class Singleton<GL_TrailingSystem>;

 public:
  void Init();
  void Init(GL_CoreData& coreData, const MetaTableData& tables);

  int32_t CurTrailingID() const { return _curTrailingID; }
  void CurTrailingID(int32_t value);
  // The trail shown on the character: the chosen one or the one on trial; nullptr for none.
  const STrailingInfo* CurTrailingInfo() const { return _curTrailingInfo; }
  int32_t CurTryTrailingID() const { return _curTryTrailingID; }

  const STrailingInfo* GetTrailingInfo(int32_t id) const;
  bool CheckUnlocked(int32_t id) const;
  bool CheckCanShow(int32_t id) const;
  bool TypeSkinIsAllUnlock(EUnlockType type) const;
  bool HasCanUnlock() const;
  bool TryTrailingIsAllUnlocked() const;

  void TryOutTrailing();
  void TryOutTrailing(int32_t id);
  void StopTryOutTrailing();
  void RefreshTryTrailingData();
  void NextTryOutTrailingID();

  void UnlockTrailing(int32_t id);
  void UnlockAllTrailing();
  void RefreshTrailingInfo();

  const std::vector<const STrailingInfo*>& TrailingOrder() const { return _trailingOrder; }
  const std::vector<STrailingInfo*>& TrailingUnlockList() const { return _trailingUnlockList; }
  const std::vector<STrailingInfo*>* LockedList(EUnlockType type) const;
  const STrailingArchiveInfo& ArchiveInfo() const { return *_archiveInfo; }

 private:
  GL_TrailingSystem() = default;
  STrailingInfo* Find(int32_t id) const;
  void ParseTable();
  void UnlockLogic(STrailingInfo& info);
  void Show(STrailingInfo* info);

  GL_CoreData* _coreData = nullptr;
  std::vector<int32_t> _tryOutList;
  int32_t _skinOneTrailID = 0;
  std::vector<DataModule::TableTrailingData> _rows;
  std::vector<std::unique_ptr<STrailingInfo>> _trails;  // table order; the other lists point here
  std::vector<const STrailingInfo*> _trailingOrder;
  std::unordered_map<int32_t, STrailingInfo*> _trailingList;
  int32_t _curTrailingID = 0;
  STrailingInfo* _curTrailingInfo = nullptr;
  std::vector<STrailingInfo*> _trailingUnlockList;
  std::map<EUnlockType, std::vector<STrailingInfo*>> _trailingLockDic;
  std::shared_ptr<STrailingArchiveInfo> _archiveInfo = std::make_shared<STrailingArchiveInfo>();
  int32_t _curTryTrailingID = -1;
};

}  // namespace velmora
