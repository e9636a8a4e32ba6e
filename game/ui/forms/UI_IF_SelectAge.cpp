/*
 * Turns three drop-down captions into a birth date and hands the resulting age to the base form.
 * Init fills the lists once, Refresh puts them back to the unset entry and hides the refusal
 * panel, and OnConfirm reads the captions, turns away impossible dates and calls Judge. Values
 * travel as text: they are listed as strings and parsed back from the caption on show.
 */
#include "game/ui/forms/UI_IF_SelectAge.h"

#include <charconv>
#include <string>

#include "engine/log/Log.h"
#include "game/core/GL_Time.h"
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora {

namespace {

eng::Ref<MC_DropDown> FindDrop(eng::GameObject* root, const char* name) {
  eng::Transform* node = SUIFW::UiNodeHelper::FindTheChildNode(root, name);
  return node ? node->gameObject()->GetComponent<MC_DropDown>() : nullptr;
}

void Fill(eng::ui::Dropdown* dropdown, std::vector<std::string> options) {
  if (dropdown == nullptr) return;
  // The unset entry takes index 0, so setting any of these lists to 0 means "not chosen".
  options.insert(options.begin(), UI_IF_SelectAge::kUnset);
  dropdown->ClearOptions();
  dropdown->AddOptions(options);
  dropdown->SetValueWithoutNotify(0);
}

// Inclusive at both ends and in either direction: (1, 3) gives 1, 2, 3 and (3, 1) gives 3, 2, 1.
std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> out;
  for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1) out.push_back(std::to_string(n));
  return out;
}

}  // namespace

void UI_IF_SelectAge::Init() {
  InitAgeForm();
  _dropdownD = FindDrop(gameObject(), "DropdownD");
  _dropdownM = FindDrop(gameObject(), "DropdownM");
  _dropdownY = FindDrop(gameObject(), "DropdownY");
  Fill(Day(), Numbers(1, 31));
  Fill(Month(), Numbers(1, 12));
  Fill(Year(), Numbers(GL_Time::instance().Now().year, kFirstYear));  // this year first, back to 1900
  RigisterButtonObjectEvent("btnSelectAgeOK", [this](eng::GameObject*) { OnConfirm(); });
  RigisterButtonObjectEvent("btnReEnter", [this](eng::GameObject*) { ReEnter(); });
  RigisterButtonObjectEvent("btnExit", [](eng::GameObject*) { ExitGame(); });
}

void UI_IF_SelectAge::Refresh() {
  for (eng::ui::Dropdown* dropdown : {Day(), Month(), Year()}) {
    if (dropdown) dropdown->SetValueWithoutNotify(0);
  }
  ShowRefusal(false);
  Report(EOutcome::Shown);
}

int UI_IF_SelectAge::Chosen(const eng::ui::Dropdown* dropdown) {
  if (dropdown == nullptr || !dropdown->captionText) return 0;
  const std::string& text = dropdown->captionText->text();
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole caption must be digits: "12a" parses 12 but stops before the end, so it counts as 0,
  // like the unset entry.
  return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

void UI_IF_SelectAge::OnConfirm() {
  const int day = Chosen(Day()), month = Chosen(Month()), year = Chosen(Year());
  if (day == 0 || month == 0 || year == 0) return;
  if (!IsRealDate(year, month, day)) {
    eng::Log::Info("~~~Age gate: ", year, "-", month, "-", day, " is not a date; the day is asked again");
    // Day() cannot be null here, because a non-zero day was just read from it. Month and year stay
    // as chosen.
    Day()->SetValueWithoutNotify(0);
    return;
  }
  const LocalDateTime today = GL_Time::instance().Now();
  Judge(AgeOn(year, month, day, today.year, today.month, today.day));
}

}  // namespace velmora
