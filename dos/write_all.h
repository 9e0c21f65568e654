// One write(2) loop for sequential output (the printer, a text file, the console): it
// retries after a signal and goes on after a short write until all bytes are out.
#pragma once

#include <cstddef>
#include <string_view>

namespace dos {

struct WriteOutcome {
  int errno_value = 0;    // set when a write failed
  std::size_t written = 0;
  // Fewer bytes went out than were given, with or without an errno.
  bool short_of(std::string_view bytes) const { return written < bytes.size(); }
};

WriteOutcome WriteAll(int fd, std::string_view bytes);

}  // namespace dos
