// SPDX-License-Identifier: MIT
// A file replaced whole, keeping what the user set on it: its owner and group, its mode
// and its hard links.
//
// The new content is written to a file beside it and renamed over it only once complete
// and flushed, so that until then the old file stays as it was, and a full disk or a crash
// never leaves it emptied or cut short. The new file gets the old one's owner, group and
// mode. Where that way cannot keep them (the file has several links, another owner that
// this user may not give a file to, or lies in a directory this user cannot write), the
// new content is gathered whole and written over the old in place, once the disk has
// room for it (as editors do in the same case), and flushed; a write that fails there puts
// the old content back where it could be read.
//
// A file the user may not write is refused with access denied, however its directory is
// set, as DOS refused a read-only file. The temporary file of a run that was killed is
// removed by the next replacement of the same file, and one being written is removed
// before a catchable ending signal ends the program (dos::TemporaryFileGuard).
#pragma once

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/file_descriptor.h"
#include "dos/signals.h"

namespace dos {

class ReplacementFile {
 public:
  // How the name is found: in any case, as the DOS files are, or exactly as given, as a
  // file that the user named is.
  enum class Lookup { kAnyCase, kExact };

  // What a search of the directory that the caller made anyway found for `name`, so that
  // Begin makes none of its own: what dos::FindName(name) gives, and the entries beside
  // it that begin with TemporaryPrefix(name) (dos::EntriesBeginning), nothing when the
  // directory was not read.
  struct Found {
    std::optional<std::string> name;
    std::optional<std::vector<std::string>> beginning;
  };

  // Starts the replacement of the file that `name` reaches; through a symbolic link, of
  // the file the link names, so the link stays. A target that is not a regular file (a
  // FIFO, a device, a directory) or that the user may not write is refused with access
  // denied, and so is the file that the entry `keep` (as on disk) leads to (IsKeptFile),
  // before anything is written. Without `found`, Begin searches the directory once.
  static ReplacementFile Begin(std::string_view name, std::string_view keep = {},
                               Lookup lookup = Lookup::kAnyCase, const Found* found = nullptr);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ~ReplacementFile() { Abandon(); }

  IoResult Opened() const { return {open_error_, 0}; }
  bool IsKeptFile() const { return is_kept_file_; }
  const std::string& Path() const { return name_; }  // the name asked for, as on disk
  // The new content goes over the old in place when it is committed.
  bool IsInPlace() const { return in_place_; }

  IoResult Write(std::string_view bytes);
  // Flushes the new content and puts it in place: renamed over the old file, the
  // directory flushed; or written over it, cut to its length and flushed.
  IoResult Commit();
  // Removes the new content; the old file stays. Called before the program ends on a
  // failure, as no destructor runs then.
  void Abandon();

 private:
  ReplacementFile() = default;
  ErrorCode OpenBeside(const struct stat* old);
  ErrorCode OpenInPlace();
  IoResult CommitInPlace();

  FileDescriptor fd_;
  ErrorCode open_error_ = kNoError;
  bool is_kept_file_ = false;
  bool in_place_ = false;
  std::string name_;                           // as asked, looked up on disk
  std::string target_;                         // the file replaced: the name, or what its links lead to
  std::string temporary_;                      // the new content until the rename; empty once gone
  std::string held_;                           // the new content of an in-place replacement, until the commit
  std::unique_ptr<TemporaryFileGuard> guard_;  // removes temporary_ at an ending signal
};

// The temporary files beside a file that is replaced by a rename are named ".NAME.PID-N",
// so that a later run can tell whose they are: TemporaryNameBeside gives this process's
// N-th, RemoveStaleTemporaries removes those of runs that are no longer running (killed
// by a signal no program can catch, or the machine stopped).
std::string TemporaryNameBeside(const std::string& target, int attempt);
// How the names of the temporary files beside `name` begin, in the case of `name`.
std::string TemporaryPrefix(std::string_view name);
void RemoveStaleTemporaries(const std::string& target);

}  // namespace dos
