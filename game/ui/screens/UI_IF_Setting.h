#pragma once
// The settings pop-up "Setting": music and vibration switches, the language screen, and the
// privacy-policy and terms-of-use pages.

#include "game/ui/forms/KitForm.h"

namespace velmora {

class UI_IF_Setting : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr int kSortingOrder = 100;
  static constexpr float kToggleFade = 0.1f;

  void Init() override;
  void Refresh() override;

 private:
  // The switch shows the saved value without reporting a change.
  void ShowToggle(const char* name, bool on);
  void OnToggle(const char* name, bool on);
};

}  // namespace velmora
