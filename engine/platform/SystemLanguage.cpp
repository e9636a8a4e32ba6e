/*
 * Maps locale names to the SystemLanguage list. LanguageFromLocale splits a name into lower-case
 * subtags, looks the first one up in a table and lets the later ones decide only for Chinese.
 * LanguageFromEnvironment chooses which environment values to try and passes them through
 * LanguageFromLocale, so both entry points accept the same spellings.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace eng {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower needs a value in unsigned char range, so the parameter type converts a char that
  // may be negative.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// "zh_TW.UTF-8@x" -> {"zh", "tw"}; "zh-Hant-HK" -> {"zh", "hant", "hk"}. The encoding after '.'
// and the modifier after '@' are dropped.
std::vector<std::string> Subtags(std::string_view locale) {
  const size_t cut = locale.find_first_of(".@");
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  std::vector<std::string> tags;
  size_t start = 0;
  while (start <= locale.size()) {
    const size_t end = locale.find_first_of("_-", start);
    const std::string_view tag =
        locale.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Empty pieces are skipped, so "en__US" gives {"en", "us"} and an empty name gives no tags at
    // all.
    if (!tag.empty()) tags.push_back(Lower(tag));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return tags;
}

struct LanguageCode {
  const char* code;
  SystemLanguage language;
};

constexpr LanguageCode kCodes[] = {
    {"en", SystemLanguage::English},    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"it", SystemLanguage::Italian},
    {"fr", SystemLanguage::French},     {"pt", SystemLanguage::Portuguese},
    {"es", SystemLanguage::Spanish},    {"de", SystemLanguage::German},
    {"ru", SystemLanguage::Russian},    {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},  // the old code some systems still report
    {"tr", SystemLanguage::Turkish},    {"ar", SystemLanguage::Arabic},
};

SystemLanguage Chinese(const std::vector<std::string>& tags) {
  // Starts after the language itself. The first script or region that matches wins, so
  // "zh-Hant-CN" is Traditional although CN alone would mean Simplified.
  for (size_t i = 1; i < tags.size(); ++i) {
    const std::string& t = tags[i];
    if (t == "hant" || t == "tw" || t == "hk" || t == "mo") return SystemLanguage::ChineseTraditional;
    if (t == "hans" || t == "cn" || t == "sg") return SystemLanguage::ChineseSimplified;
  }
  return SystemLanguage::Chinese;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Unknown: return "Unknown";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::French: return "French";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Indonesian: return "Indonesian";
    case SystemLanguage::Turkish: return "Turkish";
    case SystemLanguage::Arabic: return "Arabic";
  }
  // Reached only by a value outside the enum. With no default in the switch, compilers can warn
  // when a new language lacks a case.
  return "Unknown";
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
  const std::vector<std::string> tags = Subtags(locale);
  if (tags.empty()) return SystemLanguage::Unknown;
  const std::string& lang = tags[0];
  if (lang == "zh") return Chinese(tags);
  for (const LanguageCode& c : kCodes) {
    if (lang == c.code) return c.language;
  }
  return SystemLanguage::Unknown;
}

SystemLanguage LanguageFromEnvironment(const EnvironmentLookup& getenv) {
  auto value = [&](const char* name) -> std::string {
    // An empty lookup function and an unset variable both read as an empty string.
    const char* v = getenv ? getenv(name) : nullptr;
    return v != nullptr ? std::string(v) : std::string();
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  // Cut the same way as in Subtags, so "C.UTF-8" counts as "C" too.
  const std::string base = locale.substr(0, locale.find_first_of(".@"));
  const bool plain = locale.empty() || base == "C" || base == "POSIX";
  // An empty locale is plain as well but still reads LANGUAGE; only an explicit C or POSIX skips
  // the list.
  if (!plain || locale.empty()) {
    const std::string list = value("LANGUAGE");
    size_t start = 0;
    while (start < list.size()) {
      // Without a further colon, find returns npos and the minimum turns it into the end of the
      // list. "xx:de" tries "xx", gets Unknown, and then returns German for "de".
      const size_t end = std::min(list.find(':', start), list.size());
      const SystemLanguage language =
          LanguageFromLocale(std::string_view(list).substr(start, end - start));
      if (language != SystemLanguage::Unknown) return language;
      start = end + 1;
    }
  }
  // An empty, C or POSIX locale ends here as Unknown, since none of them is in the table.
  return LanguageFromLocale(locale);
}

}  // namespace eng
