// SPDX-License-Identifier: MIT
// A file replaced whole: the new content is written to a file beside it and renamed over
// it only once complete and flushed, so that until then the old file stays as it was, and
// a full disk or a crash never leaves it emptied or cut short.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "dos/dos_error.h"
#include "dos/file_descriptor.h"

namespace dos {

class ReplacementFile {
 public:
  // Starts the replacement of the file that `name` reaches (in any case); through a
  // symbolic link, of the file the link names, so the link stays. A target that is not a
  // regular file (a FIFO, a device, a directory) is refused with access denied, and so is
  // the file that `keep` reaches (IsKeptFile), before anything is written.
  static ReplacementFile Begin(std::string_view name, std::string_view keep = {});

  ReplacementFile(ReplacementFile&& other) noexcept
      : fd_(std::move(other.fd_)),
        open_error_(other.open_error_),
        is_kept_file_(other.is_kept_file_),
        name_(std::move(other.name_)),
        target_(std::move(other.target_)),
        temporary_(std::exchange(other.temporary_, {})) {}
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ~ReplacementFile() { Abandon(); }

  IoResult Opened() const { return {open_error_, 0}; }
  bool IsKeptFile() const { return is_kept_file_; }
  const std::string& Path() const { return name_; }  // the name asked for, as on disk

  IoResult Write(std::string_view bytes) const;
  // Flushes the new content, renames it over the old file and flushes the directory.
  IoResult Commit();
  // Removes the new content; the old file stays. Called before the program ends on a
  // failure, as no destructor runs then.
  void Abandon();

 private:
  ReplacementFile() = default;

  FileDescriptor fd_;
  ErrorCode open_error_ = kNoError;
  bool is_kept_file_ = false;
  std::string name_;       // as asked, looked up on disk
  std::string target_;     // the file replaced: the name, or what its links lead to
  std::string temporary_;  // the new content until the rename; empty once gone
};

}  // namespace dos
