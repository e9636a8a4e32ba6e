#pragma once
// Wall-clock time of the device in local time, measured from a fixed base date.
// The clock is replaceable so that day-change rules can be tested:
//   auto clock = std::make_shared<velmora::FixedClock>(velmora::LocalDateTime{2021, 1, 1});
//   velmora::GL_Time::instance().SetClock(clock);   // ... later SetClock(nullptr)

#include <cstdint>
#include <memory>

#include "game/core/Singleton.h"

namespace velmora {

// A local calendar date and time of day (no time zone: what the device's clock shows).
struct LocalDateTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..60
  int millisecond = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual LocalDateTime Now() const = 0;
};

// The device's clock in its local time zone.
class SystemLocalClock : public IClock {
 public:
  LocalDateTime Now() const override;
};

// A clock that shows whatever it was set to.
class FixedClock : public IClock {
 public:
  explicit FixedClock(LocalDateTime now = {}) : _now(now) {}
  void Set(const LocalDateTime& now) { _now = now; }
  LocalDateTime Now() const override { return _now; }

 private:
  LocalDateTime _now;
};

class GL_Time : public Singleton<GL_Time> {
  friend class Singleton<GL_Time>;

 public:
  // Sets the base to 1970-01-01 00:00:00.
  void Init();
  // Minutes (fractional) from the base to the clock's current local date and time.
  double CalculateMinute() const;
  // The clock's current local date and time.
  LocalDateTime Now() const;
  // Replaces the clock; nullptr goes back to the device's local clock.
  void SetClock(std::shared_ptr<const IClock> clock);

  // Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (negative before).
  static std::int64_t DaysFromCivil(int year, int month, int day);

 private:
  GL_Time();
  LocalDateTime _initialTime;
  std::shared_ptr<const IClock> _clock;
};

}  // namespace velmora
