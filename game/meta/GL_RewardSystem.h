#pragma once
// The chest rooms: the reward items, the drops (which items a chest draws from) and the rooms
// (one drop per chest) from the three reward tables. A room's rewards are all drawn when it
// opens; opening a chest pays the next one and uses a key.
//
//   auto& chests = GL_RewardSystem::instance();  // scene singleton
//   chests.Init();
//   chests.InitNewRewardList();                  // the chest room opens
//   const SRewardItemInfo* best = chests.BestReward();
//   chests.OpenOneChest();                       // a chest was tapped
//
// Lookups and draws return nullptr for "none".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/core/ESkillType.h"
#include "game/core/SRewardData.h"
#include "game/core/SceneSingleton.h"
#include "game/data/save/GL_CoreData.h"
#include "game/meta/MetaTableData.h"

namespace velmora {

// One reward-item row.
struct SRewardItemInfo {
  int32_t _id = 0;
  SRewardData _rewardData;
  int32_t _weight = 0;  // lower is rarer and better
};

class GL_RewardSystem : public SceneSingleton<GL_RewardSystem> {
 public:
  static constexpr const char* kTypeName = "GL_RewardSystem";
  // The drop a skin drop falls back to when all its skins are unlocked.
  static constexpr int32_t kFallbackDropID = 100;
  static void Reflect(eng::Reflector& r);

  void Init();
  void Init(GL_CoreData& coreData, const MetaTableData& tables);
  void ParseTable(const MetaTableData& tables);

  void InitNewRewardList();
  const SRewardItemInfo* GetRewardItemWithDropID(int32_t id) const;
  const SRewardItemInfo* OpenOneChest();

  // Chest rooms in the chest table (the controller offers a room while rooms are left).
  int32_t ChestRoomCount() const { return static_cast<int32_t>(_rewardChestList.size()); }
  int32_t CurrOpenChestNumber() const { return _currOpenChestNumber; }
  const SRewardItemInfo* BestReward() const { return _bestReward; }
  const std::vector<const SRewardItemInfo*>& CurrRewardItemList() const { return _currRewardItemList; }
  const SRewardItemInfo* GetRewardItem(int32_t id) const;

  // Sprites set in the scene (resource paths); _iconGold is the Gold reward's sprite.
  std::string _iconGold, _iconGun, _iconReducer, _iconPotion, _iconShoe, _iconBag;
  // The sprite of a skill's icon ("" for a type without one).
  const std::string& SkillIcon(ESkillType type) const;

 private:
  std::vector<const SRewardItemInfo*> ItemsOfDrop(int32_t id) const;
  const SRewardItemInfo* RandomItemOf(const std::vector<const SRewardItemInfo*>& items) const;

  GL_CoreData* _coreData = nullptr;
  std::map<int32_t, SRewardItemInfo> _rewardItemList;
  std::map<int32_t, std::vector<int32_t>> _rewardDropList;
  std::map<int32_t, std::vector<int32_t>> _rewardChestList;
  int32_t _currOpenChestNumber = 0;
  const SRewardItemInfo* _bestReward = nullptr;
  std::vector<const SRewardItemInfo*> _currRewardItemList;
};

// Installs the sprite lookup of SRewardData: `goldIcon` for coins, a skin's first icon and a
// trail's icon from the tables. GL_RewardSystem::Init installs it with its _iconGold.
void InstallRewardSprites(const MetaTableData& tables, const std::string& goldIcon);

}  // namespace velmora
