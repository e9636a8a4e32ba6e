#pragma once
// The base of the game's screens built on the kit: typed child lookups by name, texts from the
// text table, the accent colour on every UI_Accent of the form, delayed calls, and buttons that
// open forms which may not exist yet (greyed until the registry lists them).
//
//   class UI_IF_Tips : public KitForm {
//     void Init() override { SetLayer(UIFormType::PopUp, UIFormLucenyType::ImPenetrable);
//                            RigisterButtonObjectEvent("BtnClose", [this](auto*) { CloseUIForm(); }); }
//     void RefreshLanguage() override { SetText("TextTips", Text(16, 3)); }
//   };

#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/SUIFW/BaseUIForm.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora {

class KitForm : public SUIFW::BaseUIForm {
 public:
  static void Reflect(eng::Reflector&) {}

  // The descendant of that name (FindTheChildNode: direct children first, then depth first);
  // "A/B" looks for B below A.
  eng::GameObject* Child(std::string_view name) const;
  template <typename T>
  T* Child(std::string_view name) const {
    eng::GameObject* go = Child(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Shows or hides the named child; a missing one does nothing.
  void Show(std::string_view name, bool active) const;
  bool IsActive(std::string_view name) const;
  void SetText(std::string_view name, const std::string& text) const;
  std::string GetText(std::string_view name) const;

  // Text `id` of the text table in the current language, with "{0}" replaced by `arg`.
  static std::string Text(int id);
  static std::string Text(int id, const std::string& arg);
  static std::string Text(int id, int arg) { return Text(id, std::to_string(arg)); }

  // The accent colour on every UI_Accent of the form.
  void RefreshUIColor() override;

  // Registers `button` to show `form`; the button stays greyed (not interactable) while the
  // registry does not list the form. `before` runs first on every click; `data` goes to the
  // form's InitData.
  void BindFormButton(const std::string& button, const std::string& form, std::function<void()> before = {},
                      std::any data = {});
  // Re-checks the buttons bound to forms (forms added to the registry later).
  void RefreshFormButtons();

  // The size of the UI root's rectangle in canvas units; before the canvas is first laid out,
  // what it will be (the reference width, matched, by the screen's shape).
  static eng::Vec2 CanvasSize();

  // Runs `call` `seconds` of game time from now while the form's object stays active.
  eng::RoutineHandle After(float seconds, std::function<void()> call);

  void Refresh() override {}
  void RefreshLanguage() override {}
  void onUpdate() override {}

 protected:
  void SetLayer(SUIFW::UIFormType layer, SUIFW::UIFormLucenyType lucency);

 private:
  eng::Routine AfterRoutine(float seconds, std::function<void()> call);
  std::vector<std::pair<std::string, std::string>> _formButtons;  // button, form
};

// Whether the form registry lists `form` (and so a show can succeed).
bool FormIsRegistered(const std::string& form);

}  // namespace velmora
