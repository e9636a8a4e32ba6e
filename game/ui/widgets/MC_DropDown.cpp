/*
 * Opens a drop-down list on a left click and moves its content so that the selected option comes
 * to the top. Show must open the list before ScrollToSelected looks for it by name.
 */
#include "game/ui/widgets/MC_DropDown.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Widgets.h"

namespace velmora {

void MC_DropDown::OnPointerClick(eng::ui::PointerEventData& e) {
  if (e.button != eng::ui::PointerButton::Left) return;
  Show();
}

void MC_DropDown::Show() {
  auto* dropdown = GetComponent<eng::ui::Dropdown>();
  if (dropdown == nullptr) return;
  dropdown->Show();  // does nothing when the list is already open
  ScrollToSelected();
}

void MC_DropDown::ScrollToSelected() {
  auto* dropdown = GetComponent<eng::ui::Dropdown>();
  eng::Transform* list = transform()->Find("Dropdown List");
  if (dropdown == nullptr || list == nullptr) return;
  auto* scroll = list->gameObject()->GetComponent<eng::ui::ScrollRect>();
  eng::ui::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (content == nullptr) return;
  // Each option is expected to carry one toggle, and all rows are taken to be as high as the
  // first.
  std::vector<eng::ui::Toggle*> toggles = content->GetComponentsInChildren<eng::ui::Toggle>();
  if (toggles.empty()) return;
  auto* first = toggles.front()->GetComponent<eng::ui::RectTransform>();
  const float height = first ? first->rect().height : 0;
  // With no toggle on, row 0 is used; with several, the last one wins.
  int index = 0;
  for (int i = 0; i < static_cast<int>(toggles.size()); ++i) {
    if (toggles[i]->isOn()) index = i;
  }
  // Row 3 at height 20 moves the content up by 60. The offsets are then reset in x only, keeping
  // this y.
  content->transform()->SetLocalPosition({0, height * static_cast<float>(index), 0});
  content->SetOffsetMin({0, content->offsetMin().y});
  content->SetOffsetMax({0, content->offsetMax().y});
}

}  // namespace velmora
