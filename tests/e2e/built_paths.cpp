// SPDX-License-Identifier: MIT
#include "tests/e2e/built_paths.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace e2e {

namespace {

// A directory named by a set, non-empty environment variable wins over the built-in location;
// unset and empty count the same.
std::filesystem::path FromEnvironment(const char* name, const std::filesystem::path& relative,
                                      const std::filesystem::path& otherwise) {
  const char* directory = std::getenv(name);
  return directory != nullptr && *directory != '\0' ? std::filesystem::path(directory) / relative : otherwise;
}

}  // namespace

const char* BuiltProgram(const char* built) {
  static std::mutex mutex;
  static std::map<std::string, std::string> paths;  // nodes stay put: their c_str() too
  const std::lock_guard<std::mutex> lock(mutex);
  // Only the first call for a given path reads the environment; later calls return the same
  // pointer, even if the variable has changed.
  auto [it, added] = paths.try_emplace(built);
  // Only the file name is kept: with the variable at /t, /b/netsubs/x becomes /t/x.
  if (added)
    it->second =
        FromEnvironment("TSV_TEST_PROGRAMS", std::filesystem::path(built).filename(), built).string();
  return it->second.c_str();
}

std::filesystem::path SourceData(const std::filesystem::path& relative) {
  return FromEnvironment("TSV_TEST_DATA", relative, std::filesystem::path(TSV_SOURCE_DIR) / relative);
}

}  // namespace e2e
