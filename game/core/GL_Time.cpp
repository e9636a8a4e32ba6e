/*
 * Reads local wall-clock time from a replaceable clock and turns it into fractional minutes since
 * a base date. Both dates go through a plain calendar day count, so the result is a difference of
 * local readings with no time-zone or daylight-saving correction.
 */
#include "game/core/GL_Time.h"

#include <chrono>
#include <ctime>

namespace velmora {

LocalDateTime SystemLocalClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // The remainder takes the dividend's sign, so a time before the epoch can give -250, which
  // becomes 750.
  if (ms < 0) ms += 1000;
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(ms)};
}

GL_Time::GL_Time() : _clock(std::make_shared<SystemLocalClock>()) {}

void GL_Time::Init() { _initialTime = LocalDateTime{1970, 1, 1, 0, 0, 0, 0}; }

LocalDateTime GL_Time::Now() const { return _clock->Now(); }

void GL_Time::SetClock(std::shared_ptr<const IClock> clock) {
  _clock = clock ? std::move(clock) : std::make_shared<SystemLocalClock>();
}

std::int64_t GL_Time::DaysFromCivil(int year, int month, int day) {
  // Howard Hinnant's days_from_civil: exact for every Gregorian date.
  std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  // March counts as month 0 and February as month 11, which puts the leap day at the end of the
  // counted year.
  std::int64_t mp = (month + 9) % 12;
  std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

namespace {
double MinutesOf(const LocalDateTime& t) {
  double days = static_cast<double>(GL_Time::DaysFromCivil(t.year, t.month, t.day));
  return days * 1440.0 + t.hour * 60.0 + t.minute + (t.second + t.millisecond / 1000.0) / 60.0;
}
}  // namespace

double GL_Time::CalculateMinute() const { return MinutesOf(Now()) - MinutesOf(_initialTime); }

}  // namespace velmora
