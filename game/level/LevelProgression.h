#pragma once
// Which level is played next and the player's place in the game: the Normal sequence of the
// level-order table, then a shuffled cycle through its later levels forever; chapters whose last
// level is a boss level; skill-guide levels; packs of special levels with their own progress,
// unlocked by rewarded ads and paying a reward once; and the coins, keys and money boxes a level
// credits. GL_SceneManager owns one and forwards its operations.
//
//   LevelProgression progression(GL_CoreData::instance(), LevelTableData::FromGameTables());
//   progression.Hooks().sdkSetLevel = [](int index) { ... };   // wire what exists
//   progression.Init();                  // tables + save record -> lists, chapters, packs
//   /* skills: progression.CalculateGuide(type, unlockLevel) */
//   progression.InitRepeatLevel();       // the shuffled cycle after the sequence
//   progression.RefreshLevel();          // choose the level and build its floor
//   progression.GamePass();              // the level is won
//
// Everything outside the progression (floor, scene look, skills, skins, rewards, missions, ads,
// analytics, game state) is reached through LevelProgressionHooks. An unset hook does the
// simplest honest thing, written next to it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/save/GL_CoreData.h"
#include "game/level/LevelRecords.h"
#include "game/level/LevelTableData.h"
#include "game/level/LevelTypeSettings.h"

namespace velmora {

// The A/B key of the Normal level index at which the packs open.
inline constexpr std::string_view kPlotUnlockLevelKey = "mystery_unlock_level";
inline constexpr int32_t kDefaultPlotUnlockLevel = 30;
// The pack unlock level from the A/B answer: a whole number; no answer, one that does not parse
// or 0 keeps 30. A negative number opens the packs from the first level.
int32_t PlotUnlockLevelFromAB(const std::optional<std::string>& answer);

struct LevelProgressionHooks {
  // The Normal level index at which the packs open. Unset: 30.
  std::function<int32_t()> plotUnlockLevel;
  // The SDK is told the current Normal level index. Unset: nothing.
  std::function<void(int32_t levelIndex)> sdkSetLevel;
  // The game state becomes SettlementSucceed (a level was won). Unset: nothing.
  std::function<void()> enterSettlementSucceed;
  // Missions are checked after a won Normal level. Unset: none are checked.
  std::function<void()> checkAllTask;
  // The rating prompt is checked after a skip. Unset: never due.
  std::function<void()> checkRateUs;
  // Coin factor of a won level (1 + the Briefcase bonus when unlocked). Unset: 1.
  std::function<float()> goldBonus;
  // The skill system has this skill and it is still locked. Unset: false, so no guide levels.
  std::function<bool(ESkillType)> isSkillLocked;
  // A skin with this uid exists. Unset: the skin table has a skin with that Uid.
  std::function<bool(int32_t uid)> skinExists;
  // Pays a reward. Unset: coins are credited (with their money flow); skins and trails are not
  // paid, as nothing owns them yet.
  std::function<void(const SRewardData&, std::string_view reason)> rewardSettlement;
  // Analytics money flow: addOrReduce 1 for a gain, the amount, the reason. Unset: nothing.
  std::function<void(int32_t addOrReduce, int32_t change, std::string_view reason)> moneyFlow;
  // Analytics: a pack unlock ad was watched (kind 2, type number as text, English name).
  std::function<void(int32_t unlockType, const std::string& unlockId, const std::string& unlockName)> unlockPlot;
  // Remembers the camera position and sets the spot light's angle, at Init. Unset: nothing.
  std::function<void()> initSceneLook;
  // Applies a level type to the scene, at every level choice. Unset: nothing.
  std::function<void(const LevelTypeSettings&)> applyLevelTypeSettings;
  // Shows the pack background (a sprite path) or hides it (nullptr). Unset: nothing.
  std::function<void(const std::string* plotBG)> showPlotBackground;
  // Floor rebuild around the level choice: clearFloor before, buildFloor after. Unset: nothing.
  std::function<void()> clearFloor;
  std::function<void(const SLevelInfo&)> buildFloor;
};

class LevelProgression {
 public:
  // Levels from this list position on (0-based) form the repeat cycle.
  static constexpr int32_t kRepeatFirstPosition = 20;
  // Length of the chapters that cut the repeat cycle (and of the open chapter after the table's).
  static constexpr int32_t kRepeatChapterLength = 20;

  using PlotPackageInfoDic = std::map<ELevelType, std::shared_ptr<SPlotPackageInfo>>;

  LevelProgression(GL_CoreData& coreData, LevelTableData tables);

  LevelProgressionHooks& Hooks() { return _hooks; }

