#pragma once
#include <cstdint>

namespace velmora {

enum class EGameState : int32_t {
  None = 0,               // before the first transition
  GameMain = 1,           // main menu; the current Normal level waits behind it
  SelectLevel = 2,        // level selection (no flow enters it)
  Playing = 3,
  GamePassing = 4,        // the exit is reached; the pass walk plays
  Revive = 5,             // caught or killed; the failure form is up
  Pause = 6,
  Settlement = 7,         // failure settlement
  SettlementSucceed = 8,  // the level is won
  Loading = 9,            // the game scene loads behind the loading form
  AgeVerification = 10,   // the age gate before loading
};

const char* GameStateName(EGameState state);

}  // namespace velmora
