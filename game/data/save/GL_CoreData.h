#pragma once
// Owner of everything about the player that survives a restart: one ArchivedData_Character,
// read once at start-up and written at most once per frame (RealSaveData at the end of the
// frame writes it if any change asked for a save during the frame). With the background writer
// (the game's) RealSaveData encodes the record and a SaveWriter thread writes it, so no frame
// waits on the disk; FlushSaves waits for it (exit, pause).
//
// The systems it calls into (coin displays, audio playback, language manager, analytics) are
// reached through CoreDataHooks, set by whoever owns them; an unset hook does nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/core/Singleton.h"
#include "game/data/save/ArchivedData_Character.h"
#include "game/data/save/GL_FileReadWirte.h"
#include "game/data/save/GameClock.h"
#include "game/data/save/SaveWriter.h"

namespace velmora {

struct CoreDataHooks {
  std::function<void()> refreshHaveMoneyUI;               // the coin displays
  std::function<void(bool isDelay)> refreshShowMoneyText;  // the animated coin counter
  std::function<void(bool on)> audioOnOff;                 // sound effects switch
  std::function<void(bool on, bool fade)> bgmOnOff;        // music switch
  std::function<void(ELanguage)> changeLanguage;           // the language manager
  std::function<void()> sendNewUser;                       // analytics: a new player
};

// Where the save lives and what a new player starts with; set by the application before
// LoadArchivedData.
struct CoreDataSettings {
  std::string persistentDataPath = ".";
  std::string systemLanguage;      // the device's system language name, e.g. "ChineseTraditional"
  int32_t startMoneyNumber = 0;    // MoneyNumber of the global settings row
  const IGameClock* clock = nullptr;  // null: the device's local time
  bool backgroundWriter = false;      // writes on a SaveWriter thread (the game); else in the call
};

class GL_CoreData : public Singleton<GL_CoreData> {
 public:
  static constexpr const char* kFileName = "CharacterData";
  static constexpr int32_t kMaxCardNumber = 3;

  GL_CoreData();

  void Configure(CoreDataSettings settings);
  const CoreDataSettings& Settings() const { return _settings; }
  CoreDataHooks& Hooks() { return _hooks; }

  void LoadArchivedData();
  void CheckLoginDayNumber();
  void SaveData() { _isSave = true; }
  // Writes the record if a save was requested; returns true when the file was written (with
  // the background writer: when the encoded record was handed to it). A failed write keeps the
  // request, so the next call tries again.
  bool RealSaveData();
  // Returns once every save handed to the background writer is on disk (or failed).
  void FlushSaves();
  // The longest a RealSaveData() call that saved took on the calling thread, in seconds: how
  // long a frame waited for its save.
  double LongestSaveSeconds() const { return _longestSave; }
  void ResetLongestSave() { _longestSave = 0.0; }
  void StartNewGame();
  void AddGold(int32_t n) { MoneyNumber(Add(MoneyNumber(), n)); }
  void AddMoneyNumber(int32_t value, bool isDelay);

  int32_t MoneyNumber() const { return _archivedData->_moneyNumber; }
  void MoneyNumber(int32_t value);
  int32_t CardNumber() const { return _archivedData->_keyNumber; }
  void CardNumber(int32_t value);
  int32_t OpenRewardNumber() const { return _archivedData->_openRewardNumber; }
  void OpenRewardNumber(int32_t value);
  bool AudioOn() const { return _archivedData->_isAudio; }
  void AudioOn(bool value);
  bool BGMAudioOn() const { return _archivedData->_isAudioBGM; }
  void BGMAudioOn(bool value);
  bool IsVibrate() const { return _archivedData->_isVibrate; }
  void IsVibrate(bool value);
  ELanguage Language() const { return _language; }
  void Language(ELanguage value);
  int32_t AgeLimitStates() const { return _archivedData->_ageLimitState; }
  void AgeLimitStates(int32_t value);
  int32_t ADPlayNumber() const { return _archivedData->_adPlayNumber; }

  void ClearData_Character();
  void RefreshRateUsIndex(int32_t value);
  void RefreshNewbieGuide(std::shared_ptr<SNewbieGuideInfo> value);
  void RefreshSceneUnlockData(std::shared_ptr<SLevelUnlockInfo> value);
  void RefreshSkinInfo(std::shared_ptr<SSkinArchiveInfo> value);
  void RefreshTrailingInfo(std::shared_ptr<STrailingArchiveInfo> value);
  void RefreshItemData(std::shared_ptr<SItemData> value);
  void RefreshplotPackageData(std::shared_ptr<PlotPackageDic> value);

  ArchivedData_Character& ArchivedData() { return *_archivedData; }
  const std::shared_ptr<ArchivedData_Character>& ArchivedDataPtr() const { return _archivedData; }
  SCurrentGameData& CurGameData() { return *_curGameData; }
  bool IsFirstGame() const { return _isFirstGame; }
  bool IsSave() const { return _isSave; }
  GL_FileReadWirte& FileReadWirte() { return _fileReadWirte_Character; }

  // The UI language for a device language name; any other name gives EN.
  static ELanguage LanguageForSystem(std::string_view systemLanguage);

 private:
  static int32_t Add(int32_t a, int32_t b);
  bool WriteRequestedSave();
  const IGameClock& Clock() const { return _settings.clock ? *_settings.clock : LocalClock::Default(); }

  CoreDataSettings _settings;
  CoreDataHooks _hooks;
  std::shared_ptr<SCurrentGameData> _curGameData;
  bool _isFirstGame = false;
  bool _isSave = false;
  bool _writeFailed = false;  // the last write failed (logged once until a write succeeds)
  double _longestSave = 0.0;
  std::shared_ptr<ArchivedData_Character> _archivedData;
  GL_FileReadWirte _fileReadWirte_Character;
  std::unique_ptr<SaveWriter> _writer;  // started at load (or by a background save before any load)
  ELanguage _language = ELanguage::EN;
};

}  // namespace velmora
