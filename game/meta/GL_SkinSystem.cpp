/*
 * Builds the skins from the table and the saved unlock list, then keeps three things in step as
 * skins are worn, bought or given: the in-memory lists, the archive object and the shown
 * character. _skins owns the skin objects, and the other lists and the current-skin pointers refer
 * into it. The ways to unlock a single skin end in UnlockLogic, which also wears the skin. Changes
 * to the archive end in RefreshSkinInfo, which hands it to the core data. Init must run first,
 * since it supplies the tables and the archive.
 */
#include "game/meta/GL_SkinSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "game/core/ValueRanges.h"
#include "game/core/GL_Tools.h"
#include "game/data/tables/GL_ConstData.h"
#include "game/meta/ListHelpers.h"
#include "game/meta/MetaHooks.h"

namespace velmora {

namespace {

using meta_lists::Contains;
using meta_lists::RemoveAll;

bool IsCoinType(EUnlockType type) { return type == EUnlockType::CoinUnlock1 || type == EUnlockType::CoinUnlock2; }

}  // namespace

void GL_SkinSystem::Init() { Init(GL_CoreData::instance(), MetaTableData::FromGameTables()); }

void GL_SkinSystem::Init(GL_CoreData& coreData, const MetaTableData& tables) {
  _coreData = &coreData;
  _tables = tables;
  // The old pointers must go before ParseTable destroys the skins they refer to. The ids restart
  // as well, because the setters return early when the value has not changed.
  _curSkinID = 0;
  _curSkinColorIndex = 0;
  _curSkinInfo = nullptr;
  _curDropSkinInfo = nullptr;
  _lastRandomSkin = nullptr;

  ArchivedData_Character& record = coreData.ArchivedData();
  _archiveInfo = record._skinArchiveInfo ? record._skinArchiveInfo : std::make_shared<SSkinArchiveInfo>();
  if (!_archiveInfo->_skinUnlockList) _archiveInfo->_skinUnlockList = std::make_shared<SaveList<int32_t>>();

  ParseTable();

  // The colour is read before the skin is worn, because CurSkinID sets the archived colour to 0.
  // Colour 2 of skin 3 would otherwise come back as colour 0.
  int32_t savedColor = _archiveInfo->_curSkinColorindex;
  int32_t savedSkin = _archiveInfo->_curSkinID;
  if (Find(savedSkin) == nullptr) {
    // A skin that left the table: wear the one every player owns instead of no skin at all.
    eng::Log::Error("~~~saved skin ", savedSkin, " is not in the skin table; wearing skin ",
                    _tables.global.SkinOneSkinID);
    savedSkin = _tables.global.SkinOneSkinID;
  }
  CurSkinID(savedSkin);
  CurSkinColorIndex(savedColor);
  RefreshSkinInfo();
}

// Rebuilds every list from the rows and the archive. The order matters: the objects come first,
// then their unlock states, then the lists that sort them by state.
void GL_SkinSystem::ParseTable() {
  _skins.clear();
  _skinOrder.clear();
  _skinList.clear();
  _skinUnlockList.clear();
  _skinLockDic.clear();
  _skinDropList.clear();

  for (const DataModule::TableSkinData& row : _tables.skins) {
    if (_skinList.count(row.Uid) != 0) {
      eng::Log::Error("~~~skin uid ", row.Uid, " appears twice in the skin table; the first row is kept");
      continue;
    }
    auto info = std::make_unique<SSkinInfo>();
    info->_uid = row.Uid;
    info->_initialUnlockType = static_cast<EUnlockType>(row.UnlockType);
    info->_unlockType = info->_initialUnlockType;
    for (const std::string& name : row.SkinIcon) info->_icon.push_back(std::string(GL_ConstData::SkinIcon) + name);
    for (const std::string& name : row.SkinPrefab)
      info->_skinSite.push_back(std::string(GL_ConstData::CharacterPrefab) + name);
    info->_bossIcon = std::string(GL_ConstData::SkinIcon) + row.BossSkin;
    // The raw pointers are taken before the unique_ptr moves into _skins. They stay valid because
    // the move transfers ownership and leaves the object where it is.
    _skinList[row.Uid] = info.get();
    _skinOrder.push_back(info.get());
    _skins.push_back(std::move(info));
  }

  std::vector<int32_t>& saved = SavedUnlockList();
  // Walks backwards so that erasing an entry does not shift the ones still to be visited. Uids
  // without a table row are dropped from the saved list.
  for (size_t i = saved.size(); i-- > 0;) {
    if (SSkinInfo* info = Find(saved[i])) {
      info->_unlockType = EUnlockType::DefaultUnlock;
    } else {
      saved.erase(saved.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (SSkinInfo* owned = Find(_tables.global.SkinOneSkinID)) owned->_unlockType = EUnlockType::DefaultUnlock;

  for (const auto& skin : _skins) {
    // Indexing creates the list even when nothing in the class is locked, so LockedList returns an
    // empty list for a class that has skins and nullptr for one that has none. The key is the
    // initial type, because the current type becomes DefaultUnlock.
    std::vector<SSkinInfo*>& locked = _skinLockDic[skin->_initialUnlockType];
    if (!skin->IsUnlocked()) {
      locked.push_back(skin.get());
    } else {
      if (!Contains(saved, skin->_uid)) saved.push_back(skin->_uid);
      _skinUnlockList.push_back(skin.get());
    }
  }

  // Rows are looked up by number, so with 5 rows this is row 5. Its still-locked skins alone
  // decide when the drop counts as all unlocked; if that row is absent, the list stays empty and
  // counts as all unlocked.
  auto last = _tables.skinDrops.find(static_cast<int32_t>(_tables.skinDrops.size()));
  if (last != _tables.skinDrops.end()) {
    for (const std::vector<int32_t>* list : {&last->second.DropSkinIDList1, &last->second.DropSkinIDList2}) {
      for (int32_t uid : *list) {
        SSkinInfo* info = Find(uid);
        if (info != nullptr && !info->IsUnlocked()) _skinDropList.push_back(info);
      }
    }
  }
}

std::vector<int32_t>& GL_SkinSystem::SavedUnlockList() { return *_archiveInfo->_skinUnlockList; }

SSkinInfo* GL_SkinSystem::Find(int32_t uid) const {
  auto it = _skinList.find(uid);
  return it == _skinList.end() ? nullptr : it->second;
}

void GL_SkinSystem::ApplySkin() const {
  const MetaHooks& hooks = MetaHooks::Get();
  if (_curSkinInfo != nullptr && hooks.refreshSkin) hooks.refreshSkin(*_curSkinInfo, _curSkinColorIndex);
}

// Wearing another skin starts at colour 0, since a colour index belongs to one skin's own list of
// models. Callers that want another colour set it afterwards, as Init does.
void GL_SkinSystem::CurSkinID(int32_t value) {
  if (value == _curSkinID) return;
  _curSkinID = value;
  _curSkinColorIndex = 0;
  _curSkinInfo = Find(value);
  ApplySkin();
  _archiveInfo->_curSkinID = value;
  _archiveInfo->_curSkinColorindex = 0;
  RefreshSkinInfo();
}

void GL_SkinSystem::CurSkinColorIndex(int32_t value) {
  if (value == _curSkinColorIndex) return;
  // A colour the worn skin does not have (an old save, a changed table) would build no model.
  if (_curSkinInfo == nullptr || value < 0 || static_cast<size_t>(value) >= _curSkinInfo->_skinSite.size()) {
    eng::Log::Error("~~~skin ", _curSkinID, " has no colour ", value, "; colour ", _curSkinColorIndex, " kept");
    return;
  }
  _curSkinColorIndex = value;
  ApplySkin();
  _archiveInfo->_curSkinColorindex = value;
  RefreshSkinInfo();
}

std::string GL_SkinSystem::CurSkinSite() const {
  if (_curSkinInfo == nullptr || _curSkinColorIndex < 0 ||
      static_cast<size_t>(_curSkinColorIndex) >= _curSkinInfo->_skinSite.size())
    return {};
  return _curSkinInfo->_skinSite[static_cast<size_t>(_curSkinColorIndex)];
}

const SSkinInfo* GL_SkinSystem::GetSkinInfo(int32_t uid) const { return Find(uid); }

const SSkinInfo* GL_SkinSystem::GetSkinByUID(int32_t uid) const {
  for (const auto& skin : _skins)
    if (skin->_uid == uid) return skin.get();
  return nullptr;
}

const std::vector<SSkinInfo*>* GL_SkinSystem::LockedList(EUnlockType type) const {
  auto it = _skinLockDic.find(type);
  return it == _skinLockDic.end() ? nullptr : &it->second;
}

// A class without any skins counts as all unlocked too.
bool GL_SkinSystem::TypeSkinIsAllUnlock(EUnlockType type) const {
  const std::vector<SSkinInfo*>* list = LockedList(type);
  return list == nullptr || list->empty();
}

int32_t GL_SkinSystem::PriceOf(EUnlockType type) const {
  if (type == EUnlockType::CoinUnlock1) return _tables.global.SkinPrice1;
  if (type == EUnlockType::CoinUnlock2) return _tables.global.SkinPrice2;
  return -1;
}

int32_t GL_SkinSystem::DiscountPriceOf(EUnlockType type) const {
  int32_t price = PriceOf(type);
  // Without this test the -1 would be scaled and truncated: -1 x 0.7 gives -0.7, which becomes 0
  // and would pass for a free skin.
  if (price < 0) return -1;
  // The factor is a float of the table and the product is taken as one: 0.7 x 300 is the 210 a
  // designer means (in double precision the float 0.7 gives 209.9999..., a coin short).
  const float product = _tables.global.SkinDiscount * static_cast<float>(price);
  return static_cast<int32_t>(std::trunc(product));
}

bool GL_SkinSystem::IsShowRemind() const {
  // Starts at the largest value, so with no locked coin skin left a smaller balance gives no
  // reminder. Full prices are compared here, not the discounted ones.
  int32_t cheapest = std::numeric_limits<int32_t>::max();
  for (const auto& skin : _skins) {
    if (skin->IsUnlocked() || !IsCoinType(skin->_unlockType)) continue;
    cheapest = std::min(cheapest, PriceOf(skin->_unlockType));
  }
  return CoreData().MoneyNumber() >= cheapest;
}

void GL_SkinSystem::AddSkinProgress() {
  if (SkinDropIsAllUnlock()) return;
  // Clamped so that the last step cannot overshoot: 0.9 plus a step of 0.25 stays at 1. Neither
  // the draw nor the reset happens here; they are separate calls.
  _archiveInfo->_SkinProgress = std::clamp(_archiveInfo->_SkinProgress + _tables.global.AddSkinProgress, 0.0f, 1.0f);
  RefreshSkinInfo();
}

void GL_SkinSystem::ResetSkinProgress() {
  _archiveInfo->_SkinProgress = 0.0f;
  RefreshSkinInfo();
}

// Each call moves one row down the drop table, picks one of the row's two lists by chance and
// draws among its locked skins. The result is an offer: the skin stays locked until an unlock
// method is called.
void GL_SkinSystem::GetDropSkinInfo() {
  _archiveInfo->_SkinDropIndex = SaturatingAdd(_archiveInfo->_SkinDropIndex, 1);
  if (SkinDropIsAllUnlock()) {
    _curDropSkinInfo = nullptr;
    RefreshSkinInfo();
    return;
  }
  const auto rowCount = static_cast<int32_t>(_tables.skinDrops.size());
  // Past the end, the last row is used again and again: with 5 rows, index 5 becomes 6 and is set
  // back to 5.
  if (_archiveInfo->_SkinDropIndex > rowCount) _archiveInfo->_SkinDropIndex = rowCount;

  // The locked skins of `uids` in list order; with skipIncluded only those not in `out` yet.
  auto lockedOf = [this](const std::vector<int32_t>& uids, std::vector<SSkinInfo*>& out, bool skipIncluded) {
    for (int32_t uid : uids) {
      SSkinInfo* info = Find(uid);
      if (info != nullptr && !info->IsUnlocked() && !(skipIncluded && Contains(out, info))) out.push_back(info);
    }
  };

  std::vector<SSkinInfo*> candidates;
  auto row = _tables.skinDrops.find(_archiveInfo->_SkinDropIndex);
  if (row != _tables.skinDrops.end()) {
    float r = GL_Tools::RandomUnit();
    // With a Chance of 0.7, a roll of 0.4 takes the first list and 0.9 the second.
    lockedOf(r <= row->second.Chance ? row->second.DropSkinIDList1 : row->second.DropSkinIDList2, candidates, false);
  }
  // The chosen list may be used up while other skins are still locked, so the last row's two lists
  // are tried together. The second pass skips skins already added, which would otherwise get a
  // double chance.
  if (candidates.empty()) {
    auto last = _tables.skinDrops.find(rowCount);
    if (last != _tables.skinDrops.end()) {
      lockedOf(last->second.DropSkinIDList1, candidates, false);
      lockedOf(last->second.DropSkinIDList2, candidates, true);
    }
  }
  // Takes out an entry of the previous offer so that the draw varies. A single candidate is left
  // alone, since removing it would leave nothing to offer.
  if (candidates.size() > 1) {
    auto last = std::find(candidates.begin(), candidates.end(), _lastRandomSkin);
    if (last != candidates.end()) candidates.erase(last);
  }

  _curDropSkinInfo = candidates.empty() ? nullptr : GL_Tools::RandomList(candidates);
  if (_curDropSkinInfo != nullptr) _lastRandomSkin = _curDropSkinInfo;
  RefreshSkinInfo();
}

// Moves a skin from the locked to the unlocked side, wears it and saves its uid. For a skin
// already listed as unlocked, or an object that is not the table's own, it stops after setting the
// type, so no uid is saved twice.
void GL_SkinSystem::UnlockLogic(SSkinInfo& info) {
  info._unlockType = EUnlockType::DefaultUnlock;
  if (Contains(_skinUnlockList, &info) || Find(info._uid) != &info) return;
  RemoveAll(_skinLockDic[info._initialUnlockType], &info);
  _skinUnlockList.push_back(&info);
  CurSkinID(info._uid);
  SavedUnlockList().push_back(info._uid);
  const MetaHooks& hooks = MetaHooks::Get();
  // The size is read after the push above: with 3 unlocked skins the event carries 1.
  if (hooks.sendLogEvent) hooks.sendLogEvent("UnlockSkin", static_cast<int32_t>(_skinUnlockList.size()) - 2);
  RemoveAll(_skinDropList, &info);
  // The refresh inside CurSkinID ran before the uid was added to the saved list; this one passes
  // the list on with it.
  RefreshSkinInfo();
}

void GL_SkinSystem::UnlockSkin(int32_t uid) {
  SSkinInfo* info = Find(uid);
  if (info != nullptr && !info->IsUnlocked()) UnlockLogic(*info);
}

// Takes a positive price and negates it for the balance. Callers check the balance first.
void GL_SkinSystem::Spend(int32_t price) {
  CoreData().AddMoneyNumber(-price, false);
  const MetaHooks& hooks = MetaHooks::Get();
  if (hooks.moneyFlow) hooks.moneyFlow(0, price, "skin");
}

// The class and the price are checked before any coin is taken, so a nullptr result means nothing
// was spent. Without isSpend the price is not looked at, which lets classes without a price be
// drawn as well.
const SSkinInfo* GL_SkinSystem::UnlockSkin(EUnlockType unlockType, bool isSpend) {
  auto it = _skinLockDic.find(unlockType);
  if (it == _skinLockDic.end() || it->second.empty()) return nullptr;
  if (isSpend) {
    int32_t price = PriceOf(unlockType);
    if (price < 0 || CoreData().MoneyNumber() < price) return nullptr;
    Spend(price);
  }
  // The pointer is copied out of the list, so it stays usable after UnlockLogic removes that
  // entry.
  SSkinInfo* info = GL_Tools::RandomList(it->second);
  UnlockLogic(*info);
  RefreshSkinInfo();
  return info;
}

bool GL_SkinSystem::UnlockSkinInDisCount(int32_t skinID) {
  const SSkinInfo* found = GetSkinByUID(skinID);
  if (found == nullptr || found->IsUnlocked() || !IsCoinType(found->_unlockType)) return false;
  int32_t price = DiscountPriceOf(found->_unlockType);
  if (price < 0 || CoreData().MoneyNumber() < price) return false;
  Spend(price);
  UnlockLogic(*Find(found->_uid));
  RefreshSkinInfo();
  return true;
}

// Unlike UnlockLogic, this leaves the worn skin as it is and sends no log event. The Contains
// tests make a repeated call harmless to the lists.
void GL_SkinSystem::UnlockAllSkin() {
  std::vector<int32_t>& saved = SavedUnlockList();
  for (const auto& skin : _skins) {
    skin->_unlockType = EUnlockType::DefaultUnlock;
    RemoveAll(_skinLockDic[skin->_initialUnlockType], skin.get());
    RemoveAll(_skinDropList, skin.get());
    if (!Contains(_skinUnlockList, skin.get())) _skinUnlockList.push_back(skin.get());
    if (!Contains(saved, skin->_uid)) saved.push_back(skin->_uid);
  }
  RefreshSkinInfo();
}

void GL_SkinSystem::RefreshSkinInfo() {
  // Before Init there is no core data to update, so the call does nothing.
  if (_coreData != nullptr) _coreData->RefreshSkinInfo(_archiveInfo);
}

}  // namespace velmora
