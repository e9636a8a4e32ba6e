/*
 * Drives a loading bar: Init sets the form's type and looks up the two child nodes once, and
 * onUpdate then copies the progress from the shared source to the slider.
 */
#include "game/ui/forms/ui_test.h"

#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora {

using namespace SUIFW;

void ui_test::Init() {
  CurrentUIType().UIForms_Type = UIFormType::Normal;
  CurrentUIType().UIForms_ShowMode = UIFormShowMode::Normal;
  CurrentUIType().UIForm_LucencyType = UIFormLucenyType::ImPenetrable;
  if (eng::Transform* root = UiNodeHelper::FindTheChildNode(transform(), kRootNode)) _root = root->gameObject();
  if (eng::Transform* slider = UiNodeHelper::FindTheChildNode(transform(), kSliderNode))
    _slider = slider->gameObject()->GetComponent<eng::ui::Slider>();
}

// Does nothing while a node or the source is missing. Progress 45 sets the slider to 0.45.
void ui_test::onUpdate() {
  eng::ui::Slider* slider = _slider.Get();
  eng::GameObject* root = _root.Get();
  if (slider == nullptr || root == nullptr || !Source()) return;
  slider->SetValue(Source()(*root) / 100.0f);
}

}  // namespace velmora
