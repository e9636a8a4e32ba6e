// GL_CoreData's start-up, limits and saving, on a temporary persistent data folder and a clock
// the tests set.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/save/SaveCodec.h"
#include "game/core/ValueRanges.h"
#include "tests/game/data/save/SaveFolderTest.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Stands in for the system clock, so login-day and minute stamps are fixed numbers. The date and
// the minute count are separate fields: moving today does not move minutes.
class FakeClock final : public IGameClock {
 public:
  LocalDate today{2026, 3, 14};
  // A whole number that a double holds exactly, which lets the tests compare the saved minute with
  // plain equality.
  double minutes = 29456789.0;
  LocalDate Today() const override { return today; }
  double MinutesSince1970() const override { return minutes; }
};

// Binary mode keeps the bytes as stored. A path that cannot be opened yields an empty vector
// rather than an error.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Opening for output truncates, so old contents are replaced; an empty vector leaves a file of
// zero bytes.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The base fixture supplies dir, the save folder. Clock and counter are fixture members, so they
// last through several starts in one test, while the next test gets fresh ones.
class CoreDataTest : public SaveFolderTest {
 protected:
  // One start of the game up to the end of its first frame, as the controller drives it.
  std::unique_ptr<GL_CoreData> Start(std::string systemLanguage = "English") {
    // A separate object per start rather than the shared instance, so a second start knows only
    // what the first one left on disk.
    auto core = std::make_unique<GL_CoreData>();
    CoreDataSettings settings;
    settings.persistentDataPath = dir.string();
    settings.systemLanguage = std::move(systemLanguage);
    settings.startMoneyNumber = 250;
    // The core keeps a pointer into this fixture, and the hook below captures the fixture as well,
    // so a returned core must not outlive the test body.
    settings.clock = &clock;
    core->Configure(settings);
    // Set before loading, because loading is where a new player is recognised and reported.
    core->Hooks().sendNewUser = [this] { ++newUsers; };
    core->LoadArchivedData();
    // Runs between loading and saving: it compares today with the loaded login date, and its
    // result goes into the write that follows.
    core->CheckLoginDayNumber();
    core->RealSaveData();
    return core;
  }
  fs::path SaveFile() const { return dir / "CharacterData"; }
  // Decodes the file again at each call, independently of any live core, so it shows what was
  // really written. The result is null when the bytes do not decode to a record.
  std::shared_ptr<ArchivedData_Character> OnDisk() const {
    return DecodeCharacterData(ReadBytes(SaveFile())).record;
  }

  FakeClock clock;
  // Counts new-player reports across all starts of a test; a second start on a good save must
  // leave it alone.
  int newUsers = 0;
};

// With no file, the record is built from the settings: 250 coins and the language matching the
// system name. The first frame's save has already run inside Start, so no save is pending
// afterwards.
TEST_F(CoreDataTest, FirstStartMakesANewPlayer) {
  auto core = Start("ChineseTraditional");
  EXPECT_TRUE(core->IsFirstGame());
  EXPECT_EQ(newUsers, 1);
  EXPECT_EQ(core->MoneyNumber(), 250);
  EXPECT_EQ(core->Language(), ELanguage::HK);
  EXPECT_FALSE(core->IsSave());
  auto disk = OnDisk();
  ASSERT_TRUE(disk) << "the file exists after the first frame";
  EXPECT_EQ(disk->_moneyNumber, 250);
  EXPECT_EQ(disk->_loginDayNumber, 1);  // 0-0-0 is before today
  // Exact comparison also shows that the double passes through writing and reading unchanged.
  EXPECT_EQ(disk->_recordMinute, clock.minutes);
  EXPECT_EQ(disk->_languageIndex, static_cast<int32_t>(ELanguage::HK));
  ASSERT_TRUE(disk->_loginDayData);
  EXPECT_EQ(disk->_loginDayData->_timeYear, 2026);
  EXPECT_EQ(disk->_loginDayData->_timeMonth, 3);
  EXPECT_EQ(disk->_loginDayData->_timeDay, 14);

  // The second start reads the file back: no new player, the saved language.
  core.reset();
  // A different system language is passed on purpose: the saved HK must win over Japanese, which
  // counts for a new player only.
  auto again = Start("Japanese");
  EXPECT_FALSE(again->IsFirstGame());
  EXPECT_EQ(newUsers, 1);
  EXPECT_EQ(again->Language(), ELanguage::HK);
  EXPECT_EQ(again->MoneyNumber(), 250);
}

