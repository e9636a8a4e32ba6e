#pragma once
// The row classes of the 17 data tables. Each row is one member of its table file: the member
// name is the row key, the member value an object with one member per field, named as the field.
// `FileName` is the table's file under "Json/"; `Fields()` lists the fields in declaration order
// for the reader (JsonHelper). Fields a row leaves out keep the defaults written here.

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/core/ELanguage.h"

namespace DataModule {

// Base of every row class; it has no fields.
struct DataModuleBase {};

// One readable field: its name in the file and the member it fills.
template <typename Row, typename T>
struct FieldDef {
  std::string_view name;
  T Row::*member;
};

template <typename Row, typename T>
constexpr FieldDef<Row, T> Field(std::string_view name, T Row::*member) {
  return {name, member};
}

struct TableTextData : DataModuleBase {
  int ID = 0;
  std::string EN, CN, HK, JA, KO, IT, FR, PT, ES, DE, RU, Indonesian, TR, AR;

  // The column of `language`.
  const std::string& Text(velmora::ELanguage language) const;

  static constexpr std::string_view FileName = "TableText";
  static constexpr auto Fields() {
    using R = TableTextData;
    return std::make_tuple(Field("ID", &R::ID), Field("EN", &R::EN), Field("CN", &R::CN),
                           Field("HK", &R::HK), Field("JA", &R::JA), Field("KO", &R::KO),
                           Field("IT", &R::IT), Field("FR", &R::FR), Field("PT", &R::PT),
                           Field("ES", &R::ES), Field("DE", &R::DE), Field("RU", &R::RU),
                           Field("Indonesian", &R::Indonesian), Field("TR", &R::TR),
                           Field("AR", &R::AR));
  }
};

// The global settings row (key 1).
struct TableGlobalVariableData : DataModuleBase {
  int ID = 0;
  int MoneyNumber = 0;          // coins of a new player
  int MaxHP = 0;                // not read
  int SettlementMultiple = 0;   // multiplier of the level-end reward taken with the ad
  int SkinPrice1 = 0;           // price of a CoinUnlock1 skin
  int SkinPrice2 = 0;           // price of a CoinUnlock2 skin
  int SkinPriceAD = 0;          // coins paid by the rewarded add-coin placements
  int ChapterOverMultipleAD = 0;  // not read
  int LevelEndMoney = 0;        // not read
  int ADIntervalTime = 0;       // seconds between ads, taken by the ad rules at start-up
  float SkinDiscount = 0;       // price factor of a discounted skin
  float SpecialSkinChance = 0;  // not read
  float AddSkinProgress = 0;    // skin progress added per won level
  int SkinOneSkinID = 0;        // uid of the skin owned from the start
  int SkinOneTrailID = 0;       // id of the trail owned from the start
  int MoneyBoxPrice = 0;        // coins of a money box
  std::vector<int> TrailingTryOutList;  // trail ids offered for trying out, in order
  int PlotUnlockLevel_CN = 0;   // not read
  int PlotUnlockLevel_EN = 0;   // not read

  static constexpr std::string_view FileName = "TableGlobalVariable";
  static constexpr auto Fields() {
    using R = TableGlobalVariableData;
    return std::make_tuple(
        Field("ID", &R::ID), Field("MoneyNumber", &R::MoneyNumber), Field("MaxHP", &R::MaxHP),
        Field("SettlementMultiple", &R::SettlementMultiple), Field("SkinPrice1", &R::SkinPrice1),
        Field("SkinPrice2", &R::SkinPrice2), Field("SkinPriceAD", &R::SkinPriceAD),
        Field("ChapterOverMultipleAD", &R::ChapterOverMultipleAD),
        Field("LevelEndMoney", &R::LevelEndMoney), Field("ADIntervalTime", &R::ADIntervalTime),
        Field("SkinDiscount", &R::SkinDiscount), Field("SpecialSkinChance", &R::SpecialSkinChance),
        Field("AddSkinProgress", &R::AddSkinProgress), Field("SkinOneSkinID", &R::SkinOneSkinID),
        Field("SkinOneTrailID", &R::SkinOneTrailID), Field("MoneyBoxPrice", &R::MoneyBoxPrice),
        Field("TrailingTryOutList", &R::TrailingTryOutList),
        Field("PlotUnlockLevel_CN", &R::PlotUnlockLevel_CN),
        Field("PlotUnlockLevel_EN", &R::PlotUnlockLevel_EN));
  }
};

struct TableChapterData : DataModuleBase {
  int ID = 0;
  int LevelNumber = 0;  // Normal levels in the chapter
  int BossSkinID = 0;   // uid of the boss's skin; -1 for no boss

  static constexpr std::string_view FileName = "TableChapter";
  static constexpr auto Fields() {
    using R = TableChapterData;
    return std::make_tuple(Field("ID", &R::ID), Field("LevelNumber", &R::LevelNumber),
                           Field("BossSkinID", &R::BossSkinID));
  }
};

struct TableLevelData : DataModuleBase {
  int ID = 0;
  std::string LevelPrefab;  // template name under "Level/Formal/"

