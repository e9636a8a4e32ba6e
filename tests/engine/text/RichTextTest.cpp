/*
 * Checks that rich text markup becomes plain characters with one style each, that text which is no
 * valid tag is shown as typed, and that broken UTF-8 still decodes. Input passes through
 * DecodeUtf8 into ParseRichText together with a base style, and Text encodes the result again for
 * comparison.
 */
#include <gtest/gtest.h>

#include "engine/text/RichText.h"
#include "engine/text/Unicode.h"

namespace eng {
namespace {

// The base colour is grey, which no tag in these tests asks for, so a character that kept its base
// style is easy to tell apart.
StyledText Parse(const char* utf8, bool rich = true) {
  CharStyle base;
  base.color = Color(0.5f, 0.5f, 0.5f, 1);
  return ParseRichText(text::DecodeUtf8(utf8), base, rich);
}

std::string Text(const StyledText& s) { return text::EncodeUtf8(s.text); }

TEST(RichText, TagsAreRemovedAndStyleTheirCharacters) {
  const Color grey(0.5f, 0.5f, 0.5f, 1), red(1, 0, 0, 1);
  // The probe counts in the shown text, after tags are gone: in "abc", 2 is the c behind the
  // closing tag. A size of 0 is what characters outside a size tag carry.
  struct Case {
    const char* input;
    const char* shown;
    size_t probe;  // character to check
    Color color;
    float size;
    bool bold;
  } cases[] = {
      {"a<color=#FF0000>b</color>c", "abc", 1, red, 0, false},
      {"a<color=#FF0000>b</color>c", "abc", 2, grey, 0, false},
      {"<color=#FF000080>x</color>", "x", 0, Color(1, 0, 0, 128 / 255.0f), 0, false},
      {"<color=red>x</color>", "x", 0, red, 0, false},
      {"<color=\"red\">x</color>", "x", 0, red, 0, false},
      {"<color=Yellow>x</color>", "x", 0, Color(1, 1, 0, 1), 0, false},
      {"<size=40>x</size>y", "xy", 0, grey, 40, false},
      {"<size=40>x</size>y", "xy", 1, grey, 0, false},
      {"<size=99999>x</size>", "x", 0, grey, kMaxRichTextSize, false},
      {"<b>x</b>y", "xy", 0, grey, 0, true},
      {"<b>x</b>y", "xy", 1, grey, 0, false},
      // Nesting: the inner colour wins inside, the outer one comes back after it.
      {"<color=red>a<color=#00FF00>b</color>c</color>", "abc", 2, red, 0, false},
      {"<color=red><size=20>a</size></color>", "a", 0, red, 20, false},
      // Unclosed tags style the rest of the text.
      {"<color=red>abc", "abc", 2, red, 0, false},
  };
  for (const Case& c : cases) {
    const StyledText s = Parse(c.input);
    ASSERT_EQ(Text(s), c.shown) << c.input;
    // Styles run parallel to the characters, and the probe below indexes them.
    ASSERT_EQ(s.styles.size(), s.text.size());
    const CharStyle& style = s.styles[c.probe];
    EXPECT_EQ(style.color, c.color) << c.input;
    EXPECT_EQ(style.size, c.size) << c.input;
    EXPECT_EQ(style.bold, c.bold) << c.input;
  }
}

TEST(RichText, UnknownMalformedOrUnmatchedTagsStayLiteral) {
  const char* literal[] = {
      "<i>x</i>", "</color>x", "x</size>", "</b>", "<color=#GG0000>x", "<color=#FFF>x",
      "<color=nosuchcolour>x", "<size=ab>x", "<size=>x", "<color>x", "a < b > c", "<", "<<b>",
      "<size=-3>x",
  };
  for (const char* input : literal) {
    const StyledText s = Parse(input);
    const std::string shown = Text(s);
    // The one input that is not shown unchanged: its first '<' stays, while the <b> behind it is
    // removed.
    if (std::string(input) == "<<b>") {
      EXPECT_EQ(shown, "<") << input;  // the second '<' opens a real <b>
      continue;
    }
    EXPECT_EQ(shown, input) << input;
  }
}

TEST(RichText, PlainModeKeepsTagsAndNormalisesBreaksAndTabs) {
  EXPECT_EQ(Text(Parse("<b>x</b>", false)), "<b>x</b>");
  // "\r\n" becomes one break and not two, a lone "\r" also becomes a break, and a tab becomes a
  // space.
  EXPECT_EQ(Text(Parse("a\r\nb\rc\td")), "a\nb\nc d");
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  // In order: a lead byte without its continuation, a byte that UTF-8 never uses, a three-byte
  // sequence cut short, an encoded surrogate (U+D800), and a valid U+1F600. The pieces are joined
  // with + because "\xC3b" would be read as one longer hex escape.
  const std::string bad = std::string("a") + '\xC3' + "b" + '\xFF' + '\xE4' + '\xB8' + "\xED\xA0\x80" + "\xF0\x9F\x98\x80";
  const std::u32string decoded = text::DecodeUtf8(bad);
  ASSERT_FALSE(decoded.empty());
  EXPECT_EQ(decoded.front(), U'a');
  EXPECT_EQ(decoded.back(), U'\U0001F600');
  // The b must survive: a broken lead byte may not swallow the character after it.
  EXPECT_NE(decoded.find(U'b'), std::u32string::npos);
  EXPECT_NE(decoded.find(0xFFFD), std::u32string::npos);
  for (char32_t c : decoded) EXPECT_FALSE(c >= 0xD800 && c <= 0xDFFF);
  EXPECT_EQ(text::DecodeUtf8(text::EncodeUtf8(U"Начать игру ابدأ 开始")), U"Начать игру ابدأ 开始");
}

}  // namespace
}  // namespace eng
