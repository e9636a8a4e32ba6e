/*
 * Plain data records, joined into a tree under ArchivedData_Character, which reaches the others
 * through shared pointers. Fields() hands a visitor the file's name for a member and a non-const
 * reference to it, so the same walk can serve reading, where the visitor assigns, and writing,
 * where it looks. kClassName and EnumName supply the type names that go with those members.
 * Nothing here checks ranges or requests a save; GL_CoreData owns the root record and sees to
 * both. SCurrentGameData has no Fields() and stays out of the walk.
 */
#pragma once
// The player's persisted record and its sub-records, as the save file "CharacterData" holds them.
// Class and member names are those of the file: players' existing saves depend on them, so they
// must not be renamed. Each record lists its members once, in declaration order, in Fields();
// the codec, the dump and the set paths all walk that list.
//
// Reference-typed members (sub-records, lists, the dictionary) are shared_ptr: null is a real
// state of the file, systems keep and change their own sub-record in place, and an object that
// the file references twice stays one object.

#include "game/core/ELanguage.h"
#include "game/core/ELevelType.h"
#include "game/core/ESignInState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace velmora {

// The primary template has no definition, so asking for the name of an enum without a
// specialization fails to compile. An enum type that is new to these records needs its own
// specialization below.
template <typename E>
struct EnumName;
template <>
struct EnumName<ELanguage> {
  static constexpr const char* value = "ELanguage";
};
template <>
struct EnumName<ESignInState> {
  static constexpr const char* value = "ESignInState";
};
template <>
struct EnumName<ELevelType> {
  static constexpr const char* value = "ELevelType";
};

// The records hold lists through shared_ptr, so a null list and an empty one are different states:
// test the pointer before looking at the size.
template <typename T>
using SaveList = std::vector<T>;

// The last day counted as a login day. The zero defaults sort before any real date, so
// GL_CoreData::CheckLoginDayNumber counts the first login without a special case.
struct LoginDayData {
  static constexpr const char* kClassName = "LoginDayData";
  int32_t _timeYear = 0;
  int32_t _timeMonth = 0;
  int32_t _timeDay = 0;
  // F&& accepts a lambda or a visitor with state, named or temporary, without copying it. The
  // visitor must be callable with each member type listed, as every call in the body is compiled.
  template <typename F>
  void Fields(F&& f) {
    f("_timeYear", _timeYear);
    f("_timeMonth", _timeMonth);
    f("_timeDay", _timeDay);
  }
};

struct SNewbieGuideInfo {
  static constexpr const char* kClassName = "SNewbieGuideInfo";
  bool _unlockGun = false;
  bool _unlockReducer = false;
  bool _unlockPotion = false;
  template <typename F>
  void Fields(F&& f) {
    f("_unlockGun", _unlockGun);
    f("_unlockReducer", _unlockReducer);
    f("_unlockPotion", _unlockPotion);
  }
};

struct SLevelUnlockInfo {
  static constexpr const char* kClassName = "SLevelUnlockInfo";
  int32_t _curLevelIndex = 0;
  // Starts at -1, which no 0-based index can be, so a fresh record differs from one that stores
  // index 0; _moneyBoxIndex starts the same way.
  int32_t _cardIndex = -1;
  int32_t _moneyBoxIndex = -1;
  template <typename F>
  void Fields(F&& f) {
    f("_curLevelIndex", _curLevelIndex);
    f("_cardIndex", _cardIndex);
    f("_moneyBoxIndex", _moneyBoxIndex);
  }
};

struct SItemData {
  static constexpr const char* kClassName = "SItemData";
  int32_t _gunNum = 0;
  int32_t _reducerNum = 0;
  int32_t _potionNum = 0;
  template <typename F>
  void Fields(F&& f) {
    f("_gunNum", _gunNum);
    f("_reducerNum", _reducerNum);
    f("_potionNum", _potionNum);
  }
};

