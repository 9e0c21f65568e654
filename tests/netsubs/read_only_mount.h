// SPDX-License-Identifier: MIT
// A file made read-only for one process: a read-only bind mount of it in a private mount
// namespace. It stops root too, where file modes do not. For use inside a death test's
// child, which takes the namespace with it when it ends.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace testing_support {

inline bool MakeReadOnlyInPrivateNamespace(const std::filesystem::path& file) {
  const std::string path = std::filesystem::absolute(file).string();
  return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// Tries the mount in a throw-away child, so that a test can skip where it is not allowed.
inline bool ReadOnlyBindMountWorks() {
  const std::filesystem::path probe =
      std::filesystem::temp_directory_path() / ("tsv-ro-probe-" + std::to_string(getpid()));
  std::ofstream(probe).put('x');
  const pid_t child = fork();
  if (child == 0) {
    const bool refused = MakeReadOnlyInPrivateNamespace(probe) && !std::ofstream(probe, std::ios::app);
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  const bool works =
      child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::filesystem::remove(probe);
  return works;
}

}  // namespace testing_support
