// SPDX-License-Identifier: MIT
#include "dos/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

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

// True when `path` reaches the file that the entry `keep` reaches.
bool IsFileToKeep(const std::string& path, std::string_view keep) {
  struct stat info, kept;
  return !keep.empty() && stat(path.c_str(), &info) == 0 && stat(std::string(keep).c_str(), &kept) == 0 &&
         SameFile(info, kept);
}

// The temporary files beside `target` are named ".NAME.PID-N".
std::string TemporaryStem(const std::string& target) {
  std::string stem(".");
  stem.append(target, DirectoryOf(target).size()).append(".");
  return stem;
}

// The process id in a temporary file's name after its stem, or 0 when the name is not one.
long TemporaryOwner(std::string_view entry, std::string_view stem) {
  if (!entry.starts_with(stem)) return 0;
  const std::string rest(entry.substr(stem.size()));
  char* end = nullptr;
  const long pid = std::strtol(rest.c_str(), &end, 10);
  if (end == rest.c_str() || *end != '-' || pid <= 0) return 0;
  const char* const attempt = end + 1;
  std::strtol(attempt, &end, 10);
  return end != attempt && *end == '\0' ? pid : 0;
}

// A file the user may not write: no write permission for anyone (DOS's read-only
// attribute, which binds root too), or none for this user.
bool IsReadOnly(const std::string& path, const struct stat& info) {
  return (info.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// Gives the new file the old one's owner, group and mode; false when this user may not.
bool TakeOver(int fd, const struct stat& old) {
  struct stat now;
  if (fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  // After the owner: a change of owner clears the set-id bits.
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes all of `bytes` at `offset`.
Transfer WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  return TransferAll(bytes.size(), [&](std::size_t done) {
    return pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
  });
}

// Room on the disk for a file of `size` bytes, before any byte of it is written: the
// blocks are reserved (without changing the size), and a file-size limit is kept to.
ErrorCode ReserveRoom(int fd, off_t size) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur)
    return kDiskWriteError;
  if (size == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return kNoError;
  // A file system that cannot reserve is written to as it is.
  if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return kNoError;
  return DiskErrorOf(errno, Access::kWrite);
}

}  // namespace

std::string TemporaryNameBeside(const std::string& target, int attempt) {
  return DirectoryOf(target) + TemporaryStem(target) + std::to_string(getpid()) + "-" +
         std::to_string(attempt);
}

std::string TemporaryPrefix(std::string_view name) { return TemporaryStem(std::string(name)); }

namespace {

// Removes those of `entries` (paths beside `target`) that are temporary files of a run
// that is no longer running.
void RemoveStaleAmong(const std::vector<std::string>& entries, const std::string& target) {
  const std::string directory = DirectoryOf(target);
  const std::string stem = TemporaryStem(target);
  for (const std::string& path : entries) {
    if (!path.starts_with(directory)) continue;
    const long pid = TemporaryOwner(std::string_view(path).substr(directory.size()), stem);
    if (pid != 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlink(path.c_str());
  }
}

// What Begin needs of the directory that holds `name`, from one search.
ReplacementFile::Found SearchFor(std::string_view name) {
  EntriesBeginning beginning{TemporaryPrefix(name), std::nullopt};
  const std::string_view names[] = {name};
  std::vector<std::optional<std::string>> found = FindNames(names, &beginning);
  return {std::move(found[0]), std::move(beginning.entries)};
}

}  // namespace

void RemoveStaleTemporaries(const std::string& target) {
  const std::string directory = DirectoryOf(target);
  DIR* const dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  // Only the names of temporaries are kept: a board's directory holds thousands of others.
  const std::string stem = TemporaryStem(target);
  std::vector<std::string> entries;
  while (const dirent* entry = readdir(dir))
    if (TemporaryOwner(entry->d_name, stem) != 0) entries.push_back(directory + entry->d_name);
  closedir(dir);
  RemoveStaleAmong(entries, target);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      open_error_(other.open_error_),
      is_kept_file_(other.is_kept_file_),
      in_place_(other.in_place_),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      held_(std::move(other.held_)),
      guard_(std::move(other.guard_)) {}

ReplacementFile ReplacementFile::Begin(std::string_view name, std::string_view keep, Lookup lookup,
                                       const Found* found) {
  std::optional<Found> searched;
  if (found == nullptr) found = &searched.emplace(SearchFor(name));
  ReplacementFile file;
  file.name_ = lookup == Lookup::kExact ? std::string(name) : found->name.value_or(std::string(name));
  file.target_ = FollowLinks(file.name_);
  if (file.target_.empty()) {
    file.open_error_ = kFileNotFound;
    return file;
  }
  // A name used exactly is still refused when it is another spelling of the kept file: a
  // new file of that name would stand beside it as a second list.
  if (IsFileToKeep(file.target_, keep) ||
      (lookup == Lookup::kExact && IsFileToKeep(found->name.value_or(std::string(name)), keep))) {
    file.is_kept_file_ = true;
    file.open_error_ = kAccessDenied;
    return file;
  }
  // The entries read in the search hold the temporaries beside the name; those beside the
  // file a link leads to are looked for there.
  if (file.target_ == file.name_ && found->beginning)
    RemoveStaleAmong(*found->beginning, file.target_);
  else
    RemoveStaleTemporaries(file.target_);
  struct stat old;
  const bool exists = stat(file.target_.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode) || IsReadOnly(file.target_, old)) {
      file.open_error_ = kAccessDenied;
      return file;
    }
  }
  // Several links share the one file: a new file would leave the others on the old content.
  const bool beside = !exists || old.st_nlink == 1;
  file.open_error_ = beside ? file.OpenBeside(exists ? &old : nullptr) : kAccessDenied;
  if (exists && !file.fd_.IsOpen() && file.open_error_ == kAccessDenied)
    file.open_error_ = file.OpenInPlace();
  return file;
}

ErrorCode ReplacementFile::OpenBeside(const struct stat* old) {
  // Beside the target, so that the rename stays on one file system.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryNameBeside(target_, attempt);
    guard_ = std::make_unique<TemporaryFileGuard>(candidate.c_str());
    fd_ = FileDescriptor(open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd_.IsOpen()) {
      temporary_ = std::move(candidate);
      break;
    }
    guard_.reset();
    if (errno != EEXIST) return DiskErrorOf(errno, Access::kOpen);
  }
  if (!fd_.IsOpen()) return kAccessDenied;
  if (old != nullptr && !TakeOver(fd_.Get(), *old)) {
    Abandon();  // another owner that this user may not give the new file to
    return kAccessDenied;
  }
  return kNoError;
}