struct SSkinArchiveInfo {
  static constexpr const char* kClassName = "SSkinArchiveInfo";
  int32_t _curSkinID = 1;
  int32_t _curSkinColorindex = 0;
  // Empty rather than null in a fresh record. A loaded one may still hold null here, so code that
  // runs after loading cannot rely on this default.
  std::shared_ptr<SaveList<int32_t>> _skinUnlockList = std::make_shared<SaveList<int32_t>>();
  float _SkinProgress = 0.0f;
  int32_t _SkinDropIndex = 0;
  template <typename F>
  void Fields(F&& f) {
    f("_curSkinID", _curSkinID);
    f("_curSkinColorindex", _curSkinColorindex);
    f("_skinUnlockList", _skinUnlockList);
    f("_SkinProgress", _SkinProgress);
    f("_SkinDropIndex", _SkinDropIndex);
  }
};

struct STrailingArchiveInfo {
  static constexpr const char* kClassName = "STrailingArchiveInfo";
  int32_t _curTrailingID = 0;
  std::shared_ptr<SaveList<int32_t>> _trailingUnlockList = std::make_shared<SaveList<int32_t>>();
  std::shared_ptr<SaveList<int32_t>> _trailingShowList = std::make_shared<SaveList<int32_t>>();
  int32_t _tryOutIndex = 0;
  template <typename F>
  void Fields(F&& f) {
    f("_curTrailingID", _curTrailingID);
    f("_trailingUnlockList", _trailingUnlockList);
    f("_trailingShowList", _trailingShowList);
    f("_tryOutIndex", _tryOutIndex);
  }
};

struct SSkillArchiveInfo {
  static constexpr const char* kClassName = "SSkillArchiveInfo";
  int32_t _level = 1;
  float _coolDown = 0.0f;
  template <typename F>
  void Fields(F&& f) {
    f("_level", _level);
    f("_coolDown", _coolDown);
  }
};

// Progress of one pack, held as a value of PlotPackageDic. The root record has a _levelIndexData
// too, and that is a separate number: member names are unique within a class, not across the file.
struct SPlotPackageArchiveInfo {
  static constexpr const char* kClassName = "SPlotPackageArchiveInfo";
  int32_t _unlockParam = 0;
  int32_t _curLevelIndex = 0;
  int32_t _maxPlayLevel = 0;
  int32_t _levelIndexData = 0;
  bool _isCashing = false;
  template <typename F>
  void Fields(F&& f) {
    f("_unlockParam", _unlockParam);
    f("_curLevelIndex", _curLevelIndex);
    f("_maxPlayLevel", _maxPlayLevel);
    f("_levelIndexData", _levelIndexData);
    f("_isCashing", _isCashing);
  }
};

struct SSignInData {
  static constexpr const char* kClassName = "SSignInData";
  // Null by default, unlike the lists in SSkinArchiveInfo and STrailingArchiveInfo, so whoever
  // first fills in the states has to create the list.
  std::shared_ptr<SaveList<ESignInState>> _signInState;
  int32_t _timeYear = 0;
  int32_t _timeMonth = 0;
  int32_t _timeDay = 0;
  int32_t _yetSignInNumber = 0;
  int32_t _loginNumber = 0;
  int32_t _oneDayNumber = 0;
  template <typename F>
  void Fields(F&& f) {
    f("_signInState", _signInState);
    f("_timeYear", _timeYear);
    f("_timeMonth", _timeMonth);
    f("_timeDay", _timeDay);
    f("_yetSignInNumber", _yetSignInNumber);
    f("_loginNumber", _loginNumber);
    f("_oneDayNumber", _oneDayNumber);
  }
};

using PlotPackageDic = std::map<ELevelType, std::shared_ptr<SPlotPackageArchiveInfo>>;

