// SPDX-License-Identifier: MIT
// Looking for a net sub by a piece of its text, and for a record by its number, as an
// operator types them: "general" finds KVN_GENERAL, "#150" names record 150.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dos/record_file.h"
#include "netsubs/netsub_record.h"

namespace netsubs {

// Whether the record's Net Sub or Comment holds `text`, letters of ASCII in any case; the
// other bytes of code page 437 only as themselves.
bool NetSubHolds(const NetSubRecord& record, std::string_view text);

// The first record of the open list from `from` on, wrapping once round to the one before
// `from`, that holds `text`. A `from` at or past the end starts at record 0.
std::optional<std::int32_t> FindNetSub(const dos::RecordFile& list, std::int32_t from, std::string_view text);

// The record number that `text` names: digits, with a "#" before them, or (when
// `hash_needed` is false) without. A number too large for a record number reads as
// INT32_MAX, out of every list's range. Anything else: nothing.
std::optional<std::int32_t> RecordNumberIn(std::string_view text, bool hash_needed);

}  // namespace netsubs
