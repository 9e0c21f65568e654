// SPDX-License-Identifier: MIT
// A file of fixed-size records, reached the way DOS programs reached theirs: opened whole,
// read and written one record at a byte offset, and closed. Every failure comes back as a
// DOS error code; nothing here prints or ends the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/file_descriptor.h"

namespace dos {

class RecordFile {
 public:
  enum class Mode { kReadOnly, kReadWrite };

  // Opens an existing regular file; never creates and never truncates. A directory or
  // another non-regular file is refused with access denied. The file is locked for as
  // long as it is open (flock): shared for kReadOnly, exclusive for kReadWrite; when
  // another open file holds a lock that stands against it, the open fails with a sharing
  // violation (after the wait that dos/lock_wait.h allows), so that a second instance
  // never writes under a reader or a sort.
  static RecordFile OpenExisting(std::string_view name, Mode mode);
  // The same open of a name already looked up: `path` is opened as it is, with no search
  // of the directory, for a step that has found the name once.
  static RecordFile OpenExistingPath(std::string path, Mode mode);
  // Empties the file that `name` reaches (in any case), or creates it with the spelling
  // given. A device such as /dev/full behind the name is opened as it is. When the file
  // is the one that `keep` reaches (a link to it, another name of it), it is refused with
  // access denied before anything is emptied, and IsKeptFile tells so.
  static RecordFile Create(std::string_view name, std::string_view keep = {});
  // Creates a new empty file; an entry of exactly that name that exists is left as it is
  // and the open fails. The directory is flushed, so that the new entry survives a power cut.
  static RecordFile CreateNew(std::string_view name);

  RecordFile() = default;

  bool IsOpen() const { return fd_.IsOpen(); }
  IoResult Opened() const { return {open_error_, 0}; }  // the open's result: why it failed
  const std::string& Path() const { return path_; }
  bool IsKeptFile() const { return is_kept_file_; }
  // The open was refused because another open file holds a lock against it.
  bool IsLockedElsewhere() const { return is_locked_elsewhere_; }

  IoResult Size() const;
  // Reads into all of `into` from `offset`. Fewer bytes than asked (the end of the file)
  // is a disk read error; the bytes that were there are in the start of `into`.
  IoResult ReadAt(std::int64_t offset, std::span<std::uint8_t> into) const;
  // Writes all of `from` at `offset`. A write the disk takes only in part is a disk write
  // error; the bytes that were taken stay written.
  IoResult WriteAt(std::int64_t offset, std::span<const std::uint8_t> from) const;
  // Writes all of `bytes` at the file position, as a stream (a device or FIFO behind the
  // name takes them too); a short write is a disk write error.
  IoResult Write(std::string_view bytes) const;
  // Cuts the file to `size` bytes, or makes it that long.
  IoResult SetSize(std::int64_t size) const;
  // Flushes the file's data to the disk (fdatasync), so that what was written survives a
  // power cut. A device or FIFO behind the name has nothing to flush and succeeds.
  IoResult SyncData() const;

  // A write that either reached the disk or was taken back.
  struct DurableWrite {
    IoResult result;           // the step that failed, or success once flushed
    bool undo_failed = false;  // the failed write could not be taken back: the bytes may be there
    bool ok() const { return result.ok(); }
  };
  // Writes all of `from` at `offset` and flushes it. When the write or the flush fails,
  // what the write did is undone and flushed: the bytes it overwrote are put back and a
  // file it grew is cut back to its old size. So a failure leaves the file as it was,
  // unless undo_failed says that even the undo failed.
  DurableWrite WriteAtDurably(std::int64_t offset, std::span<const std::uint8_t> from) const;
  // Appends `records`, whole records of `record_size` bytes, after the last whole record as
  // the file stands (over the bytes of a trailing partial one), as one durable write: all
  // of them or, on a failure, none, with the old size and bytes (the partial record too)
  // put back. `first` gets the record number of the first of them when they were written,
  // or when undo_failed says that they may be there. No records: nothing is written.
  DurableWrite AppendRecords(std::size_t record_size, std::span<const std::uint8_t> records,
                             std::int64_t& first) const;
  IoResult Close();
  // The open descriptor, for the whole-file copies of dos/file_copy.h.
  const FileDescriptor& Descriptor() const { return fd_; }

 private:
  RecordFile(FileDescriptor fd, ErrorCode open_error, std::string path);
  // What a step on a file that did not open gives: the reason it did not.
  IoResult NotOpen() const;

  FileDescriptor fd_;
  ErrorCode open_error_ = kNoError;
  std::string path_;
  bool is_kept_file_ = false;
  bool is_locked_elsewhere_ = false;
};

// Flushes the directory that holds `path`, so that an entry made there (a new file, a
// rename) survives a power cut. A file system that cannot flush a directory succeeds.
IoResult SyncDirectoryOf(std::string_view path);

}  // namespace dos
