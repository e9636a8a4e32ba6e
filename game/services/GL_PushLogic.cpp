/*
 * Keeps a local reminder pending by turning a randomly drawn title and an hour into a delay for
 * the installed notification service. Init loads the titles; both it and a pause then go through
 * NotificationLogic, which cancels what is pending, draws a title and passes it down the two
 * NotificationMessage overloads. The first picks the date, the second works out the delay and
 * schedules. The service pointer is shared by the whole class, and every use checks it for null.
 */
#include "game/services/GL_PushLogic.h"

#include <random>

#include "game/core/GL_Tools.h"
#include "game/data/save/GL_CoreData.h"
#include "game/data/tables/GameDataTable.h"

namespace velmora {

namespace {

// Created on first use, so SetService can run before a GL_PushLogic object exists.
std::shared_ptr<INotificationService>& TheService() {
  static std::shared_ptr<INotificationService> service;
  return service;
}

// Milliseconds of a local date and time on one scale (days from 1970 and the time of day).
int64_t Ms(const LocalDateTime& t) {
  return ((GL_Time::DaysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 3600 + t.minute * 60 + t.second) * 1000 +
         t.millisecond;
}

// The calendar date `days` after the given one.
LocalDateTime AddDays(LocalDateTime t, int64_t days) {
  // Civil date from a day count (proleptic Gregorian), the inverse of DaysFromCivil.
  int64_t z = GL_Time::DaysFromCivil(t.year, t.month, t.day) + days + 719468;
  // Days are counted from 1 March of year 0, so a leap day falls at the end of its year. An era is
  // 400 years, 146097 days; the correction for negative z makes the division round down.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Day 306 of such a year gives mp 10, which becomes 1 January, and
  // the year below goes up by one.
  const int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

}  // namespace

void GL_PushLogic::SetService(std::shared_ptr<INotificationService> service) { TheService() = std::move(service); }

INotificationService* GL_PushLogic::Service() { return TheService().get(); }

void GL_PushLogic::Init() {
  _isInit = true;
  // Clearing first lets Init run again, for instance to pick up another language, without doubling
  // the list.
  _pushInfo.clear();
  const ELanguage language = GL_CoreData::instance().Language();
  for (int i = 0; i < kReminderCount; ++i) {
    const auto* row = DataModule::GameDataTable::GetTableTextData(kFirstTextId + i);
    // A missing table row still adds an entry, with an empty title.
    _pushInfo.push_back({row ? row->Text(language) : std::string(), std::string()});
  }
  CleanNotification();
  NotificationLogic();
}

void GL_PushLogic::PauseHandler(bool paused) {
  if (!_isInit) return;
  if (paused) NotificationLogic();
  else CleanNotification();
}

void GL_PushLogic::CleanNotification() {
  if (INotificationService* service = Service()) {
    service->Cancel(1);
    service->Cancel(2);
  }
}

void GL_PushLogic::NotificationLogic() {
  CleanNotification();
  // With an empty list, size() - 1 would wrap to a huge index.
  if (_pushInfo.empty()) return;
  std::uniform_int_distribution<size_t> pick(0, _pushInfo.size() - 1);
  const SPushInfo& info = _pushInfo[pick(GL_Tools::Random())];
  NotificationMessage(info._title, info._message, kReminderHour, true);
}

void GL_PushLogic::NotificationMessage(const std::string& title, const std::string& message, int hour,
                                       bool isRepeatDay) {
  const LocalDateTime now = GL_Time::instance().Now();
  LocalDateTime target{now.year, now.month, now.day, hour, 0, 0, 0};
  if (Ms(target) < Ms(now)) target = AddDays(target, 1);
  NotificationMessage(title, message, target, isRepeatDay);
}

void GL_PushLogic::NotificationMessage(const std::string& title, const std::string& message,
                                       const LocalDateTime& target, bool isRepeatDay) {
  const LocalDateTime now = GL_Time::instance().Now();
  if (!(Ms(target) > Ms(now)) || !isRepeatDay) return;
  const int h = now.hour, m = now.minute, s = now.second, H = target.hour;
  // Seconds to the next H:00:00, from the time of day alone. For H 19, 17:15:30 gives 7200 - 900 -
  // 30 = 6270, and 21:30:00 gives 86400 - 9000 = 77400.
  const int64_t delay = h < H ? (H - h) * 3600 - m * 60 - s : 86400 - ((h - H) * 3600 + m * 60 + s);
  SNotification n;
  // CleanNotification cancels just these two ids, so a new id must be added there too.
  n.id = H == 20 ? 2 : 1;
  n.delayMs = delay * 1000;
  n.repeatIntervalMs = kDayMs;
  n.title = title;
  n.message = message;
  n.accentColour = {255, 68, 68, 255};
  n.channel = "default";
  if (INotificationService* service = Service()) service->ScheduleRepeating(n);
}

}  // namespace velmora
