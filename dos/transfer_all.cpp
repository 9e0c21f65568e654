// SPDX-License-Identifier: MIT
#include "dos/transfer_all.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace dos {
namespace {
constexpr std::size_t kReadSize = 64 * 1024;
}  // namespace

IoResult ResultOf(const Transfer& transfer, std::size_t wanted, ErrorCode failed, ErrorCode short_error) {
  const auto count = static_cast<std::int64_t>(transfer.done);
  // A failed transfer is usually short too, so errno is tested first; the bytes moved are counted
  // either way.
  if (transfer.errno_value != 0) return {failed, count};
  if (!transfer.complete(wanted)) return {short_error, count};
  return {kNoError, count};
}

Transfer WriteAll(int fd, std::string_view bytes) {
  return TransferAll(bytes.size(),
                     [&](std::size_t done) { return write(fd, bytes.data() + done, bytes.size() - done); });
}

Transfer ReadToEnd(int fd, std::string& text) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    text.reserve(text.size() + static_cast<std::size_t>(info.st_size) + 1);
  Transfer total;
  for (;;) {
    const std::size_t had = text.size();
    // With an empty text and a 100,000-byte file the capacity is at least 100,001, so one round
    // asks for more than the file holds and meets its end.
    const std::size_t room = std::max(kReadSize, text.capacity() - had);
    text.resize(had + room);
    // Taken after the resize, which may move the text.
    char* const into = text.data() + had;
    const Transfer part =
        TransferAll(room, [&](std::size_t done) { return read(fd, into + done, room - done); });
    text.resize(had + part.done);
    total.done += part.done;
    // A full round may have more behind it; a short one met the end or an error.
    if (!part.complete(room)) {
      total.errno_value = part.errno_value;
      return total;
    }
  }
}

}  // namespace dos
