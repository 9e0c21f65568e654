// SPDX-License-Identifier: MIT
// The elements of several lists one after the other: record bytes into a file's bytes,
// key lists into one script.
#pragma once

#include <initializer_list>
#include <vector>

namespace testing_support {

template <typename Lists>
auto Joined(const Lists& lists) {
  typename Lists::value_type joined;
  for (const auto& list : lists) joined.insert(joined.end(), list.begin(), list.end());
  return joined;
}

template <typename T>
std::vector<T> Joined(std::initializer_list<std::vector<T>> lists) {
  return Joined<std::initializer_list<std::vector<T>>>(lists);
}

}  // namespace testing_support
