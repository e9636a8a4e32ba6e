/*
 * Stands in for the SDK in the service tests. Game code calls it through SdkBridge, and each
 * recorded call becomes one line in a single list, so calls of different kinds keep their order.
 * Answers come from public fields that a test sets beforehand, and Send goes the other way,
 * passing a callback to the game as the SDK would.
 */
#pragma once
// An SDK that records the native calls it receives, in order, as short lines ("displayAd
// AddCoin", "logEvent 0 ADReward", ...); it can refuse to start and send callbacks on demand.
#include <string>
#include <string_view>
#include <vector>

#include "game/services/SdkBridge.h"

namespace velmora::testing {

class RecordingBridge : public SdkBridge {
 public:
  bool startOk = true;
  bool available = false;  // the answer of adAvailable
  int starts = 0;
  std::vector<std::string> calls;
  std::string ipInfo;
  bool showAgePopup = true;

  // Counts failed attempts too, and writes the error only when it refuses.
  bool Start(std::string& error) override {
    ++starts;
    if (!startOk) error = "no activity";
    return startOk;
  }
  // Not recorded, so running frames does not fill the list.
  void Update(float) override {}
  void Send(std::string_view method, const std::string& arg) { Callback(method, arg); }
  // The comma operator records the question first and then returns the answer.
  bool AdAvailable(const std::string& site) override { return Rec("adAvailable " + site), available; }
  void DisplayAd(const std::string& site) override { Rec("displayAd " + site); }
  void RunShake(int64_t ms, int power) override {
    Rec("runShake " + std::to_string(ms) + " " + std::to_string(power));
  }
  void LogEvent(const std::string& value, const std::string& type) override {
    Rec("logEvent " + value + " " + type);
  }
  std::string AbTestConfig(const std::string& key) override { return Rec("abtest " + key), "7"; }
  void SetLevel(int level) override { Rec("setLevel " + std::to_string(level)); }
  void LogStrimoAdEvent(const std::string& a, const std::string& kind) override {
    Rec("strimo " + a + " " + kind);
  }
  bool IsShowAnitPop() override { return Rec("isShowAnitPop"), showAgePopup; }
  std::string GetIpInfo() override { return Rec("getIpInfo"), ipInfo; }
  void SubmitAge(int age) override { Rec("submitAge " + std::to_string(age)); }
  void FirebaseLogEvent(const std::string& name, const std::string& json) override {
    Rec("firebase " + name + " " + json);
  }

  // The calls that start with `prefix`.
  std::vector<std::string> Calls(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      // Searching backwards from position 0 can match only at the start, so a prefix found later
      // in a line does not count.
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    }
    return out;
  }

 private:
  void Rec(std::string call) { calls.push_back(std::move(call)); }
};

}  // namespace velmora::testing
