#pragma once
// Shared pieces of the core tests: an engine over the fake device, and a component that
// writes every hook it receives into a journal.

#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace eng::test {

class Journal {
 public:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Add(std::string line) { Lines().push_back(std::move(line)); }
  static void Clear() { Lines().clear(); }
  // Lines that start with the prefix, in order.
  static std::vector<std::string> With(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : Lines()) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
};

// Writes "<object>.<Hook>" for each hook; optional actions run inside hooks.
class Recorder : public Component {
 public:
  std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onFixed,
      onDisable, onDestroy;

  std::string Tag() const { return gameObject()->name(); }

 protected:
  void Awake() override { Hook("Awake", onAwake); }
  void OnEnable() override { Hook("OnEnable", onEnable); }
  void Start() override { Hook("Start", onStart); }
  void Update() override { Hook("Update", onUpdate); }
  void FixedUpdate() override { Hook("FixedUpdate", onFixed); }
  void LateUpdate() override { Hook("LateUpdate", onLateUpdate); }
  void OnDisable() override { Hook("OnDisable", onDisable); }
  void OnDestroy() override { Hook("OnDestroy", onDestroy); }
  void OnApplicationPause(bool paused) override {
    Journal::Add(Tag() + (paused ? ".Pause" : ".Resume"));
  }

 private:
  void Hook(const char* name, const std::function<void(Recorder&)>& action) {
    Journal::Add(Tag() + "." + name);
    if (action) action(*this);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal::Clear();
    engine = std::make_unique<Engine>(device, Config());
  }
  void TearDown() override {
    engine.reset();
    Journal::Clear();
  }
  virtual EngineConfig Config() { return {}; }

  void Frames(int n) { engine->Run(n); }

  HeadlessDevice device;
  std::unique_ptr<Engine> engine;
};

}  // namespace eng::test
