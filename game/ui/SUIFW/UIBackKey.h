#pragma once
// The back key (Escape on desktops, the phone's back button): closes the top pop-up through its
// close button (or closes it when it has none), else presses the close or back button of the
// form on top of the screens, else the back button of a HUD form. Sits on "_UIManager".

#include <array>

#include "engine/core/Core.h"

namespace velmora::SUIFW {

class BaseUIForm;
class UIManager;

class UIBackKey : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}
  // The buttons the back key presses, in this order of preference.
  static constexpr std::array<const char*, 5> kBackButtons = {"BtnClose", "btn_close", "btn_Later", "BtnNoThanks", "BtnBack"};

  // Does what the back key does now; false when nothing answers it.
  static bool Press(UIManager& manager);
  // Presses the first active, interactable back button of `form` through its click listener.
  static bool PressBackButton(BaseUIForm& form);

 protected:
  void Update() override;
};

}  // namespace velmora::SUIFW
