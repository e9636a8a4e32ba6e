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

  // Runs `call` once `seconds` of game time have passed, in the first frame after that in which
  // the form is shown (a call made while the form is being created waits for its first showing,
  // since the manager hides a new form until it shows it). CancelPending drops the waiting calls.
  void After(float seconds, std::function<void()> call);
  void CancelPending() { _pending.clear(); }
  size_t PendingCount() const { return _pending.size(); }
  // 0.02 s after creation the form's canvas sorts on its own with `order` (pop-ups: above the
  // screens and the HUD).
  void SortOnItsOwnAfterCreation(int order);

  void Refresh() override {}
  void RefreshLanguage() override {}
  void onUpdate() override {}

 protected:
  void SetLayer(SUIFW::UIFormType layer, SUIFW::UIFormLucenyType lucency);
  // Runs the calls that are due, then onUpdate.
  void Update() override;

 private:
  struct Pending {
    float due = 0;
    std::function<void()> call;
  };
  std::vector<std::pair<std::string, std::string>> _formButtons;  // button, form
  std::vector<Pending> _pending;
};

// Whether the form registry lists `form` (and so a show can succeed).
bool FormIsRegistered(const std::string& form);

}  // namespace velmora
