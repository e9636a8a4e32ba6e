#pragma once
// The device's local-notification service as the game needs it: schedule a repeating
// notification, cancel one by id. A phone build reaches its platform's plug-in; the desktop
// stand-in (DesktopNotifications) records what is scheduled in the data folder.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct SNotification {
  int id = 0;
  int64_t delayMs = 0;           // until the first showing
  int64_t repeatIntervalMs = 0;  // between showings
  std::string title;
  std::string message;
  std::array<uint8_t, 4> accentColour{255, 255, 255, 255};  // r, g, b, a
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
  std::string bigIcon;    // empty: none
  std::string soundName;  // empty: the default sound
  std::string channel;
  std::vector<std::string> actions;  // action buttons
};

class INotificationService {
 public:
  virtual ~INotificationService() = default;
  // Replaces a notification with the same id.
  virtual void ScheduleRepeating(const SNotification& notification) = 0;
  // Nothing happens when none has the id.
  virtual void Cancel(int id) = 0;
};

}  // namespace velmora
