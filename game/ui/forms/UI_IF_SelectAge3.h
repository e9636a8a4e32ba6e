#pragma once
// "SelectAge3": the age notice. "TextOld" says from which age the game is; confirm passes.
// UI_IF_SelectAge4, "SelectAge4": the consent form. "TextOld" asks the player to confirm the age
// and accept the terms; confirm can be pressed only while both boxes are ticked.

#include "engine/ui/Widgets.h"
#include "game/ui/forms/UI_AgeForm.h"

namespace velmora {

class UI_IF_SelectAge3 : public UI_AgeForm {
 public:
  static void Reflect(eng::Reflector& r) { UI_AgeForm::Reflect(r); }
  void Init() override;
  void Refresh() override { Report(EOutcome::Shown); }
  void RefreshLanguage() override;
  void onUpdate() override {}

  eng::Ref<eng::ui::Text> _textOld;
};

class UI_IF_SelectAge4 : public UI_AgeForm {
 public:
  static void Reflect(eng::Reflector& r) { UI_AgeForm::Reflect(r); }
  void Init() override;
  void Refresh() override { Report(EOutcome::Shown); }
  void RefreshLanguage() override;
  void onUpdate() override {}

  eng::Ref<eng::ui::Text> _textOld;
  eng::Ref<eng::ui::Toggle> _toggleTerms;
  eng::Ref<eng::ui::Toggle> _togglePolicy;
  eng::Ref<eng::ui::Button> _btnConfirm;

 private:
  void RefreshConfirm();
};

}  // namespace velmora
