#pragma once
// The drop-down of the age form: opens the list of the drop-down on its object and scrolls it
// so that the selected option is at the top.

#include "engine/core/Core.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"

namespace velmora {

class MC_DropDown : public eng::Component, public eng::ui::IPointerClickHandler {
 public:
  static void Reflect(eng::Reflector&) {}

  // Opens the list (as the drop-down's own click does) and places the selected option on top.
  void Show();
  void OnPointerClick(eng::ui::PointerEventData& e) override;

 private:
  void ScrollToSelected();
};

}  // namespace velmora
