// SPDX-License-Identifier: MIT
// File names as DOS saw them: matched without regard to case, in the current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// The entries whose names begin with `prefix` ignoring case (with the names' directory
// part), for a search that wants them as well: nothing when the directory was not read.
struct EntriesBeginning {
  std::string prefix;
  std::optional<std::vector<std::string>> entries;
};

// For each of `names`, what FindName gives, found by one search of their directory for all
// of them (one read of it, or where that costs more or it cannot be listed, the spellings
// tried) where FindName would search once for each. A name in another directory than the
// first name's is searched for on its own. With `beginning`, the directory is read (where it
// can be) and the entries beginning with its prefix are gathered in the same read.
std::vector<std::optional<std::string>> FindNames(std::span<const std::string_view> names,
                                                  EntriesBeginning* beginning = nullptr);

// What the directory that holds `name` was like before a search for it there: while it
// stays so (no entry made, removed or renamed), the search would find what it found then.
// A stamp taken while the directory had changed within the clock's present tick is never
// current, since a change in the same tick would leave the directory's time as it was.
class DirectoryStamp {
 public:
  static DirectoryStamp Of(std::string_view name);
  DirectoryStamp() = default;
  bool StillCurrent() const;

 private:
  std::string directory_;
  bool valid_ = false;
  std::uint64_t device_ = 0, inode_ = 0;
  std::int64_t seconds_ = 0, nanoseconds_ = 0;
};

// True when any directory entry (a directory included) answers to the first 79
// characters of `name`, ignoring case; false for a name that cannot be searched.
bool FileExists(std::string_view name);

}  // namespace dos
