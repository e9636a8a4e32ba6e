/*
 * Turns a press of the back key into a click on one button, looking at pop-ups first, then
 * screens, then HUD forms. Each frame Update checks the key and hands the UIManager on the same
 * object to Press, which picks the form and lets PressBackButton find the button.
 */
#include "game/ui/SUIFW/UIBackKey.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora::SUIFW {

namespace {

// The last active child of `node` that carries a form (the one drawn on top).
BaseUIForm* TopForm(eng::Transform* node) {
  if (node == nullptr) return nullptr;
  for (int i = node->childCount() - 1; i >= 0; --i) {
    eng::GameObject* child = node->GetChild(i)->gameObject();
    auto* form = child->GetComponent<BaseUIForm>();
    if (form != nullptr && child->activeInHierarchy()) return form;
  }
  return nullptr;
}

}  // namespace

bool UIBackKey::PressBackButton(BaseUIForm& form) {
  for (const char* name : kBackButtons) {
    eng::Transform* t = UiNodeHelper::FindTheChildNode(form.transform(), name);
    if (t == nullptr || !t->gameObject()->activeInHierarchy()) continue;
    auto* button = t->gameObject()->GetComponent<eng::ui::Button>();
    // A disabled button does not end the search: with BtnClose disabled and BtnBack enabled,
    // BtnBack is pressed.
    if (button != nullptr && !button->IsInteractable()) continue;
    // The listener goes first because form handlers are attached there; a plain button press is
    // the fallback.
    if (auto* listener = t->gameObject()->GetComponent<EventTriggerListener>()) {
      listener->Click();
    } else if (button != nullptr) {
      button->Press();
    } else {
      continue;
    }
    return true;
  }
  return false;
}

bool UIBackKey::Press(UIManager& manager) {
  if (BaseUIForm* popUp = manager.ReturnPopRootLastActiveUI()) {
    // UIFormName must equal the name the form was loaded under, since CloseUIForms looks it up by
    // that name.
    if (!PressBackButton(*popUp)) manager.CloseUIForms(popUp->UIFormName());
    return true;
  }
  // An active screen ends the search even when it has no usable button; HUD forms are tried only
  // when no screen is active.
  if (BaseUIForm* screen = TopForm(manager.NormalNode())) return PressBackButton(*screen);
  eng::Transform* fixed = manager.FixedNode();
  if (fixed == nullptr) return false;
  for (int i = fixed->childCount() - 1; i >= 0; --i) {
    eng::GameObject* child = fixed->GetChild(i)->gameObject();
    auto* form = child->GetComponent<BaseUIForm>();
    if (form != nullptr && child->activeInHierarchy() && PressBackButton(*form)) return true;
  }
  return false;
}

void UIBackKey::Update() {
  const eng::Engine* engine = eng::Engine::Current();
  if (engine == nullptr || !engine->input().GetKeyDown(eng::Key::Escape)) return;
  if (auto* manager = GetComponent<UIManager>()) Press(*manager);
}

}  // namespace velmora::SUIFW
