#include "game/core/standin/UI_Diplomats.h"

#include "game/core/GL_Game.h"
#include "game/core/GL_GameEvent.h"

namespace velmora {

void UI_Diplomats::Init() {
  if (_registered) return;
  _registered = true;
  GL_GameEvent::instance().RegisterEvent(EEventID::GameState,
                                         EventCallBack::Of<&UI_Diplomats::OnGameState>(this));
}

void UI_Diplomats::OnGameState(const EventParamPtr& param) {
  if (const auto* state = ParamAs<EventParam<EGameState>>(param)) {
    _statesReceived.push_back(state->_param);
  }
}

}  // namespace velmora
