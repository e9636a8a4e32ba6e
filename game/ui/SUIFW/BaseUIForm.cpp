/*
 * Runs the life of a form: one-time set-up, showing and hiding with or without UIAnim animations,
 * and click and open/close helpers, the latter going through the UI manager. Display and Hiding
 * choose their path by looking for animations labelled "show" or "hide", and pop-up forms also set
 * and cancel the mask. Init is reached from both Awake and Display, with isInit keeping it to a
 * single run.
 */
#include "game/ui/SUIFW/BaseUIForm.h"

#include "engine/log/Log.h"
#include "engine/render/Components.h"
#include "engine/ui/Canvas.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/SUIFW/UIMaskMgr.h"
#include "game/ui/SUIFW/UiNodeHelper.h"
#include "game/ui/widgets/UIAnim.h"

namespace velmora::SUIFW {

namespace {
constexpr const char* kShowLabel = "show";
constexpr const char* kHideLabel = "hide";
constexpr float kHideMaskFade = 0.15f;

std::vector<UIAnim*> Labelled(const eng::GameObject& object, const char* label) {
  std::vector<UIAnim*> out;
  for (UIAnim* anim : object.GetComponents<UIAnim>()) {
    if (anim->str == label) out.push_back(anim);
  }
  return out;
}
}  // namespace

void BaseUIForm::Awake() {
  if (!isInit) {
    eng::GameObject* go = gameObject();
    if (go->GetComponent<eng::ui::Canvas>() == nullptr) go->AddComponent<eng::ui::Canvas>();
    if (go->GetComponent<eng::ui::GraphicRaycaster>() == nullptr) go->AddComponent<eng::ui::GraphicRaycaster>();
    const eng::Vec2 screen = eng::ui::Canvas::ScreenSize();
    const int width = static_cast<int>(screen.x), height = static_cast<int>(screen.y);
    // Integer division, so the inset starts at a full 2:1 ratio: 2400 by 1080 gives 2 and is
    // inset, 1920 by 1080 gives 1 and is not. The width test also prevents a division by zero.
    if (width > 0 && height / width >= 2) {
      if (eng::Transform* root = transform()->Find(kRootInsetNode)) {
        if (auto* rect = root->gameObject()->GetComponent<eng::ui::RectTransform>())
          rect->SetOffsetMax({0, kTallScreenTopInset});
      }
    }
    EnsureInit();
  }
  RefreshUIColor();
}

// isInit is set only after Init returns, so an Init that throws is tried again on the next call.
void BaseUIForm::EnsureInit() {
  if (isInit) return;
  Init();
  isInit = true;
}

void BaseUIForm::Display() {
  const bool popUp = _currentUIType.UIForms_Type == UIFormType::PopUp;
  const std::vector<UIAnim*> shows = Labelled(*gameObject(), kShowLabel);
  // A form whose animations include no "show" one is shown at once, as one without animations.
  if (!shows.empty()) {
    for (UIAnim* anim : shows) {
      if (popUp) UIMaskMgr::GetInstance().SetMaskWindow(gameObject(), anim->GetAllTime(), _currentUIType.UIForm_LucencyType);
      gameObject()->SetActive(true);
      EnsureInit();
      Refresh();
      RefreshLanguage();
      // The callback can run after this call, when the form may be gone, so it holds a Ref and
      // checks it instead of using this.
      eng::Ref<BaseUIForm> self(this);
      anim->StyleMove_Play([self] {
        if (BaseUIForm* form = self.Get()) form->PoppedRefresh();
      });
    }
    return;
  }
  EnsureInit();
  Refresh();
  RefreshLanguage();
  gameObject()->SetActive(true);
  if (popUp) UIMaskMgr::GetInstance().SetMaskWindow(gameObject(), 0, _currentUIType.UIForm_LucencyType);
  PoppedRefresh();
}

void BaseUIForm::Hiding() {
  const bool popUp = _currentUIType.UIForms_Type == UIFormType::PopUp;
  const std::vector<UIAnim*> hides = Labelled(*gameObject(), kHideLabel);
  // A hide animation needs a showing form; otherwise (and without one) the form goes at once.
  if (!hides.empty() && gameObject()->activeInHierarchy()) {
    eng::Ref<BaseUIForm> self(this);
    for (UIAnim* anim : hides) {
      anim->StyleMove_Play([self, popUp] {
        BaseUIForm* form = self.Get();
        if (form == nullptr) return;
        form->gameObject()->SetActive(false);
        if (popUp) UIMaskMgr::GetInstance().CancelMaskWindow(kHideMaskFade, false);
      });
    }
    // Runs without waiting for the animation's callback, so OnHide may see the form still active;
    // on the path below the form has been deactivated by then.
    OnHide();
    return;
  }
  gameObject()->SetActive(false);
  if (popUp) UIMaskMgr::GetInstance().CancelMaskWindow(0, false);
  OnHide();
}

// For "velmora::UI_IF_Main" the namespace goes first, then everything up to the last underscore,
// leaving "Main". A name without an underscore is kept whole.
std::string BaseUIForm::RegistryNameOfClass(std::string_view className) {
  if (auto ns = className.rfind("::"); ns != std::string_view::npos) className.remove_prefix(ns + 2);
  if (auto cut = className.rfind('_'); cut != std::string_view::npos) className.remove_prefix(cut + 1);
  return std::string(className);
}

std::string BaseUIForm::UIFormName() const { return RegistryNameOfClass(eng::detail::DemangledName(typeid(*this))); }

void BaseUIForm::RigisterButtonObjectEvent(const std::string& buttonName,
                                           std::function<void(eng::GameObject*)> handler) {
  eng::Transform* node = UiNodeHelper::FindTheChildNode(transform(), buttonName);
  // An unknown button is only logged and the handler is dropped.
  if (node == nullptr) {
    eng::Log::Info("~~~找不到UI 界面: ", buttonName);
    return;
  }
  EventTriggerListener::Get(node->gameObject())->onClick.AddListener(std::move(handler));
}

void BaseUIForm::OpenUIForm(const std::string& name, const std::any& data) { UIManager::GetInstance().ShowUIForms(name, data); }

// Closes by UIFormName, so that must match the name the form was opened under.
void BaseUIForm::CloseUIForm() { UIManager::GetInstance().CloseUIForms(UIFormName()); }

void BaseUIForm::CloseUIForm(const std::string& name) { UIManager::GetInstance().CloseUIForms(name); }

bool BaseUIForm::IsShow() const { return gameObject()->activeInHierarchy(); }

}  // namespace velmora::SUIFW