  static constexpr std::string_view FileName = "TableLevel";
  static constexpr auto Fields() {
    using R = TableLevelData;
    return std::make_tuple(Field("ID", &R::ID), Field("LevelPrefab", &R::LevelPrefab));
  }
};

// One row per Normal level, in play order.
struct TableLevelOrderData : DataModuleBase {
  int ID = 0;
  int LevelID = 0;  // TableLevelData key
  bool IsShowCard = false;
  bool IsShowMoneyBox = false;
  int MoneyNumber = 0;  // coins for winning the level

  static constexpr std::string_view FileName = "TableLevelOrder";
  static constexpr auto Fields() {
    using R = TableLevelOrderData;
    return std::make_tuple(Field("ID", &R::ID), Field("LevelID", &R::LevelID),
                           Field("IsShowCard", &R::IsShowCard),
                           Field("IsShowMoneyBox", &R::IsShowMoneyBox),
                           Field("MoneyNumber", &R::MoneyNumber));
  }
};

// One row per special-level pack.
struct TablePlotPackageData : DataModuleBase {
  int ID = 0;
  std::vector<int> LevelList;  // TableLevelData keys, in play order
  int UnlockLevel = 0;         // level number shown on the pack's cell
  int UnlockParam = 0;         // unlock ads to watch
  int NameID = 0;              // text id
  std::string Icon;            // under "Image/Icon/Plot/"
  int LevelType = 0;           // ELevelType
  bool UseGun = false;
  bool UseReducer = false;
  bool UsePotion = false;
  int ItemType = 0;     // ERewardType of the completion reward
  int RewardValue = 0;  // value of the completion reward
  std::string BG;       // under "Image/Icon/PlotBG/"

  static constexpr std::string_view FileName = "TablePlotPackage_Foreign";
  static constexpr auto Fields() {
    using R = TablePlotPackageData;
    return std::make_tuple(Field("ID", &R::ID), Field("LevelList", &R::LevelList),
                           Field("UnlockLevel", &R::UnlockLevel),
                           Field("UnlockParam", &R::UnlockParam), Field("NameID", &R::NameID),
                           Field("Icon", &R::Icon), Field("LevelType", &R::LevelType),
                           Field("UseGun", &R::UseGun), Field("UseReducer", &R::UseReducer),
                           Field("UsePotion", &R::UsePotion), Field("ItemType", &R::ItemType),
                           Field("RewardValue", &R::RewardValue), Field("BG", &R::BG));
  }
};

struct TableSkinData : DataModuleBase {
  int ID = 0;
  int Uid = 0;         // the skin's identity in saves, rewards and chapters
  int UnlockType = 0;  // EUnlockType
  std::vector<std::string> SkinIcon;    // under "Image/Icon/Skin/", first = main icon
  std::vector<std::string> SkinPrefab;  // under "Prefab/Character/", one per colour
  std::string BossSkin;                 // boss icon under "Image/Icon/Skin/"

  static constexpr std::string_view FileName = "TableSkin";
  static constexpr auto Fields() {
    using R = TableSkinData;
    return std::make_tuple(Field("ID", &R::ID), Field("Uid", &R::Uid),
                           Field("UnlockType", &R::UnlockType), Field("SkinIcon", &R::SkinIcon),
                           Field("SkinPrefab", &R::SkinPrefab), Field("BossSkin", &R::BossSkin));
  }
};

// Row n is used for the n-th skin drop, the last row for every later one.
struct TableSkinDropData : DataModuleBase {
  int ID = 0;
  std::vector<int> DropSkinIDList1;  // skin uids
  std::vector<int> DropSkinIDList2;  // skin uids
  float Chance = 0;  // a uniform draw <= Chance takes list 1, otherwise list 2

  static constexpr std::string_view FileName = "TableSkinDrop";
  static constexpr auto Fields() {
    using R = TableSkinDropData;
    return std::make_tuple(Field("ID", &R::ID), Field("DropSkinIDList1", &R::DropSkinIDList1),
                           Field("DropSkinIDList2", &R::DropSkinIDList2),
                           Field("Chance", &R::Chance));
  }
};

// Not read by the game.
struct TableSkinCostData : DataModuleBase {
  int ID = 0;
  int Cost = 0;

  static constexpr std::string_view FileName = "TableSkinCost";
  static constexpr auto Fields() {
    using R = TableSkinCostData;
    return std::make_tuple(Field("ID", &R::ID), Field("Cost", &R::Cost));
  }
};

// One row per skill.
struct TableSkillData : DataModuleBase {
  int ID = 0;
  int SkillType = 0;  // ESkillType
  std::string SkillIcon;  // under "Image/Icon/Skill/"
  bool IsActiveSkill = false;
  int UnlockLevel = 0;  // unlocked once the Normal level index reaches it
  int SkillName = 0;    // text ids
  int Describe1 = 0;
  int Describe2 = 0;

