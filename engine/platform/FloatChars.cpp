#include "engine/platform/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eng {

namespace detail {

std::to_chars_result PrintfToChars(char* first, char* last, double value, bool isFloat) {
  auto put = [&](const std::string& text) -> std::to_chars_result {
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
  };
  if (std::isnan(value)) return put(std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
  if (value == 0) return put(std::signbit(value) ? "-0" : "0");
  // The fewest significant digits that read back to the same value, in scientific form.
  char buf[64];
  const int maxDigits = isFloat ? 9 : 17;
  int digits = 1;
  for (; digits < maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    const bool same = isFloat ? std::strtof(buf, nullptr) == static_cast<float>(value) : std::strtod(buf, nullptr) == value;
    if (same) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
  // buf is [-]d[.ddd]e(+|-)XX: split it into sign, digit string and decimal exponent.
  const char* p = buf;
  std::string sign;
  if (*p == '-') {
    sign.assign(1, '-');
    ++p;
  }
  std::string mantissa;
  for (; *p != 'e'; ++p) {
    if (*p != '.') mantissa += *p;
  }
  const int exponent = std::atoi(p + 1);
  // Scientific: d[.ddd]e(+|-)XX with at least two exponent digits, as printf writes it.
  std::string scientific = sign;
  scientific.append(mantissa, 0, 1);
  if (mantissa.size() > 1) scientific.append(1, '.').append(mantissa, 1, std::string::npos);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific.append(exp);
  // Plain: the same digits with the point moved (zeros padded before them), or the whole number.
  std::string plain = sign;
  const size_t n = mantissa.size();
  if (exponent < 0) {
    plain.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(mantissa);
  } else if (static_cast<size_t>(exponent) + 1 >= n) {
    // A whole number: written with all its digits, exactly as the value is (as %.0f does).
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", value);
    plain.assign(whole);
  } else {
    const size_t point = static_cast<size_t>(exponent) + 1;
    plain.append(mantissa, 0, point).append(1, '.').append(mantissa, point, std::string::npos);
  }
  // The shorter one; plain on a tie.
  return put(plain.size() <= scientific.size() ? plain : scientific);
}

std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value, bool isFloat) {
  // The longest prefix in the general format: [-](digits[.digits]|.digits)[e[+|-]digits], or
  // [-]inf / infinity / nan[(chars)], letters in any case. No blanks, no '+', no hex.
  const char* p = first;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto word = [&](const char* at, const char* w) {
    const size_t len = std::strlen(w);
    if (static_cast<size_t>(last - at) < len) return false;
    for (size_t i = 0; i < len; ++i) {
      if (lower(at[i]) != w[i]) return false;
    }
    return true;
  };
  auto digit = [&](const char* at) { return at < last && *at >= '0' && *at <= '9'; };
  if (p < last && *p == '-') ++p;
  const char* end = nullptr;
  if (word(p, "infinity")) {
    end = p + 8;
  } else if (word(p, "inf")) {
    end = p + 3;
  } else if (word(p, "nan")) {
    end = p + 3;
    if (end < last && *end == '(') {
      const char* q = end + 1;
      while (q < last && (digit(q) || *q == '_' || (lower(*q) >= 'a' && lower(*q) <= 'z'))) ++q;
      if (q < last && *q == ')') end = q + 1;
    }
  } else {
    const char* q = p;
    bool any = false;
    while (digit(q)) ++q, any = true;
    if (q < last && *q == '.') {
      ++q;
      while (digit(q)) ++q, any = true;
    }
    if (!any) return {first, std::errc::invalid_argument};
    end = q;
    if (q < last && (*q == 'e' || *q == 'E')) {
      const char* e = q + 1;
      if (e < last && (*e == '+' || *e == '-')) ++e;
      if (digit(e)) {
        while (digit(e)) ++e;
        end = e;
      }
    }
  }
  const std::string text(first, end);
  errno = 0;
  double parsed = 0;
  if (isFloat) {
    parsed = std::strtof(text.c_str(), nullptr);
  } else {
    parsed = std::strtod(text.c_str(), nullptr);
  }
  // Out of range: too large for the type, or a non-zero number that rounds to zero.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)

std::to_chars_result FloatToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result FloatToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return detail::PrintfToChars(first, last, value, true);
}
std::to_chars_result FloatToChars(char* first, char* last, double value) {
  return detail::PrintfToChars(first, last, value, false);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  double parsed = 0;
  const std::from_chars_result r = detail::StrtodFromChars(first, last, parsed, true);
  if (r.ec == std::errc()) value = static_cast<float>(parsed);
  return r;
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return detail::StrtodFromChars(first, last, value, false);
}

#endif

}  // namespace eng
