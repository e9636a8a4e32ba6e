/*
 * Finds and caches the UI root and its camera, places UI over world points and formats durations.
 * The cached references are static and so shared by all callers; a failed lookup is tried again on
 * the next call.
 */
#include "game/ui/widgets/UIUtils.h"

#include "engine/render/Components.h"
#include "engine/ui/Canvas.h"

namespace velmora {

eng::GameObject* UIUtils::GetUIRoot() {
  if (!_uiroot) _uiroot = eng::GameObject::Find(kUIRootName);
  return _uiroot.Get();
}

eng::Camera* UIUtils::GetUICam() {
  if (!_uicam) {
    if (eng::GameObject* root = GetUIRoot()) _uicam = root->GetComponentInChildren<eng::Camera>(true);
  }
  return _uicam.Get();
}

void UIUtils::WorldPosToUIAnchoredPosition(const eng::Vec3& worldPos, eng::ui::RectTransform* rect) {
  eng::GameObject* root = GetUIRoot();
  if (root == nullptr || rect == nullptr) return;
  if (root->GetComponent<eng::ui::Canvas>() == nullptr) return;
  auto* rootRect = root->GetComponent<eng::ui::RectTransform>();
  eng::Camera* main = eng::Camera::main();
  if (rootRect == nullptr || main == nullptr) return;
  const eng::Vec3 screen = main->WorldToScreenPoint(worldPos);
  // Every canvas is laid out in screen pixels, so the UI camera is not needed for the inverse.
  eng::Vec2 local{0, 0};
  if (!eng::ui::ScreenPointToLocalPointInRectangle(*rootRect, {screen.x, screen.y}, local)) return;
  // An anchored position counts from the rectangle's anchor, so this matches the point when that
  // anchor lies at the root's local origin.
  rect->SetAnchoredPosition(local);
}

std::string UIUtils::GetSecondString_HMS(int seconds) {
  std::string text;
  if (seconds >= 3600) text += std::to_string(seconds / 3600) + "h";
  // Zero minutes are left out even after hours: 3605 gives "1h5s". Hours do not roll into days, so
  // 86400 gives "24h0s". Expects seconds >= 0.
  const int rest = seconds % 3600;
  if (rest >= 60) text += std::to_string(rest / 60) + "m";
  text += std::to_string(seconds % 60) + "s";
  return text;
}

}  // namespace velmora
