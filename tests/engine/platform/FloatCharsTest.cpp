// The float text helpers: where the standard library has the floating-point std::to_chars and
// std::from_chars (here), the printf/strtod fallback the web build uses must give the same text
// and the same values.

#include "engine/platform/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Shortest text that reads back to the same value, which depends on the type: 0.1f gives "0.1" as
// a float but a longer string once widened to double, hence the cast. to_chars writes no
// terminator, so r.ptr marks the end.
std::string Std(double v, bool isFloat) {
  char buf[64];
  auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v)) : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Takes a float widened to double, with isFloat choosing the precision, so callers narrow v first.
std::string Fallback(double v, bool isFloat) {
  char buf[64];
  auto r = eng::detail::PrintfToChars(buf, buf + sizeof buf, v, isFloat);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(FloatChars, FallbackWritesWhatToCharsWrites) {
  const double values[] = {0.0, -0.0, 1.0, -1.5, 0.1, 0.3, 1e-4, 1.5e-4, 0.001, 123456.0, 1234567.0, 1e6,
                           1e7, 12000000.0, 1e21, 1e22, 3.4028234663852886e38, 1.17549435e-38, 1e-45,
                           5e-324, 1.7976931348623157e308, 2.5, 100.0, 0.000123,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    EXPECT_EQ(Fallback(v, false), Std(v, false)) << "double " << v;
    // Narrowing a finite double beyond float's range is undefined, so 1e21 is tested as a float
    // but 1e22's larger neighbour 1.7976931348623157e308 is not; infinities convert exactly.
    if (std::isinf(v) || std::fabs(v) <= 3.4028234663852886e38) {
      EXPECT_EQ(Fallback(static_cast<float>(v), true), Std(v, true)) << "float " << v;
    }
  }
  // Random bit patterns over the whole range.
  std::mt19937_64 rng(29);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    float f;
    // The float reuses the upper half of the same draw, so one 64-bit value feeds both checks.
    const uint32_t fbits = static_cast<uint32_t>(bits >> 32);
    std::memcpy(&f, &fbits, sizeof f);
    if (std::isfinite(d)) {
      ASSERT_EQ(Fallback(d, false), Std(d, false)) << std::hexfloat << d;
    }
    if (std::isfinite(f)) {
      ASSERT_EQ(Fallback(f, true), Std(f, true)) << std::hexfloat << f;
    }
  }
}

TEST(FloatChars, FallbackReadsWhatFromCharsReads) {
  // Text, then how much of it is read: accepted prefixes, rejected starts, range errors.
  const char* texts[] = {"0", "-0", "1.5", "-2.25e3", "1e", "1e+", "3.e2", ".5", "-.5e-1", "5.", "1e39", "1e-50",
                         "1e400", "1e-400", "inf", "-Infinity", "nan", "nan(123)", "12abc", "0x1p3", "+1", " 1",
                         "", "-", ".", "e5", "1.0000000000000000000001", "340282356779733661637539395458142568448"};
  for (const char* t : texts) {
    const char* end = t + std::strlen(t);
    for (bool isFloat : {true, false}) {
      // from_chars leaves its output untouched on failure, so values are compared only on success.
      double want = -7, got = -7;
      std::from_chars_result a{}, b{};
      if (isFloat) {
        float fw = -7;
        a = std::from_chars(t, end, fw);
        want = fw;
      } else {
        a = std::from_chars(t, end, want);
      }
      b = eng::detail::StrtodFromChars(t, end, got, isFloat);
      // Narrowed only on success, since an out-of-range value such as 1e39 must not be cast to
      // float.
      if (isFloat && b.ec == std::errc()) got = static_cast<float>(got);
      // The stopping point counts even on failure: "12abc" stops after 2 characters, "1e" after 1,
      // and "+1" at 0.
      EXPECT_EQ(b.ptr - t, a.ptr - t) << "\"" << t << "\" float " << isFloat;
      EXPECT_EQ(b.ec, a.ec) << "\"" << t << "\" float " << isFloat;
      if (a.ec == std::errc()) {
        // NaN never equals itself, so it needs its own check.
        if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(got)) << t;
        } else {
          EXPECT_EQ(got, want) << "\"" << t << "\" float " << isFloat;
          // -0.0 == 0.0 holds, so only the sign bit tells "-0" from "0".
          EXPECT_EQ(std::signbit(got), std::signbit(want)) << t;
        }
      }
    }
  }
}

}  // namespace
