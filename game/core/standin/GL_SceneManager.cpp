/*
 * Keeps the level index in step between memory, the save record and the SDK. Init reads it from
 * the record, and GamePass writes it back after a Normal win or advances only the pack's own
 * counter.
 */
#include "game/core/standin/GL_SceneManager.h"

#include "game/core/GL_Game.h"
#include "game/data/save/GL_CoreData.h"
#include "game/services/GL_AD_Logic.h"
#include "game/services/GL_SDK.h"
#include "game/services/MC_ABTest.h"

namespace velmora {

void GL_SceneManager::Init() {
  ++_initCount;
  const auto& record = GL_CoreData::instance().ArchivedData();
  if (record._levelUnlockInfo) _curLevelIndex = record._levelUnlockInfo->_curLevelIndex;
  // Once true the flag stays true, even if a later Init reads a lower index.
  isPlotUnlocked = isPlotUnlocked || _curLevelIndex >= MC_ABTest::instance().PlotUnlockLevel();
  GL_SDK::instance().SetLevel(_curLevelIndex);
}

void GL_SceneManager::GamePass() {
  if (_curLevelType == ELevelType::Normal) {
    ++_curLevelIndex;
    GL_CoreData& coreData = GL_CoreData::instance();
    auto& info = coreData.ArchivedData()._levelUnlockInfo;
    if (!info) info = std::make_shared<SLevelUnlockInfo>();
    info->_curLevelIndex = _curLevelIndex;
    coreData.SaveData();
    GL_SDK::instance().SetLevel(_curLevelIndex);
  } else {
    ++_plotLevelIndex[_curLevelType];
  }
  // The state changes last, after the new index has been stored.
  GL_Game::instance().SetGameState(EGameState::SettlementSucceed);
}

void GL_SceneManager::CB_Skip() {
  GamePass();
  GL_AD_Logic::instance().CheckRateUs();
}

}  // namespace velmora
