#include "game/ui/screens/ScreenForms.h"

#include "engine/core/Core.h"
#include "game/ui/screens/UI_IF_ChestRoom.h"
#include "game/ui/screens/UI_IF_Game.h"
#include "game/ui/screens/UI_IF_GameRevive.h"
#include "game/ui/screens/UI_IF_GameTop.h"
#include "game/ui/screens/UI_IF_Guide.h"
#include "game/ui/screens/UI_IF_Main.h"
#include "game/ui/screens/UI_IF_PlotSettlementSucceed.h"
#include "game/ui/screens/UI_IF_RateUs.h"
#include "game/ui/screens/UI_IF_Select_Language.h"
#include "game/ui/screens/UI_IF_Setting.h"
#include "game/ui/screens/UI_IF_Settlement.h"
#include "game/ui/screens/UI_IF_SettlementSucceed.h"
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
  eng::RegisterComponent<UI_Item_Chest>("UI_Item_Chest");
  eng::RegisterComponent<UI_IF_Guide>("UI_IF_Guide");
  eng::RegisterComponent<UI_IF_Tips>("UI_IF_Tips");
}

}  // namespace velmora
