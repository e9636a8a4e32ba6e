#include "game/data/save/GameClock.h"

#include "game/core/GL_Time.h"

namespace velmora {

// The game has one clock: GL_Time's, which tests can set (GL_Time::SetClock).
LocalDate LocalClock::Today() const {
  const LocalDateTime now = GL_Time::instance().Now();
  return {now.year, now.month, now.day};
}

double LocalClock::MinutesSince1970() const { return GL_Time::instance().CalculateMinute(); }

const LocalClock& LocalClock::Default() {
  static const LocalClock clock;
  return clock;
}

}  // namespace velmora
