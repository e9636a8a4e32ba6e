/*
 * Turns a left click on a UI object, or a direct Click() call, into onClick with that object as
 * argument.
 */
#include "game/ui/SUIFW/EventTriggerListener.h"

namespace velmora::SUIFW {

EventTriggerListener* EventTriggerListener::Get(eng::GameObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* existing = object->GetComponent<EventTriggerListener>()) return existing;
  return object->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::OnPointerClick(eng::ui::PointerEventData& e) {
  if (e.button != eng::ui::PointerButton::Left) return;
  Click();
}

void EventTriggerListener::Click() {
  if (IsItemMoving()) return;
  // An object without a Button still fires; only a Button that is present and not interactable
  // stops the click.
  if (auto* button = GetComponent<eng::ui::Button>(); button != nullptr && !button->interactable()) return;
  onClick.Invoke(gameObject());
}

}  // namespace velmora::SUIFW
