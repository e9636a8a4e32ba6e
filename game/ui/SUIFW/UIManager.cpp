/*
 * Loads forms by name, keeps each loaded instance for later shows, and shows or hides it by its
 * show mode. A name is resolved to a template path through the registry copied at start-up, and
 * the clone is initialised, placed on its layer and added to the list of loaded forms. Normal and
 * HideOther forms are then tracked in the list of shown forms, while ReverseChange forms live on a
 * stack where only the top one is meant to be in use. Closing a form takes it off its list or
 * stack but keeps it loaded.
 */
#include "game/ui/SUIFW/UIManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/ui/SUIFW/ConfigManagerByJson.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/ResourcesMgr.h"
#include "game/ui/SUIFW/UIBackKey.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora::SUIFW {

UIManager& UIManager::GetInstance() {
  if (!_instance) {
    eng::GameObject* object = eng::GameObject::Create(kObjectName);
    // The instance is stored before StartUp runs, so code reached from StartUp that asks for the
    // manager gets this one instead of creating a second.
    _instance = object->AddComponent<UIManager>();
    object->AddComponent<UIBackKey>();
    _instance->StartUp();
  }
  return *_instance.Get();
}

void UIManager::StartUp() {
  if (eng::GameObject* canvas = ResourcesMgr::GetInstance().LoadAsset(kCanvasPath, false))
    canvas->transform()->SetPosition({30, 0, 0});
  // Without a tagged canvas the manager still exists, but every later load logs an error and
  // returns null.
  if (eng::GameObject* root = eng::GameObject::FindWithTag(kCanvasTag)) _TraCanvasTransfrom = root->transform();
  eng::Transform* root = _TraCanvasTransfrom.Get();
  _TraNormal = UiNodeHelper::FindTheChildNode(root, kNormalNode);
  _TraFixed = UiNodeHelper::FindTheChildNode(root, kFixedNode);
  _TraPopUp = UiNodeHelper::FindTheChildNode(root, kPopUpNode);
  _TraUIScripts = UiNodeHelper::FindTheChildNode(root, kScriptMgrNode);
  // Placed under the canvas, the manager's own object is kept across scene loads together with the
  // root below.
  if (_TraUIScripts) transform()->SetParent(_TraUIScripts.Get(), true);
  if (root != nullptr) eng::Object::DontDestroyOnLoad(root->gameObject());
  // Throws JsonAnlysisException when the registry is missing, unreadable or names a form twice.
  ConfigManagerByJson registry(kRegistryPath);
  _DicFormsPaths.assign(registry.AppSetting().begin(), registry.AppSetting().end());
  // Creates the language manager now, so the saved language and text alignment are set before the
  // first form loads.
  LanguageMgr::GetInstance();
}

// Returns null both for an unknown name and for an entry whose form reference is empty.
BaseUIForm* UIManager::Find(const FormList& list, const std::string& name) {
  for (const auto& [key, form] : list) {
    if (key == name) return form.Get();
  }
  return nullptr;
}

void UIManager::Erase(FormList& list, const std::string& name) {
  std::erase_if(list, [&](const auto& entry) { return entry.first == name; });
}

void UIManager::ShowUIForms(const std::string& name, const std::any& data) {
  if (name.empty()) return;
  BaseUIForm* form = LoadFormsToAllUIFormsCatch(name);
  if (form == nullptr) return;
  // Data is handed over before the form is displayed, so Display can already use it. A show
  // without data skips InitData.
  if (data.has_value()) form->InitData(data);
  // Cleared before the show mode is applied, so a ReverseChange form with this flag finds an empty
  // stack, freezes nothing and becomes its only entry.
  if (form->CurrentUIType().IsClearStack) _StaCurrentUIForms.clear();
  switch (form->CurrentUIType().UIForms_ShowMode) {
    case UIFormShowMode::Normal:
      LoadUIToCurrentCache(name, *form);
      break;
    case UIFormShowMode::ReverseChange:
      PushUIFormToStack(name);
      break;
    case UIFormShowMode::HideOther:
      EnterUIFormsAndHideOther(name, *form);
      break;
  }
}

