#include "dos/name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace dos {
namespace {

constexpr std::size_t kSearchedLength = 79;

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool EntryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` that equals `base` ignoring case, the first in byte order.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view base) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    if (SameIgnoringAsciiCase(entry->d_name, base)) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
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

std::optional<std::string> Lookup(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string exact(name);
  if (EntryExists(exact)) return exact;
  const SplitName split = Split(name);
  if (split.base.empty() || split.base == "." || split.base == "..") return std::nullopt;
  const auto found = FindIgnoringCase(split.directory, split.base);
  if (!found) return std::nullopt;
  return split.directory + *found;
}

}  // namespace

std::string ResolveName(std::string_view name) {
  return Lookup(name).value_or(std::string(name));
}

bool FileExists(std::string_view name) {
  return Lookup(name.substr(0, std::min(name.size(), kSearchedLength))).has_value();
}

}  // namespace dos
