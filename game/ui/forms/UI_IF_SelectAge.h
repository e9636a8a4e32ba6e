#pragma once
// "SelectAge": the birth-date form. Day, month and year drop-downs ("---" until chosen), OK,
// and the refusal panel with enter-again and exit. A date left at "---" is ignored; a day that
// its month does not have (31 April, 29 February of a common year) goes back to "---" so the
// player picks again.

#include "engine/ui/Dropdown.h"
#include "game/ui/forms/UI_AgeForm.h"
#include "game/ui/widgets/MC_DropDown.h"

namespace velmora {

class UI_IF_SelectAge : public UI_AgeForm {
 public:
  static constexpr const char* kUnset = "---";

  static void Reflect(eng::Reflector& r) { UI_AgeForm::Reflect(r); }
  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override {}
  void onUpdate() override {}

  // "btnSelectAgeOK".
  void OnConfirm();
  eng::ui::Dropdown* Day() const { return Drop(_dropdownD); }
  eng::ui::Dropdown* Month() const { return Drop(_dropdownM); }
  eng::ui::Dropdown* Year() const { return Drop(_dropdownY); }

  eng::Ref<MC_DropDown> _dropdownD, _dropdownM, _dropdownY;

 private:
  static eng::ui::Dropdown* Drop(const eng::Ref<MC_DropDown>& d) {
    return d ? d->GetComponent<eng::ui::Dropdown>() : nullptr;
  }
  // The caption as a number; "---" (and anything else) is 0.
  static int Chosen(const eng::ui::Dropdown* dropdown);
};

}  // namespace velmora
