/*
 * Keeps a label and its parent as tall as the text needs, by comparing the text with the last one
 * seen on each Update.
 */
#include "game/ui/widgets/UI_AutoTextHeight.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace velmora {

void UI_AutoTextHeight::Awake() {
  if (auto* label = GetComponent<eng::ui::Text>()) text = label->text();
  Fit();
}

void UI_AutoTextHeight::Update() {
  auto* label = GetComponent<eng::ui::Text>();
  // Only a changed text refits; after a change of font or width alone, call Fit directly.
  if (label == nullptr || label->text() == text) return;
  text = label->text();
  Fit();
}

void UI_AutoTextHeight::Fit() {
  auto* label = GetComponent<eng::ui::Text>();
  auto* rect = GetComponent<eng::ui::RectTransform>();
  if (label == nullptr || rect == nullptr) return;
  const float height = label->preferredHeight();
  rect->SetSizeWithCurrentAnchors(eng::ui::Axis::Vertical, height);
  // A preferred height of 40 makes the parent 50 high.
  if (eng::ui::RectTransform* parent = rect->parentRect())
    parent->SetSizeWithCurrentAnchors(eng::ui::Axis::Vertical, height + kParentPadding);
}

}  // namespace velmora
