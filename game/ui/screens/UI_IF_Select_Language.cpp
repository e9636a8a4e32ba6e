/*
 * Shows the language choices as a scrolling list of toggles and saves the one the player turns on.
 * Init collects the rows, and each row reads its language from its object's name and reports its
 * toggle to the form. Refresh then marks the saved language and scrolls to it. A choice goes from
 * the toggle through OnLanguageToggle into GL_CoreData, after which the form closes.
 */
#include "game/ui/screens/UI_IF_Select_Language.h"

#include <charconv>

#include "engine/ui/ScrollRect.h"
#include "game/data/save/GL_CoreData.h"
#include "game/ui/widgets/UIKit.h"

namespace velmora {

void UI_Item_LanguageToggle::Init(UI_IF_Select_Language& form) {
  _toggle = GetComponent<eng::ui::Toggle>();
  _label = GetComponentInChildren<eng::ui::Text>(true);
  const std::string& name = gameObject()->name();
  int number = -1;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The whole name must be a number in range: "12" passes, while "12a" stops early at the letter,
  // an empty name gives an error and "-1" is below zero. An invalid row is never marked as current
  // and its clicks change nothing.
  _valid = ec == std::errc() && ptr == name.data() + name.size() && number >= 0 &&
           number <= static_cast<int>(ELanguage::AR);
  if (_valid) _languageType = static_cast<ELanguage>(number);
  if (_toggle == nullptr) return;
  eng::Ref<UI_IF_Select_Language> owner(&form);
  _toggle->onValueChanged.AddListener([this, owner](bool on) {
    ShowLabel(on);
    if (UI_IF_Select_Language* f = owner.Get()) f->OnLanguageToggle(*this, on);
  });
}

void UI_Item_LanguageToggle::Refresh(ELanguage current) {
  const bool on = _valid && _languageType == current;
  // Setting it with notification would run the listener, and the row of the current language would
  // close the form as soon as it is refreshed.
  if (_toggle != nullptr) _toggle->SetIsOnWithoutNotify(on);
  ShowLabel(on);
}

void UI_Item_LanguageToggle::ShowLabel(bool on) {
  if (_label != nullptr) _label->SetColor(on ? eng::Color::White() : UIKit::TextDark());
}

void UI_IF_Select_Language::Init() {
  SetLayer(SUIFW::UIFormType::PopUp, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("btn_close", [this](eng::GameObject*) { CloseUIForm(); });
  _items = gameObject()->GetComponentsInChildren<UI_Item_LanguageToggle>(true);
  for (UI_Item_LanguageToggle* item : _items) item->Init(*this);
  SortOnItsOwnAfterCreation(kSortingOrder);
}

void UI_IF_Select_Language::Refresh() {
  const ELanguage current = GL_CoreData::instance().Language();
  for (UI_Item_LanguageToggle* item : _items) item->Refresh(current);
  // The list opens where the current language is in view (top to bottom as the list goes).
  auto* scroll = gameObject()->GetComponentInChildren<eng::ui::ScrollRect>(true);
  // With one row the division below would be by zero.
  if (scroll == nullptr || _items.size() < 2) return;
  for (size_t i = 0; i < _items.size(); ++i) {
    if (_items[i]->_valid && _items[i]->_languageType == current) {
      scroll->SetVelocity({0, 0});
      // Position 1 is the top and 0 the bottom. With 14 rows, row 0 gives 1, row 4 gives 1 - 4/13,
      // about 0.69, and row 13 gives 0.
      scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(i) / static_cast<float>(_items.size() - 1));
    }
  }
}

void UI_IF_Select_Language::OnLanguageToggle(UI_Item_LanguageToggle& item, bool on) {
  if (!on || !item._valid) return;
  if (item._languageType != GL_CoreData::instance().Language()) GL_CoreData::instance().Language(item._languageType);
  CloseUIForm();
}

}  // namespace velmora
