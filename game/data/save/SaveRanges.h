#pragma once
// Holds every figure of a save record read from a file to the range the game can use: a damaged
// or hand-edited file must not make a count wrap over at the next win or start, index before a
// list, or pass NaN into a timer. A value outside its range is replaced by the nearest one
// inside (an enumeration value the game does not know, a NaN: by the field's default), with one
// log line "~~~save value out of range: <path> <value>, using <held>".
//
// Ranges: counts (coins, games, login days, ads, chest rooms, items, indices of drops and
// try-outs, pack progress, sign-in start-ups) 0..2147483647; the Normal level index
// 0..kMaxLevelIndex, the key and money-box indices -1..kMaxLevelIndex; keys 0..3; skill levels
// 1..kMaxSkillLevel; cool-downs 0..kMaxSeconds; skin progress 0..1; claimed sign-in days 0..7;
// dates 0..9999 / 0..12 / 0..31; the rating progress -1..2; the language 0..13 and the age-gate
// state 0..2 (else 0); sign-in day states 0..2 (else not signed in).

#include "game/data/save/ArchivedData_Character.h"

namespace velmora {

// Returns the number of values it changed.
int HoldSaveInRange(ArchivedData_Character& record);

}  // namespace velmora