// The count rises by one when today is later than the stored date as a whole, and stays put
// otherwise. Comparing day numbers alone would fail twice: 1 February has a smaller day than 31
// January yet counts, and 20 February has a larger day than 14 March yet does not.
TEST_F(CoreDataTest, LoginDaysCountCalendarDays) {
  struct Case {
    const char* name;
    LocalDate first, second;
    int32_t expected;
  };
  const Case cases[] = {
      {"same day", {2026, 3, 14}, {2026, 3, 14}, 1},
      {"next day", {2026, 3, 14}, {2026, 3, 15}, 2},
      {"month end", {2026, 1, 31}, {2026, 2, 1}, 2},
      {"year end", {2026, 12, 31}, {2027, 1, 1}, 2},
      {"clock set back", {2026, 3, 14}, {2026, 3, 13}, 1},
      {"earlier month, later day", {2026, 3, 14}, {2026, 2, 20}, 1},
  };
  for (const Case& c : cases) {
    // Removing the save makes each case begin as a new player, whose first start brings the count
    // to 1. The second start then gives 2 for a later date or leaves 1.
    fs::remove(SaveFile());
    clock.today = c.first;
    Start();
    clock.today = c.second;
    auto core = Start();
    EXPECT_EQ(core->ArchivedData()._loginDayNumber, c.expected) << c.name;
    EXPECT_EQ(OnDisk()->_loginDayNumber, c.expected) << c.name;
  }
}

// Coins are held to 0 up to the largest int32, keys to 0 up to 3, and the chest count to no less
// than 0.
TEST_F(CoreDataTest, CoinsKeysAndChestCountsStayInTheirLimits) {
  auto core = Start();
  int moneyRefreshes = 0;
  // Hooked up after the start, so only the changes below are counted.
  core->Hooks().refreshHaveMoneyUI = [&] { ++moneyRefreshes; };
  core->MoneyNumber(-5);
  EXPECT_EQ(core->MoneyNumber(), 0);
  core->AddGold(30);
  core->AddGold(-100);
  EXPECT_EQ(core->MoneyNumber(), 0);
  core->MoneyNumber(2147483600);
  // 2147483600 + 1000 is 2147484600, which is 953 above the int32 maximum of 2147483647.
  core->AddGold(1000);  // saturates instead of wrapping negative
  EXPECT_EQ(core->MoneyNumber(), 2147483647);
  // One refresh per call, two setters and three additions, including the calls whose result was
  // held at a limit.
  EXPECT_EQ(moneyRefreshes, 5);
  bool delayed = false;
  core->Hooks().refreshShowMoneyText = [&](bool isDelay) { delayed = isDelay; };
  core->MoneyNumber(10);
  // The second argument travels on to the text hook as isDelay; the sum is 10 + 5 = 15.
  core->AddMoneyNumber(5, true);
  EXPECT_EQ(core->MoneyNumber(), 15);
  EXPECT_TRUE(delayed);

  // One value above the range, one below, one inside and one on the upper edge. CardNumber is
  // stored as _keyNumber, and the last pair leaves 3 for the disk check further down.
  for (auto [set, stored] : {std::pair{7, 3}, {-1, 0}, {2, 2}, {3, 3}}) {
    core->CardNumber(set);
    EXPECT_EQ(core->CardNumber(), stored) << set;
  }
  core->OpenRewardNumber(-2);
  EXPECT_EQ(core->OpenRewardNumber(), 0);
  // Four passes unchanged, so the key limit of 3 does not apply to this count.
  core->OpenRewardNumber(4);
  EXPECT_EQ(core->OpenRewardNumber(), 4);
  EXPECT_TRUE(core->RealSaveData());
  auto disk = OnDisk();
  EXPECT_EQ(disk->_moneyNumber, 15);
  EXPECT_EQ(disk->_keyNumber, 3);
  EXPECT_EQ(disk->_openRewardNumber, 4);
}

