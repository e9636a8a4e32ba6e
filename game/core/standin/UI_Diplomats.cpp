/*
 * Records the game states it receives and the form requests they lead to. Init must run first,
 * since it registers the handler; for Loading, OnGameState can also build the object that carries
 * the loader.
 */
#include "game/core/standin/UI_Diplomats.h"

#include "game/core/GL_Game.h"
#include "engine/core/GameObject.h"
#include "game/core/GL_GameEvent.h"
#include "game/level/GL_SceneLoading.h"

namespace velmora {

void UI_Diplomats::Init() {
  if (_registered) return;
  _registered = true;
  GL_GameEvent::instance().RegisterEvent(EEventID::GameState,
                                         EventCallBack::Of<&UI_Diplomats::OnGameState>(this));
}

void UI_Diplomats::OnGameState(const EventParamPtr& param) {
  const auto* state = ParamAs<EventParam<EGameState>>(param);
  if (state == nullptr) return;
  _statesReceived.push_back(state->_param);
  if (state->_param == EGameState::Loading) {
    // The request is recorded even when _openLoadingForm is off and no object gets created.
    _requests.push_back("show Test");
    if (_openLoadingForm) {
      // The loading form's template: the loader sits on its child "Root".
      eng::GameObject* form = eng::GameObject::Create("Test");
      eng::GameObject::Create("Root", form->transform())->AddComponent<GL_SceneLoading>();
    }
  }
}

}  // namespace velmora
