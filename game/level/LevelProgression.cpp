/*
 * Decides which level is played, tracks chapters and packs and pays for wins, reaching the scene
 * through hooks alone. Init attaches to the save record and parses the tables, and must run before
 * the other calls. RefreshLevel then picks the level from the saved index, GamePass moves that
 * index on, and the next RefreshLevel reads it. The archive objects are shared with the save
 * record, so changing an index here changes the record too, and the two refresh calls at the end
 * pass them to the save owner. Init does not build the repeat list; InitRepeatLevel does, for
 * players who have finished the main list.
 */
#include "game/level/LevelProgression.h"

#include <numeric>

#include "engine/log/Log.h"
#include "game/data/tables/GL_ConstData.h"
#include "game/core/GL_Tools.h"
#include "game/core/ValueRanges.h"
#include "game/level/LevelRandom.h"

namespace velmora {

namespace {

// `index` when it lies inside a list of `size` entries, else 0 (the first entry).
int32_t IndexOrFirst(int32_t index, size_t size) {
  // Index 7 or -1 in a list of 5 gives 0. An empty list gives 0 as well, so callers must rule that
  // out before they index.
  return index >= 0 && static_cast<size_t>(index) < size ? index : 0;
}

}  // namespace

int32_t PlotUnlockLevelFromAB(const std::optional<std::string>& answer) {
  // No answer and an answer that parses to 0 both end in the default, so an unlock level of 0
  // cannot be set this way.
  const int32_t value = answer ? GL_Tools::ParseWholeNumber(*answer) : 0;
  return value != 0 ? value : kDefaultPlotUnlockLevel;
}

// The save owner is held by reference and must outlive this object; the tables are owned.
LevelProgression::LevelProgression(GL_CoreData& coreData, LevelTableData tables)
    : _coreData(coreData), _tables(std::move(tables)) {}

void LevelProgression::Init() {
  // An empty level keeps _curLevelInfo from being null for calls such as CurrLevelMoneyNumber made
  // before the first RefreshLevelInfo.
  _curLevelInfo = std::make_shared<SLevelInfo>();

  ArchivedData_Character& record = _coreData.ArchivedData();
  // A record without progress gets a fresh object, which RefreshSceneUnlockData passes to the save
  // owner further down.
  _archiveInfo = record._levelUnlockInfo ? record._levelUnlockInfo : std::make_shared<SLevelUnlockInfo>();
  if (_archiveInfo->_curLevelIndex < 0) {
    // The index counts won levels; a damaged or hand-edited save must not index before the list.
    eng::Log::Error("~~~level index ", _archiveInfo->_curLevelIndex, " in the save is negative; starting at 0");
    _archiveInfo->_curLevelIndex = 0;
  }

  _plotPackageArchiveInfo =
      record._plotPackageArchiveInfoDic ? record._plotPackageArchiveInfoDic : std::make_shared<::velmora::PlotPackageDic>();
  for (auto& [type, archive] : *_plotPackageArchiveInfo)
    if (!archive) archive = std::make_shared<SPlotPackageArchiveInfo>();  // a null entry in the file
  // A pack that the save does not know yet gets an empty entry, while existing entries keep their
  // progress. Rows with the same type share one entry.
  for (const LevelTableData::PlotPackageRow& row : _tables.plotPackages) {
    auto type = static_cast<ELevelType>(row.LevelType);
    if (_plotPackageArchiveInfo->count(type) == 0)
      _plotPackageArchiveInfo->emplace(type, std::make_shared<SPlotPackageArchiveInfo>());
  }

  // Emptied so that a second Init does not append to the lists of the first.
  _levelList.clear();
  _repeatLevelList.clear();
  _plotPackageDic.clear();
  _chapterList.clear();
  _curChapterInfo = SCurChapterInfo{};

  // Needs the archives prepared above: it derives the chapter from the saved index and links each
  // pack to its archive entry.
  ParseTable();

  RefreshSceneUnlockData();
  RefreshplotPackageData();

  if (_hooks.initSceneLook) _hooks.initSceneLook();

  // A flag that is already set stays set, even when the saved index is below the unlock level.
  isPlotUnlocked = isPlotUnlocked || _archiveInfo->_curLevelIndex >= PlotUnlockLevel();

  if (_hooks.sdkSetLevel) _hooks.sdkSetLevel(_archiveInfo->_curLevelIndex);
}

// An id missing from the table still yields a level, with just the path prefix, so the positions
// in the lists keep matching the table rows.
std::shared_ptr<SLevelInfo> LevelProgression::MakeLevelInfo(int32_t levelId) const {
  auto info = std::make_shared<SLevelInfo>();
  info->_id = levelId;
  info->_levelPrefab = std::string(GL_ConstData::LevelPrefabPath);
  auto level = _tables.levelPrefab.find(levelId);
  if (level != _tables.levelPrefab.end()) {
    info->_levelPrefab += level->second;
  } else {
    // The floor then falls back to its default template.
    eng::Log::Error("~~~level ", levelId, " is not in the level table");
  }
  return info;
}

void LevelProgression::ParseTable() {
  for (const LevelTableData::LevelOrderRow& row : _tables.levelOrder) {
    std::shared_ptr<SLevelInfo> info = MakeLevelInfo(row.LevelID);
    info->_isShowCard = row.IsShowCard;
    info->_isShowMoneyBox = row.IsShowMoneyBox;
    info->_moneyNumber = row.MoneyNumber;
    _levelList.push_back(std::move(info));
  }

  // Chapter numbers count from 1 and join without gaps: lengths of 5 and 10 give 1 to 5 and 6 to
  // 15, and the open chapter then starts as 16 to 35.
  int32_t first = 1;
  for (const LevelTableData::ChapterRow& row : _tables.chapters) {
    SChapterInfo chapter;
    chapter._id = static_cast<int32_t>(_chapterList.size());
    chapter._levelNumber = row.LevelNumber;
    chapter._bossID = row.BossSkinID;
    chapter._beginNumber = first;
    // Saturating: however many chapters a table holds, the numbers do not wrap.
    chapter._endNumber = SaturatingAdd(first, row.LevelNumber - 1);
    // -1 means no guide. It cannot equal a level's position in its chapter, as those start at 1.
    chapter._guideIndex = -1;
    _chapterList.push_back(chapter);
    first = SaturatingAdd(first, row.LevelNumber);
  }
  // The open chapter after the table's: it stands for every later block of 20 levels.
  SChapterInfo open;
  open._id = static_cast<int32_t>(_chapterList.size());
  open._levelNumber = kRepeatChapterLength;
  open._bossID = -1;
  open._beginNumber = first;
  open._endNumber = SaturatingAdd(first, kRepeatChapterLength - 1);
  _chapterList.push_back(open);

  // Needs the finished level list as well as the chapter list, so it cannot move further up.
  CalculateCurChapterInfo();

  for (const LevelTableData::PlotPackageRow& row : _tables.plotPackages) {
    auto pack = std::make_shared<SPlotPackageInfo>();
    pack->_id = row.ID;
    pack->_levelType = static_cast<ELevelType>(row.LevelType);
    for (int32_t levelId : row.LevelList) {
      std::shared_ptr<SLevelInfo> info = MakeLevelInfo(levelId);
      info->_levelType = pack->_levelType;
      pack->_levelInfoList.push_back(std::move(info));
    }
    pack->_unlockLevel = row.UnlockLevel;
    pack->_unlockParam = row.UnlockParam;
    pack->_nameID = row.NameID;
    pack->_icon = std::string(GL_ConstData::PlotPackageIcon) + row.Icon;
    pack->_useGun = row.UseGun;
    pack->_useReducer = row.UseReducer;
    pack->_usePotion = row.UsePotion;
    pack->_plotBG = std::string(GL_ConstData::PlotBG) + row.BG;
    pack->_rewardData = SRewardData(row.ItemType, row.RewardValue);
    // Init made an entry for each row's type, so the lookup finds a real object instead of
    // inserting a null one.
    pack->_archiveInfo = (*_plotPackageArchiveInfo)[pack->_levelType];
    // Every pack points at the same normal progress object, so it sees newly won levels without
    // being updated.
    pack->_levelUnlockInfo = _archiveInfo;
    _plotPackageDic[pack->_levelType] = std::move(pack);
  }
}

void LevelProgression::InitRepeatLevel() {
  std::vector<std::shared_ptr<SLevelInfo>> later;
  for (size_t i = kRepeatFirstPosition; i < _levelList.size(); ++i) {
    // Skill unlock levels are numbered from 1 and positions from 0: position 9 is level 10. Levels
    // that unlock a skill stay out of the repeat list.
    int32_t number = static_cast<int32_t>(i) + 1;
    bool guideLevel = false;
    for (int32_t unlock : _tables.skillUnlockLevels) guideLevel = guideLevel || unlock == number;
    if (!guideLevel) later.push_back(_levelList[i]);
  }
  std::vector<size_t> order(later.size());
  std::iota(order.begin(), order.end(), size_t{0});
  level_random::Shuffle(order);
  _repeatLevelList.clear();
  // The entries are shared with _levelList, not copied, so a change to a level shows in both
  // lists.
  for (size_t position : order) _repeatLevelList.push_back(later[position]);
}

// The old floor goes first, then the level is chosen, since buildFloor receives the _curLevelInfo
// set in between.
void LevelProgression::RefreshLevel() {
  if (_hooks.clearFloor) _hooks.clearFloor();
  RefreshLevelInfo();
  if (_hooks.buildFloor) _hooks.buildFloor(*_curLevelInfo);
}

void LevelProgression::RefreshLevelInfo() {
  if (_curLevelType != ELevelType::Normal) {
    SPlotPackageInfo* pack = CurPlotPackage();
    // Without a playable pack, the previous level and the previous look stay in place.
    if (pack == nullptr || pack->_levelInfoList.empty()) return;
    int32_t i = IndexOrFirst(pack->_archiveInfo->_curLevelIndex, pack->_levelInfoList.size());
    _curLevelInfo = pack->_levelInfoList[i];
    if (_hooks.showPlotBackground) _hooks.showPlotBackground(&pack->_plotBG);
  } else {
    int32_t i = _archiveInfo->_curLevelIndex;
    auto n = static_cast<int32_t>(_levelList.size());
    if (i < n) {
      _curLevelInfo = _levelList[IndexOrFirst(i, _levelList.size())];
    } else if (!_repeatLevelList.empty()) {
      // Past the main list the repeat list is cycled: with 100 levels and 30 repeats, index 135
      // plays entry (135 - 100) % 30 = 5.
      _curLevelInfo = _repeatLevelList[(i - n) % static_cast<int32_t>(_repeatLevelList.size())];
    } else if (!_levelList.empty()) {
      // The repeat list is empty before InitRepeatLevel has run, or when it found no suitable
      // level; the first level then stands in.
      _curLevelInfo = _levelList[0];
    }
    if (_hooks.showPlotBackground) _hooks.showPlotBackground(nullptr);
  }

  // A key or money box already collected in this level is not offered again.
  if (_curLevelInfo->_isShowCard && _archiveInfo->_cardIndex >= _archiveInfo->_curLevelIndex)
    _curLevelInfo->_isShowCard = false;
  // The flag is cleared on the shared level object, so it stays off when the level comes round
  // again, until the tables are parsed anew.
  if (_curLevelInfo->_isShowMoneyBox && _archiveInfo->_moneyBoxIndex >= _archiveInfo->_curLevelIndex)
    _curLevelInfo->_isShowMoneyBox = false;

  if (_hooks.applyLevelTypeSettings) _hooks.applyLevelTypeSettings(LevelTypeSettings::For(_curLevelType));
}

SPlotPackageInfo* LevelProgression::CurPlotPackage() {
  auto it = _plotPackageDic.find(_curLevelType);
  return it == _plotPackageDic.end() ? nullptr : it->second.get();
}

// The pointer belongs to the pack dictionary and becomes invalid when Init clears it.
const SPlotPackageInfo* LevelProgression::GetCurPlotLevelInfo() const {
  if (_curLevelType == ELevelType::Normal) return nullptr;
  auto it = _plotPackageDic.find(_curLevelType);
  return it == _plotPackageDic.end() ? nullptr : it->second.get();
}

// Goes by the current type, so a pack win leaves the normal level index alone and a normal win
// leaves the packs alone.
void LevelProgression::GamePass() {
  if (_curLevelType != ELevelType::Normal) {
    PassPlotLevel();
  } else {
    PassNormalLevel();
  }
}

void LevelProgression::PassPlotLevel() {
  SPlotPackageInfo* pack = CurPlotPackage();
  // A type without a playable pack never chose a pack level: nothing of a pack was won.
  if (pack != nullptr && !pack->_levelInfoList.empty()) {
    SPlotPackageArchiveInfo& archive = *pack->_archiveInfo;
    // The level won is the one RefreshLevelInfo chose: an index outside the pack played level 0.
    int32_t played = IndexOrFirst(archive._curLevelIndex, pack->_levelInfoList.size());
    // Kept apart from the current index, which goes back to 0 at the end of the pack while this
    // highest value remains.
    if (archive._maxPlayLevel < played) archive._maxPlayLevel = played;
    int32_t next = played + 1;
    // In a pack of 5 levels, winning index 4 makes next 5: the reward is due and the pack starts
    // again at 0.
    if (next >= pack->LevelCount()) {
      // The flag is part of the pack's archive, so further rounds through the pack do not pay
      // again.
      if (!archive._isCashing) {
        PayReward(pack->_rewardData, "plotPass");
        archive._isCashing = true;
        _coreData.CurGameData()._isPlotCashing = true;
      }
      next = 0;
    }
    archive._curLevelIndex = next;
    RefreshplotPackageData();
  }
  if (_hooks.enterSettlementSucceed) _hooks.enterSettlementSucceed();
}

void LevelProgression::PassNormalLevel() {
  // At the last index the game can count to, the player stays on it (and keeps all progress).
  _archiveInfo->_curLevelIndex = SaturatingAdd(_archiveInfo->_curLevelIndex, 1, 0, kMaxLevelIndex);
  if (_hooks.checkAllTask) _hooks.checkAllTask();
  if (_hooks.sdkSetLevel) _hooks.sdkSetLevel(_archiveInfo->_curLevelIndex);
  // Runs while _curChapterInfo still describes the level just won. After CalculateCurChapterInfo
  // the settlement would see the next level's chapter position.
  if (_hooks.enterSettlementSucceed) _hooks.enterSettlementSucceed();
  CalculateCurChapterInfo();
  RefreshSceneUnlockData();
  // The saved index has moved on, but _curLevelInfo changes only in RefreshLevelInfo, so the coins
  // are still those of the level just won.
  AddMoneyNumber();
}

// A skipped level counts as a full win, including its coins or its pack progress.
void LevelProgression::CB_Skip() {
  GamePass();
  if (_hooks.checkRateUs) _hooks.checkRateUs();
}

int32_t LevelProgression::CurrLevelMoneyNumber() const {
  float bonus = _hooks.goldBonus ? _hooks.goldBonus() : 1.0f;
  // 50 coins with a bonus of 1.5 make 75. The saturating conversion keeps a huge product within
  // the range of int32_t.
  return SaturatingInt(static_cast<double>(static_cast<float>(_curLevelInfo->_moneyNumber) * bonus));
}

void LevelProgression::AddMoneyNumber() {
  // Computed once, so that the amount credited and the amount reported agree even if the bonus
  // changes in between.
  int32_t coins = CurrLevelMoneyNumber();
  _coreData.AddMoneyNumber(coins, true);
  MoneyFlow(1, coins, "gamePass");
}

void LevelProgression::AddCard() {
  // Stores the level index instead of a flag. Collected at index 7, the card is withheld while the
  // index is 7 and can be offered again from 8 on.
  _archiveInfo->_cardIndex = _archiveInfo->_curLevelIndex;
  RefreshSceneUnlockData();
  _coreData.CardNumber(_coreData.CardNumber() + 1);
}

void LevelProgression::AddMoneyBoxPrice() {
  _archiveInfo->_moneyBoxIndex = _archiveInfo->_curLevelIndex;
  RefreshSceneUnlockData();
  // The box pays the fixed table price, without the gold bonus that applies to level coins.
  int32_t price = _tables.moneyBoxPrice;
  _coreData.AddGold(price);
  MoneyFlow(1, price, "moneyBox");
  if (_coreData.Hooks().refreshShowMoneyText) _coreData.Hooks().refreshShowMoneyText(true);
}

void LevelProgression::PayReward(const SRewardData& reward, std::string_view reason) {
  // A set hook takes over the whole payment, including its money flow report. Without it, gold is
  // the one type paid here.
  if (_hooks.rewardSettlement) {
    _hooks.rewardSettlement(reward, reason);
    return;
  }
  if (reward._rewardType == ERewardType::Gold) {
    _coreData.AddMoneyNumber(reward._rewardValue, true);
    MoneyFlow(1, reward._rewardValue, reason);
  } else {
    eng::Log::Info("~~~reward of type ", static_cast<int>(reward._rewardType), " value ", reward._rewardValue,
                   " has no owner yet and is not paid");
  }
}

void LevelProgression::MoneyFlow(int32_t addOrReduce, int32_t change, std::string_view reason) {
  if (_hooks.moneyFlow) _hooks.moneyFlow(addOrReduce, change, reason);
}

const SChapterInfo* LevelProgression::GetCurChapterData() const {
  // The cast turns a negative index into a huge one, so the single comparison below rejects both
  // ends.
  auto index = static_cast<size_t>(_curChapterInfo._curChapterIndex);
  return index < _chapterList.size() ? &_chapterList[index] : nullptr;
}

// Translates the saved index, which counts from 0, into a chapter and a position in it that counts
// from 1. It must run again whenever that index changes.
void LevelProgression::CalculateCurChapterInfo() {
  if (_chapterList.empty()) return;
  int32_t i = _archiveInfo->_curLevelIndex;
  auto n = static_cast<int32_t>(_levelList.size());
  if (i < n) {
    // A level on the border of two ranges belongs to the later chapter.
    for (const SChapterInfo& c : _chapterList) {
      // The ranges overlap by one and the loop has no break, so the later match wins. With
      // chapters 1 to 5 and 6 to 15, index 5 matches both and ends as position 5 - 6 + 2 = 1 of
      // the second, while index 4 is position 5 of the first.
      if (c._beginNumber - 1 <= i && i <= c._endNumber) {
        _curChapterInfo._curChapterIndex = c._id;
        _curChapterInfo._curLevelIndex = i - c._beginNumber + 2;
        _curChapterInfo._maxLevelNumber = c._levelNumber;
      }
    }
    return;
  }
  // The repeat cycle, cut into boss-less chapters of 20.
  int32_t r = (i - n) % kRepeatChapterLength;
  // With 100 levels and index 147, r is 47 % 20 = 7 and s is 140: the open chapter becomes 141 to
  // 160 and the player stands at position 8.
  int32_t s = i - r;
  SChapterInfo& last = _chapterList.back();
  // The open chapter is rewritten in place, so one entry serves all the blocks after the table's
  // chapters.
  last._beginNumber = s + 1;
  last._endNumber = s + kRepeatChapterLength;
  _curChapterInfo._curChapterIndex = static_cast<int32_t>(_chapterList.size()) - 1;
  _curChapterInfo._curLevelIndex = r + 1;
  _curChapterInfo._maxLevelNumber = kRepeatChapterLength;
}

bool LevelProgression::IsBossFloor() const {
  const SChapterInfo* chapter = GetCurChapterData();
  if (chapter == nullptr || !_curChapterInfo.IsCurChapLastestLevel()) return false;
  // The last level of a chapter is a boss floor only if the boss skin exists. The open chapter
  // carries -1, so its blocks end without a boss unless a skin has that id.
  if (_hooks.skinExists) return _hooks.skinExists(chapter->_bossID);
  return _tables.skinUids.count(chapter->_bossID) != 0;
}

void LevelProgression::CalculateGuide(ESkillType type, int32_t level) {
  for (SChapterInfo& c : _chapterList) {
    if (c._beginNumber - 1 <= level && level <= c._endNumber - 1) {
      // In a chapter from 6 to 15, a level of 9 gives guide index 4, which IsGuideFloor matches at
      // saved index 8. A later call for the same chapter replaces the earlier guide and skill.
      c._guideIndex = level - c._beginNumber + 1;
      c._skillType = type;
    }
  }
}

bool LevelProgression::IsGuideFloor() const {
  const SChapterInfo* chapter = GetCurChapterData();
  if (chapter == nullptr || chapter->_guideIndex != _curChapterInfo._curLevelIndex) return false;
  // Once the skill is unlocked the level stops being a guide floor. Without the hook there are no
  // guide floors.
  return _hooks.isSkillLocked && _hooks.isSkillLocked(chapter->_skillType);
}

// Everything is checked before anything changes, so a false result leaves the progress untouched.
// It moves the saved index itself but does not choose the level; RefreshLevel has to follow.
bool LevelProgression::JumpTo(ELevelType type, int32_t index) {
  if (index < 0) return false;
  if (type == ELevelType::Normal) {
    // Repeat levels beyond the main list cannot be reached by a jump.
    if (static_cast<size_t>(index) >= _levelList.size()) return false;
    _archiveInfo->_curLevelIndex = index;
    CalculateCurChapterInfo();
    RefreshSceneUnlockData();
  } else {
    SPlotPackageInfo* pack = nullptr;
    if (auto it = _plotPackageDic.find(type); it != _plotPackageDic.end()) pack = it->second.get();
    if (pack == nullptr || static_cast<size_t>(index) >= pack->_levelInfoList.size()) return false;
    pack->_archiveInfo->_curLevelIndex = index;
    RefreshplotPackageData();
  }
  _curLevelType = type;
  return true;
}

void LevelProgression::UnlockPlotLevel(ELevelType type) {
  auto it = _plotPackageArchiveInfo->find(type);
  // A type without an archive entry is ignored and not reported to the hook.
  if (it == _plotPackageArchiveInfo->end() || !it->second) return;
  // Counts one step towards the unlock; the saturating add keeps the counter from wrapping.
  it->second->_unlockParam = SaturatingAdd(it->second->_unlockParam, 1);
  RefreshplotPackageData();
  if (_hooks.unlockPlot)
    _hooks.unlockPlot(2, std::to_string(static_cast<int32_t>(type)), PlotNameEnglish(type));
}

// A type without a table row gives an empty name.
std::string LevelProgression::PlotNameEnglish(ELevelType type) const {
  // The pack stored under a type is the last row of that type.
  std::string name;
  for (const LevelTableData::PlotPackageRow& row : _tables.plotPackages)
    if (static_cast<ELevelType>(row.LevelType) == type) name = row.NameEN;
  return name;
}

// Passes the shared object itself, not a copy, so it has to be called after the change that the
// save owner should take over.
void LevelProgression::RefreshSceneUnlockData() { _coreData.RefreshSceneUnlockData(_archiveInfo); }

void LevelProgression::RefreshplotPackageData() { _coreData.RefreshplotPackageData(_plotPackageArchiveInfo); }

int32_t LevelProgression::PlotUnlockLevel() const {
  // The hook is asked anew on every call, so a changed answer counts from the next call on.
  return _hooks.plotUnlockLevel ? _hooks.plotUnlockLevel() : kDefaultPlotUnlockLevel;
}

}  // namespace velmora
