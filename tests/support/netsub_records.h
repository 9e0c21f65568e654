// SPDX-License-Identifier: MIT
// Net sub records for tests, and their bytes as netsubs.dat holds them. A record made here
// is what the editor writes for a fresh record: the Net ID, each string's length byte and
// characters, zeros everywhere else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netsubs/netsub_record.h"
#include "tests/support/joined.h"

namespace testing_support {

inline netsubs::NetSubRecord MakeNetSub(std::uint8_t id, std::string_view sub, std::string_view comment) {
  netsubs::NetSubRecord record{};
  record.NetId = id;
  record.NetSub.Assign(sub);
  record.Comment.Assign(comment);
  return record;
}

// Record k of the numbered list: NetId k mod 256, "Sub k", "Comment k".
inline netsubs::NetSubRecord NumberedNetSub(int k) {
  return MakeNetSub(static_cast<std::uint8_t>(k % 256), "Sub " + std::to_string(k),
                    "Comment " + std::to_string(k));
}

inline std::vector<netsubs::NetSubRecord> NumberedNetSubs(int count) {
  std::vector<netsubs::NetSubRecord> records;
  for (int k = 0; k < count; ++k) records.push_back(NumberedNetSub(k));
  return records;
}

inline std::vector<std::uint8_t> BytesOfRecords(const std::vector<netsubs::NetSubRecord>& records) {
  std::vector<std::vector<std::uint8_t>> each;
  for (const auto& record : records) {
    const auto span = netsubs::BytesOf(record);
    each.emplace_back(span.begin(), span.end());
  }
  return Joined(each);
}

// The 163 bytes of one fresh record.
inline std::vector<std::uint8_t> RecordBytes(std::uint8_t id, std::string_view sub,
                                             std::string_view comment) {
  return BytesOfRecords({MakeNetSub(id, sub, comment)});
}

}  // namespace testing_support
