// SPDX-License-Identifier: MIT
#include "netsubs/netsub_deletion.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "netsubs/list_backup.h"
#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {

using Outcome = NetSubDeletion::Outcome;

NetSubDeletion Refused(Outcome outcome, dos::ErrorCode error = dos::kNoError, std::string file = {}) {
  return {outcome, error, std::move(file)};
}

// Whether record n is there, whole, as the caller read it.
bool HoldsAsRead(const dos::RecordFile& list, std::int64_t size, std::int32_t n,
                 const NetSubRecord& as_read) {
  if (n < 0 || NetSubOffset(n) + static_cast<std::int64_t>(kNetSubRecordSize) > size) return false;
  NetSubRecord stored;
  return list.ReadAt(NetSubOffset(n), BytesOf(stored)).ok() &&
         std::ranges::equal(BytesOf(stored), BytesOf(as_read));
}

// Every byte after record n (a trailing partial record too) one record nearer the start,
// a chunk at a time from the front, so that no chunk is written over before it is read;
// then the file is cut by one record.
dos::IoResult TakeOut(const dos::RecordFile& list, std::int32_t n, std::int64_t size) {
  constexpr std::int64_t kChunk = 64 * 1024;
  constexpr auto kRecord = static_cast<std::int64_t>(kNetSubRecordSize);
  std::vector<std::uint8_t> chunk;
  for (std::int64_t from = NetSubOffset(n) + kRecord; from < size; from += kChunk) {
    chunk.resize(static_cast<std::size_t>(std::min(kChunk, size - from)));
    if (const dos::IoResult read = list.ReadAt(from, chunk); !read.ok()) return read;
    if (const dos::IoResult written = list.WriteAt(from - kRecord, chunk); !written.ok()) return written;
  }
  return list.SetSize(size - kRecord);
}

}  // namespace

NetSubDeletion DeleteNetSub(NetSubList& netsubs, std::int32_t n, const NetSubRecord& as_read) {
  const dos::RecordFile list = OpenNetSubFileToWrite(netsubs);
  if (list.IsLockedElsewhere()) return Refused(Outcome::kInUse);
  if (!list.IsOpen()) return Refused(Outcome::kNotDeleted, list.Opened().error);
  const dos::IoResult size = list.Size();
  if (!size.ok()) return Refused(Outcome::kNotDeleted, size.error);
  if (!HoldsAsRead(list, size.count, n, as_read)) return Refused(Outcome::kChangedElsewhere);

  BulkStep step(list, kDeletionStep);
  if (!step.Started().ok()) return Refused(Outcome::kNotDeleted, step.Started().error, step.FailedFile());
  dos::IoResult done = TakeOut(list, n, size.count);
  if (done.ok()) done = step.End();  // flushes the list, then removes the mark
  if (done.ok()) return {};
  if (!step.PutBack().ok()) return Refused(Outcome::kPutBackAtNextStart, done.error);
  return Refused(Outcome::kNotDeleted, done.error);
}

std::string ReasonOf(const NetSubDeletion& deletion) {
  const std::string error(dos::ErrorText(deletion.error));
  switch (deletion.outcome) {
    case Outcome::kDeleted: return "";
    case Outcome::kChangedElsewhere: return "changed by another program";
    case Outcome::kInUse: return "in use by another program";
    case Outcome::kPutBackAtNextStart: return error + "; undone at next start";
    case Outcome::kNotDeleted: break;
  }
  if (deletion.failed_file.empty()) return error;
  return deletion.failed_file + ": " + error;  // the backup or the mark that could not be made
}

}  // namespace netsubs
