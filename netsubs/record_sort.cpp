// SPDX-License-Identifier: MIT
// The sort keeps nothing of the file in memory but the two records of the pair at hand:
// every comparison reads both afresh and every exchange writes both back, so the cost is
// exactly two positioned reads per comparison and two positioned writes per exchange, and
// no other system call per step.
//
// Between the two writes of an exchange one record stands in the file twice and the other
// not at all. A failing write is undone before the program ends. The ending signals
// (dos::kEndingSignals and the real-time ones, all but a fault of the program's own) are
// held for the length of the sort and only noted; between two steps the note is checked
// and a signal that came is handed on at once.
// Masking the signals around each exchange would do the same at two more system calls an
// exchange, which costs about a quarter of the sort's time. So the file holds a
// permutation of its records whenever the program can stop by a signal it can catch.
//
// Counters are 32 bits wide, so lists of more than 32767 records sort whole.
#include "netsubs/record_sort.h"

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/record_file.h"
#include "dos/runtime_error.h"
#include "dos/signals.h"
#include "netsubs/list_backup.h"
#include "netsubs/netsub_file.h"

namespace netsubs {
namespace {

constexpr std::string_view kOperation = "SortNetSubs";
constexpr std::string_view kCountLineTail = " records sorted ";

// A failed step ends the program; during the sort the list is put back from its backup
// first, when it can be.
void Check(const dos::IoResult& result) { EndIfBulkStepFailed(result, kOperation); }

// Zero-based record number of the algorithm's record j.
std::int32_t FileNumberOf(std::int32_t j) { return j - 1; }

// Puts `record` back where a failed write may have left part of another; best effort, as
// the program is about to end with the first failure's code.
void PutBackIfTouched(SortFile& file, const dos::IoResult& failed, std::int32_t number,
                      const NetSubRecord& record) {
  if (failed.count > 0) file.WriteRecord(number, record);
}

}  // namespace

std::string SortCountLine(std::int32_t count) {
  std::string line(" ");
  line.append(ui::NumberText(count)).append(kCountLineTail);
  return line;
}

void ReadNetSubPair(SortFile& file, std::int32_t j, std::int32_t k, NetSubRecord& a, NetSubRecord& b) {
  Check(file.ReadRecord(FileNumberOf(j), a));
  Check(file.ReadRecord(FileNumberOf(k), b));
}

void WriteNetSubPair(SortFile& file, std::int32_t j, std::int32_t k, const NetSubRecord& first,
                     const NetSubRecord& second) {
  const dos::IoResult at_j = file.WriteRecord(FileNumberOf(j), first);
  if (!at_j.ok()) {
    PutBackIfTouched(file, at_j, FileNumberOf(j), second);
    Check(at_j);
  }
  const dos::IoResult at_k = file.WriteRecord(FileNumberOf(k), second);
  if (!at_k.ok()) {
    PutBackIfTouched(file, at_k, FileNumberOf(k), first);
    file.WriteRecord(FileNumberOf(j), second);
    Check(at_k);
  }
}

void ShowSortCountLine(ui::Toolkit& toolkit, std::int32_t count) {
  toolkit.PutText(kSortCountLineColumn, kSortCountLineRow, ui::kWhite, ui::kBlue, SortCountLine(count));
  toolkit.Present();  // the count line, and the menu gone, while the sort runs
}

void SortNetSubRecords(SortFile& file, std::int32_t count) {
  dos::EndingSignalHold hold;
  NetSubRecord a, b;
  bool exchanged = false;
  for (std::int32_t gap = count / 2; gap > 0; gap /= 2) {
    for (std::int32_t i = gap + 1; i <= count; ++i) {
      for (std::int32_t j = i - gap; j > 0; j -= gap) {
        hold.DeliverHeld();
        const std::int32_t k = j + gap;
        ReadNetSubPair(file, j, k, a, b);
        if (a.NetId <= b.NetId) break;
        WriteNetSubPair(file, j, k, b, a);
        exchanged = true;
      }
    }
  }
  // The sorted order reaches the disk before the sort counts as done.
  if (exchanged) Check(file.SyncData());
}

namespace {

// Opens the list read-write, backs it up, tells `announce` its count, sorts it and closes
// it (all checked); nothing when another program holds the list. A backup that cannot be
// made ends the program before anything is shown or written, at the file that failed.
template <typename Announce>
std::optional<std::int32_t> SortOpenedList(NetSubList& netsubs, Announce announce) {
  FindBulkStepNamesWith(netsubs);
  auto list = netsubs.Open(dos::RecordFile::Mode::kReadWrite);
  if (list.IsLockedElsewhere()) return std::nullopt;
  const dos::IoResult size = list.Size();
  Check(size);
  BulkStep step(list, kSortStep, BulkStep::Backups::kRotate, &netsubs);
  dos::EndIfFailed(step.Started(), kOperation, step.FailedFile());
  RecordSortFile file(list);
  const std::int32_t count = NetSubCountOfSize(size.count);
  announce(count);
  SortNetSubRecords(file, count);
  Check(step.End());
  Check(list.Close());
  return count;
}

}  // namespace

bool SortNetSubs(ui::Toolkit& toolkit, NetSubList& netsubs) {
  netsubs.NewVisit();
  return SortOpenedList(netsubs, [&](std::int32_t count) { ShowSortCountLine(toolkit, count); }).has_value();
}

std::optional<std::int32_t> SortNetSubList(NetSubList& netsubs) {
  return SortOpenedList(netsubs, [](std::int32_t) {});
}

}  // namespace netsubs
