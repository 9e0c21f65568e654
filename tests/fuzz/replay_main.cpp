// SPDX-License-Identifier: MIT
// Runs a fuzz target once on the empty input and on every file in the directories or files
// named on the command line, so that the seed inputs and those that once made a target
// fail stay in the ordinary test run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// False when the file cannot be read; an empty file is an input like any other.
bool RunOn(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> bytes = testing_support::ReadFileBytes(file);
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

// The regular files in a directory, or the file itself.
std::vector<std::filesystem::path> InputsAt(const std::filesystem::path& path, std::error_code& error) {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return inputs;
  if (std::filesystem::is_regular_file(status)) {
    inputs.push_back(path);
  } else if (std::filesystem::is_directory(status)) {
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
      if (it->is_regular_file(error) && !error) inputs.push_back(it->path());
  }
  return inputs;
}

}  // namespace

// A named path that is missing, cannot be read or holds no input fails the run with the
// path: a corpus that went astray must not pass as replayed. Paths are made absolute
// first: a target may change the current directory.
int main(int argc, char** argv) {
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) paths.push_back(std::filesystem::absolute(argv[i]));
  int runs = 0;
  LLVMFuzzerTestOneInput(nullptr, 0);
  ++runs;
  for (const std::filesystem::path& path : paths) {
    std::error_code error;
    const std::vector<std::filesystem::path> inputs = InputsAt(path, error);
    if (error) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), error.message().c_str());
      return 1;
    }
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no inputs to replay\n", path.c_str());
      return 1;
    }
    for (const std::filesystem::path& input : inputs) {
      if (!RunOn(input)) {
        std::fprintf(stderr, "%s: cannot be read\n", input.c_str());
        return 1;
      }
    }
    runs += static_cast<int>(inputs.size());
  }
  std::printf("%d inputs replayed\n", runs);
  return 0;
}
