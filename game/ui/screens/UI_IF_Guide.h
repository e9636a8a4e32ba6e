#pragma once
// "Guide", the skill introduction on a chapter's guide floor: the cage was opened and the game
// paused; the chapter's skill is shown with its name and what it does. "btnOK" unlocks it, lets
// the HUD show an active skill arriving, resumes the game and closes. Closed any other way (the
// back key) while the game is paused, it does the same: the game must not stay paused behind a
// closed guide.

#include "game/core/ESkillType.h"
#include "game/ui/forms/KitForm.h"

namespace velmora {

class UI_IF_Guide : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}
  static constexpr int kCanvasSortingOrder = 100;

  void Init() override;
  void Refresh() override;
  void RefreshLanguage() override;
  void OnHide() override;

  ESkillType _type = ESkillType::None;

 private:
  void Confirm();
  bool _confirmed = false;
};

}  // namespace velmora