// Setting the value it already has must not raise the save flag; flipping it must. The first
// assertion matters, since a flag left over from the start would hide the difference.
TEST_F(CoreDataTest, VibrationSavesOnlyOnChange) {
  auto core = Start();
  ASSERT_FALSE(core->IsSave());
  core->IsVibrate(core->IsVibrate());
  EXPECT_FALSE(core->IsSave());
  core->IsVibrate(!core->IsVibrate());
  EXPECT_TRUE(core->IsSave());
}

TEST_F(CoreDataTest, SettersRequestASaveAndTellTheirSystems) {
  auto core = Start();
  // Each starting value is the opposite of what its hook should deliver, so a hook that never runs
  // fails the checks. BGMAudioOn also passes true for the fade.
  bool audio = true, bgm = true, fade = false;
  ELanguage told = ELanguage::EN;
  core->Hooks().audioOnOff = [&](bool on) { audio = on; };
  core->Hooks().bgmOnOff = [&](bool on, bool f) { bgm = on, fade = f; };
  core->Hooks().changeLanguage = [&](ELanguage l) { told = l; };
  core->AudioOn(false);
  core->BGMAudioOn(false);
  core->Language(ELanguage::KO);
  core->AgeLimitStates(2);
  core->RefreshRateUsIndex(-1);
  EXPECT_FALSE(audio);
  EXPECT_FALSE(bgm);
  EXPECT_TRUE(fade);
  EXPECT_EQ(told, ELanguage::KO);
  EXPECT_TRUE(core->RealSaveData());
  auto disk = OnDisk();
  EXPECT_FALSE(disk->_isAudio);
  EXPECT_FALSE(disk->_isAudioBGM);
  EXPECT_EQ(disk->_languageIndex, static_cast<int32_t>(ELanguage::KO));
  EXPECT_EQ(disk->_ageLimitState, 2);
  EXPECT_EQ(disk->_isRateUs, -1);
}

// Setters change the record in memory and raise a flag; RealSaveData does the writing, clears the
// flag on success and returns false when nothing is pending.
TEST_F(CoreDataTest, OneWritePerFrameHoweverManyChanges) {
  auto core = Start();
  auto before = fs::last_write_time(SaveFile());
  for (int i = 0; i < 100; ++i) core->AddGold(1);
  core->StartNewGame();
  core->CardNumber(1);
  EXPECT_TRUE(core->IsSave());
  EXPECT_EQ(fs::last_write_time(SaveFile()), before) << "changes only raise the flag";
  EXPECT_TRUE(core->RealSaveData());
  EXPECT_FALSE(core->RealSaveData()) << "nothing more to write this frame";
  auto disk = OnDisk();
  // 250 starting coins plus one hundred additions of 1.
  EXPECT_EQ(disk->_moneyNumber, 350);
  EXPECT_EQ(disk->_gameNumber, 1);
  EXPECT_EQ(disk->_keyNumber, 1);
  // No temporary file may remain beside the save once the write is done.
  EXPECT_FALSE(fs::exists(dir / "CharacterData.tmp"));
}

TEST_F(CoreDataTest, StartNewGameReplacesTheCurrentGame) {
  auto core = Start();
  // Marks the running game, so that finding the mark gone proves the game data was replaced and
  // not merely kept.
  core->CurGameData()._isPlotCashing = true;
  core->StartNewGame();
  EXPECT_FALSE(core->CurGameData()._isPlotCashing);
  EXPECT_EQ(core->ArchivedData()._gameNumber, 1);
  EXPECT_TRUE(core->IsSave());
}

