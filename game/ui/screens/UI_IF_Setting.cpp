/*
 * Lets the player switch music and vibration and leads on to the language list and the legal
 * pages. Refresh copies the saved values from GL_CoreData to the switches, and a player's switch
 * goes the other way through OnToggle, which saves it and plays the turning animation. Both
 * directions find a switch by its object name, so the names also decide which setting is meant.
 */
#include "game/ui/screens/UI_IF_Setting.h"

#include "engine/anim/Animator.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_AD_Logic.h"

namespace velmora {

namespace {
constexpr const char* kSound = "ToggleSound";
constexpr const char* kVibration = "ToggleVibration";
}  // namespace

void UI_IF_Setting::Init() {
  SetLayer(SUIFW::UIFormType::PopUp, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("BtnClose", [this](eng::GameObject*) { CloseUIForm(); });
  RigisterButtonObjectEvent("btnPolicy", [](eng::GameObject*) { GL_AD_Logic::instance().Open_GDPR(); });
  RigisterButtonObjectEvent("btnTerms", [](eng::GameObject*) { GL_AD_Logic::instance().Open_TermsOfUse(); });
  RigisterButtonObjectEvent("BtnLanguage", [this](eng::GameObject*) {
    OpenUIForm("SelectLanguage");
    CloseUIForm();
  });
  for (const char* name : {kSound, kVibration}) {
    if (auto* toggle = Child<eng::ui::Toggle>(name)) {
      // Capturing the bare pointer is enough because both names are string literals, which live as
      // long as the program.
      toggle->onValueChanged.AddListener([this, name](bool on) { OnToggle(name, on); });
    }
  }
  SortOnItsOwnAfterCreation(kSortingOrder);
}

void UI_IF_Setting::ShowToggle(const char* name, bool on) {
  if (auto* toggle = Child<eng::ui::Toggle>(name)) toggle->SetIsOnWithoutNotify(on);
  // Play jumps straight to the settled pose, as nobody has flipped the switch here; OnToggle
  // cross-fades instead.
  if (auto* animator = Child<eng::Animator>(name)) animator->Play(on ? "ToggleSet_On" : "ToggleSet_Off");
}

void UI_IF_Setting::Refresh() {
  GL_CoreData& data = GL_CoreData::instance();
  ShowToggle(kSound, data.BGMAudioOn());
  ShowToggle(kVibration, data.IsVibrate());
}

void UI_IF_Setting::OnToggle(const char* name, bool on) {
  GL_CoreData& data = GL_CoreData::instance();
  // The string_view makes this compare characters rather than pointers. Whatever isn't the sound
  // switch is saved as vibration, so a third switch would need its own branch.
  if (std::string_view(name) == kSound) {
    data.BGMAudioOn(on);
  } else {
    data.IsVibrate(on);
  }
  if (auto* animator = Child<eng::Animator>(name)) animator->CrossFade(on ? "ToggleSet_TrunOn" : "ToggleSet_TrunOff", kToggleFade);
}

}  // namespace velmora
