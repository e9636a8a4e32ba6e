#pragma once
// What the shared helpers of GL_Tools need from systems above the base: the save record's
// language setter, the projection from the world to the UI root, and the ad rules. The wiring in
// game/flow fills them at start-up; an unset hook does the simplest honest thing, written next
// to it.
//
//   ToolsHooks::Get().language = [](ELanguage l) { GL_CoreData::instance().Language(l); };

#include <functional>
#include <string_view>

#include "engine/math/Math.h"
#include "game/core/ELanguage.h"

namespace velmora {

// What the ad-button check talks to.
struct AdButtonHooks {
  std::function<bool(std::string_view site)> isAvailable;  // a rewarded ad is ready for site
  std::function<void(std::string_view site, std::string_view event)> sdkEvent;
  std::function<void(std::string_view site)> analyticsButtonShow;
};

struct ToolsHooks {
  // Projection from world to screen pixels (main camera) and from screen pixels to the UI root's
  // local coordinates (UI camera).
  using WorldToScreen = std::function<eng::Vec2(const eng::Vec3&)>;
  using ScreenToUI = std::function<eng::Vec2(const eng::Vec2&)>;

  // GL_Tools::SetLanguage hands its first-run choice here. Unset: the choice is only returned.
  std::function<void(ELanguage)> language;
  // GL_Tools::WorldToUIPosition(world). Unset: (0, 0).
  WorldToScreen worldToScreen;
  ScreenToUI screenToUI;
  // GL_Tools::IsAD_Strimo. Unset: no ad is ever ready and nothing is sent (reported in debug
  // builds: the game always wires it).
  AdButtonHooks ads;

  // The one set for the process.
  static ToolsHooks& Get();
};

}  // namespace velmora
