#pragma once
// Which sequence a level belongs to. Normal is the main sequence; every other value is one
// special-level pack. Stored in the save file.

#include <cstdint>

namespace velmora {

enum class ELevelType : int32_t { Normal = 0, Space, Football, Mirror, Hard, Glass, Dark, Kill, Small };
// The types' names as written ("Normal", "Space", ...), by value.
inline constexpr const char* kLevelTypeNames[] = {"Normal", "Space", "Football", "Mirror", "Hard",
                                                  "Glass",  "Dark",  "Kill",     "Small"};
inline constexpr int32_t kLevelTypeCount =
    static_cast<int32_t>(sizeof(kLevelTypeNames) / sizeof(kLevelTypeNames[0]));
// The type's name; "" for a value outside the enumeration.
inline const char* LevelTypeName(ELevelType type) {
  const auto index = static_cast<int32_t>(type);
  return index >= 0 && index < kLevelTypeCount ? kLevelTypeNames[index] : "";
}

}  // namespace velmora
