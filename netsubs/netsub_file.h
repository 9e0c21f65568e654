// The operations through which every screen reaches netsubs.dat. Each one that touches
// the file opens it, does its one thing and closes it again, so every call sees the
// file as it is now; nothing is cached and no failure is left pending.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/record_file.h"
#include "netsubs/netsub_record.h"

namespace netsubs {

// The name the operations below work on; "Netsubs.dat" after EnsureNetSubFile. Names are
// matched without regard to case, so any spelling reaches the same file.
void BindNetSubFile(std::string_view name);
const std::string& NetSubFileName();
// The file's name as it is on disk, whatever spelling is bound; the name a new list gets
// when there is none. For messages, which then read the same whatever ran before.
std::string NetSubFileOnDisk();

// Binds `name`; when no entry of that name exists, creates netsubs.dat empty. An existing
// file is left untouched; a failure to create it is not reported.
void EnsureNetSubFile(std::string_view name = "Netsubs.dat");

// Whole records in the file; 0 when it cannot be opened.
std::int32_t NetSubCount();

// Reads record n into `record`. At or past the end only the bytes that are there replace
// the start of the record; when the file cannot be opened the record stays as it was.
void ReadNetSub(std::int32_t n, NetSubRecord& record);
// The same read on a list that the caller holds open, for a caller that reads every record.
void ReadNetSubFrom(const dos::RecordFile& list, std::int32_t n, NetSubRecord& record);

// Writes record n (n equal to the count appends) and flushes it to the disk; fails unless
// all 163 bytes were written and flushed.
dos::IoResult WriteNetSub(std::int32_t n, const NetSubRecord& record);

// Writes `record` after the last whole record as the file stands at the write, under the
// same lock, and flushes it; when saved, `n` gets its record number. So a record that another
// instance added meanwhile is kept, not written over.
dos::IoResult AppendNetSub(const NetSubRecord& record, std::int32_t& n);

// Appends `records` in one write after the last whole record, under the list's exclusive
// lock, and flushes them: all of them or, on any failure, none (the list as it was).
// `first` gets the number of the first. The cost per record does not grow with the list.
// A list that would pass the largest record number takes none (disk write error).
dos::IoResult AppendNetSubs(std::span<const NetSubRecord> records, std::int32_t& first);

// All 163 bytes zero: NetId 0, both strings empty.
void ClearNetSub(NetSubRecord& record);

}  // namespace netsubs
