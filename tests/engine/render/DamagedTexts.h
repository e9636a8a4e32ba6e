#pragma once
// Damaged copies of a good file for parser tests: every prefix of `good`, and for every position
// each of `swaps` written over the byte there. A parser must take each one cleanly.

#include <string>
#include <string_view>

namespace eng::test {

template <typename Fn>
void ForEachDamagedText(const std::string& good, std::string_view swaps, Fn&& fn) {
  for (size_t i = 0; i <= good.size(); ++i) {
    fn(good.substr(0, i));
    if (i == good.size()) break;
    for (char c : swaps) {
      std::string t = good;
      t[i] = c;
      fn(t);
    }
  }
}

}  // namespace eng::test
