#pragma once
// The phone SDK as the game sees it: one method per native call, named after it, with the
// native argument order. GL_SDK maps the game's operations onto these.
//
// Implementations: OffDeviceSdk (every call does nothing and answers the defaults) and
// DesktopSdk (settings file, timed stand-in ads, events file). A device build adds its own.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class SdkBridge {
 public:
  // The SDK's callbacks: method name ("onAdPlayCompleted", ...) and its one text argument.
  // Implementations call it on the main thread only, from Update.
  using CallbackSink = std::function<void(std::string_view method, const std::string& arg)>;

  virtual ~SdkBridge() = default;

  // Connects to the SDK. False with `error` set when it cannot start.
  virtual bool Start(std::string& error) = 0;
  // Called once per frame on the main thread; delivers callbacks that fell due.
  virtual void Update(float dt) = 0;
  void SetCallbackSink(CallbackSink sink) { _sink = std::move(sink); }

  virtual bool AdAvailable(const std::string& site) = 0;                      // "adAvailable"
  virtual void DisplayAd(const std::string& site) = 0;                        // "displayAd"
  virtual void RunShake(int64_t ms, int power) = 0;                           // "runShake"
  virtual void LogEvent(const std::string& value, const std::string& type) = 0;  // "logEvent"
  virtual std::string AbTestConfig(const std::string& key) = 0;              // "abtest_config"
  virtual void SetLevel(int level) = 0;                                       // "setLevel"
  virtual void LogStrimoAdEvent(const std::string& a, const std::string& kind) = 0;
  virtual bool IsShowAnitPop() = 0;                                           // "isShowAnitPop"
  virtual std::string GetIpInfo() = 0;                                        // "getIpInfo"
  virtual void SubmitAge(int age) = 0;                                        // "submitAge"
  virtual void FirebaseLogEvent(const std::string& name, const std::string& json) = 0;

 protected:
  void Callback(std::string_view method, const std::string& arg) const {
    if (_sink) _sink(method, arg);
  }

 private:
  CallbackSink _sink;
};

// No SDK: every call does nothing; ads are available but never play, there are no A/B values,
// no age pop-up and no network-address data.
class OffDeviceSdk : public SdkBridge {
 public:
  bool Start(std::string&) override { return true; }
  void Update(float) override {}
  bool AdAvailable(const std::string&) override { return true; }
  void DisplayAd(const std::string&) override {}
  void RunShake(int64_t, int) override {}
  void LogEvent(const std::string&, const std::string&) override {}
  std::string AbTestConfig(const std::string&) override { return {}; }
  void SetLevel(int) override {}
  void LogStrimoAdEvent(const std::string&, const std::string&) override {}
  bool IsShowAnitPop() override { return false; }
  std::string GetIpInfo() override { return {}; }
  void SubmitAge(int) override {}
  void FirebaseLogEvent(const std::string&, const std::string&) override {}
};

}  // namespace velmora
