#pragma once
// Loads forms by name from the registry, places them under the layer nodes of the one
// persistent canvas ("SUIFW/Canvas") and shows and closes them by name.

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "game/ui/SUIFW/BaseUIForm.h"

namespace velmora::SUIFW {

class UIManager : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}

  static constexpr const char* kObjectName = "_UIManager";
  static constexpr const char* kCanvasPath = "SUIFW/Canvas";
  static constexpr const char* kRegistryPath = "SUIFW/Json/UIFormsConfigInfo";
  static constexpr const char* kCanvasTag = "_TagCanvas";
  static constexpr const char* kUICameraTag = "_TagUICamera";
  static constexpr const char* kNormalNode = "Normal";
  static constexpr const char* kFixedNode = "Fixed";
  static constexpr const char* kPopUpNode = "PopUp";
  static constexpr const char* kScriptMgrNode = "_ScriptMgr";
  static constexpr const char* kMaskPanelNode = "_UIMaskPanel";

  // The manager; the first call makes the object "_UIManager" and starts it (canvas, nodes,
  // registry, language manager). A missing or unreadable registry raises JsonAnlysisException
  // out of this call.
  static UIManager& GetInstance();
  // The manager if one was made, without making it.
  static UIManager* Existing() { return _instance.Get(); }

  void ShowUIForms(const std::string& name, const std::any& data = {});
  void CloseUIForms(const std::string& name);
  void CloseAllUI_NormalForms();
  // The loaded form of that name; never loads.
  BaseUIForm* GetUI(const std::string& name) const;
  template <typename T>
  T* GetUI(const std::string& name) const {
    return dynamic_cast<T*>(GetUI(name));
  }
  void RefreshLanguage();
  void RefreshUIColor();
  // The last active child of the "PopUp" node that carries a form.
  BaseUIForm* ReturnPopRootLastActiveUI() const;

  // What is loaded and shown (names in the order they were added).
  std::vector<std::string> LoadedFormNames() const;
  std::vector<std::string> ShownFormNames() const;
  size_t StackCount() const { return _StaCurrentUIForms.size(); }
  const std::vector<std::pair<std::string, std::string>>& FormsPaths() const { return _DicFormsPaths; }
  eng::Transform* CanvasRoot() const { return _TraCanvasTransfrom.Get(); }
  eng::Transform* NormalNode() const { return _TraNormal.Get(); }
  eng::Transform* FixedNode() const { return _TraFixed.Get(); }
  eng::Transform* PopUpNode() const { return _TraPopUp.Get(); }

 private:
  using FormList = std::vector<std::pair<std::string, eng::Ref<BaseUIForm>>>;
  static BaseUIForm* Find(const FormList& list, const std::string& name);
  static void Erase(FormList& list, const std::string& name);

  void StartUp();
  BaseUIForm* LoadFormsToAllUIFormsCatch(const std::string& name);
  BaseUIForm* LoadUIForm(const std::string& name);
  void LoadUIToCurrentCache(const std::string& name, BaseUIForm& form);
  void PushUIFormToStack(const std::string& name);
  void EnterUIFormsAndHideOther(const std::string& name, BaseUIForm& form);
  void ExitUIForms(const std::string& name);
  void PopUIForms();
  void ExitUIFormsAndDisplayOther(const std::string& name);

  std::vector<std::pair<std::string, std::string>> _DicFormsPaths;
  FormList _DicALLUIForms;
  FormList _DicCurrentShowUIForms;
  std::vector<eng::Ref<BaseUIForm>> _StaCurrentUIForms;
  eng::Ref<eng::Transform> _TraCanvasTransfrom;
  eng::Ref<eng::Transform> _TraNormal;
  eng::Ref<eng::Transform> _TraFixed;
  eng::Ref<eng::Transform> _TraPopUp;
  eng::Ref<eng::Transform> _TraUIScripts;

  static inline eng::Ref<UIManager> _instance;
};

}  // namespace velmora::SUIFW
