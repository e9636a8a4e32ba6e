#pragma once
// The rewarded-ad rules: what each placement grants, the reports around an ad button, tap and
// start, and three small services the game reaches through them: vibration behind the player's
// setting, the rate-us prompt at fixed levels and the store and legal pages.
//
//   GL_AD_Logic::instance().Init();                       // at start-up, after the save is read
//   if (GL_Tools::IsAD_Strimo("AddCard")) showAdLook();   // a form shows its ad button
//   if (ads.IsAvailableAD("AddCard")) ads.AD_AddCard();   // the tap: store, play, report
//   // ... the SDK reports "onAdPlayCompleted" {"adSite":"AddCard"}: the keys go to 3
//
// A tap stores the pending reward's parameter; the completion grants the reward of the site it
// names (matched exactly) with the parameter stored by the last tap. Systems outside the
// services (skins, trails, packs, the UI coordinator, the level being played) are reached
// through AdHooks; an unset hook does the simplest honest thing, written next to it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/core/Singleton.h"
#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

struct AdHooks {
  // Rewards that other systems own. Unset: nothing is unlocked.
  std::function<void(int32_t uid)> unlockBossSkin;    // GL_SkinSystem.CB_AD_UnlockBossSkin
  std::function<void(ELevelType type)> unlockPlotLevel;  // GL_SceneManager.UnlockPlotLevel
  std::function<void(int32_t id)> unlockTrailing;     // GL_TrailingSystem.UnlockTrailing
  // The UI coordinator after a grant, and opening a form by name. Unset: nothing.
  std::function<void()> cbAddCoin;                    // UI_Diplomats.CB_AddCoin
  std::function<void()> cbCloseSettlementSucceed;     // UI_Diplomats.CB_CloseSettlementSucceed
  std::function<void()> cbKeyNumberChanged;           // UI_Diplomats.CB_KeyNumberChanged
  std::function<void(int32_t uid)> cbUnlockBossSkin;  // UI_Diplomats.CB_UnlockBossSkin
  std::function<void(ELevelType type)> cbUnlockTheme;  // UI_Diplomats.CB_UnlockTheme
  std::function<void(int32_t id)> cbUnlockTrailing;   // UI_Diplomats.CB_UnlockTrailing
  std::function<void(const std::string& form)> showUI;  // UI_Diplomats.ShowUI
  // The level type being played. Unset: Normal.
  std::function<ELevelType()> curLevelType;
  // The Normal level index (0-based). Unset: the save record's level record.
  std::function<int32_t()> normalLevelIndex;
  // The saved progress of a pack. Unset: the save record's pack archive (nullptr when none).
  std::function<SPlotPackageArchiveInfo*(ELevelType type)> plotArchive;
  // Opens a web address. Unset: the platform's opener; without a platform the address is
  // logged and not opened.
  std::function<bool(const std::string& url)> openUrl;
};

// The game's web pages. Settings, not code: read from the resource kLinksResource at Init.
struct AdLinks {
  std::string storePage;
  std::string privacyPolicy;
  std::string termsOfUse;
  std::string termsOfUseFR;  // the terms in French, for the FR language

  // {"store_page": ..., "privacy_policy": ..., "terms_of_use": ..., "terms_of_use_fr": ...};
  // a missing or non-text key stays empty (and is named in `problems`).
  static AdLinks FromJson(std::string_view text, std::string& problems);
};

class GL_AD_Logic : public Singleton<GL_AD_Logic> {
 public:
  static constexpr const char* kLinksResource = "Settings/Links";
  // Rate-us stages: the level index each stage waits for; then stage -1 (done).
  static constexpr int32_t kRateUsLevels[] = {20, 45, 70};

  // Takes the ad interval from the global table row, reads the links, and becomes the
  // receiver of completed ads and of the ad-button check (GL_Tools.IsAD_Strimo).
  void Init();
  AdHooks& Hooks() { return _hooks; }

  // Whether a rewarded ad is ready at `site` (the SDK's answer; logged, nothing reported).
  bool IsAvailableAD(const std::string& site);
  // The ad-button check: false and nothing reported when no ad is ready; otherwise the shown
  // button is reported to the SDK ("gt_ad_button_show") and to analytics.
  bool IsAD_Strimo(const std::string& site);

  // Taps: each stores its reward's parameter, plays the ad and reports the click.
  void AD_AddCoin();                 // "AddCoin": SkinPriceAD coins
  void AD_AddCoin2();                // "AddCoin2": SkinPriceAD coins
  void AD_MoreCoin(int32_t value);   // "MoreCoin": value x (SettlementMultiple - 1) coins
  void AD_AddCard();                 // "AddCard": the keys to their maximum
  void AD_BossSkin(int32_t uid);     // "BossSkin": skin uid
  void AD_UnlockTheme(ELevelType type);  // "UnlockTheme": one unlock ad of the pack
  void AD_UnlockTrailing(int32_t id);    // "UnlockTail": trail id

  // Starts an ad: the three log events (ADReward 0, <site> "0", ADImpression <site>), the ad
  // counter (+1, saved), then the SDK.
  void PlayAD(const std::string& site);
  // An ad played through: the reward of `site`; any other site grants nothing.
  void CB_AdPlayCompleted(const std::string& site);

  // Through the SDK, only while the player's vibration setting is on.
  void Vibrate(int64_t ms, int power);
  // Opens "RateUs" when the Normal level index reaches the current stage's level.
  void CheckRateUs();
  void Open_Evaluate();
  void Open_GDPR();
  // The French terms while the UI language is FR.
  void Open_TermsOfUse();
  // The level-play reports at each start of play (and the last level reported, saved).
  void AddGameNumberAD();

  const AdLinks& Links() const { return _links; }
  void SetLinks(AdLinks links) { _links = std::move(links); }

  // The pending rewards' parameters: kept until the next tap overwrites them.
  int32_t _moneyValue = 0;
  int32_t _bossSkinUID = 0;
  int32_t _unlockTrailingUID = 0;
  ELevelType _unlcokPlotType = ELevelType::Normal;
  // Seconds between ads, from the global table row (ADIntervalTime).
  int32_t _adIntervalTime = 0;

 private:
  friend class Singleton<GL_AD_Logic>;
  GL_AD_Logic() = default;

  void Tap(const std::string& site);
  void GrantCoins(bool closeSettlement);
  int32_t NormalLevelIndex() const;
  SPlotPackageArchiveInfo* PlotArchive(ELevelType type) const;
  void OpenPage(const std::string& url, const char* what);
  void LoadLinks();

  AdHooks _hooks;
  AdLinks _links;
};

}  // namespace velmora
