// SPDX-License-Identifier: MIT
// A length byte followed by up to N characters (code page 437 bytes), with no terminator:
// N + 1 bytes in memory and on disk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace netsubs {

template <std::size_t N>
struct ShortString {
  static_assert(N <= 255, "the length must fit its byte");
  static constexpr std::size_t kCapacity = N;

  std::uint8_t length;
  std::uint8_t chars[N];

  // A length byte above the capacity (a damaged file, or one written by other software)
  // reads as the capacity, so no reader looks past the field.
  std::size_t size() const { return std::min<std::size_t>(length, N); }
  std::string_view view() const { return {reinterpret_cast<const char*>(chars), size()}; }

  // Rewrites only the length byte and the characters; the bytes after them keep what
  // they held. A longer text is cut to the capacity.
  void Assign(std::string_view text) {
    const std::size_t kept = std::min(text.size(), N);
    length = static_cast<std::uint8_t>(kept);
    std::memcpy(chars, text.data(), kept);
  }
};

}  // namespace netsubs
