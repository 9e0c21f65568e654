#include "dos/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace dos {

WriteOutcome WriteAll(int fd, std::string_view bytes) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + outcome.written, bytes.size() - outcome.written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) outcome.errno_value = errno;
    if (put <= 0) break;  // a device that takes nothing and reports nothing has stopped
    outcome.written += static_cast<std::size_t>(put);
  }
  return outcome;
}

}  // namespace dos
