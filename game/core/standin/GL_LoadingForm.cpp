/*
 * Initialises a game that is still Loading, then destroys its own object whatever the state was.
 */
#include "game/core/standin/GL_LoadingForm.h"

#include "engine/core/GameObject.h"
#include "game/core/GL_Game.h"

namespace velmora {

void GL_LoadingForm::Update() {
  GL_Game* game = GL_Game::existing();
  if (game != nullptr && game->GameState() == EGameState::Loading) game->Init();
  eng::Object::Destroy(gameObject());
}

}  // namespace velmora
