// SPDX-License-Identifier: MIT
// Names are matched without regard to case, and the entry a name reaches depends only on
// what the directory holds, never on the spelling asked for: of all the entries that
// equal the name ignoring case, the first in byte order. So "Netsubs.dat" and
// "netsubs.dat" always reach the same file, whichever part of the program asks.
//
// A directory that may be entered but not listed (mode 0333, a drop-box) cannot be
// searched; there every spelling of the name in upper and lower case is tried directly,
// in byte order, so that an existing file is still found and never taken for missing. A
// name of up to twelve letters (the programs' own have at most ten) is tried in every
// spelling, 4096 at most; a longer one (a FILE named on the command line) in three: upper
// case, as given and lower case.
//
// The spellings are tried in a large directory too, where reading every entry costs more:
// a board keeps its lists beside thousands of message bases and logs. The first spelling
// in byte order that exists is the first matching entry in byte order, so both ways find
// the same entry; only their cost differs. Only names tried in every spelling are tried
// there.
#include "dos/name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace dos {
namespace {

constexpr std::size_t kSearchedLength = 79;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool EntryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string Transformed(std::string_view text, char (*change)(char)) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), change);
  return out;
}

// For each of `bases`, the first entry of `directory` in byte order that equals it ignoring
// case, all from one read of the directory; nothing when it cannot be listed.
// With `beginning`, the entries that begin with its prefix too.
std::optional<std::vector<std::optional<std::string>>> FirstMatchesListed(const std::string& directory,
                                                                          std::span<const std::string> bases,
                                                                          EntriesBeginning* beginning) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  if (beginning != nullptr) beginning->entries.emplace();
  std::vector<std::optional<std::string>> first(bases.size());
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (beginning != nullptr && name.size() > beginning->prefix.size() &&
        SameIgnoringAsciiCase(name.substr(0, beginning->prefix.size()), beginning->prefix))
      beginning->entries->push_back(directory + std::string(name));
    for (std::size_t i = 0; i < bases.size(); ++i)
      if (SameIgnoringAsciiCase(name, bases[i]) && (!first[i] || name < *first[i]))
        first[i] = std::string(name);
  }
  closedir(dir);
  return first;
}

bool IsAsciiLetter(char c) { return LowerAscii(c) != UpperAscii(c); }

// Names with more letters than this are tried in the three spellings a program may have
// written them in, not in all 2^letters.
constexpr int kMostLettersForEverySpelling = 12;

// For a directory that cannot be listed: the spellings tried, in byte order.
std::vector<std::string> SpellingsToTry(std::string_view base) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < base.size(); ++i)
    if (IsAsciiLetter(base[i])) letters.push_back(i);
  std::vector<std::string> spellings;
  if (letters.size() > kMostLettersForEverySpelling) {
    spellings = {Transformed(base, UpperAscii), std::string(base), Transformed(base, LowerAscii)};
  } else {
    const std::string lower = Transformed(base, LowerAscii);
    for (std::uint32_t mask = 0; mask < (1u << letters.size()); ++mask) {
      std::string spelling = lower;
      for (std::size_t bit = 0; bit < letters.size(); ++bit)
        if (mask & (1u << bit)) spelling[letters[bit]] = UpperAscii(spelling[letters[bit]]);
      spellings.push_back(std::move(spelling));
    }
  }
  std::sort(spellings.begin(), spellings.end());
  spellings.erase(std::unique(spellings.begin(), spellings.end()), spellings.end());
  return spellings;
}

struct SplitName {
  std::string directory;  // with its trailing slash, or empty for the current directory
  std::string base;
};

SplitName Split(std::string_view name) {
  const auto slash = name.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(name)};
  return {std::string(name.substr(0, slash + 1)), std::string(name.substr(slash + 1))};
}

// Reading an entry of a directory costs about a third of what trying one spelling does
// (a failed lstat); a directory's size in bytes is about 28 times its entries (ext4, tmpfs).
constexpr std::int64_t kDirectoryBytesPerEntry = 28;
constexpr std::int64_t kEntriesReadPerSpellingTried = 3;

