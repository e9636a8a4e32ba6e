/*
 * Runs UI tests on an engine without a window and records what the UI manager does to its forms. A
 * test writes form templates and then a registry that maps names to them, and opens forms through
 * UI(). The engine builds a TestForm from each template, and its overrides add to counters or to a
 * log shared by all instances, which TakeLog empties. Set-up drops the singletons before it
 * creates the engine, and tear-down destroys the engine before them. Templates and the registry
 * should be on disk before the forms are opened.
 */
#pragma once
// A headless engine with the UI module, the shipped canvas, and a registry of small test forms
// written to a scratch resource folder that is searched before assets/.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"
#include "game/core/GL_GameEvent.h"
#include "game/data/save/GL_CoreData.h"
#include "game/level/GL_SceneLoading.h"
#include "game/ui/SUIFW/BaseUIForm.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/SUIFW/UIMaskMgr.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/ui/forms/UIForms.h"

namespace velmora::test {

// A form whose kind comes from its template; it writes what happens to it into a shared log.
class TestForm : public SUIFW::BaseUIForm {
 public:
  // These names are the keys a template may set. WriteForm always writes _formName and passes the
  // others through its fields argument.
  static void Reflect(eng::Reflector& r) {
    r.field("_formName", &TestForm::_formName)
        .field("_layer", &TestForm::_layer)
        .field("_showMode", &TestForm::_showMode)
        .field("_lucency", &TestForm::_lucency);
  }
  // One static log for all forms, so it keeps the order of calls between different forms. It
  // outlives a test, which is why SetUp clears it.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }

  std::string _formName;
  SUIFW::UIFormType _layer = SUIFW::UIFormType::Normal;
  SUIFW::UIFormShowMode _showMode = SUIFW::UIFormShowMode::Normal;
  SUIFW::UIFormLucenyType _lucency = SUIFW::UIFormLucenyType::Lucency;
  int refreshes = 0, languageRefreshes = 0, colorRefreshes = 0, popped = 0, updates = 0;
  std::vector<int> data;

  std::string UIFormName() const override { return _formName; }
  // Copies the template's values into the form type, so the fields must be filled before Init
  // runs. A field left out of the template keeps the default above.
  void Init() override {
    CurrentUIType().UIForms_Type = _layer;
    CurrentUIType().UIForms_ShowMode = _showMode;
    CurrentUIType().UIForm_LucencyType = _lucency;
    Log().push_back(_formName + " Init");
  }
  // The entry is written before the base call, so anything logged during that call comes after it.
  void Display() override {
    Log().push_back(_formName + " Display");
    BaseUIForm::Display();
  }
  void Hiding() override {
    Log().push_back(_formName + " Hiding");
    BaseUIForm::Hiding();
  }
  void Redisplay() override {
    Log().push_back(_formName + " Redisplay");
    BaseUIForm::Redisplay();
  }
  void Freeze() override {
    Log().push_back(_formName + " Freeze");
    BaseUIForm::Freeze();
  }
  // The pointer form of any_cast gives null for an empty value or another type, so such data is
  // skipped without an exception.
  void InitData(const std::any& value) override {
    if (const int* n = std::any_cast<int>(&value)) data.push_back(*n);
  }
  void Refresh() override { ++refreshes; }
  void RefreshLanguage() override { ++languageRefreshes; }
  void RefreshUIColor() override { ++colorRefreshes; }
  void PoppedRefresh() override { ++popped; }
  void onUpdate() override { ++updates; }
};

class UIFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUIFormComponents();
    // The shipped loading form carries the scene loader.
    eng::RegisterComponent<GL_SceneLoading>(GL_SceneLoading::kTypeName);
    eng::RegisterComponent<TestForm>("TestForm");
    eng::RegisterEnum<SUIFW::UIFormType>({{"Normal", 0}, {"Fixed", 1}, {"PopUp", 2}});
    TestForm::Log().clear();
    // Also dropped here, not just in TearDown, so that state left by a test outside this fixture
    // cannot leak in.
    SUIFW::LanguageMgr::DestroyInstance();
    UI_Diplomats::DestroyInstance();
    GL_CoreData::DestroyInstance();
    // Process id and test name together keep parallel runs and neighbouring tests in separate
    // folders.
    _root = std::filesystem::temp_directory_path() /
            ("velmora_uifw_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root / "SUIFW/Json");
    std::filesystem::create_directories(_root / "UITest");
    engine = std::make_unique<eng::Engine>(device);
    engine->AddModule<eng::ui::UIModule>(eng::module_order::UI);
    engine->resources().AddSearchRoot(_root.string(), true);
    SetScreen(1080, 1920);
  }
  // The engine goes first, so objects that reach for a singleton while being destroyed still find
  // it. The folder is removed last.
  void TearDown() override {
    engine.reset();
    SUIFW::LanguageMgr::DestroyInstance();
    UI_Diplomats::DestroyInstance();
    GL_CoreData::DestroyInstance();
    std::filesystem::remove_all(_root);
  }

  // The device reports the screen every frame; the input gets it now for layout before a frame.
  void SetScreen(int w, int h) {
    device.SetScreen({w, h, 400});
    engine->input().SetScreen(w, h, 400);
  }
  void Frames(int n = 1) { engine->Run(n); }

  void WriteFile(const std::string& relative, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it can be loaded. It does not create folders; SetUp made the two in use.
    std::ofstream(_root / relative) << text;
  }
  // A test form template "UITest/<name>" with the given extra TestForm fields, components and
  // children (JSON fragments).
  void WriteForm(const std::string& name, const std::string& fields, const std::string& components = "",
                 const std::string& children = "") {
    // Fields and components are fragments without a leading comma, which is added here when they
    // are not empty. WriteForm("A", "") gives a RectTransform, a TestForm named "A" and an empty
    // child list.
    WriteFile("UITest/" + name + ".json",
              "{\"name\": \"" + name + "\", \"layer\": \"UI\", \"components\": [{\"type\": \"RectTransform\"}, "
              "{\"type\": \"TestForm\", \"_formName\": \"" + name + "\"" + (fields.empty() ? "" : ", " + fields) + "}" +
                  (components.empty() ? "" : ", " + components) + "], \"children\": [" + children + "]}");
  }
  // The registry: each name maps to "UITest/<name>".
  void WriteRegistry(const std::vector<std::string>& names) {
    std::string text = "{\"ConfigInfo\": [";
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) text += ", ";
      text += "{\"Key\": \"" + names[i] + "\", \"Value\": \"UITest/" + names[i] + "\"}";
    }
    WriteFile("SUIFW/Json/UIFormsConfigInfo.json", text + "]}");
  }

  SUIFW::UIManager& UI() { return SUIFW::UIManager::GetInstance(); }
  TestForm* Form(const std::string& name) { return UI().GetUI<TestForm>(name); }
  // Returns the entries since the last call and empties the log, so successive checks do not see
  // each other's entries.
  static std::vector<std::string> TakeLog() {
    std::vector<std::string> log = TestForm::Log();
    TestForm::Log().clear();
    return log;
  }

  // Declared before the engine, which refers to it, because members are destroyed in reverse
  // order.
  eng::HeadlessDevice device;
  std::unique_ptr<eng::Engine> engine;
  std::filesystem::path _root;
};

}  // namespace velmora::test
