// SPDX-License-Identifier: MIT
// The 163-byte record of netsubs.dat: one network conference (net sub).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "netsubs/short_string.h"

namespace netsubs {

struct NetSubRecord {
  std::uint8_t NetId;      // conference number, 0..255
  ShortString<80> NetSub;  // conference name
  ShortString<80> Comment;
};

constexpr std::size_t kNetSubRecordSize = 163;
static_assert(sizeof(NetSubRecord) == kNetSubRecordSize);
static_assert(offsetof(NetSubRecord, NetId) == 0);
static_assert(offsetof(NetSubRecord, NetSub) == 1);
static_assert(offsetof(NetSubRecord, Comment) == 82);
static_assert(std::is_trivially_copyable_v<NetSubRecord> && std::is_standard_layout_v<NetSubRecord>);

// Record n stands at byte 163 x n; a file holds size div 163 whole records (counted as
// wide as a record number can be).
inline std::int64_t NetSubOffset(std::int32_t n) {
  return static_cast<std::int64_t>(n) * static_cast<std::int64_t>(kNetSubRecordSize);
}
inline std::int32_t NetSubCountOfSize(std::int64_t bytes) {
  const std::int64_t count = bytes / static_cast<std::int64_t>(kNetSubRecordSize);
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

inline std::span<std::uint8_t, kNetSubRecordSize> BytesOf(NetSubRecord& record) {
  return std::span<std::uint8_t, kNetSubRecordSize>(reinterpret_cast<std::uint8_t*>(&record),
                                                    kNetSubRecordSize);
}
inline std::span<const std::uint8_t, kNetSubRecordSize> BytesOf(const NetSubRecord& record) {
  return std::span<const std::uint8_t, kNetSubRecordSize>(reinterpret_cast<const std::uint8_t*>(&record),
                                                          kNetSubRecordSize);
}

}  // namespace netsubs
