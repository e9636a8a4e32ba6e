#pragma once
// The desktop stand-in for the phone SDK, so the game is fully playable on a computer.
//
// Settings come from "sdk-settings.json" in the data folder, read at Start:
//   {
//     "country_code": "DE", "continent_code": "EU",       // network-address data; when none of
//     "login_age_limit": "16", "pay_age_limit": "18",     // the four is given there is none
//     "show_age_popup": false,                            // the age gate runs first when true
//     "ab": {"mystery_unlock_level": "25"},               // remote A/B values by key
//     "ad_available": true,                               // whether rewarded ads can play
//     "ad_seconds": 2                                     // how long a stand-in ad plays
//   }
// Every key is optional. A missing file, a malformed one, one that is no regular file or is over
// 1 MiB, or a key of the wrong type is logged and the defaults stand for what could not be read.
//
// A rewarded ad reports, through the frame loop (Update), "onAdImpressed" on the next frame,
// then "onAdPlayCompleted" and "onAdClosed" once the ad length has passed, each with
// {"adSite": site}. An ad asked for while another plays, or while ads are off, reports
// "onAdShowFailed". CloseAd ends a playing ad early, without completion.
//
// Analytics, ad reports and submitted ages are appended as JSON lines to "sdk-events.jsonl"
// in the data folder; vibration and level reports go to the log.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/services/SdkBridge.h"
#include "game/services/SdkData.h"

namespace velmora {

struct DesktopSdkSettings {
  std::optional<AgeLimitData> ipInfo;
  bool showAgePopup = false;
  std::map<std::string, std::string> ab;
  bool adAvailable = true;
  float adSeconds = 2.0f;
};

class DesktopSdk final : public SdkBridge {
 public:
  static constexpr const char* kSettingsFile = "sdk-settings.json";
  static constexpr const char* kEventsFile = "sdk-events.jsonl";

  // A settings file is a few lines; anything past this is not one.
  static constexpr size_t kMaxSettingsBytes = size_t{1} << 20;

  explicit DesktopSdk(std::filesystem::path dataDir);

  // The settings in a settings file's text (`path` names it in the log lines): what reads
  // right, the defaults for the rest.
  static DesktopSdkSettings ParseSettings(std::string_view text, const std::string& path);

  // Reads the settings file; never fails (the defaults stand in for a bad file).
  bool Start(std::string& error) override;
  void Update(float dt) override;

  bool AdAvailable(const std::string& site) override;
  void DisplayAd(const std::string& site) override;
  void RunShake(int64_t ms, int power) override;
  void LogEvent(const std::string& value, const std::string& type) override;
  std::string AbTestConfig(const std::string& key) override;
  void SetLevel(int level) override;
  void LogStrimoAdEvent(const std::string& a, const std::string& kind) override;
  bool IsShowAnitPop() override;
  std::string GetIpInfo() override;
  void SubmitAge(int age) override;
  void FirebaseLogEvent(const std::string& name, const std::string& json) override;

  // The ad on screen, for the full-screen stand-in view.
  bool IsAdPlaying() const { return _adPlaying; }
  const std::string& AdSite() const { return _adSite; }
  float AdRemaining() const { return _adRemaining; }
  void CloseAd();

  const DesktopSdkSettings& Settings() const { return _settings; }
  std::filesystem::path SettingsPath() const { return _dataDir / kSettingsFile; }
  std::filesystem::path EventsPath() const { return _dataDir / kEventsFile; }

 private:
  void LoadSettings();
  void Queue(const char* method, const std::string& site);
  void AppendEvent(const std::string& line);

  std::filesystem::path _dataDir;
  DesktopSdkSettings _settings;
  std::vector<std::pair<const char*, std::string>> _queued;  // callbacks due next Update
  bool _adPlaying = false;
  std::string _adSite;
  float _adRemaining = 0.0f;
  bool _eventsWriteFailed = false;
};

}  // namespace velmora
