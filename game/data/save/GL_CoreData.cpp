/*
 * Loads the player record, changes it through setters and writes it back on request. A setter
 * updates the record and calls SaveData, which just raises _isSave, so many changes in one frame
 * cost one write. RealSaveData then does the work, either writing in the call or encoding the
 * record and handing the bytes to the SaveWriter thread. Configure has to come before
 * LoadArchivedData, which reads the path, the start values and the writer choice from the
 * settings.
 */
#include "game/data/save/GL_CoreData.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <limits>

#include "engine/log/Log.h"
#include "game/data/save/SaveCodec.h"
#include "game/data/save/SaveRanges.h"
#include "game/core/ValueRanges.h"

namespace velmora {

// Both records exist from the start, so the accessors that dereference them work before a load.
GL_CoreData::GL_CoreData()
    : _curGameData(std::make_shared<SCurrentGameData>()), _archivedData(std::make_shared<ArchivedData_Character>()) {}

// Only stores the settings. The clock is kept as a bare pointer and has to outlive its use here.
void GL_CoreData::Configure(CoreDataSettings settings) { _settings = std::move(settings); }

void GL_CoreData::LoadArchivedData() {
  _writer.reset();  // a writer of an earlier folder finishes its writes first
  GL_FileReadWirte::SetPersistentDataPath(_settings.persistentDataPath);
  _fileReadWirte_Character.Init(kFileName);
  std::shared_ptr<ArchivedData_Character> record = _fileReadWirte_Character.Read();
  // The writer starts with the game, not in the frame of its first save.
  if (_settings.backgroundWriter) _writer = std::make_unique<SaveWriter>(_fileReadWirte_Character);
  if (record) {
    // What the file says is held to what the game can count with before any system reads it.
    if (HoldSaveInRange(*record) > 0) SaveData();
    _archivedData = std::move(record);
    // Comes after the record is in place, because it writes _languageIndex into _archivedData. It
    // also requests a save, so loading an existing record leads to a write even when no value was
    // out of range.
    Language(static_cast<ELanguage>(_archivedData->_languageIndex));
    return;
  }
  // A new player (or an unreadable file, which the first save moves aside).
  _archivedData->_moneyNumber = _settings.startMoneyNumber;
  // The record here is still the default one from the constructor, so just the values that differ
  // from the defaults are set.
  _archivedData->_recordMinute = Clock().MinutesSince1970();
  SaveData();
  _isFirstGame = true;
  Language(LanguageForSystem(_settings.systemLanguage));
  if (_hooks.sendNewUser) _hooks.sendNewUser();
}

void GL_CoreData::CheckLoginDayNumber() {
  if (!_archivedData->_loginDayData) _archivedData->_loginDayData = std::make_shared<LoginDayData>();
  LoginDayData& last = *_archivedData->_loginDayData;
  LocalDate today = Clock().Today();
  // Compares year, then month, then day. With 2023-12-31 stored and 2024-1-1 today, the smaller
  // year decides although month and day are larger. If the device clock was set back, nothing is
  // counted and the stored day stays.
  bool before = last._timeYear < today.year || (last._timeYear == today.year && last._timeMonth < today.month) ||
                (last._timeYear == today.year && last._timeMonth == today.month && last._timeDay < today.day);
  if (before) {
    _archivedData->_loginDayNumber = Add(_archivedData->_loginDayNumber, 1);
    last._timeYear = today.year;
    last._timeMonth = today.month;
    last._timeDay = today.day;
  }
  SaveData();
}

bool GL_CoreData::RealSaveData() {
  // With a writer the call goes on even without a request, since a write that failed on the thread
  // is noticed only by collecting its outcome.
  if (!_isSave && !_writer) return false;
  const auto start = std::chrono::steady_clock::now();
  const bool saved = WriteRequestedSave();
  // Attempts that saved nothing are left out. With the background writer the time covers encoding
  // and handing over, not the disk.
  if (saved) {
    _longestSave = std::max(_longestSave, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return saved;
}

bool GL_CoreData::WriteRequestedSave() {
  if (_settings.backgroundWriter) {
    if (_writer) {
      SaveWriter::Outcome outcome = _writer->TakeOutcome();
      if (outcome.failed) {
        // Keep the request: the next frame hands the record over again.
        if (!_writeFailed) eng::Log::Error("~~~save failed: ", outcome.error);
        _writeFailed = true;
        // The retry encodes the record as it is now, so it also carries changes made since the
        // failed write.
        _isSave = true;
      } else if (outcome.written > 0) {
        // Cleared by a finished write, not by Submit, so a run of failing writes is logged once.
        _writeFailed = false;
      }
    }
    if (!_isSave) return false;
    std::vector<uint8_t> bytes;
    std::string error;
    // Encoding happens on the calling thread, so the writer gets finished bytes and does not touch
    // the record while the game changes it. On failure _isSave stays set.
    if (!EncodeCharacterData(*_archivedData, bytes, &error)) {
      if (!_writeFailed) eng::Log::Error("~~~save failed: ", error);
      _writeFailed = true;
      return false;
    }
    if (!_writer) _writer = std::make_unique<SaveWriter>(_fileReadWirte_Character);
    _writer->Submit(std::move(bytes));
    _isSave = false;
    return true;
  }
  if (!_isSave) return false;
  if (!_fileReadWirte_Character.Wirte(*_archivedData)) {
    // Keep the request: the next frame tries again, and nothing the player did is dropped.
    if (!_writeFailed) eng::Log::Error("~~~save failed: ", _fileReadWirte_Character.LastError());
    _writeFailed = true;
    return false;
  }
  _writeFailed = false;
  _isSave = false;
  return true;
}

// Waits just for what was already submitted. A change that is merely requested needs a
// RealSaveData call first. Without a writer there is nothing to wait for.
void GL_CoreData::FlushSaves() {
  if (_writer) _writer->Flush();
}

// The old SCurrentGameData is released here, so a reference taken from CurGameData() must not be
// kept across this call.
void GL_CoreData::StartNewGame() {
  _archivedData->_gameNumber = Add(_archivedData->_gameNumber, 1);
  SaveData();
  _curGameData = std::make_shared<SCurrentGameData>();
}

void GL_CoreData::AddMoneyNumber(int32_t value, bool isDelay) {
  // A negative value spends coins, and the setter stops at 0: 30 coins and -50 give 0, not -20.
  // The setter's own hook runs before the counter hook below.
  MoneyNumber(Add(MoneyNumber(), value));
  if (_hooks.refreshShowMoneyText) _hooks.refreshShowMoneyText(isDelay);
}

void GL_CoreData::MoneyNumber(int32_t value) {
  _archivedData->_moneyNumber = std::max(value, 0);
  SaveData();
  if (_hooks.refreshHaveMoneyUI) _hooks.refreshHaveMoneyUI();
}

void GL_CoreData::CardNumber(int32_t value) {
  // A value of 5 is stored as 3 and -1 as 0, without telling the caller.
  _archivedData->_keyNumber = std::clamp(value, 0, kMaxCardNumber);
  SaveData();
}

void GL_CoreData::OpenRewardNumber(int32_t value) {
  _archivedData->_openRewardNumber = std::max(value, 0);
  SaveData();
}

void GL_CoreData::AudioOn(bool value) {
  _archivedData->_isAudio = value;
  // The record is updated first, so a hook that reads AudioOn() sees the new value.
  if (_hooks.audioOnOff) _hooks.audioOnOff(value);
  SaveData();
}

void GL_CoreData::BGMAudioOn(bool value) {
  _archivedData->_isAudioBGM = value;
  if (_hooks.bgmOnOff) _hooks.bgmOnOff(value, true);
  SaveData();
}

void GL_CoreData::IsVibrate(bool value) {
  // Setting the same value again requests no save.
  if (_archivedData->_isVibrate == value) return;
  _archivedData->_isVibrate = value;
  SaveData();
}

void GL_CoreData::Language(ELanguage value) {
  _language = value;
  // At this point Language() already returns the new value, while the record's _languageIndex
  // still holds the old one.
  if (_hooks.changeLanguage) _hooks.changeLanguage(value);
  _archivedData->_languageIndex = static_cast<int32_t>(value);
  SaveData();
}

void GL_CoreData::AgeLimitStates(int32_t value) {
  _archivedData->_ageLimitState = value;
  SaveData();
}

// Replaces the whole object, so a pointer from ArchivedDataPtr() taken earlier still refers to the
// old record, which is no longer saved.
void GL_CoreData::ClearData_Character() {
  _archivedData = std::make_shared<ArchivedData_Character>();
  SaveData();
}

void GL_CoreData::RefreshRateUsIndex(int32_t value) {
  _archivedData->_isRateUs = value;
  SaveData();
}
// This and the Refresh methods below store the pointer itself, null included. A caller that keeps
// its copy shares the sub-record and has to call SaveData after changing it in place.
void GL_CoreData::RefreshNewbieGuide(std::shared_ptr<SNewbieGuideInfo> value) {
  _archivedData->_guideInfo = std::move(value);
  SaveData();
}
void GL_CoreData::RefreshSceneUnlockData(std::shared_ptr<SLevelUnlockInfo> value) {
  _archivedData->_levelUnlockInfo = std::move(value);
  SaveData();
}
void GL_CoreData::RefreshSkinInfo(std::shared_ptr<SSkinArchiveInfo> value) {
  _archivedData->_skinArchiveInfo = std::move(value);
  SaveData();
}
void GL_CoreData::RefreshTrailingInfo(std::shared_ptr<STrailingArchiveInfo> value) {
  _archivedData->_TrailingArchiveInfo = std::move(value);
  SaveData();
}
void GL_CoreData::RefreshItemData(std::shared_ptr<SItemData> value) {
  _archivedData->_itemData = std::move(value);
  SaveData();
}
void GL_CoreData::RefreshplotPackageData(std::shared_ptr<PlotPackageDic> value) {
  _archivedData->_plotPackageArchiveInfoDic = std::move(value);
  SaveData();
}

ELanguage GL_CoreData::LanguageForSystem(std::string_view systemLanguage) {
  std::string key;
  for (char c : systemLanguage) {
    // Drops separators and case, so "ChineseTraditional" and "chinese_traditional" both become
    // "chinesetraditional" and give HK. The cast matters because tolower is undefined for negative
    // char values.
    if (c != ' ' && c != '_' && c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  struct Entry {
    const char* name;
    ELanguage language;
  };
  static constexpr Entry kTable[] = {
      {"chinese", ELanguage::CN},    {"chinesesimplified", ELanguage::CN}, {"chinesetraditional", ELanguage::HK},
      {"japanese", ELanguage::JA},   {"korean", ELanguage::KO},            {"french", ELanguage::FR},
      {"german", ELanguage::DE},     {"italian", ELanguage::IT},           {"portuguese", ELanguage::PT},
      {"spanish", ELanguage::ES},    {"russian", ELanguage::RU},           {"indonesian", ELanguage::ID},
      {"turkish", ELanguage::TR},    {"arabic", ELanguage::AR},
  };
  for (const Entry& e : kTable) {
    // The whole key has to match, so the order of the entries does not matter and a short code
    // such as "fr" finds nothing.
    if (key == e.name) return e.language;
  }
  return ELanguage::EN;
}

// Used for coins and for the game and login day counters: 2147483647 plus 1 stays 2147483647.
int32_t GL_CoreData::Add(int32_t a, int32_t b) {
  // Counters saturate instead of wrapping into negative values.
  return SaturatingAdd(a, b);
}

}  // namespace velmora