ErrorCode ReplacementFile::OpenInPlace() {
  // Read and write, so that the old content can be put back should the write fail.
  fd_ = FileDescriptor(open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (!fd_.IsOpen()) fd_ = FileDescriptor(open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd_.IsOpen()) return DiskErrorOf(errno, Access::kOpen);
  in_place_ = true;
  return kNoError;
}

IoResult ReplacementFile::Write(std::string_view bytes) {
  if (!fd_.IsOpen()) return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0};
  if (in_place_) {
    held_.append(bytes);
    return {kNoError, static_cast<std::int64_t>(bytes.size())};
  }
  const Transfer written = WriteAll(fd_.Get(), bytes);
  return ResultOf(written, bytes.size(), DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
}

IoResult ReplacementFile::CommitInPlace() {
  const int fd = fd_.Get();
  struct stat info;
  if (fstat(fd, &info) != 0) return {DiskErrorOf(errno, Access::kWrite), 0};
  const off_t size = static_cast<off_t>(held_.size());
  if (const ErrorCode room = ReserveRoom(fd, size); room != kNoError) return {room, 0};
  std::string old(static_cast<std::size_t>(info.st_size), '\0');
  const ssize_t got = pread(fd, old.data(), old.size(), 0);
  const bool can_put_back = got == static_cast<ssize_t>(old.size());
  const Transfer written = WriteAllAt(fd, held_, 0);
  IoResult result =
      ResultOf(written, held_.size(), DiskErrorOf(written.errno_value, Access::kWrite), kDiskWriteError);
  if (result.ok() && ftruncate(fd, size) != 0) result = {DiskErrorOf(errno, Access::kWrite), 0};
  if (result.ok() && fdatasync(fd) != 0 && errno != EINVAL) result = {DiskErrorOf(errno, Access::kWrite), 0};
  if (!result.ok() && can_put_back) {
    WriteAllAt(fd, old, 0);
    if (ftruncate(fd, info.st_size) == 0) fdatasync(fd);
  }
  if (const int failed = fd_.Close(); result.ok() && failed != 0)
    return {DiskErrorOf(failed, Access::kClose), 0};
  return result;
}

IoResult ReplacementFile::Commit() {
  if (!fd_.IsOpen()) return {open_error_ != kNoError ? open_error_ : kGeneralFailure, 0};
  if (in_place_) return CommitInPlace();
  if (fdatasync(fd_.Get()) != 0) return {DiskErrorOf(errno, Access::kWrite), 0};
  if (const int failed = fd_.Close(); failed != 0) return {DiskErrorOf(failed, Access::kClose), 0};
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return {DiskErrorOf(errno, Access::kWrite), 0};
  temporary_.clear();
  guard_.reset();
  return SyncDirectoryOf(target_);
}

void ReplacementFile::Abandon() {
  fd_.Close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  held_.clear();
  guard_.reset();
}

}  // namespace dos
