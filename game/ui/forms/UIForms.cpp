/*
 * Registers the framework's components and then the form class ui_test, in one call.
 */
#include "game/ui/forms/UIForms.h"

#include "engine/core/Core.h"
#include "game/ui/SUIFW/SUIFW.h"
#include "game/ui/forms/ui_test.h"

namespace velmora {

// A further form class in this layer needs its own line here, under the name its template uses.
void RegisterUIFormComponents() {
  SUIFW::RegisterSUIFWComponents();
  eng::RegisterComponent<ui_test>("ui_test");
}

}  // namespace velmora
