#include "game/level/LevelRandom.h"

#include "game/core/GL_Tools.h"

namespace velmora::level_random {

void Shuffle(std::vector<size_t>& order) { GL_Tools::ListRandom(order); }
void Seed(uint32_t seed) { GL_Tools::SeedRandom(seed); }

}  // namespace velmora::level_random