  // Builds the lists, chapters and packs from the tables and the save record.
  void Init();
  // Builds the shuffled repeat cycle; after the skills are known.
  void InitRepeatLevel();
  // Chooses the level and rebuilds the floor.
  void RefreshLevel();
  // Chooses _curLevelInfo and applies the level-type settings.
  void RefreshLevelInfo();

  ELevelType CurLevelType() const { return _curLevelType; }
  void CurLevelType(ELevelType type) { _curLevelType = type; }
  void SelectLevelType(ELevelType type) { _curLevelType = type; }
  const PlotPackageInfoDic& PlotPackageDic() const { return _plotPackageDic; }

  // The current level is won.
  void GamePass();
  // A skip counts the level as won, then the rating prompt is checked.
  void CB_Skip();

  void AddMoneyNumber();
  int32_t CurrLevelMoneyNumber() const;
  void AddCard();
  void AddMoneyBoxPrice();

  // The current Normal chapter; nullptr before Init.
  const SChapterInfo* GetCurChapterData() const;
  bool IsBossFloor() const;
  bool IsGuideFloor() const;
  void CalculateCurChapterInfo();
  // Marks the guide level of the chapter holding a skill's unlock level.
  void CalculateGuide(ESkillType type, int32_t level);

  // The developer tools' jump: the player's place moves to position `index` (0-based) of the
  // Normal sequence or of the pack of `type`, and that type is selected; the next RefreshLevel
  // plays it. Positions outside the sequence or pack are ignored (false).
  bool JumpTo(ELevelType type, int32_t index);

  // One unlock ad watched for the pack of `type`.
  void UnlockPlotLevel(ELevelType type);
  // The pack being played; nullptr in a Normal level.
  const SPlotPackageInfo* GetCurPlotLevelInfo() const;

  // Hand the Normal / pack progress to the save record and request a save.
  void RefreshSceneUnlockData();
  void RefreshplotPackageData();

  // The pack window is available.
  bool IsPlotUnlocked() const { return isPlotUnlocked; }
  void IsPlotUnlocked(bool value) { isPlotUnlocked = value; }
  // The Normal level index at which the packs open (the hook, or 30).
  int32_t PlotUnlockLevel() const;

  const SLevelInfo& CurLevelInfo() const { return *_curLevelInfo; }
  const std::shared_ptr<SLevelInfo>& CurLevelInfoPtr() const { return _curLevelInfo; }
  // Plays a level record of the caller's (the developer tools' level outside the tables) until
  // the next level choice; the records of the lists stay as the tables made them.
  void CurLevelInfo(std::shared_ptr<SLevelInfo> info) { if (info) _curLevelInfo = std::move(info); }
  const LevelTableData& Tables() const { return _tables; }
  const SLevelUnlockInfo& ArchiveInfo() const { return *_archiveInfo; }
  const ::velmora::PlotPackageDic& PlotPackageArchiveInfo() const { return *_plotPackageArchiveInfo; }
  const std::vector<std::shared_ptr<SLevelInfo>>& LevelList() const { return _levelList; }
  const std::vector<std::shared_ptr<SLevelInfo>>& RepeatLevelList() const { return _repeatLevelList; }
  const std::vector<SChapterInfo>& ChapterList() const { return _chapterList; }
  const SCurChapterInfo& CurChapterInfo() const { return _curChapterInfo; }
  // The pack's name in English ("" when the pack or its text is missing).
  std::string PlotNameEnglish(ELevelType type) const;

 private:
  void ParseTable();
  std::shared_ptr<SLevelInfo> MakeLevelInfo(int32_t levelId) const;
  SPlotPackageInfo* CurPlotPackage();
  void PassPlotLevel();
  void PassNormalLevel();
  void PayReward(const SRewardData& reward, std::string_view reason);
  void MoneyFlow(int32_t addOrReduce, int32_t change, std::string_view reason);

  GL_CoreData& _coreData;
  LevelTableData _tables;
  LevelProgressionHooks _hooks;

  std::shared_ptr<SLevelUnlockInfo> _archiveInfo = std::make_shared<SLevelUnlockInfo>();
  std::shared_ptr<::velmora::PlotPackageDic> _plotPackageArchiveInfo = std::make_shared<::velmora::PlotPackageDic>();
  bool isPlotUnlocked = false;
  std::shared_ptr<SLevelInfo> _curLevelInfo = std::make_shared<SLevelInfo>();
  std::vector<std::shared_ptr<SLevelInfo>> _levelList;
  std::vector<std::shared_ptr<SLevelInfo>> _repeatLevelList;
  PlotPackageInfoDic _plotPackageDic;
  ELevelType _curLevelType = ELevelType::Normal;
  std::vector<SChapterInfo> _chapterList;
  SCurChapterInfo _curChapterInfo;
};

}  // namespace velmora
