// The structured analytics records: every event's name, its keys in order, compact JSON, and the
// values the records read from the save and the clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GL_Time.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_FirebaseEventInterface.h"
#include "tests/game/core/TestEngine.h"
#include "tests/game/services/RecordingBridge.h"

namespace velmora {
namespace {

// Fills the save with fixed, distinct numbers and stops the clock, so each value in a record can
// be traced to its source. The event interface is destroyed around each test because it keeps the
// start time of a level between calls.
class Analytics : public ::testing::Test {
 protected:
  void SetUp() override {
    GL_CoreData::DestroyInstance();
    MC_FirebaseEventInterface::DestroyInstance();
    auto owned = std::make_unique<testing::RecordingBridge>();
    sdk = owned.get();
    // GL_SDK owns the bridge from here on; sdk stays as a borrowed pointer for reading the calls.
    GL_SDK::instance().SetBridge(std::move(owned));
    ArchivedData_Character& record = GL_CoreData::instance().ArchivedData();
    record._moneyNumber = 120;
    record._adPlayNumber = 7;
    record._loginDayNumber = 3;
    record._levelUnlockInfo = std::make_shared<SLevelUnlockInfo>();
    record._levelUnlockInfo->_curLevelIndex = 4;
    record._plotPackageArchiveInfoDic = std::make_shared<PlotPackageDic>();
    // Two packs with different indexes, 2 and 5, so a record that reads the wrong pack shows a
    // wrong level.
    for (auto [type, index] : {std::pair{ELevelType::Space, 2}, std::pair{ELevelType::Dark, 5}}) {
      auto pack = std::make_shared<SPlotPackageArchiveInfo>();
      pack->_curLevelIndex = index;
      (*record._plotPackageArchiveInfoDic)[type] = pack;
    }
    // The clock is shared with GL_Time, so a later Set on the fixture's pointer moves the time the
    // game reads.
    GL_Time::instance().SetClock(clock);
  }
  void TearDown() override {
    // Takes the fixed clock out again, so that the next test does not inherit its frozen time.
    GL_Time::instance().SetClock(nullptr);
    t.reset();
    MC_FirebaseEventInterface::DestroyInstance();
    GL_CoreData::DestroyInstance();
  }

