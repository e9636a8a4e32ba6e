/*
 * Translates between layer names and numbers through one table built at compile time, and combines
 * named layers into a bit mask.
 */
#include "engine/core/Layers.h"

#include <array>

namespace eng {

namespace {
constexpr std::array<std::string_view, layers::kCount> kNames = [] {
  std::array<std::string_view, layers::kCount> n{};
  n[layers::Default] = "Default";
  n[layers::TransparentFX] = "TransparentFX";
  n[layers::IgnoreRaycast] = "Ignore Raycast";
  n[layers::Water] = "Water";
  n[layers::UI] = "UI";
  n[layers::Character] = "Character";
  n[layers::Wall] = "Wall";
  n[layers::Guard] = "Guard";
  n[layers::Ground] = "Ground";
  n[layers::Step] = "Step";
  n[layers::Prop] = "Prop";
  n[layers::EndGame] = "EndGame";
  n[layers::Boss] = "Boss";
  n[layers::Decorate] = "Decorate";
  return n;
}();
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
  if (name.empty()) return -1;
  for (int i = 0; i < layers::kCount; ++i) {
    if (kNames[i] == name) return i;
  }
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= layers::kCount) return {};
  return kNames[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  // A name without a layer gives -1, which Bit turns into 0. Water and Wall together give 16 | 512
  // = 528.
  for (std::string_view n : names) mask |= Bit(NameToLayer(n));
  return mask;
}

}  // namespace eng
