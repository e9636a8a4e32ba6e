#pragma once
// Small stateless helpers shared by many systems: shuffles, a signed angle, a smoothing weight,
// the day-change test, the first-run language, the world-to-UI point and the ad-button check.
//
// Three of them need systems that are wired in at start-up through ToolsHooks:
// - SetLanguage hands its choice to the language hook (the save record's language setter);
// - WorldToUIPosition(world) uses the installed projection (main camera, UI root and UI camera);
// - IsAD_Strimo asks the installed ad hooks. Without hooks no ad is ever ready and nothing is sent.

#include <cstdint>
#include <functional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "game/core/ELanguage.h"
#include "game/core/ToolsHooks.h"

namespace velmora {

class GL_Tools {
 public:
  // Shuffles in place and returns the list: each position p, first to last, swaps with a
  // position q drawn uniformly from the whole list (when q differs from p).
  template <typename T>
  static std::vector<T>& ListRandom(std::vector<T>& list);

  // One element drawn uniformly; a default-constructed T for an empty list.
  template <typename T>
  static T RandomList(const std::vector<T>& list);

  // Signed angle in degrees from `from` to `to` about `axis`:
  // atan2(axis . (from x to), from . to) in degrees.
  static float AngleSigned(const eng::Vec3& from, const eng::Vec3& to, const eng::Vec3& axis);

  // Frame-rate independent lerp weight: 1 - e^(-dampening * elapsed); 1 when dampening < 0.
  static float DampenFactor(float dampening, float elapsed);

  // True when the given date lies before today's local date (GL_Time's clock).
  static bool PassOneDay(int year, int month, int day);

  // The UI language for a device language. Takes a language name ("ChineseTraditional",
  // "Chinese Simplified", "Japanese") or a locale tag ("zh_TW.UTF-8", "pt-BR", "ja").
  static ELanguage LanguageFromSystem(std::string_view systemLanguage);
  // First-run choice: maps the device language, hands it to the language hook and returns it.
  static ELanguage SetLanguage(std::string_view systemLanguage);

  using WorldToScreen = ToolsHooks::WorldToScreen;
  using ScreenToUI = ToolsHooks::ScreenToUI;
  static eng::Vec2 WorldToUIPosition(const eng::Vec3& world, const WorldToScreen& worldToScreen,
                                     const ScreenToUI& screenToUI);
  // Through the installed projection; (0, 0) while none is installed.
  static eng::Vec2 WorldToUIPosition(const eng::Vec3& world);

  // False when no ad is ready for `adsite` (and nothing is reported); otherwise reports the shown
  // button to the SDK ("gt_ad_button_show") and to analytics, and returns true.
  static bool IsAD_Strimo(std::string_view adsite);
  // A 32-bit whole number with an optional sign and blanks around it; 0 for anything else.
  static int ParseWholeNumber(std::string_view text);

  // The shared random source of the helpers above; seed it for a repeatable run.
  static std::mt19937& Random();
  static void SeedRandom(std::uint32_t seed);
  // Uniform draws from it that are the same on every platform (the standard library's
  // distributions are not: libstdc++ and libc++ turn the same bits into other numbers).
  // RandomBelow: a whole number in [0, n), n > 0 (0 for n = 0). RandomUnit: [0, 1).
  static std::uint32_t RandomBelow(std::uint32_t n);
  static float RandomUnit();
};

template <typename T>
std::vector<T>& GL_Tools::ListRandom(std::vector<T>& list) {
  if (list.size() < 2) return list;
  for (size_t p = 0; p < list.size(); ++p) {
    size_t q = RandomBelow(static_cast<std::uint32_t>(list.size()));
    if (q != p) std::swap(list[p], list[q]);
  }
  return list;
}

template <typename T>
T GL_Tools::RandomList(const std::vector<T>& list) {
  if (list.empty()) return T{};
  return list[RandomBelow(static_cast<std::uint32_t>(list.size()))];
}

}  // namespace velmora
