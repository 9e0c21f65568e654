// SPDX-License-Identifier: MIT
#include "dos/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace dos {

int FileDescriptor::Close() {
  if (fd_ < 0) return 0;
  // fd_ becomes -1 before close runs, so a failed close is never repeated.
  return close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
}

}  // namespace dos
