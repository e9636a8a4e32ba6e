#pragma once
// The desktop stand-in of the local-notification service: nothing pops up on a computer, so the
// scheduled reminders are kept in "notifications.json" in the data folder (rewritten on every
// change, a JSON array of the pending ones) and each change is logged:
//   [{"id":1,"delay_ms":1785000,"interval_ms":86400000,"title":"...","message":"",
//     "colour":[255,68,68,255],"sound":true,"vibrate":true,"lights":true,"big_icon":"",
//     "sound_name":"","channel":"default","actions":[]}]
//   ~~~Desktop notifications: reminder 1 in 1785 s, every 86400 s: <title>

#include <filesystem>
#include <map>

#include "game/services/NotificationService.h"

namespace velmora {

class DesktopNotifications final : public INotificationService {
 public:
  static constexpr const char* kFileName = "notifications.json";

  explicit DesktopNotifications(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)) {}

  void ScheduleRepeating(const SNotification& notification) override;
  void Cancel(int id) override;

  const std::map<int, SNotification>& Pending() const { return _pending; }
  std::filesystem::path FilePath() const { return _dataDir / kFileName; }

 private:
  void Write();

  std::filesystem::path _dataDir;
  std::map<int, SNotification> _pending;
  bool _writeFailed = false;
};

}  // namespace velmora
