/*
 * Runs two forms that let the player through on a confirmation instead of a birth date, so both
 * call Pass with an empty optional. The first can be confirmed at once; the second ties its button
 * to two toggles and re-evaluates it whenever either changes.
 */
#include "game/ui/forms/UI_IF_SelectAge3.h"

#include "game/data/tables/TextIds.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora {

namespace {

template <typename T>
eng::Ref<T> Child(eng::GameObject* root, const char* name) {
  eng::Transform* node = SUIFW::UiNodeHelper::FindTheChildNode(root, name);
  return node ? node->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

void UI_IF_SelectAge3::Init() {
  InitAgeForm();
  _textOld = Child<eng::ui::Text>(gameObject(), "TextOld");
  RigisterButtonObjectEvent("btnConfirm", [this](eng::GameObject*) { Pass(std::nullopt); });
  RefreshLanguage();
}

void UI_IF_SelectAge3::RefreshLanguage() {
  if (_textOld) _textOld->SetText(LimitText(TextId::AgeNotice));
}

void UI_IF_SelectAge4::Init() {
  InitAgeForm();
  _textOld = Child<eng::ui::Text>(gameObject(), "TextOld");
  _toggleTerms = Child<eng::ui::Toggle>(gameObject(), "ToggleTerms");
  _togglePolicy = Child<eng::ui::Toggle>(gameObject(), "TogglePolicy");
  _btnConfirm = Child<eng::ui::Button>(gameObject(), "btnConfirm");
  for (const auto& toggle : {_toggleTerms, _togglePolicy}) {
    if (!toggle) continue;
    // Both boxes start unticked whatever the layout holds; this is done before the listener is
    // added.
    toggle->SetIsOnWithoutNotify(false);
    toggle->onValueChanged.AddListener([this](bool) { RefreshConfirm(); });
  }
  // The silent resets above trigger no listener, so the button's first state has to be set here.
  RefreshConfirm();
  RigisterButtonObjectEvent("btnConfirm", [this](eng::GameObject*) { Pass(std::nullopt); });
  RefreshLanguage();
}

void UI_IF_SelectAge4::RefreshConfirm() {
  if (!_btnConfirm) return;
  // If either toggle was not found, the button stays disabled.
  _btnConfirm->SetInteractable(_toggleTerms && _togglePolicy && _toggleTerms->isOn() && _togglePolicy->isOn());
}

void UI_IF_SelectAge4::RefreshLanguage() {
  if (_textOld) _textOld->SetText(LimitText(TextId::AgeConsent));
}

}  // namespace velmora
