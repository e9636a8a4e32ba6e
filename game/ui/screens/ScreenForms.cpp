/*
 * Binds the component classes of the game's screens, and of the cells, toggles and effects inside
 * them, to string names, with one call per class. Each name repeats its class name, but it is a
 * plain string that the compiler does not check, so renaming a class leaves the name behind. Base
 * and derived classes have separate lines, since each is registered under a name of its own.
 */
#include "game/ui/screens/ScreenForms.h"

#include "engine/core/Core.h"
#include "game/ui/screens/CollectionItems.h"
#include "game/ui/screens/MetaScreenParts.h"
#include "game/ui/screens/UI_IF_ChestRoom.h"
#include "game/ui/screens/UI_IF_Game.h"
#include "game/ui/screens/UI_IF_GameRevive.h"
#include "game/ui/screens/UI_IF_GameTop.h"
#include "game/ui/screens/UI_IF_GetItem.h"
#include "game/ui/screens/UI_IF_Guide.h"
#include "game/ui/screens/UI_IF_Main.h"
#include "game/ui/screens/UI_IF_PlotSettlementSucceed.h"
#include "game/ui/screens/UI_IF_PlotWindow.h"
#include "game/ui/screens/UI_IF_RateUs.h"
#include "game/ui/screens/UI_IF_RewardPopUps.h"
#include "game/ui/screens/UI_IF_SelectSkin.h"
#include "game/ui/screens/UI_IF_Select_Language.h"
#include "game/ui/screens/UI_IF_Setting.h"
#include "game/ui/screens/UI_IF_Settlement.h"
#include "game/ui/screens/UI_IF_SettlementSucceed.h"
#include "game/ui/screens/UI_IF_SignInAndTask.h"
#include "game/ui/screens/UI_IF_Tips.h"
#include "game/ui/screens/UI_Item_Chest.h"

namespace velmora {

void RegisterScreenForms() {
  eng::RegisterComponent<UI_IF_Main>("UI_IF_Main");
  eng::RegisterComponent<UI_IF_Game>("UI_IF_Game");
  eng::RegisterComponent<UI_IF_GameTop>("UI_IF_GameTop");
  eng::RegisterComponent<UI_IF_Setting>("UI_IF_Setting");
  eng::RegisterComponent<UI_IF_Select_Language>("UI_IF_Select_Language");
  eng::RegisterComponent<UI_Item_LanguageToggle>("UI_Item_LanguageToggle");
  eng::RegisterComponent<UI_IF_RateUs>("UI_IF_RateUs");
  eng::RegisterComponent<UI_IF_GameRevive>("UI_IF_GameRevive");
  eng::RegisterComponent<UI_IF_Settlement>("UI_IF_Settlement");
  eng::RegisterComponent<UI_IF_SettlementSucceed>("UI_IF_SettlementSucceed");
  eng::RegisterComponent<UI_IF_PlotSettlementSucceed>("UI_IF_PlotSettlementSucceed");
  eng::RegisterComponent<UI_IF_ChestRoom>("UI_IF_ChestRoom");
  // The chest room does not create its chests: its Init collects the components already sitting on
  // the children of "BoxRoot".
  eng::RegisterComponent<UI_Item_Chest>("UI_Item_Chest");
  eng::RegisterComponent<UI_IF_Guide>("UI_IF_Guide");
  eng::RegisterComponent<UI_IF_Tips>("UI_IF_Tips");
  // Declared in MetaScreenParts.h rather than in a header of its own. An effect that carries it
  // destroys its own object once `_life` has run out.
  eng::RegisterComponent<UI_Burst>("UI_Burst");
  // The collection screen and its pages and toggles.
  eng::RegisterComponent<UI_IF_SelectSkin>("UI_IF_SelectSkin");
  // The page chooses among three toggle templates by unlock type and skin, so the three toggle
  // classes below are registered beside it.
  eng::RegisterComponent<UI_Item_SkinGroup>("UI_Item_SkinGroup");
  eng::RegisterComponent<UI_Item_TrailingGroup>("UI_Item_TrailingGroup");
  // Not just a base class: it is the toggle of skins that are neither on the owned page nor
  // default ones.
  eng::RegisterComponent<UI_Item_ToggleSkin>("UI_Item_ToggleSkin");
  eng::RegisterComponent<UI_Item_ToggleSkin_Color>("UI_Item_ToggleSkin_Color");
  // Adds no behaviour to its base, so the separate class and name are all that set it apart.
  eng::RegisterComponent<UI_Item_ToggleSkin_Store>("UI_Item_ToggleSkin_Store");
  eng::RegisterComponent<UI_Item_ToggleTrailing>("UI_Item_ToggleTrailing");
  eng::RegisterComponent<UI_Item_ToggleTrailing_Store>("UI_Item_ToggleTrailing_Store");
  // The packs: their window and cells, and the notice that they are open.
  eng::RegisterComponent<UI_IF_PlotWindow>("UI_IF_PlotWindow");
  eng::RegisterComponent<UI_Item_PlotCell>("UI_Item_PlotCell");
  eng::RegisterComponent<UI_IF_PlotTips>("UI_IF_PlotTips");
  // The daily rewards and the missions.
  eng::RegisterComponent<UI_IF_SignInAndTask>("UI_IF_SignInAndTask");
  eng::RegisterComponent<UI_Item_ToggleSignIn>("UI_Item_ToggleSignIn");
  eng::RegisterComponent<UI_Item_ToggleTask>("UI_Item_ToggleTask");
  // The skill screen, its rows and the road of unlocking levels.
  eng::RegisterComponent<UI_IF_GetItem>("UI_IF_GetItem");
  eng::RegisterComponent<UI_Item_Skill>("UI_Item_Skill");
  eng::RegisterComponent<UI_Item_SkillIcon>("UI_Item_SkillIcon");
  // The reward pop-ups.
  eng::RegisterComponent<UI_IF_GetDiscountSkin>("UI_IF_GetDiscountSkin");
  // The shared base RewardPopUp has no line here: its constructor is protected and needs a button
  // name and an ad site, so it exists only through its subclasses.
  eng::RegisterComponent<UI_IF_GetSpecialSkin>("UI_IF_GetSpecialSkin");
  eng::RegisterComponent<UI_IF_GetTrailing>("UI_IF_GetTrailing");
  eng::RegisterComponent<UI_IF_GetPlotReward>("UI_IF_GetPlotReward");
}

}  // namespace velmora
