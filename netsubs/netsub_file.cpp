// SPDX-License-Identifier: MIT
#include "netsubs/netsub_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "dos/runtime_error.h"
#include "netsubs/list_in_use.h"

namespace netsubs {
namespace {

// An open that found nothing at the entry: the list may have been renamed.
bool FoundNothing(const dos::RecordFile& file) {
  // A list that another program holds is also not open, so the lock is ruled out before the error
  // is looked at.
  return !file.IsOpen() && !file.IsLockedElsewhere() && file.Opened().error == dos::kFileNotFound;
}

}  // namespace

bool NetSubList::LookUp() {
  // The stamp is taken before the search, so that a change made while the search runs leaves it
  // out of date instead of going unnoticed.
  stamp_ = dos::DirectoryStamp::Of(name_);
  // The list's own name goes first, so found[0] answers for the list and found[i + 1] for
  // also_names_[i].
  std::vector<std::string_view> names{name_};
  names.insert(names.end(), also_names_.begin(), also_names_.end());
  dos::EntriesBeginning beginning{also_prefix_, std::nullopt};
  std::vector<std::optional<std::string>> found =
      dos::FindNames(names, also_prefix_.empty() ? nullptr : &beginning);
  // With no entry found, path_ becomes the plain name. The next Open then tries that name first
  // instead of starting with a search.
  path_ = found[0].value_or(name_);
  also_found_.names.assign(std::make_move_iterator(found.begin() + 1), std::make_move_iterator(found.end()));
  also_found_.beginning = std::move(beginning.entries);
  also_searched_ = true;
  return found[0].has_value();
}

void NetSubList::AlsoLookUp(std::span<const std::string_view> names, std::string_view prefix) {
  if (std::equal(names.begin(), names.end(), also_names_.begin(), also_names_.end()) &&
      prefix == also_prefix_)
    return;
  also_names_.assign(names.begin(), names.end());
  also_prefix_ = prefix;
  // path_ stays usable for the list, so this flag alone marks also_found_ as belonging to an older
  // request until LookUp runs again.
  also_searched_ = false;
}

std::optional<NetSubList::AlsoFoundNames> NetSubList::AlsoFound(std::span<const std::string_view> names,
                                                                std::string_view prefix) const {
  // The names must match in order as well, because the caller pairs the results with them by
  // position.
  if (!also_searched_ || !std::equal(names.begin(), names.end(), also_names_.begin(), also_names_.end()) ||
      prefix != also_prefix_ || !stamp_.StillCurrent())
    return std::nullopt;
  return also_found_;
}

bool NetSubList::Find() {
  struct stat entry;
  // lstat does not follow a symbolic link, so a link whose target is gone still counts as an
  // entry, and EnsureNetSubFile creates nothing in its place.
  return (!path_.empty() && lstat(path_.c_str(), &entry) == 0) || LookUp();
}

void NetSubList::NewVisit() {
  if (stamp_.StillCurrent()) return;
  path_.clear();
  // The names another screen's step wanted are not searched for again with the list.
  also_names_.clear();
  also_prefix_.clear();
  also_searched_ = false;
}

dos::RecordFile NetSubList::Open(dos::RecordFile::Mode mode) {
  const bool searched = path_.empty();
  if (searched) LookUp();
  dos::RecordFile file = dos::RecordFile::OpenExistingPath(path_, mode);
  // The second try is only for an entry remembered from earlier. After a search in this very call,
  // or on a failure other than a missing file, the first result stands.
  if (searched || !FoundNothing(file)) return file;
  // LookUp overwrites path_, so the old spelling is copied for the compare. If netsubs.dat has
  // become NETSUBS.DAT, the paths differ and the new one is opened; with the same path the first
  // failure is returned.
  const std::string had = path_;
  if (!LookUp() || path_ == had) return file;
  return dos::RecordFile::OpenExistingPath(path_, mode);
}

std::string NetSubList::OnDisk() const {
  // While the directory is as it was, a search now would find what the last one found.
  if (!path_.empty() && stamp_.StillCurrent()) return path_;
  const std::optional<std::string> found = dos::FindName(name_);
  return found.value_or(name_);
}

std::string NetSubFileOnDisk() { return NetSubList().OnDisk(); }

void EndIfListStepFailed(NetSubList& list, const dos::IoResult& result, std::string_view operation) {
  // Tested before the general failure below, which would otherwise report a held list as an
  // ordinary runtime error.
  if (result.error == dos::kSharingViolation) EndListInUse();
  if (!result.ok()) dos::EndIfFailed(result, operation, list.OnDisk());
}

// When Find fails it has left path_ at the list's name, the very name created here, so the
// following Open reaches the new file without another search.
void EnsureNetSubFile(NetSubList& list) {
  // Created exclusively: should the search have missed a file of that name, it is kept.
  if (!list.Find()) dos::RecordFile::CreateNew(list.Name()).Close();
}

std::int32_t NetSubCount(NetSubList& list) { return NetSubCountOf(OpenNetSubFileToRead(list)); }

void ReadNetSub(NetSubList& list, std::int32_t n, NetSubRecord& record) {
  if (n < 0) return;
  ReadNetSubFrom(OpenNetSubFileToRead(list), n, record);
}

void ReadNetSubFrom(const dos::RecordFile& list, std::int32_t n, NetSubRecord& record) {
  if (n < 0 || !list.IsOpen()) return;
  // A read into a scratch copy, so that only the bytes that arrived reach the record.
  NetSubRecord scratch;
  const dos::IoResult read = list.ReadAt(NetSubOffset(n), BytesOf(scratch));
  // In a file of 200 bytes, record 1 starts at byte 163 and 37 bytes arrive; the other 126 keep
  // what the caller had. A caller that must not see old bytes clears the record first.
  if (read.count > 0) std::memcpy(&record, &scratch, static_cast<std::size_t>(read.count));
}

dos::RecordFile OpenNetSubFileToRead(NetSubList& list) { return list.Open(dos::RecordFile::Mode::kReadOnly); }

std::int32_t NetSubCountOf(const dos::RecordFile& list) {
  const dos::IoResult size = list.Size();
  return size.ok() ? NetSubCountOfSize(size.count) : 0;
}

dos::RecordFile OpenNetSubFileToWrite(NetSubList& list) {
  return list.Open(dos::RecordFile::Mode::kReadWrite);
}

namespace {

NetSubSave SaveOf(const dos::RecordFile::DurableWrite& written) {
  using Outcome = NetSubSave::Outcome;
  if (written.ok()) return {};
  // A failed write that was taken back leaves the list as it was; if taking it back failed too,
  // the new bytes may still be there.
  return {written.undo_failed ? Outcome::kMayBeSaved : Outcome::kNotSaved, written.result.error};
}

// A save the editor acknowledges is on the disk, not only in the cache; closing the list
// is part of it.
NetSubSave Closed(dos::RecordFile& file, NetSubSave save) {
  // The file is closed after a failed save too, and the save's own error then wins over the
  // close's. A close that fails after a good write can only give kMayBeSaved, as the bytes are
  // already written.
  const dos::IoResult closed = file.Close();
  if (save.ok() && !closed.ok()) return {NetSubSave::Outcome::kMayBeSaved, closed.error};
  return save;
}

}  // namespace

dos::IoResult WriteNetSub(NetSubList& list, std::int32_t n, const NetSubRecord& record) {
  if (n < 0) return {dos::kGeneralFailure, 0};
  auto file = OpenNetSubFileToWrite(list);
  const NetSubSave saved = Closed(file, SaveOf(file.WriteAtDurably(NetSubOffset(n), BytesOf(record))));
  // The count is 0 even on success, so only the error tells the caller anything.
  return {saved.error, 0};
}

NetSubSave ReplaceNetSub(NetSubList& list, std::int32_t n, const NetSubRecord& as_read,
                         const NetSubRecord& record) {
  if (n < 0) return {NetSubSave::Outcome::kNotSaved, dos::kGeneralFailure};
  auto file = OpenNetSubFileToWrite(list);
  if (!file.IsOpen()) return {NetSubSave::Outcome::kNotSaved, file.Opened().error};
  NetSubRecord stored;
  const dos::IoResult read = file.ReadAt(NetSubOffset(n), BytesOf(stored));
  // Compare and write go through one open, so no other instance gets in between. All 163 bytes
  // count, including those past a string's end, so as_read must be the record exactly as it was
  // read. A short read, as when the list has shrunk, counts as changed.
  if (read.count != static_cast<std::int64_t>(kNetSubRecordSize) ||
      !std::equal(BytesOf(stored).begin(), BytesOf(stored).end(), BytesOf(as_read).begin()))
    return {NetSubSave::Outcome::kChangedElsewhere, dos::kNoError};
  return Closed(file, SaveOf(file.WriteAtDurably(NetSubOffset(n), BytesOf(record))));
}

NetSubSave AppendNetSub(NetSubList& list, const NetSubRecord& record, std::int32_t& n) {
  return AppendNetSubs(list, std::span(&record, 1), n);
}

NetSubSave AppendNetSubs(NetSubList& list, std::span<const NetSubRecord> records, std::int32_t& first) {
  auto file = OpenNetSubFileToWrite(list);
  return Closed(file, AppendNetSubsTo(file, records, first));
}

NetSubSave AppendNetSubsTo(const dos::RecordFile& file, std::span<const NetSubRecord> records,
                           std::int32_t& first) {
  const dos::IoResult size = file.Size();
  if (!size.ok()) return {NetSubSave::Outcome::kNotSaved, size.error};
  const std::int64_t count = size.count / static_cast<std::int64_t>(kNetSubRecordSize);
  // Added in 64 bits, so the sum cannot overflow. A list of 2147483646 records still takes one
  // more, but not two.
  if (count + static_cast<std::int64_t>(records.size()) > INT32_MAX)
    return {NetSubSave::Outcome::kNotSaved, dos::kDiskWriteError};
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(records.data()),
                                            records.size_bytes());
  std::int64_t at = 0;
  const auto written = file.AppendRecords(kNetSubRecordSize, bytes, at);
  // After a failure that was taken back, the caller's first keeps its old value.
  if (written.ok() || written.undo_failed) first = static_cast<std::int32_t>(at);
  return SaveOf(written);
}

void ClearNetSub(NetSubRecord& record) { std::memset(&record, 0, sizeof record); }

}  // namespace netsubs
