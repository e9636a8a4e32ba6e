/*
 * Turns raw inputs into small decisions: a device language, a date, a 3D point, an ad site or a
 * number as text. A language is looked up as a plain name first, then read as a locale tag, with
 * English as the last resort. The language, projection and ad calls go out through the ToolsHooks
 * set. The random helpers draw from one shared generator, so a seed repeats a run only if the
 * draws come in the same order.
 */
#include "game/core/GL_Tools.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "game/core/GL_Time.h"
#include "game/core/HookCheck.h"

namespace velmora {

ToolsHooks& ToolsHooks::Get() {
  static ToolsHooks hooks;
  return hooks;
}

namespace {

std::string Lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// "Chinese (Simplified)" -> "chinesesimplified".
std::string LettersOnly(std::string_view text) {
  std::string out;
  // Lowering comes first, since the filter below keeps only a to z and would drop capitals.
  for (char c : Lower(text))
    if (c >= 'a' && c <= 'z') out += c;
  return out;
}

bool FromName(const std::string& name, ELanguage& out) {
  struct Entry {
    const char* name;
    ELanguage language;
  };
  static const Entry kNames[] = {
      {"chinese", ELanguage::CN},    {"chinesesimplified", ELanguage::CN},
      {"simplifiedchinese", ELanguage::CN}, {"chinesetraditional", ELanguage::HK},
      {"traditionalchinese", ELanguage::HK}, {"japanese", ELanguage::JA},
      {"korean", ELanguage::KO},     {"french", ELanguage::FR},
      {"german", ELanguage::DE},     {"italian", ELanguage::IT},
      {"portuguese", ELanguage::PT}, {"spanish", ELanguage::ES},
      {"russian", ELanguage::RU},    {"indonesian", ELanguage::ID},
      {"turkish", ELanguage::TR},    {"arabic", ELanguage::AR},
      {"english", ELanguage::EN},
  };
  for (const auto& e : kNames) {
    if (name == e.name) {
      out = e.language;
      return true;
    }
  }
  return false;
}

ELanguage FromLocaleTag(std::string_view tag) {
  std::string t = Lower(tag);
  // "zh_TW.UTF-8@euro" -> "zh_TW"
  if (auto cut = t.find_first_of(".@"); cut != std::string::npos) t.resize(cut);
  std::vector<std::string> parts;
  std::string part;
  for (char c : t) {
    if (c == '_' || c == '-') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last part has no separator after it, so it is added here; even an empty tag thus gives one
  // part, which front() needs.
  parts.push_back(part);
  const std::string& lang = parts.front();
  if (lang == "zh") {
    // Script or region may stand at any later place: "zh-Hant-TW" matches at "hant", while "zh-CN"
    // and bare "zh" match nothing and give CN.
    for (size_t i = 1; i < parts.size(); ++i) {
      const auto& p = parts[i];
      if (p == "tw" || p == "hk" || p == "mo" || p == "hant") return ELanguage::HK;
    }
    return ELanguage::CN;
  }
  struct Entry {
    const char* code;
    ELanguage language;
  };
  static const Entry kCodes[] = {
      {"ja", ELanguage::JA}, {"ko", ELanguage::KO}, {"fr", ELanguage::FR}, {"de", ELanguage::DE},
      {"it", ELanguage::IT}, {"pt", ELanguage::PT}, {"es", ELanguage::ES}, {"ru", ELanguage::RU},
      {"id", ELanguage::ID}, {"in", ELanguage::ID},  // "in" is the old code of Indonesian
      {"tr", ELanguage::TR}, {"ar", ELanguage::AR},
  };
  for (const auto& e : kCodes)
    if (lang == e.code) return e.language;
  return ELanguage::EN;
}

}  // namespace

float GL_Tools::AngleSigned(const eng::Vec3& from, const eng::Vec3& to, const eng::Vec3& axis) {
  // With from = (1,0,0), to = (0,1,0) and axis = (0,0,1) this is atan2(1, 0), so 90 degrees;
  // flipping the axis gives -90. The lengths of from and to cancel out, but axis must be of unit
  // length or the angle is skewed.
  return std::atan2(glm::dot(axis, glm::cross(from, to)), glm::dot(from, to)) * 57.29578f;
}

float GL_Tools::DampenFactor(float dampening, float elapsed) {
  if (dampening < 0) return 1.0f;
  // At dampening 5, a step of 0.1 s leaves e^-0.5 = 0.607 of the gap; two such steps leave 0.368,
  // the same as one of 0.2 s.
  return 1.0f - std::exp(-dampening * elapsed);
}

bool GL_Tools::PassOneDay(int year, int month, int day) {
  LocalDateTime now = GL_Time::instance().Now();
  // The largest unit that differs decides alone: 2020-12-31 is before 2021-01-01 although its
  // month and day are higher. Today itself gives false.
  if (year != now.year) return year < now.year;
  if (month != now.month) return month < now.month;
  return day < now.day;
}

ELanguage GL_Tools::LanguageFromSystem(std::string_view systemLanguage) {
  ELanguage byName = ELanguage::EN;
  // A tag such as "zh_TW" shrinks to "zhtw", which is no known name, so it falls through to the
  // tag reader.
  if (FromName(LettersOnly(systemLanguage), byName)) return byName;
  return FromLocaleTag(systemLanguage);
}

ELanguage GL_Tools::SetLanguage(std::string_view systemLanguage) {
  ELanguage language = LanguageFromSystem(systemLanguage);
  if (ToolsHooks::Get().language) ToolsHooks::Get().language(language);
  return language;
}

eng::Vec2 GL_Tools::WorldToUIPosition(const eng::Vec3& world, const WorldToScreen& worldToScreen,
                                      const ScreenToUI& screenToUI) {
  // Calling an empty std::function throws, so both halves must be set.
  if (!worldToScreen || !screenToUI) return eng::Vec2(0.0f);
  return screenToUI(worldToScreen(world));
}

eng::Vec2 GL_Tools::WorldToUIPosition(const eng::Vec3& world) {
  return WorldToUIPosition(world, ToolsHooks::Get().worldToScreen, ToolsHooks::Get().screenToUI);
}

bool GL_Tools::IsAD_Strimo(std::string_view adsite) {
  const AdButtonHooks& ads = ToolsHooks::Get().ads;
  if (!ads.isAvailable) {
    ReportUnsetHook("ToolsHooks.ads");
    return false;
  }
  // Every call that gets past this line reports a button show again.
  if (!ads.isAvailable(adsite)) return false;
  if (ads.sdkEvent) ads.sdkEvent(adsite, "gt_ad_button_show");
  if (ads.analyticsButtonShow) ads.analyticsButtonShow(adsite);
  return true;
}

std::mt19937& GL_Tools::Random() {
  // Seeded once, on the first call; the clock adds variety where random_device is deterministic.
  static std::mt19937 generator = [] {
    std::random_device device;
    auto time = static_cast<std::uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), time};
    return std::mt19937(seed);
  }();
  return generator;
}

void GL_Tools::SeedRandom(std::uint32_t seed) { Random().seed(seed); }

std::uint32_t GL_Tools::RandomBelow(std::uint32_t n) {
  if (n == 0) return 0;
  // Draws below 2^32 mod n would make the low results likelier: they are drawn again.
  const std::uint32_t reject = (0u - n) % n;
  for (;;) {
    const auto bits = static_cast<std::uint32_t>(Random()());
    // For n = 10, reject is 6: draws 0 to 5 are repeated, and the 4294967290 values left divide
    // evenly by 10.
    if (bits >= reject) return bits % n;
  }
}

// A float holds 24 significant bits, so the top 24 are used; all 32 could round up to 1.0.
float GL_Tools::RandomUnit() { return static_cast<float>(static_cast<std::uint32_t>(Random()()) >> 8) * (1.0f / 16777216.0f); }

int GL_Tools::ParseWholeNumber(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars accepts a minus but no plus. "+-5" keeps its plus and so gives 0, not -5.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The ptr test refuses trailing text: "12px" stops at the p and gives 0.
  if (text.empty() || ec != std::errc() || ptr != end) return 0;  // not a whole number, or too big
  return value;
}

}  // namespace velmora
