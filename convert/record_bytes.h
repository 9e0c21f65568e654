// SPDX-License-Identifier: MIT
// Byte access to DOS records: little-endian integers and length-prefixed texts. This is the
// one place that knows the byte order; callers pass offsets that leave room for the value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace convert {

constexpr std::uint16_t LoadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

constexpr std::uint32_t LoadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(LoadU16(bytes, offset)) |
         (static_cast<std::uint32_t>(LoadU16(bytes, offset + 2)) << 16);
}

constexpr void StoreU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void StoreU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  StoreU16(bytes, offset, static_cast<std::uint16_t>(value));
  StoreU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// The characters of the text whose length byte is at `offset`. A length that runs past the
// end of the record is clipped there, so a damaged record can never be read beyond.
inline std::string_view TextAt(std::span<const std::uint8_t> record, std::size_t offset) {
  const std::size_t room = record.size() - offset - 1;
  const std::size_t length = std::min<std::size_t>(record[offset], room);
  return {reinterpret_cast<const char*>(record.data() + offset + 1), length};
}

}  // namespace convert