// A default-built object is the starting point for a new player, with its sub-records null until
// someone creates them. The members are public, and writing one directly neither clamps the value
// nor requests a save; call GL_CoreData::SaveData afterwards.
class ArchivedData_Character {
 public:
  static constexpr const char* kClassName = "ArchivedData_Character";
  double _recordMinute = 0.0;
  bool _isAudio = true;
  bool _isAudioBGM = true;
  // Holds an ELanguage value as a plain integer, written by GL_CoreData::Language. That setter
  // leaves _textLanguageType alone, so the two can differ.
  int32_t _languageIndex = 0;
  ELanguage _textLanguageType = ELanguage::CN;
  bool _textPlotUnlocked = false;
  int32_t _gameNumber = 0;
  // Goes up by one for a new calendar day, however many days were skipped since the last.
  int32_t _loginDayNumber = 0;
  int32_t _adPlayNumber = 0;
  std::shared_ptr<LoginDayData> _loginDayData;
  int32_t _levelIndexData = 0;
  int32_t _windowsADIdentifier = 0;
  bool _isGetAgeVerification = false;
  int32_t _moneyNumber = 0;
  bool _isVibrate = false;
  int32_t _isRateUs = 0;
  std::shared_ptr<SNewbieGuideInfo> _guideInfo;
  std::shared_ptr<SLevelUnlockInfo> _levelUnlockInfo;
  std::shared_ptr<SItemData> _itemData;
  // Read and set as CardNumber in GL_CoreData, whose setter holds it to 0..3.
  int32_t _keyNumber = 0;
  int32_t _openRewardNumber = 0;
  bool _isPlotTips = false;
  std::shared_ptr<SSkinArchiveInfo> _skinArchiveInfo;
  std::shared_ptr<STrailingArchiveInfo> _TrailingArchiveInfo;
  // Null is possible at two levels, the list and an entry in it, so check both before use.
  std::shared_ptr<SaveList<std::shared_ptr<SSkillArchiveInfo>>> _skillArchiveInfoList;
  std::shared_ptr<PlotPackageDic> _plotPackageArchiveInfoDic;
  std::shared_ptr<SSignInData> _signInData;
  std::shared_ptr<SaveList<int32_t>> _taskUidList;
  int32_t _ageLimitState = 0;

  // A member missing from this list is invisible to every walker: it would not be written, and
  // would keep its default after a load. Add the line together with the declaration.
  template <typename F>
  void Fields(F&& f) {
    f("_recordMinute", _recordMinute);
    f("_isAudio", _isAudio);
    f("_isAudioBGM", _isAudioBGM);
    f("_languageIndex", _languageIndex);
    f("_textLanguageType", _textLanguageType);
    f("_textPlotUnlocked", _textPlotUnlocked);
    f("_gameNumber", _gameNumber);
    f("_loginDayNumber", _loginDayNumber);
    f("_adPlayNumber", _adPlayNumber);
    f("_loginDayData", _loginDayData);
    f("_levelIndexData", _levelIndexData);
    f("_windowsADIdentifier", _windowsADIdentifier);
    f("_isGetAgeVerification", _isGetAgeVerification);
    f("_moneyNumber", _moneyNumber);
    f("_isVibrate", _isVibrate);
    f("_isRateUs", _isRateUs);
    f("_guideInfo", _guideInfo);
    f("_levelUnlockInfo", _levelUnlockInfo);
    f("_itemData", _itemData);
    f("_keyNumber", _keyNumber);
    f("_openRewardNumber", _openRewardNumber);
    f("_isPlotTips", _isPlotTips);
    f("_skinArchiveInfo", _skinArchiveInfo);
    // The capital T is part of the file's name for this member, and names are matched as text, so
    // keep the spelling.
    f("_TrailingArchiveInfo", _TrailingArchiveInfo);
    f("_skillArchiveInfoList", _skillArchiveInfoList);
    f("_plotPackageArchiveInfoDic", _plotPackageArchiveInfoDic);
    f("_signInData", _signInData);
    f("_taskUidList", _taskUidList);
    f("_ageLimitState", _ageLimitState);
  }
};

// The record of the game being played; not persisted, replaced at every new game.
struct SCurrentGameData {
  bool _isPlotCashing = false;  // the current special pack's completion reward was granted
};

}  // namespace velmora
