// SPDX-License-Identifier: MIT
#include "dos/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "dos/name_lookup.h"
#include "dos/record_file.h"
#include "dos/transfer_all.h"

namespace dos {
namespace {

// Keeps the trailing slash so that a name can be appended directly: "lists/a.dat" gives "lists/",
// and a bare name gives an empty string.
std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links ends at, whether or not it exists; empty for a chain
// too long to follow (a loop).
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) return path;  // not a link: the end of the chain
    const std::string next(target, static_cast<std::size_t>(length));
    // A relative target counts from the link's own directory: "lists/a.dat" pointing to "b.dat"
    // leads to "lists/b.dat".
    path = next.starts_with('/') ? next : DirectoryOf(path) + next;
  }
  return {};
}

// Device and inode together identify a file, so two hard links to it match although their paths
// differ.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// A refusal is kept in open_error_ with fd_ left closed, which makes Write and Commit return that
// code.
ReplacementFile ReplacementFile::Begin(std::string_view name, std::string_view keep) {
  ReplacementFile file;
  file.name_ = ResolveName(name);
  file.target_ = FollowLinks(file.name_);
  if (file.target_.empty()) {
    file.open_error_ = kFileNotFound;
    return file;
  }
  mode_t mode = 0666;
  struct stat old;
  if (stat(file.target_.c_str(), &old) == 0) {
    struct stat kept;
    if (!keep.empty() && stat(ResolveName(keep).c_str(), &kept) == 0 && SameFile(old, kept)) {
      file.is_kept_file_ = true;
      file.open_error_ = kAccessDenied;
      return file;
    }
    if (!S_ISREG(old.st_mode)) {
      file.open_error_ = kAccessDenied;
      return file;
    }
    mode = old.st_mode & 07777;
  }
  // Beside the target, so that the rename stays on one file system.
  const std::string stem =
      DirectoryOf(file.target_) + "." + file.target_.substr(DirectoryOf(file.target_).size());
  // O_EXCL refuses a name already present, so a leftover file is not overwritten and the next
  // number is tried. For "lists/a.dat" and process 812 the first candidate is
  // "lists/.a.dat.812-0".
  for (int attempt = 0; attempt < 100 && !file.fd_.IsOpen(); ++attempt) {
    std::string candidate = stem + "." + std::to_string(getpid()) + "-" + std::to_string(attempt);
    file.fd_ =
        FileDescriptor(open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.fd_.IsOpen()) {
      // Set only for a file created here, so Abandon cannot unlink one that was there before.
      file.temporary_ = std::move(candidate);
    } else if (errno != EEXIST) {
      file.open_error_ = DiskErrorOf(errno, Access::kOpen);
      return file;
    }
  }
  if (!file.fd_.IsOpen()) {
    file.open_error_ = kAccessDenied;
    return file;
  }
  if (mode != 0666) fchmod(file.fd_.Get(), mode);  // the old file's permissions
  return file;
}

IoResult ReplacementFile::Write(std::string_view bytes) const {
  if (!fd_.IsOpen()) return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0};
  const Transfer written = WriteAll(fd_.Get(), bytes);
  return ResultOf(written, bytes.size(), DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
}

IoResult ReplacementFile::Commit() {
  if (!fd_.IsOpen()) return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0};
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete content. A failure up to the rename leaves temporary_ set, so Abandon still removes
  // the file.
  if (fdatasync(fd_.Get()) != 0) return {DiskErrorOf(errno, Access::kWrite), 0};
  if (const int failed = fd_.Close(); failed != 0) return {DiskErrorOf(failed, Access::kClose), 0};
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return {DiskErrorOf(errno, Access::kWrite), 0};
  // The rename has happened, so an error from the directory sync comes with the new content
  // already in place.
  temporary_.clear();
  return SyncDirectoryOf(target_);
}

void ReplacementFile::Abandon() {
  fd_.Close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace dos
