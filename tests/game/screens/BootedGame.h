#pragma once
// The real game booted headless to the main menu, one per test (ctest runs every case in a
// process of its own, so the game's singletons start fresh), with helpers to drive the forms.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/boot/GameBoot.h"
#include "game/boot/Session.h"
#include "game/flow/GL_Game.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/forms/KitForm.h"

namespace velmora::testing {

class BootedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-screens-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    engine = std::make_unique<eng::Engine>(device);
    BeforeBoot();
    InstallGameModules(*engine, nullptr, true);
    BootConfig config;
    config.dataDir = _dir.string();
    StartGame(*engine, config);
    for (int i = 0; i < 2000 && !GameReady(); ++i) engine->RunFrame();
    ASSERT_TRUE(GameReady()) << "the game did not boot";
    Frames(2);  // the bus delivers GameMain; the menu shows
  }
  void TearDown() override {
    StopGame();
    engine.reset();
    std::filesystem::remove_all(_dir);
  }

  // A test's own resources (searched before assets/), added before the game boots.
  virtual void BeforeBoot() {}
  std::filesystem::path DataDir() const { return _dir; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame();
  }
  // Presses and releases the centre of a form's element through the touch path; fails the test
  // when the element cannot be tapped.
  void Tap(const std::string& path) {
    const Session::TapTarget target = Session::FindTapTarget(path);
    ASSERT_EQ(target.problem, "") << "tap " << path;
    device.Script().Press(0, target.screen).Release(0);
    Frames(2);
  }
  void TapScreen(eng::Vec2 at) {
    device.Script().Press(0, at).Release(0);
    Frames(2);
  }
  void Escape() {
    device.Script().SetKey(eng::Key::Escape, true).Wait(1).SetKey(eng::Key::Escape, false);
    Frames(2);
  }
  // Runs frames until `done` holds, at most `limit`; true when it held.
  template <typename F>
  bool RunUntil(F done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->RunFrame();
    }
    return done();
  }

  static SUIFW::UIManager& UI() { return SUIFW::UIManager::GetInstance(); }
  template <typename T = KitForm>
  static T* Form(const std::string& name) {
    return UI().GetUI<T>(name);
  }
  static bool Shown(const std::string& name) {
    SUIFW::BaseUIForm* form = UI().GetUI(name);
    return form != nullptr && form->IsShow();
  }
  static EGameState State() { return GL_Game::instance().GameState(); }

  eng::HeadlessDevice device;
  std::unique_ptr<eng::Engine> engine;

 private:
  std::filesystem::path _dir;
};

}  // namespace velmora::testing
