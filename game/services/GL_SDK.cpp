/*
 * Routes the game's SDK operations to the installed bridge, and the bridge's callbacks back to
 * GL_AD_Interface. Operations go through Sdk(), which picks the installed bridge once its Start
 * has succeeded and the do-nothing _offDevice until then, so callers need no check of their own.
 * Update drives Tick, and callbacks arrive from inside that call, to be matched by method name in
 * OnSdkMessage.
 */
#include "game/services/GL_SDK.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/services/GL_AD_Interface.h"

namespace velmora {

GL_SDK::GL_SDK() = default;
GL_SDK::~GL_SDK() = default;

// Replacing the bridge destroys the previous one, so _started drops to false until the new one has
// started. A null bridge is allowed: InitSdk returns at once and calls go to _offDevice. The sink
// is set before the start, so no callback can come too early for it.
void GL_SDK::SetBridge(std::unique_ptr<SdkBridge> bridge) {
  _bridge = std::move(bridge);
  _started = false;
  if (_bridge) {
    _bridge->SetCallbackSink(
        [this](std::string_view method, const std::string& arg) { OnSdkMessage(method, arg); });
  }
  InitSdk();
}

// A started bridge is left alone, while one whose Start failed is tried again. That is why the A/B
// and age calls can come here first each time.
void GL_SDK::InitSdk() {
  if (_started || !_bridge) return;
  std::string error;
  if (_bridge->Start(error)) {
    _started = true;
  } else {
    eng::Log::Error("~~~SDK Initialize Failure ", error);
  }
}

SdkBridge& GL_SDK::Sdk() {
  if (_started) return *_bridge;
  return _offDevice;
}

void GL_SDK::Awake() {
  PersistentSingleton<GL_SDK>::Awake();
  InitSdk();
}

void GL_SDK::Update() { Tick(eng::Time::unscaledDeltaTime()); }

void GL_SDK::Tick(float dt) { Sdk().Update(dt); }

bool GL_SDK::IsAvailableAD(const std::string& site) { return Sdk().AdAvailable(site); }

void GL_SDK::DisplayAd(const std::string& site) { Sdk().DisplayAd(site); }

void GL_SDK::Vibrate(int64_t ms, int power) { Sdk().RunShake(ms, power); }

void GL_SDK::LogEvent(const std::string& type, const std::string& value) {
  Sdk().LogEvent(value, type);  // the native call takes the value first
}

std::string GL_SDK::GetTestAB(const std::string& key) {
  InitSdk();
  std::string result = Sdk().AbTestConfig(key);
  eng::Log::Info("~~~ABTest result :", result);
  return result;
}

void GL_SDK::SetLevel(int index) { Sdk().SetLevel(index + 1); }

void GL_SDK::StrimoEventAD(const std::string& a, const std::string& kind) {
  Sdk().LogStrimoAdEvent(a, kind);
}

bool GL_SDK::IsShowAgePopup() {
  InitSdk();
  return Sdk().IsShowAnitPop();
}

// An empty answer means there is no address data and is not logged; text that cannot be parsed is.
// Both give nullopt.
std::optional<AgeLimitData> GL_SDK::GetAddressIpInfo() {
  InitSdk();
  const std::string text = Sdk().GetIpInfo();
  if (text.empty()) return std::nullopt;
  auto data = AgeLimitData::FromJson(text);
  if (!data) eng::Log::Error("~~~SDK getIpInfo answer is not a JSON object: ", text);
  return data;
}

void GL_SDK::SubmitAgeInfo(int age) {
  InitSdk();
  Sdk().SubmitAge(age);
}

void GL_SDK::FirebaseLogEvent(const std::string& name, const std::string& json) {
  Sdk().FirebaseLogEvent(name, json);
}

void GL_SDK::onAdAvailable(const std::string& arg) { GL_AD_Interface::instance().CB_AdAvailable(arg); }
void GL_SDK::onAdClicked(const std::string& arg) { GL_AD_Interface::instance().CB_AdClicked(arg); }
void GL_SDK::onAdClosed(const std::string& arg) { GL_AD_Interface::instance().CB_AdClosed(arg); }
void GL_SDK::onAdImpressed(const std::string& arg) { GL_AD_Interface::instance().CB_AdImpressed(arg); }
void GL_SDK::onAdPlayCompleted(const std::string& arg) {
  GL_AD_Interface::instance().CB_AdPlayCompleted(arg);
}
void GL_SDK::onAdShowFailed(const std::string& arg) { GL_AD_Interface::instance().CB_AdShowFailed(arg); }

// The match is exact, including case; an unknown name is logged and its argument dropped.
void GL_SDK::OnSdkMessage(std::string_view method, const std::string& arg) {
  if (method == "onAdAvailable") onAdAvailable(arg);
  else if (method == "onAdClicked") onAdClicked(arg);
  else if (method == "onAdClosed") onAdClosed(arg);
  else if (method == "onAdImpressed") onAdImpressed(arg);
  else if (method == "onAdPlayCompleted") onAdPlayCompleted(arg);
  else if (method == "onAdShowFailed") onAdShowFailed(arg);
  else eng::Log::Error("~~~SDK: unknown callback ", method);
}

}  // namespace velmora
