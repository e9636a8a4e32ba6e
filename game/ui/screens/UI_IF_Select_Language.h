#pragma once
// The language list "SelectLanguage": one UI_Item_LanguageToggle per language (named "0" to
// "13", the ELanguage numbers) in a scroll view; turning one on sets the language and closes.

#include <vector>

#include "engine/ui/Widgets.h"
#include "game/core/ELanguage.h"
#include "game/ui/forms/KitForm.h"

namespace velmora {

class UI_IF_Select_Language;

// One language of the list: its label (the first text below it), its toggle, and its language,
// parsed from the object's own name.
class UI_Item_LanguageToggle : public eng::Component {
 public:
  static void Reflect(eng::Reflector&) {}

  void Init(UI_IF_Select_Language& form);
  // On exactly when its language is the current one; the label white when on, dark when off.
  void Refresh(ELanguage current);
  void ShowLabel(bool on);

  eng::ui::Text* _label = nullptr;
  eng::ui::Toggle* _toggle = nullptr;
  ELanguage _languageType = ELanguage::EN;
  bool _valid = false;  // the name is a language number
};

class UI_IF_Select_Language : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr int kSortingOrder = 100;

  std::string UIFormName() const override { return "SelectLanguage"; }
  void Init() override;
  void Refresh() override;

  void OnLanguageToggle(UI_Item_LanguageToggle& item, bool on);
  const std::vector<UI_Item_LanguageToggle*>& Items() const { return _items; }

 private:
  std::vector<UI_Item_LanguageToggle*> _items;
};

}  // namespace velmora
