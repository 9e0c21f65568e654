// SPDX-License-Identifier: MIT
// A file-size limit (ulimit -f) must not kill the programs: by default a write past it
// raises SIGXFSZ, which ends the process with the terminal left raw and the work lost.
// With the signal ignored the write fails with EFBIG instead, and is handled as the disk
// write error it is.
#pragma once

namespace dos {

// Called first thing in main, before any file is written.
void IgnoreFileSizeSignal();

}  // namespace dos
