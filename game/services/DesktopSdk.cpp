/*
 * Start loads the settings, and from then on Update drives the ad: it delivers the queued
 * callbacks, then counts the playing ad down and reports its end. DisplayAd and CloseAd change the
 * ad state and queue their reports, so the game is not called back from inside its own call.
 * `_adPlaying` allows one ad at a time. Analytics and age calls take no part in this; each appends
 * a line to the events file.
 */
#include "game/services/DesktopSdk.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

namespace velmora {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Dumped without indentation, and JSON escapes line breaks inside strings, so one document stays
// on one line of the events file. Invalid UTF-8 is replaced instead of throwing.
std::string Line(const ordered_json& doc) {
  return doc.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

DesktopSdk::DesktopSdk(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)) {}

bool DesktopSdk::Start(std::string&) {
  LoadSettings();
  return true;
}

void DesktopSdk::LoadSettings() {
  // Reset first, so a repeated Start does not keep values from an earlier read when the file is
  // now missing or bad.
  _settings = DesktopSdkSettings{};
  const std::string path = SettingsPath().string();
  std::string text;
  const eng::FileRead read = eng::ReadRegularFile(path, kMaxSettingsBytes, text);
  if (read.status == eng::FileReadStatus::Missing) {
    eng::Log::Info("~~~Desktop SDK: no settings file ", path, ", using the defaults");
    return;
  }
  if (!read.ok()) {
    eng::Log::Error("~~~Desktop SDK: settings file ", path, ": ", read.error, ", using the defaults");
    return;
  }
  _settings = ParseSettings(text, path);
}

DesktopSdkSettings DesktopSdk::ParseSettings(std::string_view text, const std::string& path) {
  DesktopSdkSettings settings;
  // With exceptions off, malformed text comes back as a discarded value, which the next check
  // turns into the defaults.
  json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::Log::Error("~~~Desktop SDK: settings file ", path, " is not a JSON object, using the defaults");
    return settings;
  }
  auto wrongType = [&](const std::string& key, const char* expected) {
    eng::Log::Error("~~~Desktop SDK: settings file ", path, ": \"", key, "\" must be ", expected,
                    ", using the default");
  };

  // Set once one of the four keys has been read. It keeps "no network data" apart from data with
  // some fields blank: `ipInfo` stays unset when all four are absent or of the wrong type.
  bool anyIpKey = false;
  AgeLimitData ip;
  const std::pair<const char*, std::string*> ipKeys[] = {
      {"country_code", &ip.country_code},
      {"continent_code", &ip.continent_code},
      {"login_age_limit", &ip.login_age_limit},
      {"pay_age_limit", &ip.pay_age_limit}};
  for (const auto& [key, field] : ipKeys) {
    auto it = doc.find(key);
    if (it == doc.end()) continue;
    // Whole numbers are taken as their text, so 16 and "16" give the same limit, while 16.5 is
    // refused.
    if (it->is_string()) {
      *field = it->get<std::string>();
    } else if (it->is_number_integer()) {
      *field = it->dump();
    } else {
      wrongType(key, "text");
      continue;
    }
    anyIpKey = true;
  }
  if (anyIpKey) settings.ipInfo = ip;

  if (auto it = doc.find("show_age_popup"); it != doc.end()) {
    if (it->is_boolean()) settings.showAgePopup = it->get<bool>();
    else wrongType("show_age_popup", "true or false");
  }
  if (auto it = doc.find("ad_available"); it != doc.end()) {
    if (it->is_boolean()) settings.adAvailable = it->get<bool>();
    else wrongType("ad_available", "true or false");
  }
  if (auto it = doc.find("ad_seconds"); it != doc.end()) {
    // A value that is no number becomes -1 and fails the range check below, so a wrong type and a
    // number out of range share one path.
    const double seconds = it->is_number() ? it->get<double>() : -1.0;
    if (std::isfinite(seconds) && seconds >= 0.0 && seconds <= 3600.0) {
      settings.adSeconds = static_cast<float>(seconds);
    } else {
      wrongType("ad_seconds", "a number of seconds from 0 to 3600");
    }
  }
  if (auto it = doc.find("ab"); it != doc.end()) {
    if (!it->is_object()) {
      wrongType("ab", "an object of values by key");
    } else {
      // Entries are judged one by one: a bad value is logged and loses its own key while the
      // others are kept.
      for (auto& [key, value] : it->items()) {
        // A/B answers are text; numbers are accepted as their decimal text.
        if (value.is_string()) settings.ab[key] = value.get<std::string>();
        else if (value.is_number()) settings.ab[key] = value.dump();
        else wrongType("ab." + key, "text or a number");
      }
    }
  }
  return settings;
}

// The method name is kept as a bare pointer until the next Update, so pass a string literal. The
// argument is built now and does not follow later changes to the site.
void DesktopSdk::Queue(const char* method, const std::string& site) {
  _queued.emplace_back(method, SJson{site}.ToJson());
}

