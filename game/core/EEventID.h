#pragma once
#include <cstdint>

namespace velmora {

// Event ids of the bus. The bus keeps one table slot per value. Only GameState and
// EID_ChangeLanguage are sent by the game; the others size the tables.
enum class EEventID : int32_t {
  GameState = 0,           // payload EventParam<EGameState>: the new state
  GameMode = 1,
  EID_ChangeLanguage = 2,  // payload EventParam<ELanguage>: the new language
  Playing_RowNum = 3,
  Playing_Money = 4,
  Playing_CapNum = 5,
  Playing_AddBag = 6,
  Game_Money = 7,
  Game_BestScore = 8,
  WindowsAD_Complete = 9,
  UI_GetGem = 10,
  Ranking_AvatorComplete = 11,
  Ranking_LoadingComplete = 12,
};

inline constexpr int kEventIdCount = 13;

}  // namespace velmora
