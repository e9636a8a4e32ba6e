#pragma once
// Small Unicode helpers of the text engine: UTF-8 decoding and the character classes that
// line breaking needs.

#include <string>
#include <string_view>

namespace eng::text {

// Decodes UTF-8; malformed bytes and surrogates become U+FFFD, so any input decodes.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

bool IsBreakingSpace(char32_t c);      // spaces a line may break after (not the no-break space)
bool IsCjk(char32_t c);                // ideographs, kana, Hangul, CJK and full-width punctuation
bool IsNoBreakBefore(char32_t c);      // closing punctuation and small kana: never start a line
bool IsNoBreakAfter(char32_t c);       // opening punctuation: never end a line
bool IsInvisibleControl(char32_t c);   // controls and format characters drawn as nothing

}  // namespace eng::text
