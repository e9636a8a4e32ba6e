#include "game/ui/screens/ScreenForms.h"

#include "engine/core/Core.h"
#include "game/ui/screens/UI_IF_Main.h"

namespace velmora {

void RegisterScreenForms() {
  eng::RegisterComponent<UI_IF_Main>("UI_IF_Main");
}

}  // namespace velmora