TEST_F(CoreDataTest, ClearDataStartsAFreshRecord) {
  auto core = Start();
  core->MoneyNumber(999);
  core->RefreshItemData(std::make_shared<SItemData>());
  core->ClearData_Character();
  EXPECT_TRUE(core->RealSaveData());
  auto disk = OnDisk();
  // Zero, not 250: clearing gives a blank record and does not hand out the starting coins again.
  EXPECT_EQ(disk->_moneyNumber, 0);
  EXPECT_EQ(disk->_itemData, nullptr);
}

// An unreadable file: a new player and an error line, and the old bytes are kept aside rather
// than overwritten by the new player's first save.
TEST_F(CoreDataTest, CorruptFileIsKeptAsideForANewPlayer) {
  const std::vector<uint8_t> garbage = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x13, 0x37};
  // The folder is not emptied between passes. The second corrupt file finds the first name taken
  // and must get the suffix .1 instead of replacing the earlier copy.
  for (const char* aside : {"CharacterData.unreadable", "CharacterData.unreadable.1"}) {
    WriteBytes(SaveFile(), garbage);
    eng::LogCapture log;
    auto core = Start();
    EXPECT_TRUE(core->IsFirstGame());
    EXPECT_EQ(log.Count("~~~读取文件:"), 1u);
    EXPECT_EQ(core->MoneyNumber(), 250);
    EXPECT_EQ(ReadBytes(dir / aside), garbage) << aside;
    auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->_moneyNumber, 250);
  }
}

// A named pipe or a folder where the save belongs: the start does not wait on it, the player
// starts anew, and the first save puts the odd thing aside instead of failing on it for ever.
TEST_F(CoreDataTest, SpecialFileInPlaceOfTheSaveIsKeptAside) {
  for (const bool pipe : {true, false}) {
    // Starting from an empty folder frees the name CharacterData.unreadable, so both passes can
    // expect it without a number.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (pipe) {
      // Opening a pipe for reading normally blocks until a writer appears, and none ever does
      // here.
      ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0644), 0);
    } else {
      // The inner folder makes the obstacle non-empty, so a plain remove could not clear it.
      fs::create_directories(SaveFile() / "inside");
    }
    eng::LogCapture log;
    auto core = Start();
    EXPECT_TRUE(core->IsFirstGame()) << pipe;
    EXPECT_EQ(log.Count("~~~读取文件:"), 1u) << pipe;
    const fs::file_status aside = fs::symlink_status(dir / "CharacterData.unreadable");
    // The type shows that the thing itself was moved, not a copy of its contents.
    EXPECT_EQ(aside.type(), pipe ? fs::file_type::fifo : fs::file_type::directory);
    ASSERT_TRUE(OnDisk()) << pipe;
    EXPECT_EQ(OnDisk()->_moneyNumber, 250);
  }
}

