/*
 * Passes the progression's shuffles, draws and seeding on to GL_Tools.
 */
#include "game/level/LevelRandom.h"

#include <random>

#include "game/core/GL_Tools.h"

namespace velmora::level_random {

void Shuffle(std::vector<size_t>& order) { GL_Tools::ListRandom(order); }
int32_t Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  // Both ends are inclusive, so Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int32_t> pick(min, max - 1);
  return pick(GL_Tools::Random());
}
void Seed(uint32_t seed) { GL_Tools::SeedRandom(seed); }

}  // namespace velmora::level_random
