// SPDX-License-Identifier: MIT
// Disks that fail for real, mounted for a test. kFlushFails: an ext4 file system without a
// journal on a loop file in a small tmpfs; writes go to the page cache as usual, and once
// the tmpfs is filled (Fill) a flush that needs new blocks of the loop file fails with
// ENOSPC, as a thin-provisioned or failing disk does. kFull: a tmpfs of one 4 KiB page,
// which takes a write only up to its end. Needs root (and for kFlushFails a loop device
// and mkfs.ext4); Ready() tells whether it could be made, for a test that skips otherwise.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class FailingDisk {
 public:
  enum class Kind { kFlushFails, kFull };

  explicit FailingDisk(Kind kind = Kind::kFlushFails) : kind_(kind) {
    if (geteuid() != 0) return;
    char pattern[] = "/tmp/tsv-failing-disk-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    base_ = pattern;
    if (kind == Kind::kFull) {
      ready_ = Run("mkdir " + Q(Mount()) + " && mount -t tmpfs -o size=4k tmpfs " + Q(Mount()));
      return;
    }
    ready_ = Run("mkdir " + Q(base_ / "back") + " " + Q(Mount()) + " && mount -t tmpfs -o size=8m tmpfs " +
                 Q(base_ / "back") + " && truncate -s 32M " + Q(Image()) +
                 " && mkfs.ext4 -q -O ^has_journal -E lazy_itable_init=0,nodiscard " + Q(Image()) +
                 " && mount -o loop " + Q(Image()) + " " + Q(Mount()));
  }
  ~FailingDisk() {
    if (base_.empty()) return;
    // A full disk has no store under it to unmount; that umount fails harmlessly.
    Run("umount " + Q(Mount()) + "; umount " + Q(base_ / "back") + "; rm -rf " + Q(base_));
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  bool Ready() const { return ready_; }
  static constexpr const char* kWhyNot = "needs root to mount tmpfs (and a loop device and mkfs.ext4)";
  // Where the ext4 file system is mounted.
  std::filesystem::path Mount() const { return base_ / "fs"; }
  // Writes out what the file system holds so far, then fills the store under it; a full
  // disk is full already. Now and then the kernel still stores a new block (it can reuse
  // one whose page the store holds already); a test then skips, as nothing failed.
  void Fill() const {
    if (kind_ == Kind::kFull) return;
    Run("sync -f " + Q(Mount()) + " && dd if=/dev/zero of=" + Q(base_ / "back" / "filler") +
        " bs=64k 2>/dev/null; true");
  }
  static constexpr const char* kStoredAfterAll =
      "the full store took the new block after all: nothing failed";

 private:
  static std::string Q(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::filesystem::path Image() const { return base_ / "back" / "image"; }

  std::filesystem::path base_;
  Kind kind_;
  bool ready_ = false;
};

}  // namespace testing_support
