// SPDX-License-Identifier: MIT
// The in-place sort of netsubs.dat by NetId: Shell's method with the gaps n div 2 halved
// down to 1, two records in memory, every pair read afresh from the one open file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"
#include "netsubs/sort_file.h"
#include "ui/toolkit.h"

namespace netsubs {

// Opens the list read-write, shows the count line, sorts and closes. Every failing step
// ends the program with its runtime error; a list that another program holds is left
// as it is, and the result is false. `netsubs` starts a new visit (NetSubList::NewVisit).
bool SortNetSubs(ui::Toolkit& toolkit, NetSubList& netsubs);
// The same on a list of its own.
inline bool SortNetSubs(ui::Toolkit& toolkit) {
  NetSubList netsubs;
  return SortNetSubs(toolkit, netsubs);
}

// The same sort without the screen, for a script: returns the count sorted, or nothing
// when another program holds the list.
std::optional<std::int32_t> SortNetSubList(NetSubList& netsubs);

// " N records sorted ": the count line's text.
std::string SortCountLine(std::int32_t count);

// Where the count line stands; it stays on the backdrop for the rest of the run.
inline constexpr int kSortCountLineColumn = 30, kSortCountLineRow = 20;

// The count line on row 20, sent to the terminal at once: the sort after it may take long.
void ShowSortCountLine(ui::Toolkit& toolkit, std::int32_t count);

// The sort of `count` records on a file already open, flushed to the disk after the last
// exchange. An ending signal (dos::kEndingSignals) that arrives meanwhile is acted on
// between two steps, never inside an exchange. It needs no screen.
void SortNetSubRecords(SortFile& file, std::int32_t count);

// Record numbers j and k count from 1. Reads record j into a and record k into b.
void ReadNetSubPair(SortFile& file, std::int32_t j, std::int32_t k, NetSubRecord& a, NetSubRecord& b);

// The exchange of records j and k: `first` (the record read at k) goes to j, `second` (the
// record read at j) to k. When a write fails, what it changed is put back before the
// program ends, so the file still holds each record once.
void WriteNetSubPair(SortFile& file, std::int32_t j, std::int32_t k, const NetSubRecord& first,
                     const NetSubRecord& second);

}  // namespace netsubs
