#pragma once
// The 32 object layers. Numbers are fixed so templates, masks and the physics collision matrix
// agree everywhere; templates may name a layer or give its number. Layers 9 ("Wall") and 13
// ("Prop") are the obstacles that cut a guard's cone of sight.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace eng {

namespace layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;  // rays skip it by default
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Character = 8;
inline constexpr int Wall = 9;
inline constexpr int Guard = 10;
inline constexpr int Ground = 11;
inline constexpr int Step = 12;
inline constexpr int Prop = 13;
inline constexpr int EndGame = 14;
inline constexpr int Boss = 15;
inline constexpr int Decorate = 16;
inline constexpr int kCount = 32;
}  // namespace layers

class LayerMask {
 public:
  static constexpr uint32_t kEverything = 0xFFFFFFFFu;
  static constexpr uint32_t kNothing = 0;
  // Every layer but "Ignore Raycast".
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << layers::IgnoreRaycast);

  // Layer number of a name, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Name of a layer number; empty for unnamed or out-of-range numbers.
  static std::string_view LayerToName(int layer);
  // Mask with the bits of the named layers; unknown names add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
};

}  // namespace eng
