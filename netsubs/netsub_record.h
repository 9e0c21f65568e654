// The 163-byte record of netsubs.dat: one network conference (net sub).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "netsubs/short_string.h"

namespace netsubs {

struct NetSubRecord {
  std::uint8_t NetId;           // conference number, 0..255
  ShortString<80> NetSub;       // conference name
  ShortString<80> Comment;
};

constexpr std::size_t kNetSubRecordSize = 163;
static_assert(sizeof(NetSubRecord) == kNetSubRecordSize);
static_assert(offsetof(NetSubRecord, NetId) == 0);
static_assert(offsetof(NetSubRecord, NetSub) == 1);
static_assert(offsetof(NetSubRecord, Comment) == 82);
static_assert(std::is_trivially_copyable_v<NetSubRecord> && std::is_standard_layout_v<NetSubRecord>);

inline std::span<std::uint8_t, kNetSubRecordSize> BytesOf(NetSubRecord& record) {
  return std::span<std::uint8_t, kNetSubRecordSize>(reinterpret_cast<std::uint8_t*>(&record),
                                                    kNetSubRecordSize);
}
inline std::span<const std::uint8_t, kNetSubRecordSize> BytesOf(const NetSubRecord& record) {
  return std::span<const std::uint8_t, kNetSubRecordSize>(
      reinterpret_cast<const std::uint8_t*>(&record), kNetSubRecordSize);
}

}  // namespace netsubs