// Figures in a file that the game cannot count with are held to their range before any system
// reads them, each with a log line, and the held record is what the next save writes.
TEST_F(CoreDataTest, FiguresOutOfRangeInTheFileAreHeld) {
  // One damaged field per row: its path as the log prints it, a setter that breaks it, a getter,
  // and the value expected after loading. The getter returns double so that integers, enums and
  // floats share one comparison.
  struct Row {
    const char* path;
    std::function<void(ArchivedData_Character&)> set;
    std::function<double(const ArchivedData_Character&)> get;
    double held;
  };
  const int32_t top = std::numeric_limits<int32_t>::max();
  // Most figures go to the nearest limit, such as 12 keys to 3 or skill level 0 to 1. An unknown
  // language 99 or sign-in state 5 falls back to 0 instead, and a NaN cooldown becomes 0.
  // Dictionary entries are logged by key number, here 3 for Mirror.
  const Row rows[] = {
      {"_levelUnlockInfo._curLevelIndex", [&](auto& r) { r._levelUnlockInfo->_curLevelIndex = top; },
       [](const auto& r) { return r._levelUnlockInfo->_curLevelIndex; }, kMaxLevelIndex},
      {"_levelUnlockInfo._cardIndex", [](auto& r) { r._levelUnlockInfo->_cardIndex = -9; },
       [](const auto& r) { return r._levelUnlockInfo->_cardIndex; }, -1},
      {"_moneyNumber", [](auto& r) { r._moneyNumber = -40; }, [](const auto& r) { return r._moneyNumber; }, 0},
      {"_keyNumber", [](auto& r) { r._keyNumber = 12; }, [](const auto& r) { return r._keyNumber; }, 3},
      {"_languageIndex", [](auto& r) { r._languageIndex = 99; }, [](const auto& r) { return r._languageIndex; }, 0},
      {"_signInData._yetSignInNumber", [](auto& r) { r._signInData->_yetSignInNumber = 400; },
       [](const auto& r) { return r._signInData->_yetSignInNumber; }, 7},
      {"_signInData._signInState[1]", [](auto& r) { (*r._signInData->_signInState)[1] = static_cast<ESignInState>(5); },
       [](const auto& r) { return static_cast<int>((*r._signInData->_signInState)[1]); }, 0},
      {"_skillArchiveInfoList[0]._coolDown", [](auto& r) { (*r._skillArchiveInfoList)[0]->_coolDown = NAN; },
       [](const auto& r) { return (*r._skillArchiveInfoList)[0]->_coolDown; }, 0.0},
      {"_skillArchiveInfoList[0]._level", [](auto& r) { (*r._skillArchiveInfoList)[0]->_level = 0; },
       [](const auto& r) { return (*r._skillArchiveInfoList)[0]->_level; }, 1},
      {"_skinArchiveInfo._SkinProgress", [](auto& r) { r._skinArchiveInfo->_SkinProgress = 40.0f; },
       [](const auto& r) { return r._skinArchiveInfo->_SkinProgress; }, 1.0},
      {"_plotPackageArchiveInfoDic[3]._curLevelIndex",
       [](auto& r) { r._plotPackageArchiveInfoDic->at(ELevelType::Mirror)->_curLevelIndex = -2; },
       [](const auto& r) { return r._plotPackageArchiveInfoDic->at(ELevelType::Mirror)->_curLevelIndex; }, 0},
  };
  for (const Row& row : rows) {
    // Built anew for each row with all the sub-records the setters reach into, since these
    // pointers would otherwise be null. The other fields keep values within range, so a single log
    // line is expected.
    ArchivedData_Character record;
    record._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    record._signInData = std::make_shared<SSignInData>();
    record._signInData->_signInState = std::make_shared<SaveList<ESignInState>>(7, ESignInState::NotSignIn);
    record._skillArchiveInfoList = std::make_shared<SaveList<std::shared_ptr<SSkillArchiveInfo>>>();
    record._skillArchiveInfoList->push_back(std::make_shared<SSkillArchiveInfo>());
    record._skinArchiveInfo = std::make_shared<SSkinArchiveInfo>();
    record._plotPackageArchiveInfoDic = std::make_shared<PlotPackageDic>();
    (*record._plotPackageArchiveInfoDic)[ELevelType::Mirror] = std::make_shared<SPlotPackageArchiveInfo>();
    row.set(record);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCharacterData(record, bytes, nullptr));
    WriteBytes(SaveFile(), bytes);
    eng::LogCapture log;
    auto core = Start();
    EXPECT_FALSE(core->IsFirstGame()) << row.path;
    EXPECT_EQ(row.get(core->ArchivedData()), row.held) << row.path;
    // The trailing space ends the path, so a longer path with the same beginning cannot match.
    EXPECT_EQ(log.Count(std::string("~~~save value out of range: ") + row.path + " "), 1u) << row.path;
    EXPECT_EQ(log.Count("~~~save value out of range"), 1u) << row.path;  // nothing else touched
    EXPECT_EQ(row.get(*OnDisk()), row.held) << row.path;
  }
}

