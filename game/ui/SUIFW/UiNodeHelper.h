#pragma once
#include <string_view>

#include "engine/core/Core.h"

namespace velmora::SUIFW {

class UiNodeHelper {
 public:
  // A direct child of that name, else the same search in each child in order (depth first);
  // the first hit wins. Inactive objects count.
  static eng::Transform* FindTheChildNode(eng::Transform* parent, std::string_view name);
  static eng::Transform* FindTheChildNode(eng::GameObject* parent, std::string_view name) {
    return parent ? FindTheChildNode(parent->transform(), name) : nullptr;
  }
};

}  // namespace velmora::SUIFW
