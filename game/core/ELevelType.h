#pragma once
// Which sequence a level belongs to. Normal is the main sequence; every other value is one
// special-level pack. Stored in the save file.

#include <cstdint>

namespace velmora {

enum class ELevelType : int32_t { Normal = 0, Space, Football, Mirror, Hard, Glass, Dark, Kill, Small };

}  // namespace velmora
