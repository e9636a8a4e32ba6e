/*
 * Controls one mask image's colour and place among its siblings, together with the UI camera's
 * depth, so that a pop-up stands out from what lies below. SetMaskWindow raises all three and
 * CancelMaskWindow takes them back or hands the mask to the pop-up that is still open. Both stop
 * the running fade before they start another or set the colour, so two fades do not write to the
 * image at once.
 */
#include "game/ui/SUIFW/UIMaskMgr.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/Components.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora::SUIFW {

UIMaskMgr& UIMaskMgr::GetInstance() {
  if (!_instance) {
    UIManager::GetInstance();  // the mask lives on the manager's canvas
    eng::GameObject* object = eng::GameObject::Create(kObjectName);
    _instance = object->AddComponent<UIMaskMgr>();
    _instance->StartUp();
  }
  return *_instance.Get();
}

void UIMaskMgr::StartUp() {
  if (eng::GameObject* root = eng::GameObject::FindWithTag(UIManager::kCanvasTag)) _GoCanvasRoot = root->transform();
  _TraUIScriptsNode = UiNodeHelper::FindTheChildNode(_GoCanvasRoot.Get(), UIManager::kScriptMgrNode);
  if (_TraUIScriptsNode) {
    transform()->SetParent(_TraUIScriptsNode.Get(), false);
    transform()->SetLocalPosition({0, 0, 0});
    transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
    transform()->SetLocalScale({1, 1, 1});
  }
  if (eng::Transform* mask = UiNodeHelper::FindTheChildNode(_GoCanvasRoot.Get(), UIManager::kMaskPanelNode))
    _GoMaskPanel = mask->gameObject();
  if (eng::GameObject* cam = eng::GameObject::FindWithTag(UIManager::kUICameraTag)) _uiCamera = cam->GetComponent<eng::Camera>();
  if (_uiCamera) {
    // Recorded once, before the first raise, as the depth that CancelMaskWindow returns to.
    _originalUICameraDepth = _uiCamera->depth();
  } else {
    eng::Log::Error(kTypeName, "/Start()/UI_Camera is Null!,Please Check! ");
  }
}

eng::ui::Image* UIMaskMgr::MaskPanel() const {
  return _GoMaskPanel ? _GoMaskPanel->GetComponent<eng::ui::Image>() : nullptr;
}

void UIMaskMgr::StopFades() {
  StopRoutine(_fade);
  _fade = {};
}

void UIMaskMgr::SetMaskWindow(eng::GameObject* goDisplayUIForms, float time, UIFormLucenyType lucenyType) {
  if (_GoCanvasRoot) _GoCanvasRoot->SetAsLastSibling();
  eng::GameObject* mask = _GoMaskPanel.Get();
  switch (lucenyType) {
    case UIFormLucenyType::Lucency:
    case UIFormLucenyType::Translucence:
    case UIFormLucenyType::ImPenetrable: {
      // For Lucency the target equals the fade's starting colour, so the mask is active but stays
      // invisible.
      const eng::Color target = lucenyType == UIFormLucenyType::Lucency        ? color1
                                : lucenyType == UIFormLucenyType::Translucence ? color2
                                                                               : color3;
      if (mask != nullptr) {
        mask->SetActive(true);
        StopFades();
        _fade = StartRoutine(OpenFade(time, target));
      }
      break;
    }
    case UIFormLucenyType::Pentrate:
      if (mask != nullptr && mask->activeSelf()) mask->SetActive(false);
      break;
  }
  // The order matters: the mask goes last, then the form goes last, which leaves the mask directly
  // below the form when they share a parent.
  if (mask != nullptr) mask->transform()->SetAsLastSibling();
  if (goDisplayUIForms != nullptr) goDisplayUIForms->transform()->SetAsLastSibling();
  // Raises add up: from depth 1, two calls give 101 and then 201, while one cancel sets 1 again.
  if (_uiCamera) _uiCamera->SetDepth(_uiCamera->depth() + kCameraDepthRaise);
}

void UIMaskMgr::CancelMaskWindow(float time, bool b) {
  if (_GoCanvasRoot) _GoCanvasRoot->SetAsFirstSibling();
  // The closing pop-up must already be inactive here, or it would be found as the one still open.
  BaseUIForm* top = UIManager::Existing() ? UIManager::Existing()->ReturnPopRootLastActiveUI() : nullptr;
  eng::ui::Image* image = MaskPanel();
  if (top != nullptr && top->CurrentUIType().UIForm_LucencyType != UIFormLucenyType::Lucency) {
    // A fade still running for the closed pop-up would paint over the dark mask.
    StopFades();
    if (_GoMaskPanel) _GoMaskPanel->transform()->SetAsLastSibling();
    if (image != nullptr) image->SetColor(color3);
    top->transform()->SetAsLastSibling();
  } else if (image != nullptr) {
    StopFades();
    // Starts from the current colour, so closing during an unfinished fade-in does not jump.
    _fade = StartRoutine(CloseFade(time, image->color(), b));
  }
  if (_uiCamera) _uiCamera->SetDepth(_originalUICameraDepth);
}

// Time is added before the colour is set and the factor is capped at 1, so the last step lands
// exactly on the target. With time 0.5 and frames of 0.25 the factors are 0.5, 1 and 1; with time
// 0 a single pass sets the target.
eng::Routine UIMaskMgr::OpenFade(float time, eng::Color target) {
  float t = 0;
  while (t <= time) {
    t += eng::Time::deltaTime();
    const float f = time > 0 ? std::min(t / time, 1.0f) : 1.0f;
    if (eng::ui::Image* image = MaskPanel()) image->SetColor(eng::Lerp(color1, target, f));
    co_await eng::NextFrame{};
  }
}

eng::Routine UIMaskMgr::CloseFade(float time, eng::Color from, bool activeAtEnd) {
  float t = 0;
  while (t <= time) {
    t += eng::Time::deltaTime();
    const float f = time > 0 ? std::min(t / time, 1.0f) : 1.0f;
    if (eng::ui::Image* image = MaskPanel()) image->SetColor(eng::Lerp(from, color1, f));
    co_await eng::NextFrame{};
  }
  // Reached only when the fade runs out; a fade stopped by a newly opened pop-up does not switch
  // the mask off.
  if (_GoMaskPanel) _GoMaskPanel->SetActive(activeAtEnd);
}

}  // namespace velmora::SUIFW
