#pragma once
// The ranges of the figures the game counts with, shared by the table and save checks and the
// systems that add to them, and the arithmetic that keeps figures inside 32 bits: a count the
// game adds to stops at its limit instead of wrapping into the negative.

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

// The Normal level index (levels won): a hundred million levels, far past any player, with room
// above for the display number and the chapter arithmetic.
inline constexpr int32_t kMaxLevelIndex = 99'999'999;
// Coins that one table row pays or costs. With the reward multiplier (at most
// kMaxRewardMultiple) a level's pay stays far inside 32 bits.
inline constexpr int32_t kMaxCoinAmount = 10'000'000;
inline constexpr int32_t kMaxRewardMultiple = 100;
// Levels in one chapter of the chapter table.
inline constexpr int32_t kMaxChapterLevels = 10'000;
// Skill levels, ads a pack may ask for, seconds of a cool-down or of the ad interval.
inline constexpr int32_t kMaxSkillLevel = 1'000;
inline constexpr int32_t kMaxUnlockAds = 1'000;
inline constexpr float kMaxSeconds = 86'400.0f;
// Seven sign-in days.
inline constexpr int32_t kSignInDays = 7;

inline constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

// a + b, held to [lo, hi].
inline int32_t SaturatingAdd(int32_t a, int32_t b, int32_t lo = kInt32Min, int32_t hi = kInt32Max) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
}

// A real number as a whole number, truncated towards zero and held to 32 bits (NaN gives 0), so a
// product of figures never converts out of range.
inline int32_t SaturatingInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(kInt32Max)) return kInt32Max;
  if (value <= static_cast<double>(kInt32Min)) return kInt32Min;
  return static_cast<int32_t>(value);
}

}  // namespace velmora
