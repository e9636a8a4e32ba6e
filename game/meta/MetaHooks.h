#pragma once
// What the meta systems need from systems that live elsewhere (characters, analytics, forms, the
// save owner's day counter). One set for all of them, filled in once at start-up by whoever owns
// the real thing; an unset hook does the simplest honest thing, written next to it.
//
//   MetaHooks::Get().refreshSkin = [](const SSkinInfo& skin, int32_t colour) { ... };

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct SSkinInfo;
struct STrailingInfo;

struct MetaHooks {
  // GL_Character.RefreshSkin (it also refreshes the second character): the worn skin and colour
  // variant changed. Unset: nothing is applied.
  std::function<void(const SSkinInfo& skin, int32_t colorIndex)> refreshSkin;
  // GL_Character.RefreshTrailing: the shown trail changed; nullptr for no trail. Unset: nothing.
  std::function<void(const STrailingInfo* trail)> refreshTrailing;
  // GL_Analytics_Logic.SendLogEvent with a type name ("UnlockSkin", "SignIn", "Mission").
  // Unset: nothing is sent.
  std::function<void(std::string_view type, int32_t value)> sendLogEvent;
  // Analytics money flow: addOrReduce 1 for a gain, 0 for a spend; the amount; the reason.
  // Unset: nothing is sent.
  std::function<void(int32_t addOrReduce, int32_t change, std::string_view reason)> moneyFlow;
  // MC_FirebaseEventInterface.Task: kind ("1" sign-in, "2" mission), id, name. Unset: nothing.
  std::function<void(const std::string& kind, const std::string& id, const std::string& name)> taskEvent;
  // UI_Diplomats.RefreshSignIn / RefreshTask: the open form redraws. Unset: nothing.
  std::function<void()> refreshSignIn;
  std::function<void()> refreshTask;
  // GL_CoreData.TheDayPassed: a new sign-in day was counted. Unset: nothing.
  std::function<void()> theDayPassed;
  // LanguageMgr.GetText(id, EN). Unset: the text table's English column.
  std::function<std::optional<std::string>(int32_t textId)> englishText;
  // The current Normal level index (the level manager's archive). Unset: the save record's
  // level record, which the level progression keeps and changes in place.
  std::function<int32_t()> normalLevelIndex;

  static MetaHooks& Get() {
    static MetaHooks hooks;
    return hooks;
  }
  // Back to no hooks at all (tests).
  static void Reset() { Get() = MetaHooks{}; }
};

}  // namespace velmora
