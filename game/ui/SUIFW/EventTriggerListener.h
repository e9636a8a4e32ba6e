#pragma once
// Click listener of a form's buttons. A click calls the handlers with the clicked object,
// except while an item is moving (the game's item-moving flag) or when the object's button is
// not interactable.

#include <functional>

#include "engine/core/Core.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"

namespace velmora::SUIFW {

class EventTriggerListener : public eng::Component, public eng::ui::IPointerClickHandler {
 public:
  static void Reflect(eng::Reflector&) {}
  using VoidDelegate = std::function<void(eng::GameObject*)>;

  // The listener on `object`, added when it has none.
  static EventTriggerListener* Get(eng::GameObject* object);

  // Where the item-moving flag is read from (the save owner's flag); unset: never moving.
  static void SetItemMovingSource(std::function<bool()> source) { ItemMovingSource() = std::move(source); }
  static bool IsItemMoving() { return ItemMovingSource() && ItemMovingSource()(); }

  eng::ui::UIEvent<eng::GameObject*> onClick;

  void OnPointerClick(eng::ui::PointerEventData& e) override;
  // What a click does (also for code that presses the object).
  void Click();

 private:
  static std::function<bool()>& ItemMovingSource() {
    static std::function<bool()> source;
    return source;
  }
};

}  // namespace velmora::SUIFW
