// A disk whose flush fails for real: an ext4 file system without a journal on a loop
// file in a small tmpfs. Writes go to the page cache as usual; once the tmpfs is filled
// (Fill), a flush that needs new blocks of the loop file fails with ENOSPC, as a thin-
// provisioned or failing disk does. Needs root, loop devices and mkfs.ext4; Ready() tells
// whether it could be made, for a test that skips otherwise.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

class FailingDisk {
 public:
  FailingDisk() {
    if (geteuid() != 0) return;
    char pattern[] = "/tmp/tsv-failing-disk-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    base_ = pattern;
    ready_ =
        Run("mkdir " + Q(base_ / "back") + " " + Q(Mount()) + " && mount -t tmpfs -o size=8m tmpfs " +
            Q(base_ / "back") + " && truncate -s 32M " + Q(Image()) + " && mkfs.ext4 -q -O ^has_journal " +
            Q(Image()) + " && mount -o loop " + Q(Image()) + " " + Q(Mount()));
  }
  ~FailingDisk() {
    if (base_.empty()) return;
    Run("umount " + Q(Mount()) + "; umount " + Q(base_ / "back") + "; rm -rf " + Q(base_));
  }
  FailingDisk(const FailingDisk&) = delete;
  FailingDisk& operator=(const FailingDisk&) = delete;

  bool Ready() const { return ready_; }
  static constexpr const char* kWhyNot = "needs root, a loop device, tmpfs and mkfs.ext4";
  // Where the ext4 file system is mounted.
  std::filesystem::path Mount() const { return base_ / "fs"; }
  // Writes out what the file system holds so far, then fills the store under it.
  void Fill() const {
    Run("sync -f " + Q(Mount()) + " && dd if=/dev/zero of=" + Q(base_ / "back" / "filler") +
        " bs=64k 2>/dev/null; true");
  }

 private:
  static std::string Q(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::filesystem::path Image() const { return base_ / "back" / "image"; }

  std::filesystem::path base_;
  bool ready_ = false;
};

}  // namespace testing_support
