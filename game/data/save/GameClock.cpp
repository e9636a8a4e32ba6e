#include "game/data/save/GameClock.h"

#include <ctime>

namespace velmora {

LocalDate LocalClock::Today() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double LocalClock::MinutesSince1970() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Local wall-clock time counted as if it were UTC: minutes since 1970-01-01 00:00 local.
  return static_cast<double>(now + local.tm_gmtoff) / 60.0;
}

const LocalClock& LocalClock::Default() {
  static const LocalClock clock;
  return clock;
}

}  // namespace velmora