// The overlay holds the game's time scale at 0 during an ad, so `dt` has to be unscaled time or
// the countdown would stand still.
void DesktopSdk::Update(float dt) {
  // Callbacks queued before this frame first; those that handlers cause wait for the next.
  auto due = std::move(_queued);
  // A moved-from vector has no guaranteed content; clearing it gives the handlers below an empty
  // queue to add to.
  _queued.clear();
  for (const auto& [method, arg] : due) Callback(method, arg);

  if (!_adPlaying) return;
  _adRemaining -= dt;
  // A 2-second ad stepped by 0.5 ends in its fourth Update. An ad of 0 seconds ends in the first
  // one that counts it down.
  if (_adRemaining > 0.0f) return;
  // Cleared before the callbacks, so a handler that asks for another ad is not refused because of
  // the finished one.
  _adPlaying = false;
  _adRemaining = 0.0f;
  // Built once, before the handlers run: one of them may start a new ad and change `_adSite`, yet
  // "onAdClosed" must still name the finished ad.
  const std::string arg = SJson{_adSite}.ToJson();
  Callback("onAdPlayCompleted", arg);
  Callback("onAdClosed", arg);
}

bool DesktopSdk::AdAvailable(const std::string&) { return _settings.adAvailable && !_adPlaying; }

void DesktopSdk::DisplayAd(const std::string& site) {
  // A refused request leaves the running ad's site and remaining time untouched.
  if (_adPlaying || !_settings.adAvailable) {
    Queue("onAdShowFailed", site);
    return;
  }
  _adPlaying = true;
  _adSite = site;
  _adRemaining = _settings.adSeconds;
  Queue("onAdImpressed", site);
}

void DesktopSdk::CloseAd() {
  // Closing twice, or after the ad has completed, does nothing, so no second "onAdClosed" is
  // queued.
  if (!_adPlaying) return;
  _adPlaying = false;
  _adRemaining = 0.0f;
  Queue("onAdClosed", _adSite);
}

void DesktopSdk::RunShake(int64_t ms, int power) {
  eng::Log::Info("~~~Desktop SDK: vibrate ", ms, " ms, power ", power);
}

void DesktopSdk::LogEvent(const std::string& value, const std::string& type) {
  ordered_json doc;
  doc["call"] = "logEvent";
  doc["type"] = type;
  doc["value"] = value;
  AppendEvent(Line(doc));
}

std::string DesktopSdk::AbTestConfig(const std::string& key) {
  auto it = _settings.ab.find(key);
  // An unknown key answers with empty text, not an error.
  return it == _settings.ab.end() ? std::string() : it->second;
}

void DesktopSdk::SetLevel(int level) { eng::Log::Info("~~~Desktop SDK: level ", level); }

void DesktopSdk::LogStrimoAdEvent(const std::string& a, const std::string& kind) {
  ordered_json doc;
  doc["call"] = "logStrimoAdEvent";
  doc["a"] = a;
  doc["kind"] = kind;
  AppendEvent(Line(doc));
}

bool DesktopSdk::IsShowAnitPop() { return _settings.showAgePopup; }

std::string DesktopSdk::GetIpInfo() {
  return _settings.ipInfo ? _settings.ipInfo->ToJson() : std::string();
}

void DesktopSdk::SubmitAge(int age) {
  ordered_json doc;
  doc["call"] = "submitAge";
  doc["age"] = age;
  AppendEvent(Line(doc));
}

void DesktopSdk::FirebaseLogEvent(const std::string& name, const std::string& json) {
  ordered_json doc;
  doc["call"] = "firebaseLogEvent";
  doc["name"] = name;
  // Parameters are kept as an object when they are JSON, else as the text that came.
  ordered_json params = ordered_json::parse(json, nullptr, /*allow_exceptions=*/false);
  // Text that is a bare JSON value is kept as that value: 12 is stored as a number, not as an
  // object.
  if (params.is_discarded()) doc["params"] = json;
  else doc["params"] = std::move(params);
  AppendEvent(Line(doc));
}

void DesktopSdk::AppendEvent(const std::string& line) {
  std::error_code ec;
  std::filesystem::create_directories(_dataDir, ec);
  // Opened in append mode for each event, so lines from earlier runs stay and no handle is held
  // between events.
  std::ofstream out(EventsPath(), std::ios::binary | std::ios::app);
  if (out) out << line << '\n';
  if (out) {
    // Ends the run of failures, so the next one is logged again.
    _eventsWriteFailed = false;
    return;
  }
  if (!_eventsWriteFailed) {  // one line per run of failures, not one per event
    eng::Log::Error("~~~Desktop SDK: cannot write ", EventsPath().string());
  }
  _eventsWriteFailed = true;
}

}  // namespace velmora
