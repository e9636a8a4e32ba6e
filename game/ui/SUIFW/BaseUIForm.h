#pragma once
// The base of every form: a component on the root of a form template. The UI manager loads the
// template on first show, places it on its layer and shows and hides it by name.
//
//   class UI_IF_Main : public SUIFW::BaseUIForm {
//     void Init() override { CurrentUIType().UIForms_Type = UIFormType::Normal; ... }
//     void Refresh() override;  void RefreshLanguage() override;  void onUpdate() override;
//   };

#include <any>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "game/ui/SUIFW/UIType.h"

namespace velmora::SUIFW {

class BaseUIForm : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}

  // The child that takes the top inset on tall screens, and the inset.
  static constexpr const char* kRootInsetNode = "root";
  static constexpr float kTallScreenTopInset = -50.0f;

  UIType& CurrentUIType() { return _currentUIType; }
  const UIType& CurrentUIType() const { return _currentUIType; }
  bool IsInit() const { return isInit; }

  virtual void Display();
  virtual void Hiding();
  virtual void Redisplay() { Display(); }
  virtual void Freeze() { Hiding(); }
  virtual void RefreshLanguage() = 0;
  virtual void RefreshUIColor() {}
  virtual void Refresh() = 0;
  virtual void PoppedRefresh() {}
  virtual void onUpdate() = 0;
  virtual void Init() = 0;
  virtual void InitData(const std::any& /*data*/) {}
  virtual void OnDestory() {}
  virtual void OnHide() {}

  // The form's registry name: the last underscore-separated part of its class name
  // (UI_IF_GameTop -> "GameTop"). Forms registered under another name override it.
  virtual std::string UIFormName() const;
  static std::string RegistryNameOfClass(std::string_view className);

  // Adds `handler` to the click listener of the descendant named `buttonName`.
  void RigisterButtonObjectEvent(const std::string& buttonName, std::function<void(eng::GameObject*)> handler);
  void OpenUIForm(const std::string& name, const std::any& data = {});
  void CloseUIForm();
  void CloseUIForm(const std::string& name);
  bool IsShow() const;

 protected:
  void Awake() override;
  void Update() override { onUpdate(); }
  void OnDestroy() override { OnDestory(); }

  // Runs Init once.
  void EnsureInit();

  UIType _currentUIType;
  bool isInit = false;
};

}  // namespace velmora::SUIFW
