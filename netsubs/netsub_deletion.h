// SPDX-License-Identifier: MIT
// Taking one record out of netsubs.dat, the editor's F8: the records after it move up one
// place and the file is one record shorter. It runs as a bulk step (netsubs/list_backup.h):
// the list is backed up first, so that --restore undoes the deletion, and a crash in the
// middle of it is put back at the next start.
#pragma once

#include <cstdint>
#include <string>

#include "dos/dos_error.h"
#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"

namespace netsubs {

struct NetSubDeletion {
  enum class Outcome {
    kDeleted,
    kNotDeleted,          // `error` (in `failed_file` when not the list); the list as it was
    kChangedElsewhere,    // the list no longer holds the record as read there
    kInUse,               // another instance holds the list
    kPutBackAtNextStart,  // `error`, and even putting the list back failed: the next start does
  };
  Outcome outcome = Outcome::kDeleted;
  dos::ErrorCode error = dos::kNoError;
  std::string failed_file;
  bool ok() const { return outcome == Outcome::kDeleted; }
};

// Takes record n out of the list, under its exclusive lock and only while the list still
// holds `as_read` there (the same compare as a save's), and flushes the list. A failure
// after the backup puts the list back from it.
NetSubDeletion DeleteNetSub(NetSubList& netsubs, std::int32_t n, const NetSubRecord& as_read);

// Why a deletion failed, as "Record not deleted: REASON - press a key" says it; at most
// 42 characters, so that the message fits row 25.
std::string ReasonOf(const NetSubDeletion& deletion);

}  // namespace netsubs
