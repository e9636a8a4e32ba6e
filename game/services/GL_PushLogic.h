#pragma once
// The daily reminder: while the game is in the background one local notification is scheduled
// for 19:00 every day, its title drawn from six texts. Scheduled at start-up, cancelled when the
// player comes back, scheduled anew (with a fresh title) each time the game goes to the
// background. Times come from GL_Time's clock; the notification service is installed at boot
// (none: nothing is scheduled).
//
//   GL_PushLogic::SetService(std::make_shared<DesktopNotifications>(dataDir));
//   GL_PushLogic::instance().Init();       // by the controller, once
//   // the engine's pause / resume (window minimised / restored) reach OnApplicationPause

#include <memory>
#include <string>
#include <vector>

#include "game/core/GL_Time.h"
#include "game/core/SceneSingleton.h"
#include "game/services/NotificationService.h"

namespace velmora {

struct SPushInfo {
  std::string _title;
  std::string _message;  // empty in this game
};

class GL_PushLogic : public SceneSingleton<GL_PushLogic> {
 public:
  static constexpr int kReminderHour = 19;
  static constexpr int kFirstTextId = 3001;  // the titles: texts 3001 .. 3006
  static constexpr int kReminderCount = 6;
  static constexpr int64_t kDayMs = 86'400'000;

  static void SetService(std::shared_ptr<INotificationService> service);
  static INotificationService* Service();

  // The six reminders in the current language, then a fresh one scheduled.
  void Init();
  // The paused flag of the engine: going to the background schedules a reminder, coming back
  // cancels it. Nothing before Init.
  void PauseHandler(bool paused);
  // Cancels, draws one of the six and schedules it for 19:00.
  void NotificationLogic();
  // Today at hour:00:00, or tomorrow when that has passed.
  void NotificationMessage(const std::string& title, const std::string& message, int hour, bool isRepeatDay);
  // Only for a target in the future and a daily repeat: id 2 for hour 20, else id 1.
  void NotificationMessage(const std::string& title, const std::string& message, const LocalDateTime& target,
                           bool isRepeatDay);
  // Cancels notifications 1 and 2.
  void CleanNotification();

  bool _isInit = false;
  std::vector<SPushInfo> _pushInfo;

 protected:
  void OnApplicationPause(bool paused) override { PauseHandler(paused); }
};

}  // namespace velmora
