/*
 * Ties each widget class and enum to the text name that templates use for it. The strings are
 * independent of the C++ identifiers, so renaming a class here leaves its string as it was, while
 * changing a string cuts off the templates that still use the old one.
 */
#include "game/ui/widgets/UIWidgets.h"

#include "game/ui/widgets/ColorChanger.h"
#include "game/ui/widgets/MC_DropDown.h"
#include "game/ui/widgets/MeshEffects.h"
#include "game/ui/widgets/ScrollViweCenterOnChild.h"
#include "game/ui/widgets/UIAnim.h"
#include "game/ui/widgets/UIGraphics.h"
#include "game/ui/widgets/UIKit.h"
#include "game/ui/widgets/UI_AutoTextHeight.h"

namespace velmora {

void RegisterUIWidgetComponents() {
  eng::RegisterComponent<UIAnim>("UIAnim");
  eng::RegisterComponent<ScrollViweCenterOnChild>("ScrollViweCenterOnChild");
  eng::RegisterComponent<UI_AutoTextHeight>("UI_AutoTextHeight");
  eng::RegisterComponent<MC_DropDown>("MC_DropDown");
  eng::RegisterComponent<ModifiedShadow>("ModifiedShadow");
  eng::RegisterComponent<Outline8>("Outline8");
  eng::RegisterComponent<BoxOutline>("BoxOutline");
  eng::RegisterComponent<CircleOutline>("CircleOutline");
  eng::RegisterComponent<TextSpacing>("TextSpacing");
  eng::RegisterComponent<Gradient>("Gradient");
  eng::RegisterComponent<RevertMask>("RevertMask");
  eng::RegisterComponent<MutiRect>("MutiRect");
  eng::RegisterComponent<ColorChanger>("ColorChanger");
  eng::RegisterComponent<ColorChangerVertex>("ColorChangerVertex");
  eng::RegisterComponent<UI_Accent>("UI_Accent");
  eng::RegisterComponent<UI_KitButton>("UI_KitButton");
  eng::RegisterComponent<UI_KeepWords>("UI_KeepWords");
  // Enum values are registered as name and number pairs, so a renumbered enumerator needs its pair
  // changed too.
  eng::RegisterEnum<UI_Anim_Style>({{"move", 0}, {"scale", 1}});
  // None sits at -1, which leaves 0 to 3 for the four real directions.
  eng::RegisterEnum<EDirection>({{"None", -1}, {"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
  eng::RegisterEnum<Gradient::Type>({{"Horizontal", 0}, {"Vertical", 1}});
  eng::RegisterEnum<Gradient::Blend>({{"Override", 0}, {"Add", 1}, {"Multiply", 2}});
}

}  // namespace velmora
