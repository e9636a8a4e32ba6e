#pragma once
// Stand-in for the two characters: the state machine edge the controller relies on (Spawn goes
// to Idle at once) and counters of the frame calls.
#include "game/core/Singleton.h"
#include "game/core/standin/LevelTypes.h"

namespace velmora {

template <typename Self>
class CharacterStandIn : public Singleton<Self> {
 public:
  void Init() { ++_initCount; }
  ECharacterState CharacterState() const { return _characterState; }
  void SetCharacterState(ECharacterState state) {
    if (state == _characterState) return;
    _characterState = state == ECharacterState::Spawn ? ECharacterState::Idle : state;
    if (state == ECharacterState::Spawn) ++_spawnCount;
  }
  void DoUpdate(float) { ++_updateCount; }
  void DoLateUpdate(float) { ++_lateUpdateCount; }
  // The figure stops where it stands (after a floor rebuild).
  void ResetVelocity() { ++_resetVelocityCount; }

  ECharacterState _characterState = ECharacterState::None;
  int _initCount = 0;
  int _spawnCount = 0;
  int _updateCount = 0;
  int _lateUpdateCount = 0;
  int _resetVelocityCount = 0;
};

class GL_Character : public CharacterStandIn<GL_Character> {};
class GL_Character2 : public CharacterStandIn<GL_Character2> {};

}  // namespace velmora
