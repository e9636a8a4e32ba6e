#include "game/core/standin/GL_SceneManager.h"

#include "game/core/GL_Game.h"
#include "game/services/GL_AD_Logic.h"

namespace velmora {

void GL_SceneManager::GamePass() {
  if (_curLevelType == ELevelType::Normal) ++_curLevelIndex;
  else ++_plotLevelIndex[_curLevelType];
  GL_Game::instance().SetGameState(EGameState::SettlementSucceed);
}

void GL_SceneManager::CB_Skip() {
  GamePass();
  GL_AD_Logic::instance().CheckRateUs();
}

}  // namespace velmora
