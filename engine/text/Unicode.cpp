/*
 * Converts text between UTF-8 and code points, and sorts code points into classes that matter for
 * line breaking and for characters without ink. The functions keep no state and the class tests
 * look at one code point at a time. The classes overlap: U+3002 is both CJK and barred from
 * starting a line, and a tab is both a breaking space and a control. A caller that needs one
 * answer must therefore choose the order of its tests.
 */
#include "engine/text/Unicode.h"

#include "engine/platform/Utf8.h"

namespace eng::text {

// Malformed input never fails; it yields U+FFFD and decoding goes on. The bytes C3 A9 give (3 <<
// 6) | 0x29 = U+00E9.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  // An upper bound, since each code point takes at least one byte.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      // `min` is the smallest value that needs this length; anything below it is an overlong form.
      len = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, c = b & 0x07, min = 0x10000;
    } else {
      // A stray continuation byte or a lead byte of F8 and above: one replacement for one byte.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    int k = 1;
    // Stops at the end of the input or at the first byte that is not a continuation, leaving k as
    // the number of bytes that belong together.
    for (; k < len && i + k < s.size(); ++k) {
      const unsigned char cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) break;
      c = (c << 6) | (cb & 0x3F);
    }
    // Rejects cut-off sequences, overlong forms, values past the Unicode range and surrogates. E2
    // 82 41 stops with k = 2, gives one U+FFFD, and decoding resumes at 41, so the "A" survives.
    // Since k is at least 1, the loop always advances.
    if (k < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i += k;  // skip the bytes that looked like part of the sequence
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// U+2007 is left out because it is a non-breaking space, as are U+00A0 and U+202F. Line feeds are
// not covered either.
bool IsBreakingSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) ||
         c == 0x205F || c == 0x3000;
}

// Whole blocks are taken, punctuation and unassigned code points included, so U+3000 also counts.
bool IsCjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) ||    // Hangul Jamo
         (c >= 0x2E80 && c <= 0x303F) ||    // CJK radicals, symbols and punctuation
         (c >= 0x3040 && c <= 0x30FF) ||    // Hiragana, Katakana
         (c >= 0x3100 && c <= 0x31FF) ||    // Bopomofo, Hangul compatibility Jamo, Katakana ext.
         (c >= 0x3200 && c <= 0x9FFF) ||    // enclosed CJK, CJK ext. A, unified ideographs
         (c >= 0xA960 && c <= 0xA97F) ||    // Hangul Jamo ext. A
         (c >= 0xAC00 && c <= 0xD7FF) ||    // Hangul syllables, Jamo ext. B
         (c >= 0xF900 && c <= 0xFAFF) ||    // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||    // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);    // ideograph planes
}

bool IsNoBreakBefore(char32_t c) {
  switch (c) {
    // Latin closing punctuation
    case U'.': case U',': case U'!': case U'?': case U':': case U';': case U')': case U']':
    // The straight quotes stand here and not in IsNoBreakAfter, although they can also open a
    // quotation.
    case U'}': case U'%': case U'"': case U'\'': case 0x00BB: case 0x2019: case 0x201D:
    case 0x2026: case 0x203A:
    // CJK closing punctuation
    case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
    case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0x301E: case 0x301F: case 0x30FB:
    case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
    case 0xFF3D: case 0xFF5D: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64:
    // prolonged sound mark, iteration marks, small kana
    case 0x30FC: case 0x3005: case 0x309D: case 0x309E: case 0x30FD: case 0x30FE:
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
    case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096:
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3:
    case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
    // Arabic comma, semicolon, question mark
    case 0x060C: case 0x061B: case 0x061F:
      return true;
    default:
      return false;
  }
}

// The opening counterparts of the marks above; a line should not end with one of these.
bool IsNoBreakAfter(char32_t c) {
  switch (c) {
    case U'(': case U'[': case U'{': case 0x00AB: case 0x2018: case 0x201C: case 0x2039:
    case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
    case 0x3018: case 0x301A: case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F:
    case 0xFF62:
      return true;
    default:
      return false;
  }
}

// Covers line feed and tab as well as the soft hyphen, zero-width characters, direction marks and
// the byte order mark, which DecodeUtf8 passes through as a character.
bool IsInvisibleControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF;
}

}  // namespace eng::text
