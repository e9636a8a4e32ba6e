#pragma once
// The progression's use of the game's shared random source (GL_Tools). It sits in its own file
// because GL_Tools.h and the save record's header both declare ELanguage, so no file may include
// both until they share one declaration.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::level_random {

// GL_Tools::ListRandom over positions: each position, first to last, swaps with a uniformly
// drawn one.
void Shuffle(std::vector<size_t>& order);
// A uniform whole number in [min, max); min when the range is empty.
int32_t Range(int32_t min, int32_t max);
// GL_Tools::SeedRandom, for repeatable runs.
void Seed(uint32_t seed);

}  // namespace velmora::level_random