bool CheaperToTrySpellings(const std::string& directory, std::size_t spellings) {
  struct stat info;
  if (stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return false;
  return info.st_size / kDirectoryBytesPerEntry >
         kEntriesReadPerSpellingTried * static_cast<std::int64_t>(spellings);
}

std::size_t LetterCount(std::string_view base) {
  return static_cast<std::size_t>(std::count_if(base.begin(), base.end(), IsAsciiLetter));
}

std::optional<std::string> FirstSpellingThatExists(const std::string& directory, std::string_view base) {
  for (const std::string& spelling : SpellingsToTry(base)) {
    if (EntryExists(directory + spelling)) return directory + spelling;
  }
  return std::nullopt;
}

// A name that is no entry of a directory to be searched for: asked for as it is.
bool CannotBeSearched(std::string_view base) { return base.empty() || base == "." || base == ".."; }

// The names `bases` of `directory`, by one search: the spellings tried while there are
// few enough to be all of them and trying them costs less than a read of the directory;
// otherwise the directory read, or where it cannot be listed, the spellings tried.
std::vector<std::optional<std::string>> SearchDirectory(const std::string& directory,
                                                        std::span<const std::string> bases,
                                                        EntriesBeginning* beginning) {
  std::size_t spellings = 0;
  bool every_spelling = true;
  for (const std::string& base : bases) {
    const std::size_t letters = LetterCount(base);
    every_spelling = every_spelling && letters <= static_cast<std::size_t>(kMostLettersForEverySpelling);
    if (every_spelling) spellings += std::size_t{1} << letters;
  }
  std::optional<std::vector<std::optional<std::string>>> found;
  if (beginning != nullptr || !every_spelling || !CheaperToTrySpellings(directory, spellings)) {
    found = FirstMatchesListed(directory, bases, beginning);
    if (found) {
      for (std::optional<std::string>& name : *found)
        if (name) name->insert(0, directory);
      return *found;
    }
  }
  found.emplace();
  for (const std::string& base : bases) found->push_back(FirstSpellingThatExists(directory, base));
  return *found;
}

std::optional<std::string> Lookup(std::string_view name) {
  const std::string_view one[] = {name};
  return FindNames(one)[0];
}

}  // namespace

DirectoryStamp DirectoryStamp::Of(std::string_view name) {
  DirectoryStamp stamp;
  SplitName split = Split(name);
  stamp.directory_ = split.directory.empty() ? std::string(".") : std::move(split.directory);
  struct stat info;
  timespec now;
  if (stat(stamp.directory_.c_str(), &info) != 0 || clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
    return stamp;
  stamp.device_ = info.st_dev;
  stamp.inode_ = info.st_ino;
  stamp.seconds_ = info.st_mtim.tv_sec;
  stamp.nanoseconds_ = info.st_mtim.tv_nsec;
  // A change from now on gets a time of now or later: one after the directory's time.
  stamp.valid_ = now.tv_sec > info.st_mtim.tv_sec ||
                 (now.tv_sec == info.st_mtim.tv_sec && now.tv_nsec > info.st_mtim.tv_nsec);
  return stamp;
}

bool DirectoryStamp::StillCurrent() const {
  struct stat info;
  return valid_ && stat(directory_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_ &&
         info.st_mtim.tv_sec == seconds_ && info.st_mtim.tv_nsec == nanoseconds_;
}

std::string ResolveName(std::string_view name) { return Lookup(name).value_or(std::string(name)); }

std::optional<std::string> FindName(std::string_view name) { return Lookup(name); }

std::vector<std::optional<std::string>> FindNames(std::span<const std::string_view> names,
                                                  EntriesBeginning* beginning) {
  std::vector<std::optional<std::string>> found(names.size());
  // The names searched together: those of the first name's directory that can be searched.
  std::vector<std::size_t> together;
  std::vector<std::string> bases;
  std::string directory;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    if (name.empty() || name.find('\0') != std::string_view::npos) continue;
    SplitName split = Split(name);
    if (CannotBeSearched(split.base)) {
      if (EntryExists(std::string(name))) found[i] = std::string(name);
      continue;
    }
    if (together.empty()) directory = split.directory;
    if (split.directory != directory) {
      found[i] = Lookup(name);
      continue;
    }
    together.push_back(i);
    bases.push_back(std::move(split.base));
  }
  if (together.empty()) return found;
  std::vector<std::optional<std::string>> searched = SearchDirectory(directory, bases, beginning);
  for (std::size_t k = 0; k < together.size(); ++k) found[together[k]] = std::move(searched[k]);
  return found;
}

bool FileExists(std::string_view name) {
  return Lookup(name.substr(0, std::min(name.size(), kSearchedLength))).has_value();
}

}  // namespace dos
