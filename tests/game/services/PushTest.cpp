// The daily reminder: when it is scheduled, for how long, with what; the pause and resume of the
// engine (the window minimised and restored) driving it; the desktop stand-in's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/core/GL_Time.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/GameDataTable.h"
#include "game/services/DesktopNotifications.h"
#include "game/services/GL_PushLogic.h"
#include "tests/game/core/TestEngine.h"

namespace velmora {
namespace {

// Keeps what is scheduled and cancelled, in order.
class RecordingNotifications : public INotificationService {
 public:
  // Holds copies, so a test can still inspect a notification after the call that scheduled it has
  // returned.
  std::vector<SNotification> scheduled;
  std::vector<int> cancelled;
  void ScheduleRepeating(const SNotification& n) override { scheduled.push_back(n); }
  void Cancel(int id) override { cancelled.push_back(id); }
};

// Reports the application going to the background or coming back, as the window's minimise
// and restore do.
class PausingDevice : public testing::QuietDevice {
 public:
  eng::AppEvent next = eng::AppEvent::None;
  // The base class still does its own polling, but its result is dropped in favour of next. The
  // exchange puts None back, so an event is delivered in one frame only and is not repeated in the
  // next.
  eng::AppEvent PollEvents(eng::InputState& input) override {
    testing::QuietDevice::PollEvents(input);
    return std::exchange(next, eng::AppEvent::None);
  }
};

// Drives the reminder with a recording service and a fixed clock, and sends pause and resume
// through real engine frames. The service is set before a test first asks for the logic, so what
// Init schedules is recorded too.
class Reminder : public ::testing::Test {
 protected:
  void SetUp() override {
    GL_CoreData::DestroyInstance();
    GL_PushLogic::SetService(service);
    GL_Time::instance().SetClock(clock);
  }
  void TearDown() override {
    // The engine goes while the service, the clock and the device are still there, so anything it
    // does on shutdown finds them.
    engine.reset();
    GL_PushLogic::SetService(nullptr);
    GL_Time::instance().SetClock(nullptr);
    GL_CoreData::DestroyInstance();
  }
  GL_PushLogic& Logic() { return GL_PushLogic::instance(); }
  // The event is only stored here; the frame picks it up when it polls the device.
  void Frame(eng::AppEvent event) {
    device.next = event;
    engine->RunFrame();
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const SPushInfo& info : Logic()._pushInfo) titles.push_back(info._title);
    return titles;
  }

  // Declared before the engine, which is built on it. Members are destroyed in reverse order, so
  // the device outlives the engine.
  PausingDevice device;
  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>(device);
  std::shared_ptr<RecordingNotifications> service = std::make_shared<RecordingNotifications>();
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(LocalDateTime{2024, 3, 9, 12, 0, 0});
};

// The delay runs to the next 19:00 in whole seconds. At 18:30:15 that is 29 minutes 45 seconds, or
// 1785; at 21:10 it is 21 hours 50 minutes, or 78600, because today's 19:00 has passed. Exactly at
// 19:00:00 nothing is scheduled, not even for tomorrow.
TEST_F(Reminder, TheReminderIsDueAtSevenInTheEvening) {
  struct Case {
    LocalDateTime now;
    std::optional<int64_t> delaySeconds;  // none: nothing scheduled
  };
  const Case cases[] = {
      {{2024, 3, 9, 18, 30, 15}, 1785},
      {{2024, 3, 9, 19, 0, 1}, 86399},
      {{2024, 3, 9, 21, 10, 0}, 78600},
      {{2024, 3, 9, 19, 0, 0}, std::nullopt},  // the target to the tick is not in the future
      {{2024, 3, 9, 0, 0, 0}, 68400},
      {{2024, 12, 31, 23, 59, 59}, 68401},     // tomorrow is next year
      {{2024, 2, 28, 19, 30, 0}, 84600},       // tomorrow is 29 February
      {{2024, 3, 9, 18, 59, 59, 999}, 1},      // milliseconds do not count
  };
  // Init schedules a reminder itself, which is why the loop clears both lists before each row.
  Logic().Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.now.hour << ":" << c.now.minute << ":" << c.now.second);
    clock->Set(c.now);
    service->scheduled.clear();
    service->cancelled.clear();
    Logic().NotificationLogic();
    // Both ids are cancelled in every row, even when nothing is scheduled afterwards, so an older
    // reminder cannot remain beside a new one.
    EXPECT_EQ(service->cancelled, (std::vector<int>{1, 2}));
    ASSERT_EQ(service->scheduled.size(), c.delaySeconds ? 1u : 0u);
    // Without a scheduled entry there is no element 0 to look at.
    if (!c.delaySeconds) continue;
    const SNotification& n = service->scheduled[0];
    EXPECT_EQ(n.id, 1);
    EXPECT_EQ(n.delayMs, *c.delaySeconds * 1000);
    EXPECT_EQ(n.repeatIntervalMs, 86'400'000);
    EXPECT_EQ(n.accentColour, (std::array<uint8_t, 4>{255, 68, 68, 255}));
    EXPECT_TRUE(n.sound && n.vibrate && n.lights);
    EXPECT_EQ(n.channel, "default");
    EXPECT_TRUE(n.bigIcon.empty() && n.soundName.empty() && n.actions.empty() && n.message.empty());
    const std::vector<std::string> titles = Titles();
    // The title is drawn from the list, so the test can only ask that it is one of the known
    // texts.
    EXPECT_NE(std::find(titles.begin(), titles.end(), n.title), titles.end()) << n.title;
  }
}

