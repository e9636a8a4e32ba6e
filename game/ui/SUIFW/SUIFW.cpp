/*
 * Ties the form framework's component classes and enums to the names that form templates use for
 * them.
 */
#include "game/ui/SUIFW/SUIFW.h"

#include "engine/core/Core.h"
#include "engine/render/Components.h"
#include "engine/ui/UIModule.h"
#include "game/ui/SUIFW/EventTriggerListener.h"
#include "game/ui/SUIFW/UIBackKey.h"
#include "game/ui/SUIFW/UIType.h"
#include "game/ui/SUIFW/Widget_LocalizationTextByID.h"
#include "game/ui/widgets/UIWidgets.h"

namespace velmora::SUIFW {

void RegisterSUIFWComponents() {
  // The render, UI and widget components come from their own registration functions; only the
  // framework's own types are listed here.
  eng::RegisterRenderComponents();
  eng::ui::RegisterUIComponents();
  RegisterUIWidgetComponents();
  eng::RegisterComponent<EventTriggerListener>("EventTriggerListener");
  eng::RegisterComponent<UIBackKey>("UIBackKey");
  eng::RegisterComponent<Widget_LocalizationTextByID>("Widget_LocalizationTextByID");
  // Each name is paired with the number it stands for, so a renamed or renumbered enumerator has
  // to be changed here too.
  eng::RegisterEnum<UIFormType>({{"Normal", 0}, {"Fixed", 1}, {"PopUp", 2}});
  eng::RegisterEnum<UIFormShowMode>({{"Normal", 0}, {"ReverseChange", 1}, {"HideOther", 2}});
  eng::RegisterEnum<UIFormLucenyType>({{"Lucency", 0}, {"Translucence", 1}, {"ImPenetrable", 2}, {"Pentrate", 3}});
}

}  // namespace velmora::SUIFW
