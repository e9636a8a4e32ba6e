#pragma once
// What the four age forms share: a pop-up over an impenetrable backdrop whose canvas sorts above
// the rest (order 200, 0.02 s after Init), the age limit handed over when it opens, the terms and
// privacy buttons, the outcome reports and the pass.
//
// The limit arrives as the country's login_age_limit text. It must be a decimal integer
// (optionally signed, blanks around it allowed) from 0 to 150; anything else cannot say which
// limit applies, so the strictest one the forms use, kFallbackAgeLimit, stands in (and is logged).

#include <any>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "game/ui/SUIFW/BaseUIForm.h"

namespace velmora {

class UI_AgeForm : public SUIFW::BaseUIForm {
 public:
  static constexpr int kFallbackAgeLimit = 18;
  static constexpr int kMaxAgeLimit = 150;
  static constexpr int kCanvasSortingOrder = 200;
  static constexpr int kFirstYear = 1900;

  // The outcomes, as reported to the SDK ("gt_module_conversion") and to analytics.
  enum class EOutcome { Shown, Pass, Fail };

  // The limit of a login_age_limit text; none when it is not a decimal integer in 0..150.
  static std::optional<int> ParseAgeLimit(std::string_view text);
  // Whole years from the birth date to `today` (never below 0).
  static int AgeOn(int birthYear, int birthMonth, int birthDay, int todayYear, int todayMonth, int todayDay);
  // The date exists in the Gregorian calendar (31 April and 29 February 2023 do not).
  static bool IsRealDate(int year, int month, int day);

  static void Reflect(eng::Reflector& r) { r.method("SetCanvas", &UI_AgeForm::SetCanvas); }

  void InitData(const std::any& data) override;
  // The kit's accent on the form's buttons, titles and links.
  void RefreshUIColor() override;
  int LimitAge() const { return _limitAge; }
  void SetCanvas();

  int _limitAge = kFallbackAgeLimit;

 protected:
  // The pop-up settings, the legal buttons and the canvas call; forms call it from Init.
  void InitAgeForm();
  static void Report(EOutcome outcome);
  // The gate is settled, the age (birth-date and birth-year forms) goes to the SDK, the game
  // loads and the form closes.
  void Pass(std::optional<int> age);
  // The refusal panel "imgBG2" shown or hidden.
  void ShowRefusal(bool show);
  // The age against the limit: pass, or report the failure and show the refusal panel.
  void Judge(int age);
  // "btnReEnter": the refusal panel goes, the form counts as shown again.
  void ReEnter();
  static void ExitGame();
  // Language text `id` with the limit in place of its first placeholder.
  std::string LimitText(int id) const;

  eng::Ref<eng::GameObject> _objBG2;
};

}  // namespace velmora
