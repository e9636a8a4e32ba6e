#pragma once
// Stand-in for the loading form's loader: on its first frame it finishes the start-up
// (GL_Game.Init, while the game is still Loading) and removes itself. The game scene itself is
// not loaded; the floor comes with level loading.
#include "engine/core/Component.h"

namespace velmora {

class GL_LoadingForm : public eng::Component {
 protected:
  void Update() override;
};

}  // namespace velmora
