#pragma once
// The bridge to the phone SDK. The game's SDK operations, mapped onto the native calls of an
// SdkBridge. Without a bridge, or when it fails to start, every call does nothing and answers
// the off-device defaults: ads available (and never played), no A/B values, no age pop-up,
// no network-address data.
//
// The SDK's callbacks ("onAdAvailable", "onAdPlayCompleted", ...) arrive on the main thread
// through the bridge's Update and are handed unchanged to GL_AD_Interface.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/PersistentSingleton.h"
#include "game/services/SdkBridge.h"
#include "game/services/SdkData.h"

namespace velmora {

class GL_SDK : public PersistentSingleton<GL_SDK> {
 public:
  GL_SDK();
  ~GL_SDK() override;

  // Installs the SDK implementation (DesktopSdk on a computer) and starts it.
  void SetBridge(std::unique_ptr<SdkBridge> bridge);
  // Starts the installed bridge if it has not started; logs "~~~SDK Initialize Failure" when
  // it cannot. Without a bridge there is nothing to start.
  void InitSdk();
  bool IsStarted() const { return _started; }
  SdkBridge* Bridge() const { return _bridge.get(); }

  // Once per frame, main thread: lets the bridge deliver its callbacks.
  void Tick(float dt);

  bool IsAvailableAD(const std::string& site);
  void DisplayAd(const std::string& site);
  void Vibrate(int64_t ms, int power);
  void LogEvent(const std::string& type, const std::string& value);
  std::string GetTestAB(const std::string& key);
  // index: the 0-based current normal level; the SDK gets it 1-based.
  void SetLevel(int index);
  void StrimoEventAD(const std::string& a, const std::string& kind);
  bool IsShowAgePopup();
  std::optional<AgeLimitData> GetAddressIpInfo();
  void SubmitAgeInfo(int age);
  void FirebaseLogEvent(const std::string& name, const std::string& json);

  // The SDK's callbacks, each with its one text argument.
  void onAdAvailable(const std::string& arg);
  void onAdClicked(const std::string& arg);
  void onAdClosed(const std::string& arg);
  void onAdImpressed(const std::string& arg);
  void onAdPlayCompleted(const std::string& arg);
  void onAdShowFailed(const std::string& arg);

 protected:
  void Awake() override;
  // Lets the bridge deliver its callbacks, on unscaled frame time (ads play on while the
  // game's time is slowed or stopped).
  void Update() override;

 private:
  SdkBridge& Sdk();
  void OnSdkMessage(std::string_view method, const std::string& arg);

  std::unique_ptr<SdkBridge> _bridge;
  OffDeviceSdk _offDevice;
  bool _started = false;
};

}  // namespace velmora
