// SPDX-License-Identifier: MIT
#include "dos/file_size_limit.h"

#include <csignal>

namespace dos {

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace dos
