// SPDX-License-Identifier: MIT
#include "netsubs/netsub_find.h"

#include <algorithm>
#include <climits>

#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {

// Written out instead of using tolower, so that neither the locale nor a negative char changes the
// result.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Holds(std::string_view field, std::string_view text) {
  const auto same = [](char a, char b) { return AsciiLower(a) == AsciiLower(b); };
  // An empty text is found in a field that has any bytes, but not in an empty field.
  return std::search(field.begin(), field.end(), text.begin(), text.end(), same) != field.end();
}

}  // namespace

bool NetSubHolds(const NetSubRecord& record, std::string_view text) {
  return Holds(record.NetSub.view(), text) || Holds(record.Comment.view(), text);
}

std::optional<std::int32_t> FindNetSub(const dos::RecordFile& list, std::int32_t from,
                                       std::string_view text) {
  const std::int32_t count = NetSubCountOf(list);
  if (from < 0 || from >= count) from = 0;
  NetSubRecord record;
  // With 5 records and from 3, the order is 3, 4, 0, 1, 2. The 64-bit step keeps from + step from
  // overflowing, and an empty list never reaches the division by count.
  for (std::int64_t step = 0; step < count; ++step) {
    const auto n = static_cast<std::int32_t>((from + step) % count);
    // Without this, a short read would leave the previous record's text to match under the wrong
    // number.
    ClearNetSub(record);
    ReadNetSubFrom(list, n, record);
    if (NetSubHolds(record, text)) return n;
  }
  return std::nullopt;
}

std::optional<std::int32_t> RecordNumberIn(std::string_view text, bool hash_needed) {
  if (text.starts_with('#'))
    text.remove_prefix(1);
  else if (hash_needed)
    return std::nullopt;
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t n = 0;
  // Capped at each digit, so a long run of digits cannot overflow: 150 goes 1, 15, 150.
  for (const char c : text) n = std::min<std::int64_t>(INT32_MAX, n * 10 + (c - '0'));
  return static_cast<std::int32_t>(n);
}

}  // namespace netsubs
