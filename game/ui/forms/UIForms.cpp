/*
 * Registers the framework's components first, then the form classes, each under a string equal to
 * its class name. Nothing is registered automatically, so a new class needs its own line here with
 * the name its template uses.
 */
#include "game/ui/forms/UIForms.h"

#include "engine/core/Core.h"
#include "game/ui/SUIFW/SUIFW.h"
#include "game/ui/forms/UI_IF_SelectAge.h"
#include "game/ui/forms/UI_IF_SelectAge2.h"
#include "game/ui/forms/UI_IF_SelectAge3.h"
#include "game/ui/forms/ui_test.h"

namespace velmora {

void RegisterUIFormComponents() {
  SUIFW::RegisterSUIFWComponents();
  eng::RegisterComponent<ui_test>("ui_test");
  eng::RegisterComponent<UI_IF_SelectAge>("UI_IF_SelectAge");
  eng::RegisterComponent<UI_IF_SelectAge2>("UI_IF_SelectAge2");
  eng::RegisterComponent<UI_Item_SelectAge2Year>("UI_Item_SelectAge2Year");
  eng::RegisterComponent<UI_IF_SelectAge3>("UI_IF_SelectAge3");
  eng::RegisterComponent<UI_IF_SelectAge4>("UI_IF_SelectAge4");
}

}  // namespace velmora