void UIManager::CloseUIForms(const std::string& name) {
  if (name.empty()) return;
  BaseUIForm* form = Find(_DicALLUIForms, name);
  // A form that was never loaded cannot be open, so closing it does nothing.
  if (form == nullptr) return;
  switch (form->CurrentUIType().UIForms_ShowMode) {
    case UIFormShowMode::Normal:
      ExitUIForms(name);
      break;
    case UIFormShowMode::ReverseChange:
      PopUIForms();
      break;
    case UIFormShowMode::HideOther:
      ExitUIFormsAndDisplayOther(name);
      break;
  }
}

void UIManager::CloseAllUI_NormalForms() {
  // Names are collected first because closing runs form code that may load further forms and
  // change the list being walked.
  std::vector<std::string> names;
  for (const auto& [key, form] : _DicALLUIForms) {
    if (form && form->CurrentUIType().UIForms_Type == UIFormType::Normal) names.push_back(key);
  }
  for (const std::string& name : names) CloseUIForms(name);
}

BaseUIForm* UIManager::GetUI(const std::string& name) const { return Find(_DicALLUIForms, name); }

void UIManager::RefreshLanguage() {
  // Walks a copy, since a form's refresh may load another form. Hidden forms are refreshed too, so
  // they are up to date when next shown.
  const FormList forms = _DicALLUIForms;
  for (const auto& entry : forms) {
    if (BaseUIForm* form = entry.second.Get()) form->RefreshLanguage();
  }
}

void UIManager::RefreshUIColor() {
  const FormList forms = _DicALLUIForms;
  for (const auto& entry : forms) {
    if (BaseUIForm* form = entry.second.Get()) form->RefreshUIColor();
  }
}

BaseUIForm* UIManager::ReturnPopRootLastActiveUI() const {
  eng::Transform* popUp = _TraPopUp.Get();
  if (popUp == nullptr) return nullptr;
  for (int i = popUp->childCount() - 1; i >= 0; --i) {
    eng::GameObject* child = popUp->GetChild(i)->gameObject();
    // Later children are drawn on top, so the search runs backwards, passing over inactive
    // children and active ones without a form.
    if (!child->activeSelf()) continue;
    if (auto* form = child->GetComponent<BaseUIForm>()) return form;
  }
  return nullptr;
}

std::vector<std::string> UIManager::LoadedFormNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _DicALLUIForms) names.push_back(entry.first);
  return names;
}

// ReverseChange forms are not among these names, because they are tracked on the stack only.
std::vector<std::string> UIManager::ShownFormNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _DicCurrentShowUIForms) names.push_back(entry.first);
  return names;
}

BaseUIForm* UIManager::LoadFormsToAllUIFormsCatch(const std::string& name) {
  if (BaseUIForm* form = Find(_DicALLUIForms, name)) return form;
  return LoadUIForm(name);
}

BaseUIForm* UIManager::LoadUIForm(const std::string& name) {
  std::string path;
  // An unregistered name leaves the path empty, which ends in the error branch below without
  // trying to load anything.
  for (const auto& [key, value] : _DicFormsPaths) {
    if (key == name) path = value;
  }
  // Made inside the canvas: a form that woke as a root canvas would take the screen's size and
  // scale for its own.
  eng::GameObject* clone =
      path.empty() || !_TraCanvasTransfrom ? nullptr : ResourcesMgr::GetInstance().LoadAsset(path, false, _TraNormal.Get());
  if (!_TraCanvasTransfrom || clone == nullptr) {
    eng::Log::Error("_TraCanvasTransfrom==null Or goCloneUIPrefabs==null!! ,Plese Check!, 参数uiFormName=", name);
    eng::Log::Error("出现不可以预估的错误，请检查，参数 uiFormName=", name);
    if (clone != nullptr) eng::Object::Destroy(clone);
    return nullptr;
  }
  auto* form = clone->GetComponent<BaseUIForm>();
  if (form == nullptr) {
    eng::Log::Error("baseUiForm==null! ,请先确认窗体预设对象上是否加载了baseUIForm的子类脚本！ 参数 uiFormName=", name);
    eng::Object::Destroy(clone);  // an instance no form will ever own
    return nullptr;
  }
  if (!form->IsInit()) {
    // Awake initialises a form; an instance that did not wake (an inactive template root) is
    // initialised here.
    form->Init();
  }
  // The type is read only after Init, because that is where a form sets it. Until then the clone
  // sits under the Normal node, which also remains the place for Normal forms.
  eng::Transform* node = _TraNormal.Get();
  if (form->CurrentUIType().UIForms_Type == UIFormType::Fixed) node = _TraFixed.Get();
  if (form->CurrentUIType().UIForms_Type == UIFormType::PopUp) node = _TraPopUp.Get();
  if (node != nullptr) clone->transform()->SetParent(node, false);
  // A loaded form starts hidden; the show mode handling in ShowUIForms displays it.
  clone->SetActive(false);
  _DicALLUIForms.emplace_back(name, form);
  return form;
}

