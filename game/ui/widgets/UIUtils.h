#pragma once
// Static UI helpers: the UI root and UI camera (looked up once and cached), world-to-UI
// placement and the duration text "1h1m1s".

#include <string>

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/ui/RectTransform.h"

namespace velmora {

class UIUtils {
 public:
  static constexpr const char* kUIRootName = "Canvas(Clone)";

  // The object named "Canvas(Clone)"; looked up again when the cached one is gone.
  static eng::GameObject* GetUIRoot();
  // The first camera among the UI root's descendants.
  static eng::Camera* GetUICam();
  // Places `rect` over the screen point of `worldPos` (main camera), in the UI root's local
  // coordinates. Nothing happens when the UI root has no canvas or there is no main camera.
  static void WorldPosToUIAnchoredPosition(const eng::Vec3& worldPos, eng::ui::RectTransform* rect);
  // 59 -> "59s", 60 -> "1m0s", 3600 -> "1h0s", 3661 -> "1h1m1s".
  static std::string GetSecondString_HMS(int seconds);

 private:
  static inline eng::Ref<eng::GameObject> _uiroot;
  static inline eng::Ref<eng::Camera> _uicam;
};

}  // namespace velmora
