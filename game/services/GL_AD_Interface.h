#pragma once
// The thin layer over the SDK bridge for rewarded ads and the receiver of the SDK's ad
// callbacks. A completed ad is handed to the listener set here; the ad rules (GL_AD_Logic)
// install themselves at their Init and grant the site's reward.

#include <functional>
#include <string>

#include "game/core/Singleton.h"

namespace velmora {

class GL_AD_Interface : public Singleton<GL_AD_Interface> {
 public:
  // The rewarded placements.
  static constexpr const char* AddCoin = "AddCoin";
  static constexpr const char* AddCoin2 = "AddCoin2";
  static constexpr const char* MoreCoin = "MoreCoin";
  static constexpr const char* AddCard = "AddCard";
  static constexpr const char* BossSkin = "BossSkin";
  static constexpr const char* UnlockTheme = "UnlockTheme";
  static constexpr const char* UnlockTail = "UnlockTail";
  // Checked by the revive screen's skip button (it grants nothing here).
  static constexpr const char* Skip = "Skip";

  using PlayCompletedListener = std::function<void(const std::string& site)>;

  // Asks the SDK; logs "~~~IsAvailableAD:<site> result: <true|false>".
  bool IsAvailableAD(const std::string& site);
  // Logs "~~~PlayAD: <site>" and asks the SDK to display the ad.
  void PlayAD(const std::string& site);

  void CB_AdAvailable(const std::string& arg);
  void CB_AdClicked(const std::string& arg);
  void CB_AdClosed(const std::string& arg);
  void CB_AdImpressed(const std::string& arg);
  // Reads {"adSite": site} and hands the site to the listener.
  void CB_AdPlayCompleted(const std::string& arg);
  void CB_AdShowFailed(const std::string& arg);

  void SetPlayCompletedListener(PlayCompletedListener listener) {
    _onPlayCompleted = std::move(listener);
  }

 private:
  friend class Singleton<GL_AD_Interface>;
  GL_AD_Interface() = default;

  PlayCompletedListener _onPlayCompleted;
};

}  // namespace velmora
