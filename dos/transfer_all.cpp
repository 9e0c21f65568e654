// SPDX-License-Identifier: MIT
#include "dos/transfer_all.h"

#include <unistd.h>

namespace dos {

// An errno outranks a short count, and the bytes moved are reported in each case: 300 of 512
// without an errno gives short_error and 300.
IoResult ResultOf(const Transfer& transfer, std::size_t wanted, ErrorCode failed, ErrorCode short_error) {
  const auto count = static_cast<std::int64_t>(transfer.done);
  if (transfer.errno_value != 0) return {failed, count};
  if (!transfer.complete(wanted)) return {short_error, count};
  return {kNoError, count};
}

Transfer WriteAll(int fd, std::string_view bytes) {
  return TransferAll(bytes.size(),
                     [&](std::size_t done) { return write(fd, bytes.data() + done, bytes.size() - done); });
}

}  // namespace dos
