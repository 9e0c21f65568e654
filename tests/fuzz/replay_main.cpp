// SPDX-License-Identifier: MIT
// Runs a fuzz target once on the empty input and on every file in the directories or files
// named on the command line, so that the seed inputs and those that once made a target
// fail stay in the ordinary test run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void RunOn(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = testing_support::ReadFileBytes(file);
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

// A named path that is missing or holds no input fails the run: a corpus that went astray
// must not pass as replayed. Paths are made absolute first: a target may change the
// current directory.
int main(int argc, char** argv) {
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) paths.push_back(std::filesystem::absolute(argv[i]));
  int runs = 0;
  LLVMFuzzerTestOneInput(nullptr, 0);
  ++runs;
  for (const std::filesystem::path& path : paths) {
    int inputs = 0;
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) {
          RunOn(entry.path());
          ++inputs;
        }
      }
    } else if (std::filesystem::is_regular_file(path)) {
      RunOn(path);
      ++inputs;
    }
    if (inputs == 0) {
      std::fprintf(stderr, "%s: no inputs to replay\n", path.c_str());
      return 1;
    }
    runs += inputs;
  }
  std::printf("%d inputs replayed\n", runs);
  return 0;
}
