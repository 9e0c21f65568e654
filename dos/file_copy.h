// SPDX-License-Identifier: MIT
// Whole-file copies for the backups (the list's and the converters' output's): an open file copied to a new
// file beside it, and a file copied back over an open one. Neither ever writes through a name that exists
// already: a new file replaces no entry's content (the entry is removed first, so a link
// of that name loses nothing), and the only file written over is the open one.
#pragma once

#include <string_view>

#include "dos/dos_error.h"
#include "dos/record_file.h"

namespace dos {

// Creates `name` anew with all of `from`, with from's owner, group and mode (the owner and
// group as far as this user may give them), and flushes it. An entry of that name that is
// a file or a link is removed first; a directory stays and the copy fails with access
// denied. On a failure nothing of the new file is left.
IoResult CopyToNewFile(const RecordFile& from, std::string_view name);
IoResult CopyToNewFile(int from, std::string_view name);

// Writes all of the file `name` over the open `into` from its first byte, cuts `into` to
// that size and flushes it. When `name` is the very file `into` is (a link to it), nothing
// is written and it fails with access denied.
IoResult CopyFileOver(std::string_view name, const RecordFile& into);
IoResult CopyFileOver(std::string_view name, int into);

}  // namespace dos