// Zero bytes count as no save at all, unlike garbage: no error line, and nothing is put aside.
TEST_F(CoreDataTest, EmptyFileIsANewPlayerWithoutAnError) {
  WriteBytes(SaveFile(), {});
  eng::LogCapture log;
  auto core = Start();
  EXPECT_TRUE(core->IsFirstGame());
  EXPECT_EQ(log.Count("~~~读取文件:"), 0u);
  EXPECT_FALSE(fs::exists(dir / "CharacterData.unreadable"));
}

// Loading leaves missing sub-records null instead of filling them in, so code reading them must
// allow for null. A system supplies its own later, and the save then carries it next to the old
// figures such as game number 42.
TEST_F(CoreDataTest, AbsentSubRecordsStayNullForTheirSystems) {
  fs::copy_file(std::string(VELMORA_SOURCE_DIR) + "/tests/game/data/save/fixtures/otherbuild.bin", SaveFile());
  auto core = Start();
  EXPECT_FALSE(core->IsFirstGame());
  const ArchivedData_Character& r = core->ArchivedData();
  EXPECT_EQ(r._gameNumber, 42);
  EXPECT_EQ(r._signInData, nullptr);
  EXPECT_EQ(r._levelUnlockInfo, nullptr);
  EXPECT_EQ(r._loginDayNumber, 1);
  // A system creates its sub-record with defaults and hands it back.
  core->RefreshSceneUnlockData(std::make_shared<SLevelUnlockInfo>());
  EXPECT_TRUE(core->RealSaveData());
  auto disk = OnDisk();
  ASSERT_TRUE(disk->_levelUnlockInfo);
  EXPECT_EQ(disk->_levelUnlockInfo->_cardIndex, -1);
  EXPECT_EQ(disk->_gameNumber, 42);
}

// A failed write keeps both the change and the flag, so the next call tries again. Two failures in
// a row give one log line, which keeps a lasting fault from filling the log every frame.
TEST_F(CoreDataTest, AFailedWriteIsRetriedNextFrame) {
  auto core = Start();
  fs::remove_all(dir);  // the folder vanished: writes fail
  eng::LogCapture log;
  core->MoneyNumber(7);
  EXPECT_FALSE(core->RealSaveData());
  EXPECT_FALSE(core->RealSaveData());
  EXPECT_TRUE(core->IsSave());
  EXPECT_EQ(log.Count("~~~save failed"), 1u);
  fs::create_directories(dir);
  EXPECT_TRUE(core->RealSaveData());
  EXPECT_EQ(OnDisk()->_moneyNumber, 7);
}

// Plain Chinese maps to the same value as the simplified form, and a name without a translation,
// such as Dutch, falls back to English.
TEST(CoreDataLanguage, SystemLanguageNames) {
  struct Case {
    const char* system;
    ELanguage expected;
  };
  const Case cases[] = {{"Chinese", ELanguage::CN},     {"ChineseSimplified", ELanguage::CN},
                        {"ChineseTraditional", ELanguage::HK}, {"Japanese", ELanguage::JA},
                        {"Korean", ELanguage::KO},      {"French", ELanguage::FR},
                        {"German", ELanguage::DE},      {"Italian", ELanguage::IT},
                        {"Portuguese", ELanguage::PT},  {"Spanish", ELanguage::ES},
                        {"Russian", ELanguage::RU},     {"Indonesian", ELanguage::ID},
                        {"Turkish", ELanguage::TR},     {"Arabic", ELanguage::AR},
                        {"English", ELanguage::EN},     {"Dutch", ELanguage::EN},
                        {"", ELanguage::EN}};
  for (const Case& c : cases) EXPECT_EQ(GL_CoreData::LanguageForSystem(c.system), c.expected) << c.system;
}

// Compares addresses only; the fixture's cores are separate objects and share no state with this
// one.
TEST(CoreDataSingleton, OneInstance) { EXPECT_EQ(&GL_CoreData::instance(), &GL_CoreData::instance()); }

}  // namespace
}  // namespace velmora