// The hour picks the id: 20 gives id 2, while the full date at 8:00 gives id 1. From noon, 20:00
// is 8 hours away and 8:00 tomorrow is 20 hours away.
TEST_F(Reminder, OtherHoursAndTargets) {
  Logic().Init();
  service->scheduled.clear();
  clock->Set({2024, 3, 9, 12, 0, 0});
  Logic().NotificationMessage("t", "m", 20, true);  // the evening's other id
  Logic().NotificationMessage("t", "m", 19, false);  // no daily repeat: nothing
  // A full date in the past is not moved to the next day; the call simply schedules nothing.
  Logic().NotificationMessage("t", "m", LocalDateTime{2024, 3, 9, 11, 0, 0}, true);  // past: nothing
  Logic().NotificationMessage("t", "m", LocalDateTime{2024, 3, 10, 8, 0, 0}, true);
  // Four calls leave two entries, so the checks by position below also show that the two refused
  // calls left none.
  ASSERT_EQ(service->scheduled.size(), 2u);
  EXPECT_EQ(service->scheduled[0].id, 2);
  EXPECT_EQ(service->scheduled[0].delayMs, 8 * 3600 * 1000);
  EXPECT_EQ(service->scheduled[1].id, 1);
  EXPECT_EQ(service->scheduled[1].delayMs, 20 * 3600 * 1000);  // tomorrow at 8
}

// Follows one player through loading, start-up and two trips to the background, and checks after
// the steps what was cancelled and scheduled.
TEST_F(Reminder, BackgroundSchedulesAndComingBackCancelsOnlyAfterInit) {
  GL_PushLogic& push = Logic();
  Frame(eng::AppEvent::Pause);  // during loading: nothing
  Frame(eng::AppEvent::Resume);
  EXPECT_TRUE(service->scheduled.empty());
  EXPECT_TRUE(service->cancelled.empty());

  clock->Set({2024, 3, 9, 18, 30, 15});
  push.Init();  // start-up schedules one
  // Start-up cancels both ids twice but schedules once, so exactly one reminder is left.
  EXPECT_EQ(service->cancelled, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(service->scheduled.size(), 1u);
  service->scheduled.clear();
  service->cancelled.clear();
  Frame(eng::AppEvent::Resume);  // not paused: no change, nothing happens
  EXPECT_TRUE(service->cancelled.empty());
  Frame(eng::AppEvent::Pause);
  ASSERT_EQ(service->scheduled.size(), 1u);
  // The clock has not moved since Init, so the delay is again 1785 seconds, counted from the
  // moment of the pause.
  EXPECT_EQ(service->scheduled[0].delayMs, 1785 * 1000);
  Frame(eng::AppEvent::Resume);
  EXPECT_EQ(service->cancelled, (std::vector<int>{1, 2, 1, 2}));  // before the draw, and coming back
  Frame(eng::AppEvent::Pause);
  // The list was not cleared between the two pauses, so the 2 is one entry for each.
  EXPECT_EQ(service->scheduled.size(), 2u);  // a fresh one, its title drawn again
}

// The language is set before Init, and the titles must then match the German column of rows 3001
// to 3006 in that order.
TEST_F(Reminder, TitlesAreTheSixTextsInTheCurrentLanguage) {
  GL_CoreData::instance().Language(ELanguage::DE);
  Logic().Init();
  std::vector<std::string> expected;
  for (int id = 3001; id <= 3006; ++id) {
    const auto* row = DataModule::GameDataTable::GetTableTextData(id);
    // A missing row comes back as null; stopping here keeps the next line from reading through it.
    ASSERT_NE(row, nullptr) << id;
    expected.push_back(row->DE);
  }
  EXPECT_EQ(Titles(), expected);
}

// Uses the desktop service alone, without engine or fixture: its folder comes in through the
// constructor.
TEST(DesktopNotificationsTest, TheScheduledReminderIsRecordedInTheDataFolderAndLogged) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "velmora_notifications";
  std::filesystem::remove_all(dir);
  DesktopNotifications desktop(dir);
  eng::LogCapture log;
  SNotification n;
  n.id = 1;
  n.delayMs = 1'785'000;
  n.repeatIntervalMs = 86'400'000;
  n.title = "Deine tägliche Belohnung wartet.";
  n.accentColour = {255, 68, 68, 255};
  n.channel = "default";
  desktop.ScheduleRepeating(n);
  desktop.ScheduleRepeating(n);  // the same id replaces
  // Parses the file afresh on each call, so the checks see what is on disk and not what the object
  // remembers.
  auto read = [&] {
    std::ifstream in(desktop.FilePath());
    return nlohmann::json::parse(in);
  };
  // Sound, vibrate and lights are never set above, so the true values here are the defaults of
  // SNotification. One entry after two calls shows that the second replaced the first.
  const nlohmann::json expected = nlohmann::json::parse(R"([{"id":1,"delay_ms":1785000,"interval_ms":86400000,
      "title":"Deine tägliche Belohnung wartet.","message":"","colour":[255,68,68,255],"sound":true,"vibrate":true,
      "lights":true,"big_icon":"","sound_name":"","channel":"default","actions":[]}])");
  EXPECT_EQ(read(), expected);
  // The file keeps milliseconds while the log line gives seconds: 1785000 becomes 1785.
  EXPECT_TRUE(log.Contains("~~~Desktop notifications: reminder 1 in 1785 s, every 86400 s: Deine tägliche Belohnung wartet."));
  desktop.Cancel(2);  // none: nothing written, nothing said
  EXPECT_EQ(read(), expected);
  desktop.Cancel(1);
  // Cancelling the last reminder leaves an empty array, so the file can still be parsed.
  EXPECT_EQ(read(), nlohmann::json::array());
  EXPECT_TRUE(log.Contains("~~~Desktop notifications: reminder 1 cancelled"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora
