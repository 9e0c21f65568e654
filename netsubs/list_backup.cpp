// SPDX-License-Identifier: MIT
// The order of a bulk step's start is what makes it safe: the copy is written and flushed
// under a name of its own, then renamed into place (the older copies moved down first),
// then the mark is written and flushed, and one flush of the directory makes all of the
// new entries durable together. Until that flush is done the step writes nothing, so a
// crash before it leaves the list untouched and a crash after it finds the mark and a
// whole backup. No file of these names is ever written through: a new file replaces an
// entry (unlink, then an exclusive create) and the older copies move by rename, so a link
// named like a backup never leads a write into the list.
#include "netsubs/list_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "dos/file_copy.h"
#include "dos/file_descriptor.h"
#include "dos/name_lookup.h"
#include "dos/runtime_error.h"
#include "dos/transfer_all.h"
#include "netsubs/netsub_file.h"
#include "netsubs/netsub_record.h"

namespace netsubs {
namespace {

// A new backup until it is renamed into place; the index likewise; the backup a restore
// puts back, kept apart while the list it replaces takes its name.
constexpr std::string_view kNewBackupName = "netsubs.bk_", kNewIndexName = "netsubs.bi_",
                           kRestoreSourceName = "netsubs.rs_";
constexpr std::string_view kMarkSignature = "tessaringovale bulk step";
constexpr std::size_t kSmallTextLimit = 4096;

// Every name a step uses beside the list.
constexpr std::array<std::string_view, StepNames::kCount> kStepNames{
    kBackupNames[0],  kBackupNames[1], kBackupNames[2], kBulkStepMarkName,
    kBackupIndexName, kNewBackupName,  kNewIndexName,   kRestoreSourceName};
static_assert(!kStepNames.back().empty(), "every name of a step in the table");

// The step whose mark is set, for the runtime error of a checked step.
BulkStep* running_step = nullptr;

std::string Resolved(std::string_view name) { return dos::ResolveName(name); }

std::size_t StepNameIndex(std::string_view name) {
  return static_cast<std::size_t>(std::find(kStepNames.begin(), kStepNames.end(), name) - kStepNames.begin());
}

}  // namespace

StepNames StepNames::Found(const NetSubList* searched) {
  std::optional<std::vector<std::optional<std::string>>> found;
  if (searched != nullptr)
    if (auto also = searched->AlsoFound(kStepNames)) found = std::move(also->names);
  if (!found) found = dos::FindNames(kStepNames);
  StepNames names;
  for (std::size_t i = 0; i < kStepNames.size(); ++i)
    names.paths_[i] = (*found)[i].value_or(std::string(kStepNames[i]));
  return names;
}

const std::string& StepNames::operator()(std::string_view name) const { return paths_[StepNameIndex(name)]; }

void FindBulkStepNamesWith(NetSubList& netsubs) { netsubs.AlsoLookUp(kStepNames); }

namespace {

bool Exists(const std::string& name) {
  struct stat info;
  return lstat(name.c_str(), &info) == 0;
}

dos::IoResult ErrnoResult(dos::Access access) { return {dos::DiskErrorOf(errno, access), 0}; }

// True when `name` here is the entry of the file that the list's name leads to (the list
// a symbolic link to netsubs.bak, say): moving or replacing that entry would take the
// list's content away from under its link.
bool IsTheListsEntry(const std::string& name, const dos::RecordFile& open_list) {
  char list[PATH_MAX], here[PATH_MAX];
  if (realpath(open_list.Path().c_str(), list) == nullptr || realpath(".", here) == nullptr) return false;
  std::string entry(here);
  if (!entry.ends_with('/')) entry.push_back('/');
  return entry.append(name) == list;
}

// Every name a step writes must be free for a file: a directory or a device of that name,
// or the list's own file behind a link, refuses the step before anything is written.
dos::IoResult CheckNamesFree(const StepNames& names, const dos::RecordFile& list, std::string& failed_file) {
  for (const std::string_view name : kStepNames) {
    const std::string& path = names(name);
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if ((!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) || IsTheListsEntry(path, list)) {
      failed_file = path;
      return {dos::kAccessDenied, 0};
    }
  }
  return {};
}

// The first few KiB of a small text file of ours; empty when there is none.
std::string ReadSmallText(const std::string& path) {
  const dos::FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat info;
  if (!fd.IsOpen() || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::string text(kSmallTextLimit, '\0');
  const dos::Transfer read = dos::TransferAll(text.size(), [&](std::size_t done) {
    return ::read(fd.Get(), text.data() + done, text.size() - done);
  });
  text.resize(read.done);
  return text;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A small text file written anew and flushed; `name` is replaced as an entry.
dos::IoResult WriteNewTextFile(std::string_view name, std::string_view text) {
  const std::string path(name);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return ErrnoResult(dos::Access::kOpen);
  dos::FileDescriptor fd(
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644));
  if (!fd.IsOpen()) return ErrnoResult(dos::Access::kOpen);
  const dos::Transfer written = dos::WriteAll(fd.Get(), text);
  dos::IoResult result = dos::ResultOf(
      written, text.size(), dos::DiskErrorOf(written.errno_value, dos::Access::kWrite), dos::kDiskWriteError);
  if (result.ok() && fdatasync(fd.Get()) != 0 && errno != EINVAL && errno != EROFS)
    result = ErrnoResult(dos::Access::kWrite);
  if (const int failed = fd.Close(); result.ok() && failed != 0)
    result = {dos::DiskErrorOf(failed, dos::Access::kClose), 0};
  if (!result.ok()) unlink(path.c_str());
  return result;
}

dos::IoResult Renamed(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return ErrnoResult(dos::Access::kWrite);
  return {};
}

dos::IoResult Removed(std::string_view name) {
  const std::string path(name);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return ErrnoResult(dos::Access::kWrite);
  return {};
}

// The steps that made the backups, newest first, as far as the index tells.
std::vector<std::string> BackupSteps(const StepNames& names) {
  return LinesOf(ReadSmallText(names(kBackupIndexName)));
}

std::string IndexText(const std::vector<std::string>& steps) {
  std::string text;
  for (std::size_t i = 0; i < kBackupNames.size() && i < steps.size(); ++i)
    text.append(steps[i]).append("\n");
  return text;
}

std::string MarkText(std::string_view step) {
  std::string text(kMarkSignature);
  text.append("\n").append(step).append("\n");
  text.append(kBackupNames[0]).append(" holds the list as it was before this ").append(step);
  text.append("; the next start of tessaringovale puts it back\n");
  return text;
}

// What a file of the mark's name holds: a whole mark names its step; a torn one (a crash
// before its flush, so before the step wrote anything) is a start of one.
struct MarkFound {
  bool ours = false;
  std::string step;  // empty for a torn mark
};

MarkFound ReadMark() {
  const std::string text = ReadSmallText(Resolved(kBulkStepMarkName));
  const std::vector<std::string> lines = LinesOf(text);
  if (lines.size() >= 2 && text == MarkText(lines[1])) return {true, lines[1]};
  const std::string_view signature = kMarkSignature;
  return {text.starts_with(signature) || signature.starts_with(text), {}};
}

// Removes the mark and makes that durable: the step is over.
dos::IoResult Unmarked() {
  if (const dos::IoResult removed = Removed(kBulkStepMarkName); !removed.ok()) return removed;
  return dos::SyncDirectoryOf(kBulkStepMarkName);
}

}  // namespace

BulkStep::BulkStep(const dos::RecordFile& list, std::string_view step, Backups backups,
                   const NetSubList* searched)
    : BulkStep(list, step, backups, StepNames::Found(searched)) {}

BulkStep::BulkStep(const dos::RecordFile& list, std::string_view step, Backups backups, StepNames names)
    : list_(list), step_(step), names_(std::move(names)) {
  started_ = Begin(backups);
  if (!started_.ok()) {
    Removed(kNewBackupName);
    return;
  }
  marked_ = true;
  running_step = this;
}

dos::IoResult BulkStep::Failed(const dos::IoResult& result, std::string_view file) {
  failed_file_ = std::string(file);
  return result;
}

dos::IoResult BulkStep::Begin(Backups backups) {
  if (!list_.IsOpen())
    return Failed(list_.Opened().ok() ? dos::IoResult{dos::kGeneralFailure, 0} : list_.Opened(),
                  NetSubFileOnDisk());
  if (const dos::IoResult free = CheckNamesFree(names_, list_, failed_file_); !free.ok()) return free;
  // A mark that is there already is another step's, interrupted: it is put back at the
  // next start, and no step may take its place meanwhile.
  if (Exists(std::string(kBulkStepMarkName))) return Failed({dos::kAccessDenied, 0}, kBulkStepMarkName);
  if (const dos::IoResult copied = dos::CopyToNewFile(list_, kNewBackupName); !copied.ok())
    return Failed(copied, kBackupNames[0]);

  std::array<std::string, kBackupNames.size()> names;
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = names_(kBackupNames[i]);
  std::vector<std::string> steps = BackupSteps(names_);
  if (backups == Backups::kRotate) {
    for (std::size_t i = names.size() - 1; i > 0; --i) {
      if (!Exists(names[i - 1])) continue;
      if (const dos::IoResult moved = Renamed(names[i - 1], names[i]); !moved.ok())
        return Failed(moved, names[i]);
    }
    steps.insert(steps.begin(), step_);
  } else {
    if (steps.empty()) steps.emplace_back();
    steps[0] = step_;
  }
  if (const dos::IoResult placed = Renamed(std::string(kNewBackupName), names[0]); !placed.ok())
    return Failed(placed, names[0]);
  if (const dos::IoResult indexed = WriteNewTextFile(kNewIndexName, IndexText(steps)); !indexed.ok())
    return Failed(indexed, kBackupIndexName);
  if (const dos::IoResult moved = Renamed(std::string(kNewIndexName), names_(kBackupIndexName)); !moved.ok())
    return Failed(moved, kBackupIndexName);
  if (const dos::IoResult marked = WriteNewTextFile(kBulkStepMarkName, MarkText(step_)); !marked.ok())
    return Failed(marked, kBulkStepMarkName);
  if (const dos::IoResult synced = dos::SyncDirectoryOf(kBulkStepMarkName); !synced.ok()) {
    Removed(kBulkStepMarkName);
    return Failed(synced, kBulkStepMarkName);
  }
  return {};
}

BulkStep::~BulkStep() {
  if (running_step == this) running_step = nullptr;
}

dos::IoResult BulkStep::End() {
  if (!marked_) return {};
  if (const dos::IoResult synced = list_.SyncData(); !synced.ok()) return synced;
  if (const dos::IoResult unmarked = Unmarked(); !unmarked.ok()) return unmarked;
  marked_ = false;
  if (running_step == this) running_step = nullptr;
  return {};
}

dos::IoResult BulkStep::PutBack() {
  if (!marked_) return {};
  if (const dos::IoResult put = dos::CopyFileOver(names_(kBackupNames[0]), list_); !put.ok()) return put;
  return End();
}

void EndIfBulkStepFailed(const dos::IoResult& result, std::string_view operation) {
  if (result.ok()) return;
  std::string file = NetSubFileOnDisk();
  if (running_step != nullptr) {
    const std::string step(running_step->Step());
    const bool put_back = running_step->PutBack().ok();
    file.append(put_back ? ": put back as it was before the " : ": to be put back as it was before the ");
    file.append(step);
    if (!put_back) file.append(" at the next start");
  }
  dos::EndIfFailed(result, operation, file);
}

PutBackAtStart PutBackInterruptedStep() {
  using Outcome = PutBackAtStart::Outcome;
  struct stat info;
  if (lstat(std::string(kBulkStepMarkName).c_str(), &info) != 0) return {};
  if (!ReadMark().ours) return {};
  auto list = dos::RecordFile::OpenExisting(kNetSubFileName, dos::RecordFile::Mode::kReadWrite);
  // Another instance holds the list: the mark is its running step's.
  if (list.IsLockedElsewhere()) return {};
  if (!list.IsOpen() && list.Opened().error == dos::kFileNotFound) {
    dos::RecordFile::CreateNew(NetSubFileOnDisk()).Close();
    list = dos::RecordFile::OpenExisting(kNetSubFileName, dos::RecordFile::Mode::kReadWrite);
  }
  if (!list.IsOpen()) return {Outcome::kFailed, "step", list.Opened().error};
  // Read again under the lock: the step may have ended between the look and the lock.
  const MarkFound mark = ReadMark();
  if (!mark.ours) return {};
  // A torn mark: the step had not begun to write.
  if (mark.step.empty()) {
    Unmarked();
    return {};
  }
  dos::IoResult put = dos::CopyFileOver(Resolved(kBackupNames[0]), list);
  if (put.ok()) put = Unmarked();
  if (put.ok()) put = list.Close();
  if (!put.ok()) return {Outcome::kFailed, mark.step, put.error};
  return {Outcome::kPutBack, mark.step};
}

std::string PutBackText(const PutBackAtStart& found) {
  using Outcome = PutBackAtStart::Outcome;
  if (found.outcome == Outcome::kNothing) return {};
  std::string text = "The last " + found.step + " was interrupted";
  if (found.outcome == Outcome::kPutBack) return text + ": " + NetSubFileOnDisk() + " is as before it";
  return NetSubFileOnDisk() + ": the last " + found.step +
         " was interrupted and it could not be put back from " + Resolved(kBackupNames[0]);
}

Restore RestoreNewestBackup(const dos::RecordFile& list, const NetSubList* searched) {
  using Outcome = Restore::Outcome;
  Restore restore;
  const auto fail = [&](const dos::IoResult& result, std::string file) {
    restore.outcome = Outcome::kFailed;
    restore.error = result.error;
    restore.failed_file = std::move(file);
    Removed(kRestoreSourceName);
    return restore;
  };
  StepNames names = StepNames::Found(searched);
  const std::string newest = names(kBackupNames[0]);
  if (!Exists(newest)) {
    restore.outcome = Outcome::kNoBackup;
    return restore;
  }
  struct stat backup_info, list_info;
  {
    const auto backup = dos::RecordFile::OpenExistingPath(newest, dos::RecordFile::Mode::kReadOnly);
    if (!backup.IsOpen()) return fail(backup.Opened(), newest);
    if (fstat(backup.Descriptor().Get(), &backup_info) != 0 ||
        fstat(list.Descriptor().Get(), &list_info) != 0)
      return fail(ErrnoResult(dos::Access::kRead), newest);
    // A backup that is the list itself (a link to it) holds nothing to go back to.
    if (backup_info.st_dev == list_info.st_dev && backup_info.st_ino == list_info.st_ino)
      return fail({dos::kAccessDenied, 0}, newest);
    if (const dos::IoResult kept = dos::CopyToNewFile(backup, kRestoreSourceName); !kept.ok())
      return fail(kept, newest);
  }
  const std::vector<std::string> steps = BackupSteps(names);
  restore.step = steps.empty() ? std::string() : steps[0];
  restore.made = backup_info.st_mtime;
  restore.records_before = NetSubCountOfSize(list_info.st_size);
  restore.records_after = NetSubCountOfSize(backup_info.st_size);

  BulkStep step(list, kRestoreStep, BulkStep::Backups::kReplaceNewest, std::move(names));
  if (!step.Started().ok()) return fail(step.Started(), step.FailedFile());
  if (const dos::IoResult put = dos::CopyFileOver(kRestoreSourceName, list); !put.ok()) {
    step.PutBack();
    return fail(put, NetSubFileOnDisk());
  }
  if (const dos::IoResult ended = step.End(); !ended.ok()) return fail(ended, NetSubFileOnDisk());
  Removed(kRestoreSourceName);
  restore.outcome = Outcome::kRestored;
  return restore;
}

}  // namespace netsubs
