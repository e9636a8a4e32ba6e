#pragma once
// The device's system language, as a short list of names the game maps to its own languages.

#include <functional>
#include <string_view>

namespace eng {

enum class SystemLanguage {
  Unknown,
  English,
  Chinese,  // Chinese with no script or region given
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Korean,
  Italian,
  French,
  Portuguese,
  Spanish,
  German,
  Russian,
  Indonesian,
  Turkish,
  Arabic,
};

// "English", "ChineseSimplified", ... "Unknown".
const char* SystemLanguageName(SystemLanguage language);

// One locale name: POSIX ("zh_TW.UTF-8", "pt_BR@euro") or BCP 47 ("zh-Hant-HK"). Chinese is
// Traditional for the script Hant or the regions TW, HK and MO, Simplified for Hans, CN and SG,
// plain Chinese otherwise. "C", "POSIX" and languages not listed give Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);

// From the environment the way gettext reads it: the locale is the first non-empty of LC_ALL,
// LC_MESSAGES and LANG; unless that locale is "C"/"POSIX", the colon list in LANGUAGE comes
// first and its first known entry wins.
using EnvironmentLookup = std::function<const char*(const char*)>;
SystemLanguage LanguageFromEnvironment(const EnvironmentLookup& getenv);

}  // namespace eng