void UIManager::LoadUIToCurrentCache(const std::string& name, BaseUIForm& form) {
  // Showing a form that is already listed does not display it again, though InitData has run by
  // then if data was passed.
  if (Find(_DicCurrentShowUIForms, name) != nullptr) return;
  _DicCurrentShowUIForms.emplace_back(name, &form);
  form.Display();
}

void UIManager::PushUIFormToStack(const std::string& name) {
  // The covered form is frozen before the new one appears. With A on the stack, showing B freezes
  // A, displays B and leaves A, B.
  if (!_StaCurrentUIForms.empty()) {
    if (BaseUIForm* top = _StaCurrentUIForms.back().Get()) top->Freeze();
  }
  BaseUIForm* form = Find(_DicALLUIForms, name);
  if (form == nullptr) {
    eng::Log::Error("baseUIForm==null,Please Check, 参数 uiFormName=", name);
    return;
  }
  form->Display();
  _StaCurrentUIForms.emplace_back(form);
}

void UIManager::EnterUIFormsAndHideOther(const std::string& name, BaseUIForm& form) {
  // If the form is already shown, its old entry is removed so that the pass below does not hide it
  // and it ends up listed once.
  if (BaseUIForm* shown = Find(_DicCurrentShowUIForms, name)) {
    shown->Display();
    Erase(_DicCurrentShowUIForms, name);
  }
  // Both loops walk copies, because Hiding is virtual and an override may show or close forms,
  // which would change the lists during the walk.
  for (const auto& entry : FormList(_DicCurrentShowUIForms)) {
    if (BaseUIForm* other = entry.second.Get()) other->Hiding();
  }
  for (const auto& ref : std::vector<eng::Ref<BaseUIForm>>(_StaCurrentUIForms)) {
    if (BaseUIForm* other = ref.Get()) other->Hiding();
  }
  // Added only after the others are hidden, so the form does not hide itself.
  _DicCurrentShowUIForms.emplace_back(name, &form);
  form.Display();
}

void UIManager::ExitUIForms(const std::string& name) {
  BaseUIForm* form = Find(_DicCurrentShowUIForms, name);
  if (form == nullptr) return;
  // Removed from the list before Hiding runs, so form code called from there already sees it as
  // closed and may show it again.
  Erase(_DicCurrentShowUIForms, name);
  form->Hiding();
}

void UIManager::PopUIForms() {
  if (_StaCurrentUIForms.empty()) return;
  // The reference is copied because pop_back destroys the stack's own entry, and popping first
  // lets code run by Hiding see the shorter stack.
  eng::Ref<BaseUIForm> top = _StaCurrentUIForms.back();
  _StaCurrentUIForms.pop_back();
  if (BaseUIForm* form = top.Get()) form->Hiding();
  // Only the new top returns: with A, B, C on the stack, closing hides C and redisplays B, while A
  // stays frozen.
  if (!_StaCurrentUIForms.empty()) {
    if (BaseUIForm* next = _StaCurrentUIForms.back().Get()) next->Redisplay();
  }
}

void UIManager::ExitUIFormsAndDisplayOther(const std::string& name) {
  // A form that is not shown has hidden nothing, so the others are not redisplayed.
  if (Find(_DicCurrentShowUIForms, name) == nullptr) return;
  ExitUIForms(name);
  // The closed form has already left the list, so it is not brought back here. The copies guard
  // against Redisplay changing the lists.
  for (const auto& entry : FormList(_DicCurrentShowUIForms)) {
    if (BaseUIForm* other = entry.second.Get()) other->Redisplay();
  }
  for (const auto& ref : std::vector<eng::Ref<BaseUIForm>>(_StaCurrentUIForms)) {
    if (BaseUIForm* other = ref.Get()) other->Redisplay();
  }
}

}  // namespace velmora::SUIFW
