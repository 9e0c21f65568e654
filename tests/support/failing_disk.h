// SPDX-License-Identifier: MIT
// Disks that fail for real, mounted for a test. kFlushFails: an ext4 file system without a
// journal on a loop file in a small tmpfs; writes go to the page cache as usual, and once
// the tmpfs is filled (Fill) a flush that needs a new block of the file system fails, as
// a thin-provisioned or failing disk does. The file system's blocks are the size of the
// tmpfs's pages and every free block is a hole in the loop file, so each new block needs
// a page the full tmpfs cannot give: the flush fails every time. kFull: a tmpfs of one
// 4 KiB page, which takes a write only up to its end. Needs root (and for kFlushFails a
// loop device and mkfs.ext4); Ready() tells whether it could be made, for a test that
// skips otherwise. Both live in the temporary directory and are gone afterwards.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace testing_support {

class FailingDisk {
 public:
  enum class Kind { kFlushFails, kFull };

  explicit FailingDisk(Kind kind = Kind::kFlushFails) : kind_(kind) {
    if (geteuid() != 0) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "tsv-failing-disk-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    base_ = pattern;
    if (kind == Kind::kFull) {
      ready_ = Run("mkdir " + Q(Mount()) + " && mount -t tmpfs -o size=4k tmpfs " + Q(Mount()));
      return;
    }
    ready_ = Run("mkdir " + Q(Store()) + " " + Q(Mount()) + " && mount -t tmpfs -o size=8m tmpfs " +
                 Q(Store()) + " && truncate -s 32M " + Q(Image()) + " && mkfs.ext4 -q -b " +
                 std::to_string(getpagesize()) + " -O ^has_journal -E lazy_itable_init=0,nodiscard " +
                 Q(Image()) + " && mount -o loop " + Q(Image()) + " " + Q(Mount()));
  }
  ~FailingDisk() {
    if (base_.empty()) return;
    // The loop device lets go of its file a moment after the file system on it is
    // unmounted; until then the store under it is busy.
    Unmount(Mount());
    if (kind_ == Kind::kFlushFails) Unmount(Store());
    std::error_code ignored;
    if (!IsMountPoint(Mount()) && !IsMountPoint(Store())) std::filesystem::remove_all(base_, ignored);
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  bool Ready() const { return ready_; }
  static constexpr const char* kWhyNot = "needs root to mount tmpfs (and a loop device and mkfs.ext4)";
  // Where the ext4 file system is mounted.
  std::filesystem::path Mount() const { return base_ / "fs"; }
  // Writes out what the file system holds so far, then fills the store under it; a full
  // disk is full already.
  void Fill() const {
    if (kind_ == Kind::kFull) return;
    Run("sync -f " + Q(Mount()) + " && dd if=/dev/zero of=" + Q(Store() / "filler") +
        " bs=64k 2>/dev/null; true");
  }

 private:
  static std::string Q(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  static bool IsMountPoint(const std::filesystem::path& path) {
    return std::system(("mountpoint -q " + Q(path)).c_str()) == 0;
  }
  // Bounded: ten seconds of tries while the mount is busy.
  static void Unmount(const std::filesystem::path& path) {
    for (int tries = 0; tries < 200; ++tries) {
      if (umount(path.c_str()) == 0 || errno != EBUSY) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::filesystem::path Store() const { return base_ / "back"; }
  std::filesystem::path Image() const { return Store() / "image"; }

  std::filesystem::path base_;
  Kind kind_;
  bool ready_ = false;
};

}  // namespace testing_support
