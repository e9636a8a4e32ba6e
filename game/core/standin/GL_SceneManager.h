#pragma once
// Stand-in for level progression: the current level type and Normal index (kept in the save
// record), the pack flag, level rebuilding (counted, no floor is built), and the pass that
// advances the index, reports it to the SDK and enters the success state.
#include <map>

#include "game/core/Singleton.h"
#include "game/core/standin/LevelTypes.h"

namespace velmora {

class GL_SceneManager : public Singleton<GL_SceneManager> {
 public:
  // Reads the Normal index from the save record, opens the packs at the A/B level, reports the
  // level to the SDK.
  void Init();
  void InitRepeatLevel() { ++_initRepeatCount; }
  ELevelType CurLevelType() const { return _curLevelType; }
  void SelectLevelType(ELevelType type) { _curLevelType = type; }
  // Builds the current level of the current type (here: records which one).
  void RefreshLevel() {
    ++_refreshCount;
    _builtLevelType = _curLevelType;
  }
  // The current level is won: next index, then the success state.
  void GamePass();
  // Skip buttons: the level counts as won.
  void CB_Skip();
  void DoUpdate(float) { ++_updateCount; }
  void DoFixedUpdate(float) { ++_fixedUpdateCount; }
  // Index of the level being played: the Normal index, or the pack's.
  int CurLevelIndex() const {
    if (_curLevelType == ELevelType::Normal) return _curLevelIndex;
    auto it = _plotLevelIndex.find(_curLevelType);
    return it == _plotLevelIndex.end() ? 0 : it->second;
  }

  ELevelType _curLevelType = ELevelType::Normal;
  int _curLevelIndex = 0;                       // the Normal level index, 0-based
  std::map<ELevelType, int> _plotLevelIndex;    // each pack's level index
  bool isPlotUnlocked = false;
  ELevelType _builtLevelType = ELevelType::Normal;
  int _initCount = 0;
  int _initRepeatCount = 0;
  int _refreshCount = 0;
  int _updateCount = 0;
  int _fixedUpdateCount = 0;
};

}  // namespace velmora
