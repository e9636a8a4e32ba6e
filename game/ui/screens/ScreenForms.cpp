#include "game/ui/screens/ScreenForms.h"

#include "engine/core/Core.h"
#include "game/ui/screens/UI_IF_Game.h"
#include "game/ui/screens/UI_IF_GameTop.h"
#include "game/ui/screens/UI_IF_Main.h"
#include "game/ui/screens/UI_IF_RateUs.h"
#include "game/ui/screens/UI_IF_Select_Language.h"
#include "game/ui/screens/UI_IF_Setting.h"

namespace velmora {

void RegisterScreenForms() {
  eng::RegisterComponent<UI_IF_Main>("UI_IF_Main");
  eng::RegisterComponent<UI_IF_Game>("UI_IF_Game");
  eng::RegisterComponent<UI_IF_GameTop>("UI_IF_GameTop");
  eng::RegisterComponent<UI_IF_Setting>("UI_IF_Setting");
  eng::RegisterComponent<UI_IF_Select_Language>("UI_IF_Select_Language");
  eng::RegisterComponent<UI_Item_LanguageToggle>("UI_Item_LanguageToggle");
  eng::RegisterComponent<UI_IF_RateUs>("UI_IF_RateUs");
}

}  // namespace velmora
