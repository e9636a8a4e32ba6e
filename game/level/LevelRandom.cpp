/*
 * Hands shuffling, ranged draws and seeding to GL_Tools.
 */
#include "game/level/LevelRandom.h"

#include "game/core/GL_Tools.h"

namespace velmora::level_random {

void Shuffle(std::vector<size_t>& order) { GL_Tools::ListRandom(order); }
int32_t Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  // Subtracting in 64 bits avoids signed overflow on wide ranges; [-5, 3) gives span 8, so results
  // run -5 to 2.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  return static_cast<int32_t>(min + static_cast<int64_t>(GL_Tools::RandomBelow(span)));
}
void Seed(uint32_t seed) { GL_Tools::SeedRandom(seed); }

}  // namespace velmora::level_random
