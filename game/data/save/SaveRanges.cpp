/*
 * Walks a save record field by field and passes its figures by reference to a RangeHolder, which
 * leaves an in-range value alone and otherwise logs it and overwrites it in place. Parts behind
 * pointers are visited only when present: a null one stays null, and list lengths and dictionary
 * keys are left as they are. Figures are held one by one, with no check of one against another.
 * The holder's running count becomes the return value, so 0 means no figure was replaced.
 */
#include "game/data/save/SaveRanges.h"

#include <cmath>
#include <string>

#include "engine/log/Log.h"
#include "game/core/ValueRanges.h"

namespace velmora {
namespace {

class RangeHolder {
 public:
  // A number held to [lo, hi].
  void Clamp(const std::string& path, int32_t& value, int32_t lo, int32_t hi) {
    if (value >= lo && value <= hi) return;
    Changed(path, std::to_string(value), value < lo ? lo : hi, value);
  }
  // An enumeration: a value it does not know becomes `fallback`.
  void Known(const std::string& path, int32_t& value, int32_t lo, int32_t hi, int32_t fallback) {
    if (value >= lo && value <= hi) return;
    // A language of 20 becomes 0, not 13: the nearest number says nothing about which enumeration
    // value was meant.
    Changed(path, std::to_string(value), fallback, value);
  }
  void Clamp(const std::string& path, float& value, float lo, float hi) {
    if (value >= lo && value <= hi) return;  // false for NaN
    // NaN fails every comparison, so without the isnan test it would fall through to hi and a NaN
    // cool-down would become kMaxSeconds. It gets lo, which is 0 for both float fields held here.
    const float held = std::isnan(value) || value < lo ? lo : hi;
    Log(path, std::to_string(value), std::to_string(held));
    value = held;
  }
  // Only a negative count can fail, since the upper bound is the type's own maximum: -5 becomes 0.
  void Count(const std::string& path, int32_t& value) { Clamp(path, value, 0, kInt32Max); }
  // Month 0 and day 0 pass, so an all-zero date is kept as it is. One date can add up to three
  // changes.
  void Date(const std::string& path, int32_t& year, int32_t& month, int32_t& day) {
    Clamp(path + "._timeYear", year, 0, 9999);
    Clamp(path + "._timeMonth", month, 0, 12);
    Clamp(path + "._timeDay", day, 0, 31);
  }
  int changes() const { return _changes; }

 private:
  void Changed(const std::string& path, const std::string& was, int32_t held, int32_t& value) {
    Log(path, was, std::to_string(held));
    value = held;
  }
  void Log(const std::string& path, const std::string& was, const std::string& held) {
    eng::Log::Error("~~~save value out of range: ", path, " ", was, ", using ", held);
    ++_changes;
  }
  int _changes = 0;
};

constexpr int32_t kLastLanguage = 13;
constexpr int32_t kMaxKeys = 3;

}  // namespace

int HoldSaveInRange(ArchivedData_Character& r) {
  RangeHolder h;
  h.Known("_languageIndex", r._languageIndex, 0, kLastLanguage, 0);
  h.Count("_gameNumber", r._gameNumber);
  h.Count("_loginDayNumber", r._loginDayNumber);
  h.Count("_adPlayNumber", r._adPlayNumber);
  if (r._loginDayData) {
    LoginDayData& d = *r._loginDayData;
    h.Date("_loginDayData", d._timeYear, d._timeMonth, d._timeDay);
  }
  // The ceiling is one above kMaxLevelIndex, unlike that of _curLevelIndex below.
  h.Clamp("_levelIndexData", r._levelIndexData, 0, kMaxLevelIndex + 1);
  h.Count("_moneyNumber", r._moneyNumber);
  h.Clamp("_isRateUs", r._isRateUs, -1, 2);
  if (r._levelUnlockInfo) {
    SLevelUnlockInfo& l = *r._levelUnlockInfo;
    h.Clamp("_levelUnlockInfo._curLevelIndex", l._curLevelIndex, 0, kMaxLevelIndex);
    h.Clamp("_levelUnlockInfo._cardIndex", l._cardIndex, -1, kMaxLevelIndex);
    h.Clamp("_levelUnlockInfo._moneyBoxIndex", l._moneyBoxIndex, -1, kMaxLevelIndex);
  }
  if (r._itemData) {
    h.Count("_itemData._gunNum", r._itemData->_gunNum);
    h.Count("_itemData._reducerNum", r._itemData->_reducerNum);
    h.Count("_itemData._potionNum", r._itemData->_potionNum);
  }
  h.Clamp("_keyNumber", r._keyNumber, 0, kMaxKeys);
  h.Count("_openRewardNumber", r._openRewardNumber);
  if (r._skinArchiveInfo) {
    SSkinArchiveInfo& s = *r._skinArchiveInfo;
    h.Count("_skinArchiveInfo._curSkinColorindex", s._curSkinColorindex);
    h.Clamp("_skinArchiveInfo._SkinProgress", s._SkinProgress, 0.0f, 1.0f);
    h.Count("_skinArchiveInfo._SkinDropIndex", s._SkinDropIndex);
  }
  if (r._TrailingArchiveInfo) h.Count("_TrailingArchiveInfo._tryOutIndex", r._TrailingArchiveInfo->_tryOutIndex);
  if (r._skillArchiveInfoList) {
    for (size_t i = 0; i < r._skillArchiveInfoList->size(); ++i) {
      const std::shared_ptr<SSkillArchiveInfo>& skill = (*r._skillArchiveInfoList)[i];
      // A null entry is skipped but keeps its index, so the logged path matches the one the save
      // tool prints.
      if (!skill) continue;
      const std::string at = "_skillArchiveInfoList[" + std::to_string(i) + "]";
      h.Clamp(at + "._level", skill->_level, 1, kMaxSkillLevel);
      h.Clamp(at + "._coolDown", skill->_coolDown, 0.0f, kMaxSeconds);
    }
  }
  if (r._plotPackageArchiveInfoDic) {
    for (auto& [type, pack] : *r._plotPackageArchiveInfoDic) {
      if (!pack) continue;
      const std::string at = "_plotPackageArchiveInfoDic[" + std::to_string(static_cast<int32_t>(type)) + "]";
      h.Count(at + "._unlockParam", pack->_unlockParam);
      h.Count(at + "._curLevelIndex", pack->_curLevelIndex);
      h.Count(at + "._maxPlayLevel", pack->_maxPlayLevel);
      h.Count(at + "._levelIndexData", pack->_levelIndexData);
    }
  }
  if (r._signInData) {
    SSignInData& s = *r._signInData;
    if (s._signInState) {
      for (size_t i = 0; i < s._signInState->size(); ++i) {
        // Known() takes an int32_t reference, which an enumeration cannot bind to, so the state
        // goes through a local and is stored back.
        auto value = static_cast<int32_t>((*s._signInState)[i]);
        h.Known("_signInData._signInState[" + std::to_string(i) + "]", value, 0, 2, 0);
        (*s._signInState)[i] = static_cast<ESignInState>(value);
      }
    }
    h.Date("_signInData", s._timeYear, s._timeMonth, s._timeDay);
    h.Clamp("_signInData._yetSignInNumber", s._yetSignInNumber, 0, kSignInDays);
    h.Count("_signInData._loginNumber", s._loginNumber);
    h.Count("_signInData._oneDayNumber", s._oneDayNumber);
  }
  h.Known("_ageLimitState", r._ageLimitState, 0, 2, 0);
  return h.changes();
}

}  // namespace velmora
