#pragma once
// Floating-point numbers to and from text with the std::to_chars / std::from_chars contract
// (shortest text that reads back to the same value; no locale, no leading blanks or '+').
// Where the standard library lacks the floating-point overloads (the web build's libc++ 13),
// the same results come from printf-style formatting and strtod, which are correctly rounded.

#include <charconv>

namespace eng {

std::to_chars_result FloatToChars(char* first, char* last, float value);
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);

// The fallbacks themselves, on every platform so they can be held to the standard ones.
namespace detail {
std::to_chars_result PrintfToChars(char* first, char* last, double value, bool isFloat);
std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value, bool isFloat);
}  // namespace detail

}  // namespace eng
