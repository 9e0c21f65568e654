// SPDX-License-Identifier: MIT
// Net sub records for tests, their bytes as netsubs.dat holds them, and a list file of them. A record made
// here is what the editor writes for a fresh record: the Net ID, each string's length byte and characters,
// zeros everywhere else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "netsubs/netsub_record.h"
#include "tests/support/joined.h"
#include "tests/support/temp_dir.h"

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

// A list file holding `records`, written as another program would (no look-up, no lock).
inline void WriteNetSubList(const std::vector<netsubs::NetSubRecord>& records,
                            const std::filesystem::path& path = "netsubs.dat") {
  WriteFileBytes(path, BytesOfRecords(records));
}

// Records with random bytes of every value in strings of every length from 0 to 80, then
// strings that hold every byte value in order, with random bytes after the strings and as
// the Net ID: what a list written by any software can hold. `fresh` gets each as the
// editor would make it, zeros after the strings.
inline std::vector<netsubs::NetSubRecord> EveryByteNetSubs(std::uint32_t seed,
                                                           std::vector<netsubs::NetSubRecord>& fresh) {
  std::mt19937 random(seed);
  auto text = [&](std::size_t length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
  };
  std::vector<netsubs::NetSubRecord> stored;
  auto add = [&](const std::string& sub, const std::string& comment) {
    netsubs::NetSubRecord record;
    for (std::uint8_t& byte : netsubs::BytesOf(record)) byte = static_cast<std::uint8_t>(random());
    record.NetSub.Assign(sub);
    record.Comment.Assign(comment);
    stored.push_back(record);
    fresh.push_back(MakeNetSub(record.NetId, sub, comment));
  };
  for (std::size_t length = 0; length <= 80; ++length) add(text(length), text(80 - length));
  for (int from = 0; from < 256; from += 80) {
    std::string every;
    for (int byte = from; byte < from + 80 && byte < 256; ++byte) every += static_cast<char>(byte);
    add(every, every);
  }
  return stored;
}

// The 163 bytes of one fresh record.
inline std::vector<std::uint8_t> RecordBytes(std::uint8_t id, std::string_view sub,
                                             std::string_view comment) {
  return BytesOfRecords({MakeNetSub(id, sub, comment)});
}

}  // namespace testing_support
