/*
 * Carries the age check the age forms share, from reading the limit to reporting the verdict.
 * InitData stores the limit and Judge compares an age with it; the flow then ends in Pass, which
 * settles the gate and closes the form, or stops at the refusal panel until ReEnter hides it.
 */
#include "game/ui/forms/UI_AgeForm.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_FirebaseEventInterface.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/UiNodeHelper.h"
#include "game/ui/forms/UI_Diplomats.h"
#include "game/services/GL_AD_Logic.h"
#include "game/ui/widgets/UIKit.h"

namespace velmora {

// The number must fill the whole trimmed text: " +16 " gives 16, while "16+" and "16.5" give none.
// The plus is removed by hand because from_chars does not accept one; a minus is parsed and then
// fails the range check.
std::optional<int> UI_AgeForm::ParseAgeLimit(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > kMaxAgeLimit) return std::nullopt;
  return value;
}

// Born 15 June 2010, on 14 June 2024: 2024 - 2010 = 14, less one because the birthday is still
// ahead, so 13; a day later it is 14. A birth date in the future gives 0.
int UI_AgeForm::AgeOn(int birthYear, int birthMonth, int birthDay, int todayYear, int todayMonth, int todayDay) {
  int age = todayYear - birthYear;
  if (todayMonth < birthMonth || (todayMonth == birthMonth && todayDay < birthDay)) --age;
  return age < 0 ? 0 : age;
}

bool UI_AgeForm::IsRealDate(int year, int month, int day) {
  // The month is checked first because it indexes kDays below.
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

void UI_AgeForm::InitData(const std::any& data) {
  // The pointer form of any_cast gives null for empty data or another type instead of throwing, so
  // both cases end in the fallback limit.
  const std::string* text = std::any_cast<std::string>(&data);
  std::optional<int> limit = text ? ParseAgeLimit(*text) : std::nullopt;
  if (!limit) {
    eng::Log::Error("~~~Age gate: the age limit \"", text ? *text : std::string("?"),
                    "\" is not a whole number of years; the limit ", kFallbackAgeLimit, " applies");
  }
  _limitAge = limit.value_or(kFallbackAgeLimit);
  // Comes after the limit is stored, since LimitText puts _limitAge into the texts.
  RefreshLanguage();
}

void UI_AgeForm::InitAgeForm() {
  CurrentUIType().UIForms_Type = SUIFW::UIFormType::PopUp;
  CurrentUIType().UIForms_ShowMode = SUIFW::UIFormShowMode::Normal;
  CurrentUIType().UIForm_LucencyType = SUIFW::UIFormLucenyType::ImPenetrable;
  if (eng::Transform* panel = SUIFW::UiNodeHelper::FindTheChildNode(gameObject(), "imgBG2"))
    _objBG2 = panel->gameObject();
  RigisterButtonObjectEvent("btnTerms", [](eng::GameObject*) { GL_AD_Logic::instance().Open_TermsOfUse(); });
  RigisterButtonObjectEvent("btnPolicy", [](eng::GameObject*) { GL_AD_Logic::instance().Open_GDPR(); });
  // The string must match the method name given in Reflect.
  Invoke("SetCanvas", 0.02f);
}

void UI_AgeForm::RefreshUIColor() { UIKit::ApplyAccent(*gameObject()); }

void UI_AgeForm::SetCanvas() {
  if (auto* canvas = GetComponent<eng::ui::Canvas>()) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = kCanvasSortingOrder;
  }
}

void UI_AgeForm::Report(EOutcome outcome) {
  struct Row {
    const char* sdkValue;
    int id;
    const char* name;
  };
  // Rows follow the order of EOutcome, whose value is the index; a new outcome needs its row at
  // the same position.
  static constexpr Row kRows[] = {{"0", 0, "age gate show"}, {"1", 1, "pass"}, {"-1", -1, "fail"}};
  const Row& row = kRows[static_cast<int>(outcome)];
  GL_SDK::instance().StrimoEventAD(row.sdkValue, "gt_module_conversion");
  MC_FirebaseEventInterface::instance().Age(row.id, row.name);
}

void UI_AgeForm::Pass(std::optional<int> age) {
  Report(EOutcome::Pass);
  GL_CoreData::instance().AgeLimitStates(UI_Diplomats::kAgeGateSettled);
  // Without an age the pass is still reported and saved, but no age is submitted.
  if (age) GL_SDK::instance().SubmitAgeInfo(*age);
  UI_Diplomats::instance().SetGameState(EGameState::Loading);
  CloseUIForm();
}

void UI_AgeForm::ShowRefusal(bool show) {
  if (_objBG2) _objBG2->SetActive(show);
}

void UI_AgeForm::Judge(int age) {
  // The limit itself passes: with 18, an age of 18 goes on and 17 is refused. A refusal leaves the
  // saved gate state as it was, because only Pass settles it here.
  if (age < _limitAge) {
    Report(EOutcome::Fail);
    ShowRefusal(true);
    return;
  }
  Pass(age);
}

void UI_AgeForm::ReEnter() {
  ShowRefusal(false);
  Report(EOutcome::Shown);
}

void UI_AgeForm::ExitGame() {
  eng::Log::Info("~~~Age gate: the player quits");
  if (eng::Application* app = eng::Application::Current()) app->RequestQuit();
  if (eng::Engine* engine = eng::Engine::Current()) engine->Quit();
}

std::string UI_AgeForm::LimitText(int id) const {
  std::string text = SUIFW::LanguageMgr::GetInstance().ShowText(id);
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(_limitAge));
  return text;
}

}  // namespace velmora