  static constexpr std::string_view FileName = "TableSkill";
  static constexpr auto Fields() {
    using R = TableSkillData;
    return std::make_tuple(Field("ID", &R::ID), Field("SkillType", &R::SkillType),
                           Field("SkillIcon", &R::SkillIcon),
                           Field("IsActiveSkill", &R::IsActiveSkill),
                           Field("UnlockLevel", &R::UnlockLevel), Field("SkillName", &R::SkillName),
                           Field("Describe1", &R::Describe1), Field("Describe2", &R::Describe2));
  }
};

// One row per skill and upgrade level.
struct TableSkillInfoData : DataModuleBase {
  int ID = 0;
  int SkillType = 0;      // ESkillType
  int SkillLevel = 0;     // 1..n within the skill
  float SkillParam = 0;   // cool-down seconds (active) or bonus fraction (passive)
  int UpgradeCost = 0;    // coins to upgrade from this level

  static constexpr std::string_view FileName = "TableSkillInfo";
  static constexpr auto Fields() {
    using R = TableSkillInfoData;
    return std::make_tuple(Field("ID", &R::ID), Field("SkillType", &R::SkillType),
                           Field("SkillLevel", &R::SkillLevel), Field("SkillParam", &R::SkillParam),
                           Field("UpgradeCost", &R::UpgradeCost));
  }
};

// Chest contents.
struct TableRewardItemData : DataModuleBase {
  int ID = 0;
  int ItemType = 0;  // ERewardType
  int RewardValue = 0;
  int Weight = 0;  // lower = rarer; the lowest of a room is shown as its best reward

  static constexpr std::string_view FileName = "TableRewardItem";
  static constexpr auto Fields() {
    using R = TableRewardItemData;
    return std::make_tuple(Field("ID", &R::ID), Field("ItemType", &R::ItemType),
                           Field("RewardValue", &R::RewardValue), Field("Weight", &R::Weight));
  }
};

// What one chest draws from; key 100 is the fallback drop.
struct TableRewardDropData : DataModuleBase {
  int ID = 0;
  std::vector<int> DropList;  // TableRewardItemData keys

  static constexpr std::string_view FileName = "TableRewardDrop";
  static constexpr auto Fields() {
    using R = TableRewardDropData;
    return std::make_tuple(Field("ID", &R::ID), Field("DropList", &R::DropList));
  }
};

// Row n is the n-th chest room the player opens.
struct TableRewardChestData : DataModuleBase {
  int ID = 0;
  std::vector<int> ChestList;  // TableRewardDropData keys, one per chest

  static constexpr std::string_view FileName = "TableRewardChest";
  static constexpr auto Fields() {
    using R = TableRewardChestData;
    return std::make_tuple(Field("ID", &R::ID), Field("ChestList", &R::ChestList));
  }
};

struct TableTrailingData : DataModuleBase {
  int ID = 0;                  // trail id
  std::string TrailingIcon;    // under "Image/Icon/Trailing/"
  std::string TrailingPrefab;  // effect template under "Prefab/Effect/"
  int Name = 0;                // text id
  int UnlockType = 0;          // EUnlockType

  static constexpr std::string_view FileName = "TableTrailing";
  static constexpr auto Fields() {
    using R = TableTrailingData;
    return std::make_tuple(Field("ID", &R::ID), Field("TrailingIcon", &R::TrailingIcon),
                           Field("TrailingPrefab", &R::TrailingPrefab), Field("Name", &R::Name),
                           Field("UnlockType", &R::UnlockType));
  }
};

// Keys 1 to 7, one per sign-in day.
struct TableSignInData : DataModuleBase {
  int ID = 0;
  int RewardType = 0;  // ERewardType
  int RewardValue = 0;

  static constexpr std::string_view FileName = "TableSignIn";
  static constexpr auto Fields() {
    using R = TableSignInData;
    return std::make_tuple(Field("ID", &R::ID), Field("RewardType", &R::RewardType),
                           Field("RewardValue", &R::RewardValue));
  }
};

// One row per mission.
struct TableTaskData : DataModuleBase {
  int ID = 0;
  int Uid = 0;              // stored in the save file when claimed
  int TaskDescription = 0;  // text id
  int TaskType = 0;         // ETaskType
  int TaskTargetParam = 0;  // the count to reach
  int RewardType = 0;       // ERewardType
  int RewardValue = 0;

  static constexpr std::string_view FileName = "TableTask";
  static constexpr auto Fields() {
    using R = TableTaskData;
    return std::make_tuple(Field("ID", &R::ID), Field("Uid", &R::Uid),
                           Field("TaskDescription", &R::TaskDescription),
                           Field("TaskType", &R::TaskType),
                           Field("TaskTargetParam", &R::TaskTargetParam),
                           Field("RewardType", &R::RewardType),
                           Field("RewardValue", &R::RewardValue));
  }
};

}  // namespace DataModule
