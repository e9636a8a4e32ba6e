#pragma once
// Small helpers for the id lists the meta systems keep (unlocked skins, trails, drop lists).

#include <algorithm>
#include <vector>

namespace velmora::meta_lists {

template <typename T>
bool Contains(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

template <typename T>
void RemoveAll(std::vector<T>& list, const T& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace velmora::meta_lists
