// SPDX-License-Identifier: MIT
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
// A checked step on the list: when `result` failed, the program ends with its runtime
// error at "operation (the name on disk)", or with EndListInUse when another program holds
// the list. The name is looked up only then, not at every step of a long run.
void EndIfListStepFailed(const dos::IoResult& result, std::string_view operation);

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

// The list opened to read, for a step that counts and reads through one open (and one
// look-up of the name); IsLockedElsewhere tells when another instance holds it.
dos::RecordFile OpenNetSubFileToRead();
// Whole records in an open list; 0 when it did not open.
std::int32_t NetSubCountOf(const dos::RecordFile& list);

// What became of a save. A save either reached the disk or left the file as it was; only
// when even putting the file back failed may the record be in it, unflushed.
struct NetSubSave {
  enum class Outcome { kSaved, kNotSaved, kChangedElsewhere, kMayBeSaved };
  Outcome outcome = Outcome::kSaved;
  dos::ErrorCode error = dos::kNoError;  // why, when not saved or maybe saved
  bool ok() const { return outcome == Outcome::kSaved; }
};

// Writes record n (n equal to the count appends) and flushes it; fails unless all 163
// bytes were written and flushed, and then takes the write back.
dos::IoResult WriteNetSub(std::int32_t n, const NetSubRecord& record);

// Writes `record` over record n, under the lock, only while the stored record is still
// `as_read`, the record the caller read there: a record that another instance changed or
// moved (a sort) meanwhile is left alone, kChangedElsewhere.
NetSubSave ReplaceNetSub(std::int32_t n, const NetSubRecord& as_read, const NetSubRecord& record);

// Appends `records` in one write after the last whole record as the file stands at the
// write, under the list's exclusive lock, and flushes them: all of them or, on a failure,
// none (the list as it was), unless kMayBeSaved says that even putting it back failed.
// `first` gets the number of the first when saved or maybe saved. So a record that another
// instance added meanwhile is kept, not written over. The cost per record does not grow
// with the list. A list that would pass the largest record number takes none (disk write
// error).
NetSubSave AppendNetSubs(std::span<const NetSubRecord> records, std::int32_t& first);
// The same append on a list that the caller holds open read-write (a bulk step, which
// backs the list up first under the same lock); the list stays open.
NetSubSave AppendNetSubsTo(const dos::RecordFile& list, std::span<const NetSubRecord> records,
                           std::int32_t& first);
// The list opened read-write, under its exclusive lock, for a bulk step.
dos::RecordFile OpenNetSubFileToWrite();
// The editor's F2 on the new record: AppendNetSubs of the one record, `n` its number.
NetSubSave AppendNetSub(const NetSubRecord& record, std::int32_t& n);

// All 163 bytes zero: NetId 0, both strings empty.
void ClearNetSub(NetSubRecord& record);

}  // namespace netsubs
