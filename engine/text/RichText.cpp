/*
 * Turns tagged label text into plain characters with one style each. ParseRichText walks the text
 * once; at a '<' it lets ReadTag look for a complete tag, which either changes the open colours,
 * sizes or bold depth or, if it is not usable, is put out as ordinary characters. Output goes
 * through `put`, which appends to text and styles together, so both have the same length and an
 * index into one serves the other.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace eng {

namespace {

struct NamedEntry {
  const char* name;
  uint32_t rgb;
};

// Names are in lower case because NamedColor compares exactly; ReadTag lowers the value before the
// lookup. Some colours are listed under two names, such as grey and gray.
constexpr std::array<NamedEntry, 23> kNamed{{
    {"aqua", 0x00FFFF},  {"black", 0x000000},   {"blue", 0x0000FF},   {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},  {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF}, {"green", 0x008000},
    {"grey", 0x808080},  {"gray", 0x808080},    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"navy", 0x000080},  {"olive", 0x808000},
    {"orange", 0xFFA500}, {"purple", 0x800080}, {"red", 0xFF0000},    {"silver", 0xC0C0C0},
    {"teal", 0x008080},  {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
}};

enum class TagKind { Color, Size, Bold };

struct Tag {
  TagKind kind;
  bool closing = false;
  Color color;
  float size = 0;
  size_t length = 0;  // characters of the tag, '<' to '>'
};

// Gives an empty string if any character is outside ASCII, which ReadTag then refuses like an
// empty tag.
std::string Ascii(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c >= 0x80) return {};
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Strips one pair of equal quotes, so "red" in quotes becomes the bare word; a lone quote or a
// mismatched pair is returned unchanged.
std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Reads the tag starting at text[at] == '<'; nothing when it is not a known, well-formed tag.
std::optional<Tag> ReadTag(std::u32string_view text, size_t at) {
  const size_t close = text.find(U'>', at + 1);
  if (close == std::u32string_view::npos || close - at > 40) return std::nullopt;
  const std::string body = Ascii(text.substr(at + 1, close - at - 1));
  if (body.empty()) return std::nullopt;
  Tag tag;
  tag.length = close - at + 1;
  if (body[0] == '/') {
    tag.closing = true;
    const std::string name = Lower(body.substr(1));
    if (name == "color") tag.kind = TagKind::Color;
    else if (name == "size") tag.kind = TagKind::Size;
    else if (name == "b") tag.kind = TagKind::Bold;
    else return std::nullopt;
    return tag;
  }
  if (Lower(body) == "b") {
    tag.kind = TagKind::Bold;
    return tag;
  }
  const size_t eq = body.find('=');
  if (eq == std::string::npos) return std::nullopt;
  const std::string name = Lower(body.substr(0, eq));
  const std::string value = Unquote(body.substr(eq + 1));
  if (value.empty()) return std::nullopt;
  if (name == "color") {
    tag.kind = TagKind::Color;
    if (value[0] == '#') {
      if (!Color::FromHex(value.c_str(), tag.color)) return std::nullopt;
    } else if (!NamedColor(Lower(value), tag.color)) {
      return std::nullopt;
    }
    return tag;
  }
  if (name == "size") {
    tag.kind = TagKind::Size;
    // At most six digits keeps std::stoi within the range of int, so it cannot throw; digits alone
    // rule out signs and decimals.
    if (value.size() > 6 || !std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      return std::nullopt;
    }
    // The lower bound matters: a size of 0 in CharStyle means the label's own size, so a tag
    // asking for 0 becomes 1.
    tag.size = std::clamp(static_cast<float>(std::stoi(value)), 1.0f, kMaxRichTextSize);
    return tag;
  }
  return std::nullopt;
}

}  // namespace

bool NamedColor(std::string_view name, Color& out) {
  for (const NamedEntry& e : kNamed) {
    if (name == e.name) {
      // Orange, 0xFFA500, gives 255 / 255 = 1, 165 / 255 = 0.647 and 0, at full alpha.
      out = Color(((e.rgb >> 16) & 0xFF) / 255.0f, ((e.rgb >> 8) & 0xFF) / 255.0f, (e.rgb & 0xFF) / 255.0f, 1);
      return true;
    }
  }
  return false;
}

StyledText ParseRichText(std::u32string_view text, const CharStyle& base, bool rich) {
  StyledText out;
  out.text.reserve(text.size());
  out.styles.reserve(text.size());
  // Colours, sizes and bold are tracked apart, so tags of different kinds may overlap: a bold tag
  // can close while a colour opened inside it stays in force.
  std::vector<Color> colors;
  std::vector<float> sizes;
  int boldDepth = 0;
  CharStyle current = base;

  auto restyle = [&] {
    current.color = colors.empty() ? base.color : colors.back();
    current.size = sizes.empty() ? base.size : sizes.back();
    current.bold = base.bold || boldDepth > 0;
  };
  auto put = [&](char32_t c) {
    out.text.push_back(c);
    out.styles.push_back(current);
  };

  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r') {
      // The '\r' is dropped and the '\n' handled on the next pass; a lone '\r' becomes a line
      // break of its own.
      if (i + 1 < text.size() && text[i + 1] == U'\n') continue;
      put(U'\n');
      continue;
    }
    if (c == U'\t') {
      put(U' ');
      continue;
    }
    if (rich && c == U'<') {
      if (std::optional<Tag> tag = ReadTag(text, i)) {
        bool used = true;
        switch (tag->kind) {
          case TagKind::Color:
            if (!tag->closing) colors.push_back(tag->color);
            else if (!colors.empty()) colors.pop_back();
            else used = false;
            break;
          case TagKind::Size:
            if (!tag->closing) sizes.push_back(tag->size);
            else if (!sizes.empty()) sizes.pop_back();
            else used = false;
            break;
          case TagKind::Bold:
            if (!tag->closing) ++boldDepth;
            else if (boldDepth > 0) --boldDepth;
            else used = false;
            break;
        }
        if (used) {
          restyle();
          // One less than the tag length, because the loop's ++i adds the last step.
          i += tag->length - 1;
          continue;
        }
      }
    }
    put(c);
  }
  return out;
}

}  // namespace eng
