#pragma once
// The local date and time the save record needs (login days, creation minute), behind an
// interface so tests can set the day. The default clock reads GL_Time: the device's local
// time, or whatever clock a test gave GL_Time.

#include <cstdint>

namespace velmora {

struct LocalDate {
  int32_t year = 0;
  int32_t month = 0;  // 1..12
  int32_t day = 0;    // 1..31
};

class IGameClock {
 public:
  virtual ~IGameClock() = default;
  virtual LocalDate Today() const = 0;
  // Minutes since 1970-01-01 00:00 local time.
  virtual double MinutesSince1970() const = 0;
};

class LocalClock final : public IGameClock {
 public:
  LocalDate Today() const override;
  double MinutesSince1970() const override;
  static const LocalClock& Default();
};

}  // namespace velmora
