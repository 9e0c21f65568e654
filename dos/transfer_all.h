// SPDX-License-Identifier: MIT
// The one system-call loop behind every read and write of a file or device: it retries
// after a signal and goes on after a short transfer until all bytes are moved, the call
// fails, or it moves nothing (the end of a file, or a device that has stopped). The loop
// and WriteAll are async-signal-safe: the terminal's give-back writes through them.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "dos/dos_error.h"

namespace dos {

struct Transfer {
  int errno_value = 0;  // set when a call failed
  std::size_t done = 0;
  bool complete(std::size_t wanted) const { return done == wanted; }
};

// `step(done)` moves bytes from position `done` on and returns what read(2) or write(2)
// would.
template <typename Step>
Transfer TransferAll(std::size_t wanted, Step step) {
  Transfer transfer;
  while (transfer.done < wanted) {
    const ssize_t moved = step(transfer.done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) transfer.errno_value = errno;
    if (moved <= 0) break;
    transfer.done += static_cast<std::size_t>(moved);
  }
  return transfer;
}

// A transfer as a step's result: `failed` is the code for its errno, when it has one;
// `short_error` the code for a transfer that stopped short without one.
IoResult ResultOf(const Transfer& transfer, std::size_t wanted, ErrorCode failed, ErrorCode short_error);

// Sequential output (the printer, a text file, the console, the terminal).
Transfer WriteAll(int fd, std::string_view bytes);

// All of `fd` to its end, after what `text` holds. A regular file is read into room for
// all of it (and one byte more, to see its end): the text is never moved.
Transfer ReadToEnd(int fd, std::string& text);

}  // namespace dos
