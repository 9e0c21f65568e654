// SPDX-License-Identifier: MIT
// Runs as the unprivileged user "nobody", for checks that root would pass through: file
// modes stop nobody, not root. For use inside a death test's child, which ends with it.
#pragma once

#include <grp.h>
#include <unistd.h>

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

inline bool CanDropPrivileges() { return geteuid() == 0; }

inline bool DropPrivileges() {
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace testing_support
