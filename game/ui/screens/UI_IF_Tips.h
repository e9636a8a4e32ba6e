#pragma once
// "Tips", a message box: a title and a message handed over when it opens (a TipsText, as
// UI_Diplomats::ShowTips sends it), and two buttons that both close it.

#include <any>

#include "game/ui/forms/KitForm.h"
#include "game/ui/forms/UI_FormCalls.h"

namespace velmora {

class UI_IF_Tips : public KitForm {
 public:
  static void Reflect(eng::Reflector&) {}

  void Init() override;
  // A TipsText; anything else leaves the texts as they are.
  void InitData(const std::any& data) override;
};

}  // namespace velmora
