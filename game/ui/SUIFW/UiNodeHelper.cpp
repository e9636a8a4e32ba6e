/*
 * Finds a node by name below a given transform, at any depth, and answers null for a null parent,
 * so callers can search from a root that was not found.
 */
#include "game/ui/SUIFW/UiNodeHelper.h"

namespace velmora::SUIFW {

eng::Transform* UiNodeHelper::FindTheChildNode(eng::Transform* parent, std::string_view name) {
  if (parent == nullptr) return nullptr;
  const int count = parent->childCount();
  for (int i = 0; i < count; ++i) {
    eng::Transform* child = parent->GetChild(i);
    if (child->gameObject()->name() == name) return child;
  }
  for (int i = 0; i < count; ++i) {
    if (eng::Transform* hit = FindTheChildNode(parent->GetChild(i), name)) return hit;
  }
  return nullptr;
}

}  // namespace velmora::SUIFW
