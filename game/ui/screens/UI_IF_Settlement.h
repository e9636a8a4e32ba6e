#pragma once
// "Settlement", the lost level: after a second the panel comes up and a white veil fades in over
// the floor; its button goes back to the main menu. The fade runs on the game controller's object,
// so it goes on however the forms change meanwhile.

#include "engine/core/Core.h"
#include "game/ui/forms/KitForm.h"

namespace velmora {

class UI_IF_Settlement : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr float kPanelDelay = 1.0f;
  static constexpr float kVeilAlpha = 0.7f;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;

  float fadeTimer = 0;
  float fadeTime = 0.5f;

 private:
  static eng::Routine Fade(eng::Ref<UI_IF_Settlement> form);
};

}  // namespace velmora
