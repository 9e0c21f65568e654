// SPDX-License-Identifier: MIT
// Standard input, output and error as the programs need them before they open a file.
//
// A caller that closed one of them (`2>&-`, as some service managers and scripts do)
// leaves its number free, and the next file opened would take it: a message for standard
// error would then be written into that file, which may be the user's list.
#pragma once

namespace dos {

// Opens /dev/null on each of descriptors 0 to 2 that is not open. Called first thing in
// main, before any file is opened.
void KeepStandardStreamsOpen();

// True when `fd` (0 to 2) was not open as the program started, and so is /dev/null now:
// a step that writes its result there must not take it for written.
bool WasClosedAtStart(int fd);

}  // namespace dos
