// SPDX-License-Identifier: MIT
// The way back from every step that rewrites netsubs.dat in bulk (the sort, an import, a
// deletion, a replacement, a restore): before the step writes anything, the list is
// copied to netsubs.bak (the older backups move down to netsubs.bk1 and netsubs.bk2) and a
// mark, netsubs.run, says that the step runs; both are flushed with their directory. The
// mark goes only once the step's writes are flushed. A start of any mode that finds the
// mark puts the list back from netsubs.bak, so a crash at any moment leaves the list as
// it was before the step or as the step left it, never anything between.
//
// All of it runs under the list's exclusive lock, held by the caller's open list: another
// instance never sees the mark of a step that is still running as an interrupted one.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/record_file.h"

namespace netsubs {

// The backups, newest first. Three: an undone step can itself be undone (a restore makes
// the replaced list the newest backup) with one older state still kept behind them.
inline constexpr std::array<std::string_view, 3> kBackupNames{"netsubs.bak", "netsubs.bk1", "netsubs.bk2"};
// Present while a bulk step runs (and after a crash in one); text, for a curious reader.
inline constexpr std::string_view kBulkStepMarkName = "netsubs.run";
// Which step made each backup, a line for each, newest first.
inline constexpr std::string_view kBackupIndexName = "netsubs.bki";

// The step names, as messages say them: "the last sort was interrupted".
inline constexpr std::string_view kSortStep = "sort", kImportStep = "import", kDeletionStep = "deletion",
                                  kReplacementStep = "replacement", kRestoreStep = "restore";

class NetSubList;

// The entries of every name a step uses beside the list (the backups, the index, the mark
// and the new files before their renames), found by one search of the directory; a name's
// own spelling where it has none. A step searches once, as it starts, and works on what
// it found to its end (the put-back too).
class StepNames {
 public:
  // From the list's own search when it looked for them too (FindBulkStepNamesWith) and the
  // directory is as it was then; otherwise searched for now.
  static StepNames Found(const NetSubList* searched = nullptr);
  const std::string& operator()(std::string_view name) const;

  static constexpr std::size_t kCount = 8;

 private:
  std::array<std::string, kCount> paths_;
};

// The next search of `netsubs` for the list finds a bulk step's names too, so that a step
// that opens the list and then starts a BulkStep on it searches the directory once.
void FindBulkStepNamesWith(NetSubList& netsubs);

// One bulk step on an open list. The constructor makes the backup and the mark; the step
// may write only when Started() is ok. Then End() once its writes are flushed, or
// PutBack() when it fails part way. A step left without either (the program ended by a
// runtime error or a signal) keeps its mark, and the next start puts the list back.
class BulkStep {
 public:
  // What becomes of the backups already there: each moves one place down (the oldest
  // goes), or, for a restore, the newest is replaced and the older ones stay.
  enum class Backups { kRotate, kReplaceNewest };
  // `list` must be open read-write (so under its exclusive lock) and stay open until the
  // step has ended or been put back. `searched`: the list as it was opened, whose search
  // may have found the step's names too (FindBulkStepNamesWith).
  BulkStep(const dos::RecordFile& list, std::string_view step, Backups backups = Backups::kRotate,
           const NetSubList* searched = nullptr);
  BulkStep(const dos::RecordFile& list, std::string_view step, Backups backups, StepNames names);
  ~BulkStep();
  BulkStep(const BulkStep&) = delete;
  BulkStep& operator=(const BulkStep&) = delete;

  // Why the step may not start (nothing of the list was touched), and the file that failed
  // (a backup's name, or the mark's), for the step's own message.
  const dos::IoResult& Started() const { return started_; }
  const std::string& FailedFile() const { return failed_file_; }

  // The step's writes are done: flushes the list, then removes the mark.
  dos::IoResult End();
  // The step failed part way: writes the backup over the list, flushes it and removes the
  // mark. When that fails the mark stays, for the next start.
  dos::IoResult PutBack();

  std::string_view Step() const { return step_; }

 private:
  dos::IoResult Begin(Backups backups);
  dos::IoResult Failed(const dos::IoResult& result, std::string_view file);

  const dos::RecordFile& list_;
  std::string step_;
  StepNames names_;
  dos::IoResult started_;
  std::string failed_file_;
  bool marked_ = false;
};

// For the checked steps of a bulk step: when `result` failed, the list is put back at
// once if it can be (from the step that is running), and the program ends with its
// runtime error at "operation (netsubs.dat: ...)", which says whether the list is back as
// it was or will be at the next start. No step running: the plain runtime error.
void EndIfBulkStepFailed(const dos::IoResult& result, std::string_view operation);

// What the start-up check found.
struct PutBackAtStart {
  enum class Outcome {
    kNothing,  // no step was interrupted (or another instance's step is running)
    kPutBack,  // the list is as it was before the interrupted `step`
    kFailed,   // it could not be put back: `error`; the mark stays
  };
  Outcome outcome = Outcome::kNothing;
  std::string step;
  dos::ErrorCode error = dos::kNoError;
};

// Puts the list back when a bulk step was interrupted. It costs one look-up of a name
// when none was. Run at the start of every mode, before the list is touched.
PutBackAtStart PutBackInterruptedStep();
// "The last sort was interrupted: netsubs.dat is as before it" (76 columns at most, for
// row 25), or for kFailed the place of the runtime error that follows; empty for kNothing.
std::string PutBackText(const PutBackAtStart& found);

// What --restore did.
struct Restore {
  enum class Outcome { kRestored, kNoBackup, kFailed };
  Outcome outcome = Outcome::kFailed;
  dos::ErrorCode error = dos::kNoError;
  std::string failed_file;
  std::string step;  // that made the backup, "" when not known
  std::time_t made = 0;
  std::int64_t records_before = 0, records_after = 0;
};

// Puts the newest backup back as the open list (read-write) and makes the list it
// replaces the newest backup, so that a second restore undoes the first. It runs as a
// bulk step: a crash in the middle leaves the list as it was before it.
// `searched` as for BulkStep.
Restore RestoreNewestBackup(const dos::RecordFile& list, const NetSubList* searched = nullptr);

}  // namespace netsubs
