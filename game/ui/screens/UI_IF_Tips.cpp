/*
 * Fills a pop-up's title and message from the TipsText it is opened with; both buttons run the
 * same close, so a caller learns nothing of which was pressed.
 */
#include "game/ui/screens/UI_IF_Tips.h"

namespace velmora {

void UI_IF_Tips::Init() {
  SetLayer(SUIFW::UIFormType::PopUp, SUIFW::UIFormLucenyType::ImPenetrable);
  RigisterButtonObjectEvent("BtnClose", [this](eng::GameObject*) { CloseUIForm(); });
  RigisterButtonObjectEvent("BtnOK", [this](eng::GameObject*) { CloseUIForm(); });
}

void UI_IF_Tips::InitData(const std::any& data) {
  const auto* tips = std::any_cast<TipsText>(&data);
  if (tips == nullptr) return;
  SetText("TextTittle", tips->title);
  SetText("TextTips", tips->text);
}

}  // namespace velmora
