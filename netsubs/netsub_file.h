// SPDX-License-Identifier: MIT
// The operations through which every screen reaches netsubs.dat. Each one that touches
// the file opens it, does its one thing and closes it again, so every call sees the
// file as it is now; nothing of its content is kept and no failure is left pending.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos_error.h"
#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "netsubs/netsub_record.h"

namespace netsubs {

// The list's name as this program spells it, and so the spelling a new list gets. Names are
// matched without regard to case, so any spelling on disk is the list.
inline constexpr std::string_view kNetSubFileName = "netsubs.dat";

// The list as the screens and steps reach it: its name, and the entry on disk that the
// name was found at. The directory is searched for the name at the first open only; later
// opens go straight to that entry, and only an open that finds it gone (another program
// renamed or removed it) searches again. Each screen starts a new visit, which keeps the
// entry only while the directory is as it was when the entry was found, so that what a
// new search would find (another spelling put beside it) is what the screen works on.
// Nothing of the file's content is kept, and no file stays open between two operations.
class NetSubList {
 public:
  NetSubList() : name_(kNetSubFileName) {}
  // A list of another name (or in another directory), for tests and benchmarks.
  explicit NetSubList(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // Opens the entry found (see above); the open's locking and refusals are RecordFile's.
  dos::RecordFile Open(dos::RecordFile::Mode mode);
  // Searches the directory for the name now; the entry found is kept for the next open.
  // False when there is none.
  bool LookUp();
  // True when the entry found before is still there, or a search now finds one.
  bool Find();
  // A screen's start: the entry found before is forgotten unless the directory is as it
  // was then, so that the next open searches again (and then for the list alone, until a
  // step asks for more with AlsoLookUp).
  void NewVisit();
  // The file's name as it is on disk, as a search now finds it (the entry found before,
  // while the directory is as it was then); the name a new list gets when there is none.
  // For messages, which then read the same whatever ran before.
  std::string OnDisk() const;

  // Names beside the list that a coming step needs as well (a bulk step's backups, the
  // file a listing replaces), and the entries beginning with `prefix` when one is given:
  // the list's next search looks for them too, in the same search (dos::FindNames).
  void AlsoLookUp(std::span<const std::string_view> names, std::string_view prefix = {});
  struct AlsoFoundNames {
    std::vector<std::optional<std::string>> names;      // in the order asked, as dos::FindNames gives them
    std::optional<std::vector<std::string>> beginning;  // the entries beginning with the prefix
  };
  // What the last search found for `names` (and `prefix`, as given to AlsoLookUp), while
  // the directory is as it was before that search; nothing when it did not look for them
  // or the directory has changed since.
  std::optional<AlsoFoundNames> AlsoFound(std::span<const std::string_view> names,
                                          std::string_view prefix = {}) const;

 private:
  std::string name_;
  std::string path_;           // the entry found at the last search; empty before the first
  dos::DirectoryStamp stamp_;  // the directory as it was before that search
  std::vector<std::string> also_names_;
  std::string also_prefix_;
  AlsoFoundNames also_found_;  // at the last search, for also_names_ and also_prefix_
  bool also_searched_ = false;
};

// The program's list (kNetSubFileName) as it is on disk now, as NetSubList::OnDisk gives
// it: for the messages of a part that holds no list of its own.
std::string NetSubFileOnDisk();

// A checked step on the list: when `result` failed, the program ends with its runtime
// error at "operation (the name on disk)", or with EndListInUse when another program holds
// the list. The name is looked up only then, not at every step of a long run.
void EndIfListStepFailed(NetSubList& list, const dos::IoResult& result, std::string_view operation);

// When no entry of the list's name exists, creates the list empty. An existing file is left
// untouched; a failure to create it is not reported. The entry is kept for the next open.
void EnsureNetSubFile(NetSubList& list);

// Whole records in the file; 0 when it cannot be opened.
std::int32_t NetSubCount(NetSubList& list);

// Reads record n into `record`. At or past the end only the bytes that are there replace
// the start of the record; when the file cannot be opened the record stays as it was.
void ReadNetSub(NetSubList& list, std::int32_t n, NetSubRecord& record);
// The same read on a list that the caller holds open, for a caller that reads every record.
void ReadNetSubFrom(const dos::RecordFile& list, std::int32_t n, NetSubRecord& record);

// The list opened to read, for a step that counts and reads through one open;
// IsLockedElsewhere tells when another instance holds it.
dos::RecordFile OpenNetSubFileToRead(NetSubList& list);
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
dos::IoResult WriteNetSub(NetSubList& list, std::int32_t n, const NetSubRecord& record);

// Writes `record` over record n, under the lock, only while the stored record is still
// `as_read`, the record the caller read there: a record that another instance changed or
// moved (a sort) meanwhile is left alone, kChangedElsewhere.
NetSubSave ReplaceNetSub(NetSubList& list, std::int32_t n, const NetSubRecord& as_read,
                         const NetSubRecord& record);

// Appends `records` in one write after the last whole record as the file stands at the
// write, under the list's exclusive lock, and flushes them: all of them or, on a failure,
// none (the list as it was), unless kMayBeSaved says that even putting it back failed.
// `first` gets the number of the first when saved or maybe saved. So a record that another
// instance added meanwhile is kept, not written over. The cost per record does not grow
// with the list. A list that would pass the largest record number takes none (disk write
// error).
NetSubSave AppendNetSubs(NetSubList& list, std::span<const NetSubRecord> records, std::int32_t& first);
// The same append on a list that the caller holds open read-write (a bulk step, which
// backs the list up first under the same lock); the list stays open.
NetSubSave AppendNetSubsTo(const dos::RecordFile& list, std::span<const NetSubRecord> records,
                           std::int32_t& first);
// The list opened read-write, under its exclusive lock, for a bulk step.
dos::RecordFile OpenNetSubFileToWrite(NetSubList& list);
// The editor's F2 on the new record: AppendNetSubs of the one record, `n` its number.
NetSubSave AppendNetSub(NetSubList& list, const NetSubRecord& record, std::int32_t& n);

// All 163 bytes zero: NetId 0, both strings empty.
void ClearNetSub(NetSubRecord& record);

}  // namespace netsubs
