#pragma once
// Resource path prefixes that turn table values into resource paths ("Level/Formal/" + LevelPrefab).

#include <string_view>

namespace velmora {

struct GL_ConstData {
  static constexpr std::string_view LevelPrefabPath = "Level/Formal/";
  static constexpr std::string_view CharacterPrefab = "Prefab/Character/";
  static constexpr std::string_view SkinIcon = "Image/Icon/Skin/";
  static constexpr std::string_view SkillIcon = "Image/Icon/Skill/";
  static constexpr std::string_view PlotPackageIcon = "Image/Icon/Plot/";
  static constexpr std::string_view PlotBG = "Image/Icon/PlotBG/";
  static constexpr std::string_view trailingIcon = "Image/Icon/Trailing/";
  static constexpr std::string_view TrailingEffect = "Prefab/Effect/";
};

// Folder of the table files: a table's resource path is JSON_PATH + its file name ("Json/TableText").
struct JsonPath {
  static constexpr std::string_view JSON_PATH = "Json/";
};

}  // namespace velmora