  std::unique_ptr<testing::TestEngine> t = std::make_unique<testing::TestEngine>();
  testing::RecordingBridge* sdk = nullptr;
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(LocalDateTime{2024, 3, 9, 10, 0, 0});
};

// Compares complete strings, so a renamed key, a changed order or an added space fails.
TEST_F(Analytics, EveryEventWritesItsKeysInOrderAsCompactJson) {
  MC_FirebaseEventInterface& fb = MC_FirebaseEventInterface::instance();
  struct Case {
    std::function<void()> send;
    const char* line;  // the SDK's firebaseLogEvent call
  };
  // max_level is the saved index as it stands, 4, while playlevel adds one and gives 5. A normal
  // level has playtype 1 and playid 0; a pack has playtype 2 and its own playid. MoneyFlow reports
  // the saved balance and does not change it, so both rows show moneyleft 120. Quotes inside a
  // text come out escaped, which keeps the record valid JSON.
  const Case cases[] = {
      {[&] { fb.GameInit(); }, R"(velmora_game_init {"max_level":4,"max_ad":7,"login_day":3})"},
      {[&] { fb.LevelUp("shrink", 3); }, R"(velmora_game_levelup {"type":"shrink","aflevel":3})"},
      {[&] { fb.MoneyFlow(1, 50, "gamePass"); },
       R"(velmora_game_moneyflow {"moneyid":0,"moneyname":"cash","addorreduce":1,"mchange":50,"moneyleft":120,"reason":"gamePass"})"},
      {[&] { fb.MoneyFlow(0, 500, "skin"); },
       R"(velmora_game_moneyflow {"moneyid":0,"moneyname":"cash","addorreduce":0,"mchange":500,"moneyleft":120,"reason":"skin"})"},
      {[&] { fb.ADButtonShow("BossSkin"); },
       R"(velmora_game_button_show {"ad_type":"rewarded","ad_position":"item_skin","ad_position_type":"item"})"},
      {[&] { fb.ADButtonClick("UnlockTail"); },
       R"(velmora_game_button_click {"ad_type":"rewarded","ad_position":"item_trail","ad_position_type":"item"})"},
      {[&] { fb.ADButtonShow("addcoin"); },
       R"(velmora_game_button_show {"ad_type":"rewarded","ad_position":"","ad_position_type":""})"},
      {[&] { fb.Task("1", "3", "day3"); }, R"(velmora_game_task {"tasktype":"1","taskid":"3","taskname":"day3"})"},
      {[&] { fb.LevelStart(ELevelType::Normal); }, R"(velmora_game_start {"playtype":1,"playid":0,"playlevel":5})"},
      {[&] { fb.LevelStart(ELevelType::Dark); }, R"(velmora_game_start {"playtype":2,"playid":6,"playlevel":6})"},
      // A pack without saved progress plays its first level.
      {[&] { fb.LevelStart(ELevelType::Kill); }, R"(velmora_game_start {"playtype":2,"playid":7,"playlevel":1})"},
      {[&] { fb.UnlockPlot(2, "1", "Space"); }, R"(velmora_game_unlock {"unlocktype":2,"unlockid":"1","unlockname":"Space"})"},
      {[&] { fb.Age(-1, "fail"); }, R"(velmora_game_age {"module_id":-1,"module_name":"fail"})"},
      {[&] { fb.Task("2", "9", "Win \"5\" levels"); },
       R"(velmora_game_task {"tasktype":"2","taskid":"9","taskname":"Win \"5\" levels"})"},
  };
  for (const Case& c : cases) {
    sdk->calls.clear();
    c.send();
    // The whole list is compared, so an event that sent a second record would fail as well.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{std::string("firebase ") + c.line}));
  }
}

// levelEnd has no start argument: it measures from the time that the last LevelStart stored, so a
// start has to come first.
TEST_F(Analytics, LevelEndCountsWholeSecondsSinceTheStartAndTheTotalProgress) {
  MC_FirebaseEventInterface& fb = MC_FirebaseEventInterface::instance();
  fb.LevelStart(ELevelType::Space);
  // The fraction is dropped and not rounded, so 65.9 seconds are reported as 65.
  clock->Set({2024, 3, 9, 10, 1, 5, 900});  // 65.9 s later
  sdk->calls.clear();
  fb.levelEnd(ELevelType::Space, "success");
  // playtotal: Normal index 4 + Space 2 + Dark 5.
  EXPECT_EQ(sdk->calls, (std::vector<std::string>{
                            R"(firebase velmora_game_end {"playtype":2,"playid":1,"playlevel":3,"result":"success","duration":65,"playtotal":11})"}));
  // Over midnight, and a clock set back while playing.
  fb.LevelStart(ELevelType::Normal);
  // The start was at 10:01:05.900 and counts as 10:01:05. From there to midnight is 50335 seconds,
  // and 10 more give 50345; with the fraction kept in the start it would be 50344.
  clock->Set({2024, 3, 10, 0, 0, 10});
  sdk->calls.clear();
  fb.levelEnd(ELevelType::Normal, "fail");
  EXPECT_NE(sdk->calls.at(0).find(R"("result":"fail","duration":50345,)"), std::string::npos) << sdk->calls[0];
  // No new LevelStart comes before this end, so the stored start at 10:01:05 still applies. The
  // difference is negative and is reported as 0.
  clock->Set({2024, 3, 9, 9, 0, 0});  // before the start
  sdk->calls.clear();
  fb.levelEnd(ELevelType::Normal, "fail");
  EXPECT_NE(sdk->calls.at(0).find(R"("duration":0,)"), std::string::npos) << sdk->calls[0];
}

}  // namespace
}  // namespace velmora
