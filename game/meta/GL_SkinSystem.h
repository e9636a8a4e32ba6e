#pragma once
// The skins: every skin of the skin table, which are unlocked, which one is worn and in which
// colour, and the skin progress bar that fills after won levels and then offers a skin from the
// skin-drop table. The worn skin is applied to the character through MetaHooks::refreshSkin.
//
//   GL_SkinSystem::instance().Init();                  // game tables, GL_CoreData::instance()
//   GL_SkinSystem::instance().CurSkinID(3);            // wear skin 3 (colour 0)
//   GL_SkinSystem::instance().UnlockSkin(EUnlockType::CoinUnlock1, true);  // buy a random one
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
#include "game/meta/SSkinInfo.h"

namespace velmora {

class GL_SkinSystem : public Singleton<GL_SkinSystem> {
  friend class Singleton<GL_SkinSystem>;

 public:
  void Init();
  void Init(GL_CoreData& coreData, const MetaTableData& tables);

  int32_t CurSkinID() const { return _curSkinID; }
  void CurSkinID(int32_t value);
  int32_t CurSkinColorIndex() const { return _curSkinColorIndex; }
  void CurSkinColorIndex(int32_t value);
  const SSkinInfo* CurSkinInfo() const { return _curSkinInfo; }
  // The model of the worn colour variant ("" when the worn skin has none).
  std::string CurSkinSite() const;

  const SSkinInfo* GetSkinInfo(int32_t uid) const;
  const SSkinInfo* GetSkinByUID(int32_t uid) const;
  bool TypeSkinIsAllUnlock(EUnlockType type) const;
  bool SkinDropIsAllUnlock() const { return _skinDropList.empty(); }
  bool IsShowRemind() const;

  void AddSkinProgress();
  float GetSkinProgress() const { return _archiveInfo->_SkinProgress; }
  void ResetSkinProgress();
  // Draws the skin a full progress bar offers into CurDropSkinInfo (not unlocked here).
  void GetDropSkinInfo();
  const SSkinInfo* CurDropSkinInfo() const { return _curDropSkinInfo; }

  // A reward or an ad: unlocks the skin if it is still locked.
  void UnlockSkin(int32_t uid);
  void CB_AD_UnlockBossSkin(int32_t bossSkinUID) { UnlockSkin(bossSkinUID); }
  // A random still-locked skin of the class; with isSpend it is bought at the class's price.
  const SSkinInfo* UnlockSkin(EUnlockType unlockType, bool isSpend);
  // Buys a locked coin skin at the discounted price.
  bool UnlockSkinInDisCount(int32_t skinID);
  void UnlockAllSkin();
  void RefreshSkinInfo();

  // Prices of the two coin classes: SkinPrice1 / SkinPrice2, -1 for any other type.
  int32_t PriceOf(EUnlockType type) const;
  // The discounted price of a class: SkinDiscount x price, truncated towards zero.
  int32_t DiscountPriceOf(EUnlockType type) const;

  const std::vector<const SSkinInfo*>& SkinOrder() const { return _skinOrder; }
  const std::vector<SSkinInfo*>& SkinUnlockList() const { return _skinUnlockList; }
  const std::vector<SSkinInfo*>* LockedList(EUnlockType type) const;
  const std::vector<SSkinInfo*>& SkinDropList() const { return _skinDropList; }
  const SSkinArchiveInfo& ArchiveInfo() const { return *_archiveInfo; }

 private:
  GL_SkinSystem() = default;
  GL_CoreData& CoreData() const { return _coreData ? *_coreData : GL_CoreData::instance(); }
  SSkinInfo* Find(int32_t uid) const;
  void ParseTable();
  void UnlockLogic(SSkinInfo& info);
  void Spend(int32_t price);
  void ApplySkin() const;
  std::vector<int32_t>& SavedUnlockList();

  GL_CoreData* _coreData = nullptr;
  MetaTableData _tables;
  std::vector<std::unique_ptr<SSkinInfo>> _skins;  // table order; the other lists point here
  std::vector<const SSkinInfo*> _skinOrder;
  std::unordered_map<int32_t, SSkinInfo*> _skinList;
  int32_t _curSkinID = 0;
  int32_t _curSkinColorIndex = 0;
  SSkinInfo* _curSkinInfo = nullptr;
  SSkinInfo* _curDropSkinInfo = nullptr;
  std::vector<SSkinInfo*> _skinUnlockList;
  std::map<EUnlockType, std::vector<SSkinInfo*>> _skinLockDic;
  std::vector<SSkinInfo*> _skinDropList;
  std::shared_ptr<SSkinArchiveInfo> _archiveInfo = std::make_shared<SSkinArchiveInfo>();
  SSkinInfo* _lastRandomSkin = nullptr;
};

}  // namespace velmora
