// SPDX-License-Identifier: MIT
// File names as DOS saw them: matched without regard to case, in the current directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The name of the directory entry that `name` reaches: the first entry (in byte order)
// that equals it ignoring ASCII case, whatever the spelling asked; where the directory
// cannot be listed, the first spelling in byte order, of all its mixes of upper and lower
// case, that exists. Otherwise `name` unchanged, so that a new file gets the caller's spelling.
// Names with a directory part are looked up in that directory.
std::string ResolveName(std::string_view name);
// The same search, with nothing when no entry answers to `name`: one search where
// FileExists and then ResolveName would make two.
std::optional<std::string> FindName(std::string_view name);

// True when any directory entry (a directory included) answers to the first 79
// characters of `name`, ignoring case; false for a name that cannot be searched.
bool FileExists(std::string_view name);

}  // namespace dos
