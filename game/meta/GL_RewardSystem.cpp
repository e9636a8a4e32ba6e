/*
 * Prepares the rewards of one chest room at a time and pays them out singly. Init copies the item,
 * drop and chest tables; InitNewRewardList then advances the saved room number and draws one item
 * for each usable drop of that room; OpenOneChest settles the drawn items in order. The drawn list
 * and the best reward are pointers into the item table held here, so they last only until the
 * tables are parsed again.
 */
#include "game/meta/GL_RewardSystem.h"

#include <unordered_map>

#include "engine/log/Log.h"
#include "game/core/ValueRanges.h"
#include "game/core/GL_Tools.h"
#include "game/data/tables/GL_ConstData.h"
#include "game/meta/GL_RewardLogic.h"
#include "game/meta/GL_SkinSystem.h"

namespace velmora {

void GL_RewardSystem::Reflect(eng::Reflector& r) {
  r.field("_iconGold", &GL_RewardSystem::_iconGold)
      .field("_iconGun", &GL_RewardSystem::_iconGun)
      .field("_iconReducer", &GL_RewardSystem::_iconReducer)
      .field("_iconPotion", &GL_RewardSystem::_iconPotion)
      .field("_iconShoe", &GL_RewardSystem::_iconShoe)
      .field("_iconBag", &GL_RewardSystem::_iconBag);
}

void GL_RewardSystem::Init() { Init(GL_CoreData::instance(), MetaTableData::FromGameTables()); }

void GL_RewardSystem::Init(GL_CoreData& coreData, const MetaTableData& tables) {
  _coreData = &coreData;
  // _iconGold is copied into the installed lookup, so it must hold its final value before this
  // call; a later change shows only after another Init.
  InstallRewardSprites(tables, _iconGold);
  ParseTable(tables);
}

// Resets the current room together with the tables, because its pointers would dangle once
// _rewardItemList is cleared. Nothing can be opened afterwards until InitNewRewardList runs.
void GL_RewardSystem::ParseTable(const MetaTableData& tables) {
  _rewardItemList.clear();
  for (const auto& [key, row] : tables.rewardItems)
    _rewardItemList[key] = SRewardItemInfo{row.ID, SRewardData(row.ItemType, row.RewardValue), row.Weight};
  _rewardDropList = tables.rewardDrops;
  _rewardChestList = tables.rewardChests;
  _currOpenChestNumber = 0;
  _bestReward = nullptr;
  _currRewardItemList.clear();
}

const SRewardItemInfo* GL_RewardSystem::GetRewardItem(int32_t id) const {
  auto it = _rewardItemList.find(id);
  return it == _rewardItemList.end() ? nullptr : &it->second;
}

void GL_RewardSystem::InitNewRewardList() {
  GL_CoreData& core = _coreData ? *_coreData : GL_CoreData::instance();
  _currOpenChestNumber = 0;
  // The number moves on before the lookup, so a saved 4 opens room 5. It moves on even when that
  // room turns out not to be in the table, which leaves the list empty.
  core.OpenRewardNumber(SaturatingAdd(core.OpenRewardNumber(), 1));
  _currRewardItemList.clear();
  _bestReward = nullptr;

  auto room = _rewardChestList.find(core.OpenRewardNumber());
  if (room == _rewardChestList.end()) {
    eng::Log::Error("~~~chest room ", core.OpenRewardNumber(), " is not in the chest table");
    return;
  }
  for (int32_t dropID : room->second) {
    const SRewardItemInfo* reward = GetRewardItemWithDropID(dropID);
    if (reward == nullptr) {
      // A chest must hold something: a drop that names nothing is left out of the room.
      eng::Log::Error("~~~chest drop ", dropID, " draws no reward item");
      continue;
    }
    _currRewardItemList.push_back(reward);
    // The lowest weight counts as best, and the strict comparison keeps the earlier of equals:
    // weights 30, 10, 10 select the second item.
    if (_bestReward == nullptr || reward->_weight < _bestReward->_weight) _bestReward = reward;
  }
}

const SRewardItemInfo* GL_RewardSystem::RandomItemOf(const std::vector<const SRewardItemInfo*>& items) const {
  return items.empty() ? nullptr : GL_Tools::RandomList(items);
}

// An unknown drop and a drop whose item ids are all unknown both give an empty list. An id listed
// twice is kept twice.
std::vector<const SRewardItemInfo*> GL_RewardSystem::ItemsOfDrop(int32_t id) const {
  std::vector<const SRewardItemInfo*> items;
  auto drop = _rewardDropList.find(id);
  if (drop == _rewardDropList.end()) return items;
  for (int32_t key : drop->second)
    if (const SRewardItemInfo* item = GetRewardItem(key)) items.push_back(item);
  return items;
}

// The first item decides how the whole drop is drawn. If it is a skin, only skins that are known
// and still locked take part: with one unlocked and one locked, the locked one is certain. When
// none is left, the draw moves to kFallbackDropID, and the result is null if that drop is empty
// too.
const SRewardItemInfo* GL_RewardSystem::GetRewardItemWithDropID(int32_t id) const {
  std::vector<const SRewardItemInfo*> items = ItemsOfDrop(id);
  if (items.empty()) return nullptr;
  if (items.front()->_rewardData._rewardType != ERewardType::Skin) return RandomItemOf(items);

  const GL_SkinSystem& skins = GL_SkinSystem::instance();
  std::vector<const SRewardItemInfo*> locked;
  for (const SRewardItemInfo* item : items) {
    if (item->_rewardData._rewardType != ERewardType::Skin) continue;
    const SSkinInfo* skin = skins.GetSkinInfo(item->_rewardData._rewardValue);
    if (skin != nullptr && !skin->IsUnlocked()) locked.push_back(item);
  }
  if (!locked.empty()) return RandomItemOf(locked);
  return RandomItemOf(ItemsOfDrop(kFallbackDropID));
}

// After the last reward this returns null before paying or taking a card: a room of two items pays
// twice, and the third call changes nothing.
const SRewardItemInfo* GL_RewardSystem::OpenOneChest() {
  if (_currOpenChestNumber < 0 || static_cast<size_t>(_currOpenChestNumber) >= _currRewardItemList.size())
    return nullptr;
  GL_CoreData& core = _coreData ? *_coreData : GL_CoreData::instance();
  const SRewardItemInfo* item = _currRewardItemList[static_cast<size_t>(_currOpenChestNumber)];
  GL_RewardLogic::instance().RewardSettlement(item->_rewardData, "chest", 1);
  core.CardNumber(core.CardNumber() - 1);
  _currOpenChestNumber += 1;
  return item;
}

const std::string& GL_RewardSystem::SkillIcon(ESkillType type) const {
  // The result is a reference, so the empty string for other types has to outlive the call.
  static const std::string kNone;
  switch (type) {
    case ESkillType::Gun: return _iconGun;
    case ESkillType::Reducer: return _iconReducer;
    case ESkillType::Potion: return _iconPotion;
    case ESkillType::Shoe: return _iconShoe;
    case ESkillType::Briefcase: return _iconBag;
    default: return kNone;
  }
}

void InstallRewardSprites(const MetaTableData& tables, const std::string& goldIcon) {
  std::unordered_map<int32_t, std::string> skinIcons;
  // The first row with an icon wins for each Uid; a row without icons is passed over, so a later
  // duplicate can still supply one.
  for (const DataModule::TableSkinData& row : tables.skins)
    if (!row.SkinIcon.empty() && skinIcons.count(row.Uid) == 0)
      skinIcons[row.Uid] = std::string(GL_ConstData::SkinIcon) + row.SkinIcon.front();
  std::unordered_map<int32_t, std::string> trailIcons;
  for (const DataModule::TableTrailingData& row : tables.trails)
    if (trailIcons.count(row.ID) == 0) trailIcons[row.ID] = std::string(GL_ConstData::trailingIcon) + row.TrailingIcon;

  // The lambda owns its strings and maps, so it stays valid after the tables passed in are gone.
  // Unknown ids give an empty string.
  SRewardData::Sprites() = [goldIcon, skinIcons = std::move(skinIcons), trailIcons = std::move(trailIcons)](
                               ERewardType type, int32_t value) -> std::string {
    switch (type) {
      case ERewardType::Gold:
        return goldIcon;
      case ERewardType::Skin: {
        auto it = skinIcons.find(value);
        return it == skinIcons.end() ? std::string() : it->second;
      }
      case ERewardType::Trailing: {
        auto it = trailIcons.find(value);
        return it == trailIcons.end() ? std::string() : it->second;
      }
    }
    return {};
  };
}

}  // namespace velmora
