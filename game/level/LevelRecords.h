#pragma once
// The records of the level progression: one level, one chapter, the current chapter, one pack of
// special levels. The persisted ones (SLevelUnlockInfo for the Normal sequence,
// SPlotPackageArchiveInfo per pack) are the save record's own types.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/save/ArchivedData_Character.h"
#include "game/core/SRewardData.h"
#include "game/core/ESkillType.h"

namespace velmora {

// One level. The Normal sequence and the repeat cycle share these records, so a flag cleared on
// one (a collected key) holds wherever the level appears until the next start.
struct SLevelInfo {
  int32_t _id = 0;                // TableLevelData key
  bool _isShowCard = false;       // the level's key pickups are shown
  bool _isShowMoneyBox = false;   // the level's money boxes are shown
  std::string _levelPrefab;       // "Level/Formal/" + LevelPrefab
  int32_t _moneyNumber = 0;       // coins for winning, before the skill bonus
  ESkillType _skillType = ESkillType::None;
  ELevelType _levelType = ELevelType::Normal;
};

// One chapter of the Normal sequence; numbers are 1-based level numbers.
struct SChapterInfo {
  int32_t _id = 0;            // position in the chapter list
  int32_t _levelNumber = 0;   // number of levels
  int32_t _bossID = -1;       // skin uid of the boss; -1 for none
  int32_t _beginNumber = 0;   // number of the first level
  int32_t _guideIndex = -1;   // position of the skill-guide level inside the chapter
  ESkillType _skillType = ESkillType::None;  // the skill the guide level introduces
  int32_t _endNumber = 0;     // number of the last level
};

// Where the current Normal level stands in its chapter.
struct SCurChapterInfo {
  int32_t _curChapterIndex = 0;  // index in the chapter list
  int32_t _curLevelIndex = 0;    // 1-based position inside the chapter
  int32_t _maxLevelNumber = 0;   // the chapter's level count

  // The current level is the chapter's last one (its boss level).
  bool IsCurChapLastestLevel() const { return _curLevelIndex == _maxLevelNumber; }
};

// One pack of special levels. The progress is the save record's entry for the pack's type,
// linked here so that the pack window can ask the pack directly.
struct SPlotPackageInfo {
  int32_t _id = 0;
  std::vector<std::shared_ptr<SLevelInfo>> _levelInfoList;
  int32_t _unlockLevel = 0;   // level number shown on the pack's cell
  int32_t _unlockParam = 0;   // unlock ads needed
  int32_t _nameID = 0;        // text id of the name
  std::string _icon;          // resource path "Image/Icon/Plot/" + Icon
  ELevelType _levelType = ELevelType::Normal;
  bool _useGun = false;
  bool _useReducer = false;
  bool _usePotion = false;
  std::string _plotBG;        // resource path "Image/Icon/PlotBG/" + BG
  SRewardData _rewardData;    // paid once, when the last level is first won

  std::shared_ptr<SPlotPackageArchiveInfo> _archiveInfo;       // this pack's saved progress
  std::shared_ptr<const SLevelUnlockInfo> _levelUnlockInfo;    // the Normal progress

  // Unlock ads still to watch.
  int32_t GetUnlockParem() const;
  bool IsUnlockParemCheck() const { return GetUnlockParem() <= 0; }
  // The last level has been won at some time.
  bool IsMaxLevel() const;
  // Progress through the pack: next level index / level count, and as text ("3/10").
  float GetTrailingProgress() const;
  std::string GetTrailingProgressString() const;
  // The Normal level index has reached the pack's shown unlock level.
  bool IsLevelCheck() const;
  // The pack can be played: its ads are watched, or it was started before.
  bool CanPlay() const;

  int32_t LevelCount() const { return static_cast<int32_t>(_levelInfoList.size()); }
};

}  // namespace velmora
